/*
 * Checks AND, OR, NOT and difference of masks whose voxels may differ in type and count as set
 * when non-zero. The two inputs are matched through their world origins, and the operation decides
 * the result's grid: the overlap for AND, the hull for OR, the first mask for difference, the
 * image for NOT. Unfit embeddings, a NOT mask that leaves the image and a result that isn't bool
 * are refused with std::invalid_argument. The typed kernels are also called directly, and large
 * masks are compared voxel by voxel.
 */
#include <functional>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

#include "datasetops/MaskBooleanOps.h"
#include "datasetops/VoxelAccess.h"
#include "DatasetOpsTestSupport.h"

using namespace ImageDatasetOps;
using namespace datasetops_test;

namespace {

using BoolVolume = vorl::TImageDataset<bool, 3>;

// An n x n x n volume holding one value. The tests rely on a voxel spacing of 1, so the origin
// doubles as an offset in voxels.
template <typename T>
Ref<vorl::TImageDataset<T, 3>> cube(std::size_t n, double ox, double oy, double oz, T value)
{
    auto d = makeVolume<T>(n, n, n);
    for (std::size_t i = 0; i < d->blocks[0].voxels.size(); ++i)
        d->blocks[0].voxels[i] = value;
    d->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(ox, oy, oz, 0));
    return d;
}

std::size_t countSet(const BoolVolume* d)
{
    std::size_t n = 0;
    // Iterating the vector visits its voxels only, so padding bits in the last word aren't
    // counted.
    for (bool b : d->blocks[0].voxels)
        n += b;
    return n;
}

void expectDims(const vorl::ImageDataset* d, std::size_t x, std::size_t y, std::size_t z)
{
    EXPECT_EQ(d->dimensions()[0], x);
    EXPECT_EQ(d->dimensions()[1], y);
    EXPECT_EQ(d->dimensions()[2], z);
}

}  // namespace

TEST(MaskAnd, OverlapGridAndMixedTypes)
{
    auto a = cube<std::uint8_t>(4, 0, 0, 0, 255);
    auto b = cube<bool>(4, 2, 3, 3, true);  // overlaps a in a single z plane
    auto r = makeVolume<bool>(1, 1, 1);
    RecordingProgress p;
    // a covers 0 to 3 on each axis and b covers 2 to 5, 3 to 6 and 3 to 6, so the overlap is x 2
    // to 3 at y = 3, z = 3: two voxels with origin (2, 3, 3).
    maskAnd(a.get(), b.get(), r.get(), &p, 0, 1);
    expectDims(r.get(), 2, 1, 1);
    EXPECT_EQ(countSet(r.get()), 2u);
    EXPECT_EQ(r->worldEmbedding.getDatasetOrigin(), vorl::WorldCoordinates(2, 3, 3, 0));
    EXPECT_EQ(r->getMinValue(), 0.0);
    EXPECT_EQ(r->getMaxValue(), 1.0);
    EXPECT_DOUBLE_EQ(p.values.back(), 1.0);

    // No overlap: 2 x 2 x 2 zeros on a's unchanged embedding, no progress.
    auto far = cube<float>(3, 10, 0, 0, std::nanf(""));
    RecordingProgress q;
    maskAnd(a.get(), far.get(), r.get(), &q, 0, 1);
    // r was 2 x 1 x 1 from the call before, so this size is set by the call itself.
    expectDims(r.get(), 2, 2, 2);
    EXPECT_EQ(countSet(r.get()), 0u);
    EXPECT_EQ(r->worldEmbedding, a->worldEmbedding);
    EXPECT_TRUE(q.values.empty());

    // NaN counts as set, -0.0 does not.
    auto nan = cube<float>(2, 0, 0, 0, std::nanf(""));
    auto negZero = cube<double>(2, 0, 0, 0, -0.0);
    maskAnd(a.get(), nan.get(), r.get(), nullptr, 0, 1);
    // The 2 x 2 x 2 overlap lies where a is 255, so NaN alone decides the 8 set voxels.
    EXPECT_EQ(countSet(r.get()), 8u);
    maskAnd(nan.get(), negZero.get(), r.get(), nullptr, 0, 1);
    EXPECT_EQ(countSet(r.get()), 0u);
}

