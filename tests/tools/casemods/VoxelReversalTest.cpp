// Voxel reversal along each axis for every voxel type.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/casemods/VoxelReversal.h"

namespace {

using vorl::test::HeldDataset;

// Flips one source along x, y and z in turn and compares each target voxel with the source voxel
// at the mirrored coordinate. The target is reused, so it still holds the previous axis' result
// when the next flip begins. The function has to stay void for the ASSERT macros, and a failure
// ends only this call.
template <typename T>
void expectFlipped(std::size_t nx, std::size_t ny, std::size_t nz, unsigned threads)
{
    HeldDataset source(vorl::test::volume<T>(nx, ny, nz));
    HeldDataset target(vorl::test::volume<T>(nx, ny, nz));
    auto& in = static_cast<vorl::TImageDataset<T, 3>*>(source.get())->blocks.front().voxels;
    auto& out = static_cast<vorl::TImageDataset<T, 3>*>(target.get())->blocks.front().voxels;
    for (std::size_t i = 0; i < in.size(); ++i) {
        // For bool, i * 37 + 11 would be true everywhere and hide a wrong flip, so one bit of a
        // scrambled product is taken: index 0 gives 0, index 1 gives 1. The narrow types wrap: for
        // uint8 index 7 gives 270 - 256 = 14, and as 37 is odd, 256 consecutive indices all
        // differ.
        if constexpr (std::is_same<T, bool>::value)
            in[i] = (i * 2654435761u >> 7) & 1;
        else
            in[i] = static_cast<T>(i * 37 + 11);
    }
    const std::size_t n[3] = {nx, ny, nz};
    for (int axis = 0; axis < 3; ++axis) {
        ASSERT_TRUE(casemods::reverseVoxels(source.get(), target.get(), axis, threads));
        for (std::size_t z = 0; z < nz; ++z)
            for (std::size_t y = 0; y < ny; ++y)
                for (std::size_t x = 0; x < nx; ++x) {
                    std::size_t p[3] = {x, y, z};
                    // Only the flipped axis is mirrored: in a 4 x 3 x 2 volume flipped along x,
                    // voxel (1, 2, 1) at index 1 + 4 * (2 + 3 * 1) = 21 must hold source voxel (2,
                    // 2, 1), index 22.
                    p[axis] = n[axis] - 1 - p[axis];
                    ASSERT_EQ(out[x + nx * (y + ny * z)], in[p[0] + nx * (p[1] + ny * p[2])])
                        << "axis " << axis << " at " << x << "," << y << "," << z;
                }
    }
}

}  // namespace

TEST(VoxelReversal, EveryTypeAndAxisEqualsTheMirroredIndex)
{
    // Odd and even extents, one-voxel axes, rows wider than the copy buffer,
    // and bool slices that end inside a bit word (11 x 3 = 33 voxels).
    struct Shape {
        std::size_t x, y, z;
        unsigned threads;
    };
    for (const Shape& s : {Shape{4, 3, 2, 1}, Shape{5, 5, 5, 3}, Shape{1, 1, 1, 1}, Shape{300, 2, 3, 2},
                           Shape{11, 3, 4, 0}}) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y << "x" << s.z);
        expectFlipped<bool>(s.x, s.y, s.z, s.threads);
        expectFlipped<std::int8_t>(s.x, s.y, s.z, s.threads);
        expectFlipped<std::uint8_t>(s.x, s.y, s.z, s.threads);
        expectFlipped<std::int16_t>(s.x, s.y, s.z, s.threads);
        expectFlipped<std::uint16_t>(s.x, s.y, s.z, s.threads);
        expectFlipped<std::int32_t>(s.x, s.y, s.z, s.threads);
        expectFlipped<std::uint32_t>(s.x, s.y, s.z, s.threads);
        expectFlipped<long long>(s.x, s.y, s.z, s.threads);
        expectFlipped<unsigned long long>(s.x, s.y, s.z, s.threads);
        expectFlipped<float>(s.x, s.y, s.z, s.threads);
        expectFlipped<double>(s.x, s.y, s.z, s.threads);
    }
}

