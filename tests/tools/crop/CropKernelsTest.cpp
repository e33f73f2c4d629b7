// The crop kernels over all voxel types: the range test of a mask, the box
// cut with background, and the mask intersection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../TypedVolumes.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "tools/crop/CropKernels.h"

using datasetops_test::bitAt;
using datasetops_test::makeVolume;
using datasetops_test::Ref;
using datasetops_test::RecordingProgress;
using krv::crop::Threshold;

namespace {

// Reads one voxel back as a double whatever the dataset's type, so the tests below can compare all
// types with plain numbers. The lambda is run with a tag for the stored type, and the cast relies
// on type_id() matching the real class. Only the first block is read. Integers of 64 bits can
// round here beyond 2^53, so expected values must be doubles rounded the same way.
double voxel(const vorl::ImageDataset* d, int x, int y, int z)
{
    const std::size_t* e = d->dimensions();
    // x runs fastest, then y, then z: in a 9 x 9 x 9 volume, (1, 2, 3) is at 1 + 9 * (2 + 9 * 3) =
    // 262.
    const std::size_t i = std::size_t(x) + e[0] * (std::size_t(y) + e[1] * std::size_t(z));
    return ImageDatasetOps::dispatchVoxelType(d->type_id(), std::nan(""), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return double(static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks[0].voxels[i]);
    });
}

// value(x, y, z) = x + 3y + 5z - 10, clamped into the type by the maker.
double ramp(int x, int y, int z) { return x + 3 * y + 5 * z - 10; }

// A cube mask in which every third voxel of a row is clear, the phase moving with y and z: row (y
// 0, z 0) is clear at x = 0, 3, 6, and row (y 1, z 0) at x = 1, 4, 7. The pattern depends on n
// alone, so two calls with the same n give equal masks.
Ref<vorl::TImageDataset<bool, 3>> checkerMask(std::size_t n)
{
    auto m = makeVolume<bool>(n, n, n);
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x)
                datasetops_test::setBit(m.get(), x, y, z, (x + 2 * y + z) % 3 != 0);
    return m;
}

}  // namespace

TEST(CropKernels, ThresholdMaskMatchesMaskAndRangeForEveryType)
{
    const std::size_t n = 9;  // rows cross word edges
    auto mask = checkerMask(n);
    struct Case {
        double lower, upper;
    };
    for (int type = 1; type <= 11; ++type) {
        auto image = tools_test::makeTyped(type, n, n, n, [](int x, int y, int z) {
            // Over this cube the ramp runs from -10 to 62. Cutting it off at 0 leaves values from
            // 0 to 62, which fit even a signed 8-bit type.
            return std::max(0.0, ramp(x, y, z));
        });
        // In turn: a plain range; a fractional lower bound that drops 0 but keeps 1; bounds wider
        // than all the values, so the mask alone decides; an inverted range that keeps nothing;
        // and a range of one value, which needs both ends to be inclusive.
        for (const Case c : {Case{2, 20}, Case{0.5, 1}, Case{-100, 100}, Case{20, 2}, Case{0, 0}}) {
            auto out = makeVolume<bool>(1, 1, 1);  // resized by the kernel
            ASSERT_TRUE(krv::crop::computeThresholdMask(image.get(), mask.get(), out.get(), {c.lower, c.upper}, nullptr));
            for (std::size_t z = 0; z < n; ++z)
                for (std::size_t y = 0; y < n; ++y)
                    for (std::size_t x = 0; x < n; ++x) {
                        const double v = voxel(image.get(), int(x), int(y), int(z));
                        const bool want = bitAt(mask.get(), x, y, z) && v >= c.lower && v <= c.upper;
                        ASSERT_EQ(bitAt(out.get(), x, y, z), want)
                            << "type " << type << " [" << c.lower << "," << c.upper << "] at " << x << y << z;
                    }
        }
    }
}

TEST(CropKernels, ThresholdMaskNaNAndRefusals)
{
    auto image = makeVolume<float>(4, 1, 1);
    for (int x = 0; x < 4; ++x)
        datasetops_test::at(image.get(), x, 0, 0) = float(x);
    // NaN compares false with both bounds, so it fails "v >= lower && v <= upper". A kernel
    // rewritten to reject on "v < lower || v > upper" would let it through.
    datasetops_test::at(image.get(), 2, 0, 0) = std::numeric_limits<float>::quiet_NaN();
    auto mask = makeVolume<bool>(4, 1, 1);
    for (int x = 0; x < 4; ++x)
        datasetops_test::setBit(mask.get(), x, 0, 0, true);
    auto out = makeVolume<bool>(4, 1, 1);
    // The dataset's own minimum and maximum keep every voxel but the NaN one.
    ASSERT_TRUE(krv::crop::computeThresholdMask(image.get(), mask.get(), out.get(), {0, 3}, nullptr));
    EXPECT_TRUE(bitAt(out.get(), 0, 0, 0) && bitAt(out.get(), 1, 0, 0) && bitAt(out.get(), 3, 0, 0));
    EXPECT_FALSE(bitAt(out.get(), 2, 0, 0));
    // A mask of another size, or not a bool mask, is refused.
    auto small = makeVolume<bool>(3, 1, 1);
    EXPECT_FALSE(krv::crop::computeThresholdMask(image.get(), small.get(), out.get(), {0, 3}, nullptr));
    // The image has the right size, so only its voxel type can cause this refusal.
    EXPECT_FALSE(krv::crop::computeThresholdMask(image.get(), image.get(), out.get(), {0, 3}, nullptr));
}