TEST(MaskOr, HullOfDisjointMasks)
{
    auto a = cube<std::int16_t>(2, 0, 0, 0, 7);
    auto b = cube<bool>(2, 5, 0, 0, true);
    auto r = makeVolume<bool>(1, 1, 1);
    // a fills x 0 to 1 and b fills x 5 to 6, giving a hull of 7 with an unset gap at 2 to 4 and 8
    // + 8 = 16 set voxels.
    maskOr(a.get(), b.get(), r.get(), nullptr, 0, 1);
    expectDims(r.get(), 7, 2, 2);
    EXPECT_EQ(countSet(r.get()), 16u);
    EXPECT_FALSE(bitAt(r.get(), 3, 0, 0));
    EXPECT_TRUE(bitAt(r.get(), 6, 1, 1));

    // b before a: the hull starts at b, the result origin moves with it.
    auto c = cube<std::int16_t>(2, -3, -1, 0, 1);
    // c starts at (-3, -1, 0) and a ends at (1, 1, 1), so the hull is 5 x 3 x 2 and a's first
    // voxel lands on (3, 1, 0). Result voxel (2, 0, 0) belongs to neither.
    maskOr(a.get(), c.get(), r.get(), nullptr, 0, 1);
    expectDims(r.get(), 5, 3, 2);
    EXPECT_EQ(r->worldEmbedding.getDatasetOrigin(), vorl::WorldCoordinates(-3, -1, 0, 0));
    EXPECT_TRUE(bitAt(r.get(), 0, 0, 0));
    EXPECT_TRUE(bitAt(r.get(), 3, 1, 0));
    EXPECT_FALSE(bitAt(r.get(), 2, 0, 0));
}

TEST(MaskDifference, OnFirstGrid)
{
    auto a = cube<std::uint8_t>(4, 0, 0, 0, 255);
    auto b = cube<bool>(2, 3, 3, 3, true);
    auto r = makeVolume<bool>(1, 1, 1);
    // Only a's corner voxel (3, 3, 3) is covered by b, which leaves 64 - 1 = 63; the rest of b
    // sticks out and is ignored.
    maskDifference(a.get(), b.get(), r.get(), nullptr, 0, 1);
    expectDims(r.get(), 4, 4, 4);
    EXPECT_EQ(countSet(r.get()), 63u);
    EXPECT_FALSE(bitAt(r.get(), 3, 3, 3));

    auto cover = cube<bool>(6, -1, -1, -1, true);
    maskDifference(a.get(), cover.get(), r.get(), nullptr, 0, 1);
    EXPECT_EQ(countSet(r.get()), 0u);

    // Without overlap the result is a converted to bool.
    auto away = cube<bool>(2, 9, 9, 9, true);
    RecordingProgress p;
    // One cleared voxel makes the copy distinguishable from a result filled with true.
    at(a.get(), 0, 0, 0) = 0;
    maskDifference(a.get(), away.get(), r.get(), &p, 0, 0.5);
    EXPECT_EQ(countSet(r.get()), 63u);
    EXPECT_EQ(p.values.back(), 0.5);
}