// A large source with scattered values and a target of its shape, for the
// streamed flips.
struct LargeFlipShape {
    std::size_t x, y, z;
    unsigned threads;
};
template <typename T>
struct LargePair {
    explicit LargePair(const LargeFlipShape& s)
        : source(vorl::test::volume<T>(s.x, s.y, s.z)), target(vorl::test::volume<T>(s.x, s.y, s.z))
    {
        auto& in = static_cast<vorl::TImageDataset<T, 3>*>(source.get())->blocks.front().voxels;
        // Scatters the values over the index: with a constant or a short repeating pattern, a row
        // or slice copied from the wrong place could still compare equal.
        for (std::size_t i = 0; i < in.size(); ++i)
            in[i] = static_cast<T>(i * 2654435761u >> 5);
    }
    // Returns a reference into the dataset's own storage: the dataset has to outlive it, and T
    // must be the type the volume was made with.
    static const auto& voxels(const HeldDataset& d)
    {
        return static_cast<const vorl::TImageDataset<T, 3>*>(d.get())->blocks.front().voxels;
    }
    HeldDataset source;
    HeldDataset target;
};

// Volumes from 32 MB on are flipped along z with streaming stores: slices
// whose byte counts are odd or no multiple of 16 start at every alignment,
// so each slice's head and tail go around the aligned body. One slice, an
// odd number of slices, and a split over threads.
TEST(VoxelReversal, LargeVolumesAlongZEqualTheMirroredSlices)
{
    // The tag's value is unused; its type selects T. An ASSERT that fails leaves the lambda only,
    // so the next shape still runs.
    const auto check = [](auto tag, const LargeFlipShape& s) {
        using T = decltype(tag);
        SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes, " << s.x << "x" << s.y << "x" << s.z);
        const LargePair<T> pair(s);
        const HeldDataset& source = pair.source;
        const HeldDataset& target = pair.target;
        const auto& in = LargePair<T>::voxels(source);
        const auto& out = LargePair<T>::voxels(target);
        ASSERT_TRUE(casemods::reverseVoxels(source.get(), target.get(), 2, s.threads));
        // For 4099 x 2049 bytes a slice has 8,398,851 bytes, 3 more than a multiple of 16, so the
        // five slices start 0, 3, 6, 9 and 12 bytes past the first one's alignment. Together they
        // have 41,994,255 bytes, above 32 MB.
        const std::size_t slice = s.x * s.y;
        for (std::size_t z = 0; z < s.z; ++z)
            ASSERT_EQ(std::memcmp(out.data() + z * slice, in.data() + (s.z - 1 - z) * slice, slice * sizeof(T)), 0)
                << "slice " << z;
    };
    for (const LargeFlipShape& s : {LargeFlipShape{4099, 2049, 5, 1}, LargeFlipShape{6007, 5987, 1, 1}, LargeFlipShape{4099, 2049, 5, 2}})
        check(std::uint8_t(), s);
    check(std::int16_t(), LargeFlipShape{2051, 2047, 5, 1});
}

