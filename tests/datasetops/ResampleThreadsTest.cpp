// The resampling's tests that start threads (the ThreadSanitizer stage runs
// these); the others are in ResampleTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

#include "datasetops/Resample.h"
#include "datasetops/ResampleKernels.h"
#include "VolumeFixtures.h"

using namespace opsfixture;

namespace {

// Every voxel of an S volume of the given size set to a scrambled value
// (negative and above 2^24 for the wide types, every third bit of a mask).
template <typename S>
Held scrambled(std::size_t x, std::size_t y, std::size_t z)
{
    Held s(volume<S>(x, y, z));
    for (std::size_t i = 0; i < x * y * z; ++i) {
        const std::int64_t h = std::int64_t((i * 2654435761ull) % 4294967291ull) - 2147483648ll;
        if constexpr (std::is_same<S, bool>::value)
            put<bool>(s.get(), i, h % 3 == 0);
        else
            put<S>(s.get(), i, static_cast<S>(h));
    }
    return s;
}

// The kernel the library runs for the pair (shortcuts into the same type,
// converted rows into another) against the one-by-one reference, nearest and
// trilinear.
template <typename S, typename T>
void expectShortcutsAgree(const std::size_t (&from)[3], const std::size_t (&to)[3])
{
    Held s = scrambled<S>(from[0], from[1], from[2]);
    for (bool interpolate : {false, true}) {
        Held fast(volume<T>(1, 1, 1)), slow(volume<T>(1, 1, 1));
        ImageDatasetOps::resampleTyped<S, T>(s.get(), fast.get(), to[0], to[1], to[2], interpolate);
        ImageDatasetOps::resampleWith<S, T>(s.get(), slow.get(), to[0], to[1], to[2], interpolate, false);
        const std::size_t* n = slow->dimensions();
        ASSERT_EQ(n[0], to[0]);
        for (int a = 0; a < 3; ++a)
            ASSERT_EQ(fast->dimensions()[a], n[a]);
        for (std::size_t i = 0; i < n[0] * n[1] * n[2]; ++i)
            ASSERT_EQ(at<T>(fast.get(), i), at<T>(slow.get(), i))
                << "voxel " << i << " interpolate " << interpolate << " from " << from[0] << "x" << from[1] << "x"
                << from[2] << " to " << to[0] << "x" << to[1] << "x" << to[2];
    }
}

}  // namespace

TEST(Resample, ShortcutsEqualTheVoxelByVoxelPath)
{
    struct Case {
        std::size_t from[3], to[3];
    };
    // Halved (even strides, rows crossing words), halved with one voxel to
    // spare, odd factors (index tables, trilinear off the voxels), a third,
    // kept axes, and one large enough for several threads with slices of an
    // odd number of voxels.
    const Case cases[] = {
        {{130, 10, 8}, {65, 5, 4}},  {{131, 11, 9}, {66, 6, 5}},  {{131, 10, 8}, {65, 5, 4}},
        {{97, 9, 7}, {40, 4, 3}},    {{99, 12, 9}, {33, 4, 3}},   {{70, 6, 5}, {70, 3, 5}},
        {{198, 66, 260}, {99, 33, 130}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from[0]);
        expectShortcutsAgree<std::int16_t, std::int16_t>(c.from, c.to);
        expectShortcutsAgree<bool, bool>(c.from, c.to);
        // Rows into a mask from several threads, each piece starting on a word.
        expectShortcutsAgree<std::int16_t, bool>(c.from, c.to);
        if (c.from[2] > 100)
            continue;
        expectShortcutsAgree<std::uint8_t, float>(c.from, c.to);
        expectShortcutsAgree<std::int32_t, std::int16_t>(c.from, c.to);
        expectShortcutsAgree<long long, double>(c.from, c.to);
        expectShortcutsAgree<bool, std::uint8_t>(c.from, c.to);
        expectShortcutsAgree<float, std::int16_t>(c.from, c.to);
        // Values at and above 2^63, narrowing of unsigned values, double sums.
        expectShortcutsAgree<unsigned long long, double>(c.from, c.to);
        expectShortcutsAgree<std::uint32_t, std::int8_t>(c.from, c.to);
        expectShortcutsAgree<double, float>(c.from, c.to);
        expectShortcutsAgree<long long, bool>(c.from, c.to);
    }
}