TEST(MaskNot, InsideDatasetAndRefusals)
{
    auto image = cube<std::int16_t>(5, 0, 0, 0, 100);
    auto mask = cube<float>(2, 1, 1, 1, 1.0f);
    at(mask.get(), 0, 0, 0) = 0.0f;
    auto r = makeVolume<bool>(1, 1, 1);
    RecordingProgress p;
    maskNot(mask.get(), image.get(), r.get(), &p, 0, 1);
    expectDims(r.get(), 5, 5, 5);
    // The mask has 8 - 1 = 7 set voxels. Image voxels outside it count as not masked and come out
    // true, as does (1, 1, 1), where the mask's cleared voxel lies.
    EXPECT_EQ(countSet(r.get()), 125u - 7u);
    EXPECT_TRUE(bitAt(r.get(), 1, 1, 1));
    EXPECT_FALSE(bitAt(r.get(), 2, 2, 2));
    EXPECT_DOUBLE_EQ(p.values.back(), 1.0);

    // Same grid: the plain inverse, padding bits beyond the last voxel untouched in meaning.
    auto full = cube<bool>(5, 0, 0, 0, false);
    setBit(full.get(), 4, 4, 4, true);
    maskNot(full.get(), image.get(), r.get(), nullptr, 0, 1);
    EXPECT_EQ(countSet(r.get()), 124u);

    auto juts = cube<bool>(2, 4, 0, 0, true);
    auto before = cube<bool>(2, -1, 0, 0, true);
    for (auto* m : {juts.get(), before.get()}) {
        try {
            // juts reaches x = 5, past the image's last voxel at 4, and before starts at x = -1;
            // leaving the image at either end must be refused.
            maskNot(m, image.get(), r.get(), nullptr, 0, 1);
            ADD_FAILURE();
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Mask juts out of the datasets volume. Can't apply NOT-Operation.");
        }
    }
    // This mask still juts out, so getting the embedding message shows that the embedding is
    // checked before the bounds.
    juts->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1.000001, 1, 1));
    try {
        maskNot(juts.get(), image.get(), r.get(), nullptr, 0, 1);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "masks world embedding doesn't fit to dataset! Can't apply NOT-Operation.");
    }
}

TEST(MaskOperations, RefuseUnfitEmbeddingsBeforeTouchingTheResult)
{
    auto a = cube<bool>(3, 0, 0, 0, true);
    auto b = cube<bool>(3, 0, 0, 0, true);
    // The difference of 2e-7 is above the 1e-7 tolerance; that of 5e-8 used further down is below
    // it.
    b->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1.0000002, 1));
    auto r = makeVolume<bool>(1, 1, 1);
    EXPECT_THROW(maskAnd(a.get(), b.get(), r.get(), nullptr, 0, 1), std::invalid_argument);
    try {
        maskOr(a.get(), b.get(), r.get(), nullptr, 0, 1);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The datasets world embeddings don't fit to each other. can't apply OR-Operation.");
    }
    try {
        maskDifference(a.get(), b.get(), r.get(), nullptr, 0, 1);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "The masks worldEmbeddings don't fit to each other. Can't apply DIFF operation.");
    }
    // Three refused calls have left r at its starting size.
    expectDims(r.get(), 1, 1, 1);

    // Origins may differ by any amount; spacing within 1e-7 is similar.
    b->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1.00000005, 1));
    EXPECT_NO_THROW(maskAnd(a.get(), b.get(), r.get(), nullptr, 0, 1));

    auto notBool = makeVolume<std::uint8_t>(1, 1, 1);
    // b fits by now, so the uint8 result is the reason for the throw.
    EXPECT_THROW(maskOr(a.get(), b.get(), notBool.get(), nullptr, 0, 1), std::invalid_argument);
}

TEST(MaskOperations, CancelStopsAfterTheGridIsSet)
{
    auto a = cube<bool>(3, 0, 0, 0, true);
    auto b = cube<bool>(3, 1, 0, 0, true);
    auto r = makeVolume<bool>(1, 1, 1);
    RecordingProgress cancelled(0);
    maskOr(a.get(), b.get(), r.get(), &cancelled, 0, 1);
    // OR sizes the result to the 4 x 3 x 3 hull before the cancellation takes effect, whereas the
    // cancelled NOT below leaves its result at 1 x 1 x 1.
    expectDims(r.get(), 4, 3, 3);
    EXPECT_EQ(countSet(r.get()), 0u);
    RecordingProgress cancelledNot(0);
    auto r2 = makeVolume<bool>(1, 1, 1);
    maskNot(a.get(), a.get(), r2.get(), &cancelledNot, 0, 1);
    expectDims(r2.get(), 1, 1, 1);
}