// Along x and y, volumes from 32 MB on stream their rows: rows whose byte
// counts are odd or no multiple of 16 end at every alignment, so each row
// has a scalar part on both sides of its vectors. Each element size the
// row reversal shuffles, and a split over threads.
TEST(VoxelReversal, LargeVolumesAlongXAndYEqualTheMirroredRows)
{
    const auto check = [](auto tag, const LargeFlipShape& s) {
        using T = decltype(tag);
        const LargePair<T> pair(s);
        const HeldDataset& source = pair.source;
        const HeldDataset& target = pair.target;
        const auto& in = LargePair<T>::voxels(source);
        const auto& out = LargePair<T>::voxels(target);
        std::vector<T> mirrored(s.x);
        for (int axis = 0; axis < 2; ++axis) {
            SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes, " << s.x << "x" << s.y << "x" << s.z << ", axis "
                                            << axis << ", " << s.threads << " threads");
            ASSERT_TRUE(casemods::reverseVoxels(source.get(), target.get(), axis, s.threads));
            for (std::size_t z = 0; z < s.z; ++z)
                for (std::size_t y = 0; y < s.y; ++y) {
                    const T* row = out.data() + s.x * (y + s.y * z);
                    // Along y the row comes whole from the mirrored row, row 0 from row 2048 of
                    // 2049. Along x it comes from the same row and is turned round in `mirrored`.
                    // The slice is the same for both axes.
                    const T* from = in.data() + s.x * ((axis == 1 ? s.y - 1 - y : y) + s.y * z);
                    if (axis == 0)
                        std::reverse_copy(from, from + s.x, mirrored.begin());
                    else
                        std::copy(from, from + s.x, mirrored.begin());
                    ASSERT_EQ(std::memcmp(row, mirrored.data(), s.x * sizeof(T)), 0) << "row " << y << " of slice " << z;
                }
        }
    };
    // The row lengths leave different remainders by 16 bytes: 4099 bytes leave 3, 2051 int16 leave
    // 6, 1025 floats 4 and 1001 doubles 8. The smallest of the volumes, the doubles, has
    // 40,160,120 bytes and so is still above 32 MB.
    check(std::uint8_t(), LargeFlipShape{4099, 2049, 5, 1});
    check(std::uint8_t(), LargeFlipShape{4099, 2049, 5, 3});
    check(std::int16_t(), LargeFlipShape{2051, 2047, 5, 1});
    check(float(), LargeFlipShape{1025, 2047, 5, 2});
    check(double(), LargeFlipShape{1001, 1003, 5, 1});
}

TEST(VoxelReversal, FloatBitsAndNaNsAreCopiedUnchanged)
{
    HeldDataset source(vorl::test::volume<double>(3, 1, 1));
    HeldDataset target(vorl::test::volume<double>(3, 1, 1));
    auto& in = static_cast<vorl::TImageDataset<double, 3>*>(source.get())->blocks.front().voxels;
    auto& out = static_cast<vorl::TImageDataset<double, 3>*>(target.get())->blocks.front().voxels;
    // A quiet NaN with extra bits set. NaN does not compare equal to itself, so it is written and
    // read back as a 64-bit integer.
    const std::uint64_t payload = 0x7ff8000000001234ull;
    std::memcpy(&in[0], &payload, 8);
    in[1] = -0.0;
    in[2] = 1.5;
    ASSERT_TRUE(casemods::reverseVoxels(source.get(), target.get(), 0));
    std::uint64_t got;
    std::memcpy(&got, &out[2], 8);
    EXPECT_EQ(got, payload);
    // -0.0 == 0.0 holds, so only the sign bit shows that the middle element, which stays in place,
    // was not altered.
    EXPECT_TRUE(std::signbit(out[1]));
    EXPECT_EQ(out[0], 1.5);
}

TEST(VoxelReversal, RefusesMismatchedTargets)
{
    HeldDataset a(vorl::test::volume<std::int16_t>(3, 3, 3));
    HeldDataset b(vorl::test::volume<std::int16_t>(3, 3, 2));
    // int16 and uint16 have the same width, so a check of extents and byte sizes alone would let
    // this pair through.
    HeldDataset c(vorl::test::volume<std::uint16_t>(3, 3, 3));
    EXPECT_FALSE(casemods::reverseVoxels(a.get(), b.get(), 0));
    EXPECT_FALSE(casemods::reverseVoxels(a.get(), c.get(), 0));
    // Source and target may not be one dataset: a plain copy to mirrored places would overwrite
    // voxels still to be read.
    EXPECT_FALSE(casemods::reverseVoxels(a.get(), a.get(), 0));
    HeldDataset d(vorl::test::volume<std::int16_t>(3, 3, 3));
    EXPECT_FALSE(casemods::reverseVoxels(a.get(), d.get(), 3));
    EXPECT_FALSE(casemods::reverseVoxels(a.get(), d.get(), -1));
    EXPECT_FALSE(casemods::reverseVoxels(nullptr, d.get(), 0));
}
