/*
 * Tests krv::mergeIntoClipMask and krv::applyClipMask by comparing their threaded results with
 * plain serial loops written here. For merging, patternMask builds a seeded random mask, eight
 * threads merge it at an offset into a bit-packed clip volume, and referenceMerge writes the same
 * result into one byte per voxel for comparison. For applying, a source volume and a clip volume
 * are filled by index and seed, and each output voxel must be either the source value or the
 * background. The remaining tests cover calls that must be refused or cancelled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "volumerender/MaskClippingKernels.h"
#include "volumerender/VolumeFixtures.h"

namespace {

using vrtest::at;
using vrtest::volume;

// Every third-ish voxel set, the pattern fixed by the seed.
template <typename T>
vorl::ImageDatasetPtr patternMask(std::size_t x, std::size_t y, std::size_t z, unsigned seed, T on)
{
    // The volume is filled while the test still holds the typed object; release() then hands
    // ownership to the returned dataset pointer.
    auto m = volume<T>(x, y, z);
    std::mt19937 rng(seed);
    auto& v = m->blocks[0].voxels;
    // The generator is drawn once per voxel whether or not the voxel is set, so size and seed
    // alone fix the pattern and a failing round can be repeated.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = (rng() % 3 == 0) ? on : T(0);
    return vorl::ImageDatasetPtr(m.release());
}

// The serial reference: clip bit (x + o) for every set mask voxel inside.
template <typename T>
void referenceMerge(const vorl::ImageDataset* maskBase, const std::int64_t* o, std::vector<char>& ref,
                    const std::size_t* t)
{
    // The cast is unchecked, so T must be the voxel type the mask was built with.
    const auto* m = static_cast<const vorl::TImageDataset<T, 3>*>(maskBase);
    const std::size_t* d = m->extent;
    for (std::size_t z = 0; z < d[2]; ++z)
        for (std::size_t y = 0; y < d[1]; ++y)
            for (std::size_t x = 0; x < d[0]; ++x) {
                const T v = m->blocks[0].voxels[at(d, x, y, z)];
                if (!(v != T(0)))
                    continue;
                // The sums are signed so that positions before the target stay negative and fail
                // the range test: x = 1 with offset -3 gives -2, where unsigned arithmetic would
                // wrap to a huge index.
                const std::int64_t p[3] = {std::int64_t(x) + o[0], std::int64_t(y) + o[1], std::int64_t(z) + o[2]};
                bool inside = true;
                for (int k = 0; k < 3; ++k)
                    inside = inside && p[k] >= 0 && p[k] < std::int64_t(t[k]);
                if (inside)
                    ref[at(t, std::size_t(p[0]), std::size_t(p[1]), std::size_t(p[2]))] = 1;
            }
}

// The offset is added to a mask voxel's position to get its target position. In "shifted inside"
// the mask ends at 7+2, 6+3 and 30+11, that is 9, 9 and 41, within 10 x 10 x 64.
struct MergeCase {
    const char* what;
    std::size_t dims[3];
    std::int64_t offset[3];
};

// 10 x 10 voxels per slice: slices share 64-bit words of the packed clip
// mask, which parts on different threads write at the same time.
const MergeCase mergeCases[] = {
    {"same grid", {10, 10, 64}, {0, 0, 0}},
    {"shifted inside", {7, 6, 30}, {2, 3, 11}},
    {"negative offset, partly outside", {12, 9, 70}, {-3, 2, -5}},
    {"larger than the target", {33, 17, 80}, {-9, -4, -8}},
    {"wholly outside", {4, 4, 4}, {20, 0, 0}},
};

// The value passed as on must be nonzero in T, or the mask would be empty and the comparison would
// prove nothing.
template <typename T>
void checkMergeCases(T on)
{
    const std::size_t t[3] = {10, 10, 64};
    for (const MergeCase& c : mergeCases) {
        // Lost bits show only now and then: repeat.
        for (unsigned round = 0; round < 10; ++round) {
            // Rounds use seeds 7 to 16, so each repeats the merge with another pattern.
            const auto mask = patternMask<T>(c.dims[0], c.dims[1], c.dims[2], round + 7, on);
            auto clip = volume<bool>(t[0], t[1], t[2]);
            ASSERT_TRUE(krv::mergeIntoClipMask(mask.get(), c.offset, *clip, 8, nullptr)) << c.what;
            std::vector<char> ref(t[0] * t[1] * t[2], 0);
            referenceMerge<T>(mask.get(), c.offset, ref, t);
            // Differences are counted over the whole volume and asserted once, so a failure
            // reports how many voxels are wrong. The comparison also relies on a new clip volume
            // starting out cleared.
            std::size_t differing = 0;
            for (std::size_t i = 0; i < ref.size(); ++i)
                differing += (clip->blocks[0].voxels[i] != (ref[i] != 0));
            ASSERT_EQ(differing, 0u) << c.what << " round " << round;
        }
    }
}

TEST(MaskClippingKernels, EightThreadMergeMatchesTheSerialResultForEveryMaskKind)
{
    checkMergeCases<bool>(true);
    checkMergeCases<std::uint8_t>(200);
    checkMergeCases<std::int16_t>(-1);
    // Only the top bit is set, so a merge that narrowed the value to 32 bits would see zero.
    checkMergeCases<unsigned long long>(1ull << 63);
    // NaN is "inside": NaN != 0 holds.
    checkMergeCases<float>(std::numeric_limits<float>::quiet_NaN());
    // 0.25 becomes 0 as an integer, so the test for "set" has to be made in the mask's own type.
    checkMergeCases<double>(0.25);
}

TEST(MaskClippingKernels, MergeStopsWhenCancelledAndRefusesUnknownInput)
{
    // The flag is already set before the call, so the merge must report false without depending on
    // thread timing.
    const std::atomic<bool> cancelled{true};
    const std::int64_t none[3] = {0, 0, 0};
    auto mask = patternMask<std::uint8_t>(10, 10, 10, 1, 1);
    auto clip = volume<bool>(10, 10, 10);
    EXPECT_FALSE(krv::mergeIntoClipMask(mask.get(), none, *clip, 4, &cancelled));
    EXPECT_FALSE(krv::mergeIntoClipMask(nullptr, none, *clip, 4, nullptr));
}

template <typename T>
void checkApply(T a, T b, double background)
{
    // 819 is 12 full 64-bit words plus 51 bits.
    const std::size_t d[3] = {13, 7, 9};  // 819 voxels: a partial last word
    auto src = volume<T>(d[0], d[1], d[2]);
    auto clip = volume<bool>(d[0], d[1], d[2]);
    std::mt19937 rng(3);
    const std::size_t n = d[0] * d[1] * d[2];
    // Bits 0 to 199 are kept and 200 to 399 cleared: words 0 to 2 are all ones, word 3 changes
    // over at bit 200, and words 4 and 5 are all zeros. From 400 on, about two in three are kept.
    for (std::size_t i = 0; i < n; ++i) {
        src->blocks[0].voxels[i] = (rng() & 1) ? a : b;
        // Long runs of kept and cleared voxels as well as mixed words.
        clip->blocks[0].voxels[i] = i < 200 ? true : i < 400 ? false : (rng() % 3 != 0);
    }
    // An origin other than zero makes it visible if the output does not take over the source's
    // embedding.
    src->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(1, 2, 3, 0));
    const auto out = krv::applyClipMask(src.get(), *clip, background, 3, nullptr);
    ASSERT_TRUE(out);
    // This check must come before the static_cast below, which is valid only if the output has the
    // source's voxel type.
    ASSERT_EQ(out->type_id(), src->type_id());
    EXPECT_EQ(out->worldEmbedding, src->worldEmbedding);
    const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(out.get());
    T bg;
    if constexpr (std::is_same<T, bool>::value)
        bg = background != 0;
    else
        bg = static_cast<T>(background);
    for (std::size_t i = 0; i < n; ++i) {
        const T want = clip->blocks[0].voxels[i] ? src->blocks[0].voxels[i] : bg;
        ASSERT_EQ(typed->blocks[0].voxels[i], want) << i;
    }
}

TEST(MaskClippingKernels, ApplyKeepsVoxelsInsideAndWritesTheBackgroundElsewhere)
{
    checkApply<bool>(true, false, 1);
    checkApply<bool>(true, false, 0);
    checkApply<std::int8_t>(-5, 100, -128);
    checkApply<std::uint16_t>(65535, 3, 0);
    // The largest long long has no exact double, so kept voxels must not pass through double on
    // the way. The background -9.0e15 is below 2^53 in magnitude and converts exactly.
    checkApply<long long>(std::numeric_limits<long long>::max(), -7, -9.0e15);
    checkApply<unsigned long long>(std::numeric_limits<unsigned long long>::max(), 1, 0);
    checkApply<float>(1.5f, -2.0f, -1000);
    checkApply<double>(1e300, -1e-300, -1e301);
}

TEST(MaskClippingKernels, ApplyRefusesAClipMaskOfOtherDimensions)
{
    // The two volumes differ only in depth, 4 against 5, which is enough for an empty result.
    auto src = volume<std::int16_t>(4, 4, 4);
    auto clip = volume<bool>(4, 4, 5);
    EXPECT_FALSE(krv::applyClipMask(src.get(), *clip, 0, 2, nullptr));
}

}  // namespace