TEST(CropKernels, ThresholdMaskStopsAtCancel)
{
    auto image = makeVolume<std::int16_t>(5, 5, 6);
    auto mask = makeVolume<bool>(5, 5, 6);
    for (std::size_t i = 0; i < 150; ++i)
        mask->blocks[0].voxels[i] = true;
    auto out = makeVolume<bool>(5, 5, 6);
    RecordingProgress progress(2);
    // A cancelled run still returns true; false is kept for refused input. A caller therefore
    // can't tell from the result that the mask is incomplete.
    ASSERT_TRUE(krv::crop::computeThresholdMask(image.get(), mask.get(), out.get(), {-1, 1}, &progress));
    // The last voxel of the second slice is done, while the first voxel of the third is still
    // clear.
    EXPECT_TRUE(bitAt(out.get(), 4, 4, 1));
    EXPECT_FALSE(bitAt(out.get(), 0, 0, 2));  // not reached
}

TEST(CropKernels, MaskedCropCutsBoxWithBackgroundForEveryType)
{
    const std::size_t n = 10;
    auto mask = checkerMask(n);
    // Both corners are inclusive, so the result measures 8 - 1 + 1 = 8 by 6 - 2 + 1 = 5 by 7 - 3 +
    // 1 = 5.
    const vorl::DatasetBoundingBox box(vorl::DatasetCoordinates(1, 2, 3, 0, 0), vorl::DatasetCoordinates(8, 6, 7, 0, 0));
    for (int type = 1; type <= 11; ++type) {
        // The parity pattern has period 2 and the mask period 3, so set and clear mask voxels each
        // meet both image values. The background of 1 differs from both 0 and 9.
        auto image = tools_test::makeTyped(type, n, n, n, [](int x, int y, int z) { return (x + y + z) % 2 ? 9 : 0; });
        image->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(10, 20, 30, 0),
                                                            vorl::WorldCoordinates(0.5, 2, 3, 0));
        // Deliberately not the real range of the voxels, so finding these numbers on the target
        // shows that they were carried over.
        image->setMinMaxValue(-4, 77);
        vorl::ImageDataset* target = nullptr;
        ImageDatasetOps::createDataset(target, type);
        Ref<> held(target);
        ASSERT_TRUE(krv::crop::computeMaskedCrop(image.get(), target, mask.get(), box, 1.0, nullptr));
        const std::size_t* d = target->dimensions();
        ASSERT_EQ(d[0], 8u);
        ASSERT_EQ(d[1], 5u);
        ASSERT_EQ(d[2], 5u);
        for (int z = 3; z <= 7; ++z)
            for (int y = 2; y <= 6; ++y)
                for (int x = 1; x <= 8; ++x) {
                    const double want = bitAt(mask.get(), x, y, z) ? voxel(image.get(), x, y, z) : 1.0;
                    // Target indices count from the box's lower corner: image voxel (3, 4, 5)
                    // lands at (2, 2, 2).
                    ASSERT_EQ(voxel(target, x - 1, y - 2, z - 3), want) << "type " << type;
                }
        // Origin at the box's lower corner, spacing kept, range not recomputed.
        const vorl::WorldCoordinates o = target->worldEmbedding.getDatasetOrigin();
        // Old origin plus lower corner times spacing: 10 + 1 * 0.5, 20 + 2 * 2 and 30 + 3 * 3.
        EXPECT_DOUBLE_EQ(o[0], 10.5);
        EXPECT_DOUBLE_EQ(o[1], 24);
        EXPECT_DOUBLE_EQ(o[2], 39);
        EXPECT_DOUBLE_EQ(target->worldEmbedding.getVoxelSpacing()[1], 2);
        EXPECT_EQ(target->getMinValue(), -4);
        EXPECT_EQ(target->getMaxValue(), 77);
    }
}