TEST(MaskOperations, WordEdgesAcrossRowsOfOddLength)
{
    // 67 voxels per row: rows start inside words, so the bit copies must shift.
    auto a = makeVolume<bool>(67, 3, 2);
    auto b = makeVolume<std::int32_t>(67, 3, 2);
    for (std::size_t i = 0; i < 67 * 6; ++i) {
        a->blocks[0].voxels[i] = (i % 3) == 0;
        b->blocks[0].voxels[i] = (i % 5) == 0 ? 9 : 0;
    }
    // Shifting b by one voxel puts the overlap at a's x 1 to 66, so result x is a's x + 1 and b's
    // x.
    b->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(1, 0, 0, 0));
    auto r = makeVolume<bool>(1, 1, 1);
    maskAnd(a.get(), b.get(), r.get(), nullptr, 0, 1);
    expectDims(r.get(), 66, 3, 2);
    for (std::size_t z = 0; z < 2; ++z)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < 66; ++x) {
                const std::size_t ia = (x + 1) + 67 * (y + 3 * z);
                const std::size_t ib = x + 67 * (y + 3 * z);
                ASSERT_EQ(bitAt(r.get(), x, y, z), (ia % 3 == 0) && (ib % 5 == 0)) << x << " " << y << " " << z;
            }
    maskOr(a.get(), b.get(), r.get(), nullptr, 0, 1);
    expectDims(r.get(), 68, 3, 2);
    for (std::size_t z = 0; z < 2; ++z)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < 68; ++x) {
                // The hull is x 0 to 67: a has no voxel at 67 and b none at 0, hence the two range
                // checks, which also keep the index from running into a neighbouring row.
                const bool inA = x < 67 && ((x + 67 * (y + 3 * z)) % 3 == 0);
                const bool inB = x >= 1 && (((x - 1) + 67 * (y + 3 * z)) % 5 == 0);
                ASSERT_EQ(bitAt(r.get(), x, y, z), inA || inB) << x << " " << y << " " << z;
            }
}

TEST(MaskKernels, EveryTypePairThroughTheTypedMembers)
{
    // One member per pair exists and tests each value against zero.
    auto result = makeVolume<bool>(3, 1, 1);
    auto a = makeVolume<double>(3, 1, 1);
    a->blocks[0].voxels = {1.0, 0.0, std::nan("")};
    auto b = makeVolume<unsigned long long>(3, 1, 1);
    // 1ull << 63 has just its top bit set, so a test on a truncated value would miss it.
    b->blocks[0].voxels = {0, 5, 1ull << 63};
    maskAndT<double, unsigned long long>(a.get(), b.get(), result.get(), nullptr, 0, 1);
    EXPECT_EQ(result->blocks[0].voxels, (std::vector<bool>{false, false, true}));
    maskOrT<double, unsigned long long>(a.get(), b.get(), result.get(), nullptr, 0, 1);
    EXPECT_EQ(result->blocks[0].voxels, (std::vector<bool>{true, true, true}));
    maskDifferenceT<double, unsigned long long>(a.get(), b.get(), result.get(), nullptr, 0, 1);
    EXPECT_EQ(result->blocks[0].voxels, (std::vector<bool>{true, false, false}));
    maskNotT<unsigned long long>(b.get(), result.get(), nullptr, 0, 1);
    EXPECT_EQ(result->blocks[0].voxels, (std::vector<bool>{true, false, false}));
    // A kernel handed inputs of other sizes does nothing.
    auto small = makeVolume<double>(2, 1, 1);
    // small has 2 voxels against 3; the result must keep the values of the NOT before it.
    maskAndT<double, unsigned long long>(small.get(), b.get(), result.get(), nullptr, 0, 1);
    EXPECT_EQ(result->blocks[0].voxels, (std::vector<bool>{true, false, false}));
}

