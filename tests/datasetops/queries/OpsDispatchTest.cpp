/*
 * Runs dataset queries and conversions through entry points that find the voxel type at run time
 * and through templates that name it, and compares the two. Both routes have to end in the same
 * numbers, so a call sent to the wrong type shows up as a mismatch. A Scene supplies an image
 * whose values reveal their own coordinates plus a sparse mask, and contentBoundingBox turns that
 * mask into the box the direct calls need. Datasets of a foreign type check what a failed lookup
 * leaves behind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/OpsDispatch.h"
#include "VolumeFixtures.h"

using namespace opsfixture;
using namespace ImageDatasetOps;

namespace {

// int16 image 6 x 5 x 4 with value x + 10 y + 100 z, and a mask on the
// same grid with a few set voxels.
struct Scene {
    Held image{volume<std::int16_t>(6, 5, 4)};
    Held mask{volume<bool>(6, 5, 4)};
    Scene()
    {
        for (int z = 0; z < 4; ++z)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 6; ++x)
                    put<std::int16_t>(image.get(), x, y, z, std::int16_t(x + 10 * y + 100 * z));
        // The three set voxels cover the image values 121, 234 and 202, so a correct masked range
        // is 121 to 234, while the whole image spans 0 to 345.
        put<bool>(mask.get(), 1, 2, 1, true);
        put<bool>(mask.get(), 4, 3, 2, true);
        put<bool>(mask.get(), 2, 0, 2, true);
    }
};

}  // namespace

TEST(OpsDispatch, ValueRangeInMaskUsesTheMaskContent)
{
    Scene s;
    double range[2] = {-1, -1};
    // The return value is the caller's own array, which lets a call be used as an expression.
    EXPECT_EQ(valueRangeInMask(range, s.image.get(), s.mask.get()), range);
    EXPECT_EQ(range[0], 121.0);
    EXPECT_EQ(range[1], 234.0);

    // The same kernel under the per-type name, over the whole grid.
    double direct[2] = {0, 0};
    valueRangeInBox<std::int16_t, bool>(direct, s.image.get(), s.mask.get(), contentBoundingBox(s.mask.get()));
    EXPECT_EQ(direct[0], 121.0);
    EXPECT_EQ(direct[1], 234.0);

    Held empty(volume<bool>(6, 5, 4));
    valueRangeInMask(range, s.image.get(), empty.get());
    // With no voxel selected the minimum stays above the maximum, which callers can tell apart
    // from the 0, 0 written for an unknown voxel type.
    EXPECT_GT(range[0], range[1]);

    ForeignDataset foreign;
    valueRangeInMask(range, &foreign, s.mask.get());
    EXPECT_EQ(range[0], 0.0);
    EXPECT_EQ(range[1], 0.0);
    // Without this reset the zeros of the previous call would satisfy the checks even if nothing
    // were written.
    range[0] = range[1] = 5;
    valueRangeInMask(range, s.image.get(), &foreign);
    EXPECT_EQ(range[0], 0.0);
    EXPECT_EQ(range[1], 0.0);
}

TEST(OpsDispatch, HistogramsThroughTheMaskAndWholeDataset)
{
    Scene s;
    const HistogramMap whole = valueStatistics(s.image.get(), 100, true, 0, nullptr, true);
    const std::vector<double> vector = histogramVector(s.image.get(), 100, nullptr, true);
    ASSERT_EQ(vector.size(), 100u);
    // Key -1 holds the histogram of the dataset as a whole; the other keys used in this test are
    // slice indices.
    EXPECT_EQ(vector, whole.at(-1));
    EXPECT_EQ(valueStatistics<std::int16_t>(s.image.get(), 100, true, 0, nullptr, true), whole);

    ForeignDataset foreign;
    EXPECT_TRUE(histogramVector(&foreign, 100, nullptr, true).empty());
    EXPECT_TRUE(valueStatisticsInMask(&foreign, s.mask.get(), 2, true, nullptr, 8, true).empty());

    const vorl::DatasetBoundingBox box = contentBoundingBox(s.mask.get());
    const HistogramMap inMask = valueStatisticsInMask(s.image.get(), s.mask.get(), 2, false, nullptr, 8, false);
    EXPECT_EQ(inMask, valueStatisticsInBox(s.image.get(), s.mask.get(), box, 2, false, nullptr, 8, false));
    EXPECT_EQ(inMask, (valueStatisticsInBox<std::int16_t>(s.image.get(), s.mask.get(), box, 2, false, nullptr, 8,
                                                         false)));
    EXPECT_EQ(inMask, (valueStatisticsInBox<std::int16_t, bool>(s.image.get(), s.mask.get(), box, 2, false,
                                                               nullptr, 8, false)));
    // One voxel in slice z = 1, two in z = 2.
    ASSERT_EQ(inMask.size(), 2u);
    double counted = 0;
    for (double c : inMask.at(2))
        counted += c;
    EXPECT_EQ(counted, 2.0);
}

TEST(OpsDispatch, PerTypeNamesReachTheKernels)
{
    Held source(volume<std::uint16_t>(3, 2, 1));
    // 60000 does not fit int16, where it would wrap to 60000 - 65536 = -5536, so a signed kernel
    // would be noticed.
    put<std::uint16_t>(source.get(), 4, 60000);
    source->modalityLut.set(2.0, -5.0);
    source->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(1, 2, 3, 0));
    Held clone(copyConvert<std::uint16_t, std::uint16_t>(source.get(), nullptr, nullptr, 0, 1));
    ASSERT_NE(clone.get(), nullptr);
    EXPECT_EQ(clone->type_id(), vorl::TYPE_UINT16);
    EXPECT_EQ(at<std::uint16_t>(clone.get(), 4), 60000);
    EXPECT_TRUE(clone->worldEmbedding == source->worldEmbedding);
    EXPECT_EQ(clone->modalityLut.getSlope(), 2.0);
    EXPECT_EQ(clone->getMaxValue(), 60000.0);

    Held real(volume<float>(1, 1, 1));
    put<float>(real.get(), 0, 300.7f);
    Held narrow(volume<std::uint8_t>(1, 1, 1));
    // Given a target, the conversion fills it and returns that same pointer, whereas a null target
    // above yields a new dataset. 300.7 is cut to 300 and wraps to 300 - 256 = 44.
    EXPECT_EQ((copyConvert<float, std::uint8_t>(real.get(), narrow.get(), nullptr, 0, 1)), narrow.get());
    EXPECT_EQ(at<std::uint8_t>(narrow.get(), 0), 44);

    EXPECT_EQ(applyModalityLut<std::int16_t>(source.get(), nullptr), nullptr);  // not an int16 dataset
    Held mapped(applyModalityLut<std::uint16_t>(source.get(), nullptr));
    ASSERT_NE(mapped.get(), nullptr);
    EXPECT_EQ(mapped->originalModalityLut.getSlope(), 2.0);

    Held mask(volume<bool>(4, 4, 2));
    put<bool>(mask.get(), 1, 1, 1, true);
    put<bool>(mask.get(), 2, 1, 1, true);
    EXPECT_EQ(sliceArea<bool>(mask.get(), 1, 2), sliceArea(mask.get(), 1, 2));
    EXPECT_EQ(sliceArea<bool>(mask.get(), 1, 2), 2.0);
}