TEST(CropKernels, BackgroundConversionTruncatesAndSaturates)
{
    struct Case {
        int type;
        double background;
        double stored;
    };
    const double nan = std::nan("");
    // Fractions are cut towards zero (-3.7 gives -3, not -4) and values out of range stop at the
    // type's limit. Type 1 instead stores 1 for anything that isn't zero, so 0.2 and NaN both give
    // 1, while NaN in type 7 gives 0. The value 9.3e18 lies above the signed 64-bit maximum, so it
    // would not survive a detour through that type. In type 10, 1e300 becomes the largest float
    // rather than infinity.
    const Case cases[] = {
        {3, 7.9, 7},       {4, -3.7, -3},       {1, 0.2, 1},        {1, nan, 1},       {1, 0.0, 0},
        {3, 300, 255},     {3, -5, 0},          {2, -300, -128},    {2, 1e300, 127},   {5, 70000, 65535},
        {6, -1e12, -2147483648.0},               {7, 5e9, 4294967295.0},                 {7, nan, 0},
        {8, -1e30, double(std::numeric_limits<std::int64_t>::min())},
        {9, 1e30, double(std::numeric_limits<std::uint64_t>::max())},
        {9, 9.3e18, 9.3e18},                      {10, 1e300, double(std::numeric_limits<float>::max())},
        {10, 0.1, double(0.1f)},                  {11, -1e300, -1e300},
    };
    auto mask = makeVolume<bool>(2, 1, 1);  // all clear: every voxel is background
    for (const Case& c : cases) {
        auto image = tools_test::makeTyped(c.type, 2, 1, 1, [](int, int, int) { return 1; });
        vorl::ImageDataset* target = nullptr;
        ImageDatasetOps::createDataset(target, c.type);
        Ref<> held(target);
        // Corners coinciding: a single voxel.
        const vorl::DatasetBoundingBox box(vorl::DatasetCoordinates(1, 0, 0, 0, 0), vorl::DatasetCoordinates(1, 0, 0, 0, 0));
        ASSERT_TRUE(krv::crop::computeMaskedCrop(image.get(), target, mask.get(), box, c.background, nullptr));
        ASSERT_EQ(target->dimensions()[0] * target->dimensions()[1] * target->dimensions()[2], 1u);
        EXPECT_EQ(voxel(target, 0, 0, 0), c.stored) << "type " << c.type << " background " << c.background;
    }
}

TEST(CropKernels, MaskedCropClampsBoxAndRefusesMisses)
{
    auto image = makeVolume<std::uint8_t>(4, 4, 4);
    auto mask = makeVolume<bool>(4, 4, 4);
    auto target = makeVolume<std::uint8_t>(1, 1, 1);
    // Clamped to the 4 x 4 x 4 image this becomes x 2..3, y 0..1, z 1..1.
    const vorl::DatasetBoundingBox partly(vorl::DatasetCoordinates(2, -3, 1, 0, 0), vorl::DatasetCoordinates(9, 1, 1, 0, 0));
    ASSERT_TRUE(krv::crop::computeMaskedCrop(image.get(), target.get(), mask.get(), partly, 0, nullptr));
    EXPECT_EQ(target->dimensions()[0], 2u);
    EXPECT_EQ(target->dimensions()[1], 2u);
    // The lower x of 5 is already past the last index 3, so clamping leaves no voxel to copy.
    const vorl::DatasetBoundingBox outside(vorl::DatasetCoordinates(5, 0, 0, 0, 0), vorl::DatasetCoordinates(9, 1, 1, 0, 0));
    EXPECT_FALSE(krv::crop::computeMaskedCrop(image.get(), target.get(), mask.get(), outside, 0, nullptr));
    const vorl::DatasetBoundingBox inverted(vorl::DatasetCoordinates(3, 0, 0, 0, 0), vorl::DatasetCoordinates(1, 1, 1, 0, 0));
    EXPECT_FALSE(krv::crop::computeMaskedCrop(image.get(), target.get(), mask.get(), inverted, 0, nullptr));
    // The box only needs slice 1, which this mask has; the refusal comes from comparing the full
    // sizes.
    auto wrongMask = makeVolume<bool>(4, 4, 3);
    EXPECT_FALSE(krv::crop::computeMaskedCrop(image.get(), target.get(), wrongMask.get(), partly, 0, nullptr));
}

TEST(CropKernels, IntersectMasks)
{
    auto a = checkerMask(7);
    auto b = checkerMask(7);
    // The second argument is the one written. Intersecting equal masks must leave them equal.
    krv::crop::intersectMasks(a.get(), b.get());
    EXPECT_EQ(a->blocks[0].voxels, b->blocks[0].voxels);
    auto zero = makeVolume<bool>(7, 7, 7);
    // An all-clear source has to clear every voxel of the target.
    krv::crop::intersectMasks(zero.get(), b.get());
    EXPECT_EQ(zero->blocks[0].voxels, b->blocks[0].voxels);
    // Another size leaves the target alone.
    auto other = makeVolume<bool>(7, 7, 6);
    // Here a is the target, and a freshly built mask stands for its earlier content.
    krv::crop::intersectMasks(other.get(), a.get());
    EXPECT_EQ(a->blocks[0].voxels, checkerMask(7)->blocks[0].voxels);
}