TEST(MaskKernels, RegionCopiesAreClippedToBothDatasets)
{
    auto src = makeVolume<std::uint8_t>(4, 4, 4);
    for (auto& v : src->blocks[0].voxels)
        v = 3;
    auto dst = makeVolume<bool>(3, 3, 3);
    RecordingProgress p;
    const long long srcLower[3] = {-2, -2, -2}, dstLower[3] = {1, 1, 1}, size[3] = {10, 10, 10};
    detail::copyRegionToBool<std::uint8_t>(src.get(), srcLower, dst.get(), dstLower, size, &p, 0, 1);
    // Region voxel i is source voxel i - 2 and target voxel i + 1: no i lies in both, nothing is written.
    for (std::size_t z = 0; z < 3; ++z)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < 3; ++x)
                EXPECT_EQ(bitAt(dst.get(), x, y, z), false) << x << y << z;
    const long long nearLower[3] = {0, 0, 0}, back[3] = {-1, 0, 2};
    // The region of 10 per axis is clipped: i runs 1 to 3 in x, 0 to 2 in y and is only 0 in z,
    // since target z is i + 2. The source is 3 everywhere, so exactly plane z = 2 gets set.
    detail::copyRegionToBool<std::uint8_t>(src.get(), nearLower, dst.get(), back, size, &p, 0, 1);
    // Target x 0..2 <- source x 1..3; target z 2 <- source z 0.
    for (std::size_t z = 0; z < 3; ++z)
        for (std::size_t y = 0; y < 3; ++y)
            for (std::size_t x = 0; x < 3; ++x)
                EXPECT_EQ(bitAt(dst.get(), x, y, z), z == 2) << x << y << z;
    EXPECT_DOUBLE_EQ(p.values.back(), 1.0);
}

TEST(MaskKernels, LargeMasksSplitOverThreadsMatchVoxelByVoxel)
{
    // Enough words for several pieces, and a last word only partly used.
    const std::size_t nx = 131, ny = 130, nz = 131, n = nx * ny * nz;
    // n is 2230930 bits: 34858 whole words and 18 bits in the last.
    auto a = makeVolume<bool>(nx, ny, nz);
    auto b = makeVolume<bool>(nx, ny, nz);
    auto c = makeVolume<std::int16_t>(nx, ny, nz);
    for (std::size_t i = 0; i < n; ++i) {
        a->blocks[0].voxels[i] = (i * 2654435761u) % 7 < 3;
        b->blocks[0].voxels[i] = (i * 40503u) % 5 < 2;
        // c holds -1, 0 and 1, so a negative value has to count as set too.
        c->blocks[0].voxels[i] = std::int16_t((i % 11) < 4 ? 0 : int(i % 3) - 1);
    }
    auto r = makeVolume<bool>(1, 1, 1);
    // Pairs an operation with the value expected at voxel i. The operations write to the same r,
    // so an entry's result has to be compared before the next one runs.
    struct Op {
        const char* name;
        std::function<void()> run;
        std::function<bool(std::size_t)> expected;
    };
    const auto bitA = [&](std::size_t i) { return bool(a->blocks[0].voxels[i]); };
    const auto bitB = [&](std::size_t i) { return bool(b->blocks[0].voxels[i]); };
    const auto setC = [&](std::size_t i) { return c->blocks[0].voxels[i] != 0; };
    // In the int16 NOT entry a supplies nothing but the grid; c is the mask.
    const Op ops[] = {
        {"and", [&] { maskAnd(a.get(), b.get(), r.get(), nullptr, 0, 1); },
         [&](std::size_t i) { return bitA(i) && bitB(i); }},
        {"or", [&] { maskOr(a.get(), b.get(), r.get(), nullptr, 0, 1); },
         [&](std::size_t i) { return bitA(i) || bitB(i); }},
        {"not", [&] { maskNot(a.get(), a.get(), r.get(), nullptr, 0, 1); }, [&](std::size_t i) { return !bitA(i); }},
        {"difference", [&] { maskDifference(a.get(), b.get(), r.get(), nullptr, 0, 1); },
         [&](std::size_t i) { return bitA(i) && !bitB(i); }},
        {"and int16", [&] { maskAnd(a.get(), c.get(), r.get(), nullptr, 0, 1); },
         [&](std::size_t i) { return bitA(i) && setC(i); }},
        {"not int16", [&] { maskNot(c.get(), a.get(), r.get(), nullptr, 0, 1); }, [&](std::size_t i) { return !setC(i); }},
        {"int16 difference", [&] { maskDifference(c.get(), b.get(), r.get(), nullptr, 0, 1); },
         [&](std::size_t i) { return setC(i) && !bitB(i); }},
    };
    for (const Op& op : ops) {
        op.run();
        expectDims(r.get(), nx, ny, nz);
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(bool(r->blocks[0].voxels[i]), op.expected(i)) << op.name << " voxel " << i;
    }
}
