/*
 * Checks the figures a Dataset computes from its voxels: extremes, means, counts, separated
 * maxima, interpolation, and correlation and similarity with a kernel, plus world boxes and the
 * exchange with vtkImageData. Small datasets hold values simple enough to work out by hand. Boxes
 * include both corners, and the voxel statistics cut them to the dataset, while interpolation and
 * correlation use a fallback value given by the caller for positions outside. The embedding's
 * origin and spacing translate between voxel and world positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkType.h>

#include "GraphTestSupport.h"

using namespace vorl;
using namespace vorl::graphtest;

TEST(DatasetStatistics, ExtremesAndMeans)
{
    std::unique_ptr<Dataset> d(makeDataset(dc(5, 1, 1, 1, 1), VORL_SHORT,
                                           [](const DatasetCoordinates& c) { return c[0]; }));
    // The box is cut to voxels 2 to 4, whose minimum is 2; the next one is cut to 0 to 2, whose
    // maximum is 2.
    EXPECT_EQ(d->getMinimumValue(box(dc(2), dc(9))), 2.0);
    EXPECT_EQ(d->getMaximumValue(box(dc(-4), dc(2))), 2.0);
    EXPECT_DOUBLE_EQ(d->getAverageValue(), 2.0);
    EXPECT_EQ(d->getVoxelCountInValueRange(1, 3, false), 3u);
    // The last argument inverts the range, so 0 and 4 are counted.
    EXPECT_EQ(d->getVoxelCountInValueRange(1, 3, true), 2u);
    EXPECT_EQ(d->getVoxelCountInValueRange(box(dc(0), dc(1)), 1, 3, false), 1u);
    // The box is counted by itself and not cut to the 5 x 1 x 1 dataset: 2 * 3 * 4 = 24.
    EXPECT_EQ(d->getBoxVoxelCount(box(dc(0, 0, 0), dc(1, 2, 3))), 24);
    EXPECT_EQ(d->getBoxVoxelCount(box(dc(1), dc(0))), 0);

    Dataset empty;
    EXPECT_EQ(empty.getMinimumValue(), 0.0);
    // Asking an empty dataset for its minimum yields 0 and still leaves the cached extremes marked
    // as valid.
    EXPECT_TRUE(empty.getMinimumAndMaximumValueCacheStatus());
    EXPECT_EQ(empty.getAverageValue(), 0.0);
    EXPECT_EQ(empty.getMaximumValue(box(dc(0), dc(3))), 0.0);
}

TEST(DatasetStatistics, BoxAverageCountsOnlyVoxelsInside)
{
    std::unique_ptr<Dataset> d(makeDataset(dc(5, 1, 1, 1, 1), VORL_FLOAT,
                                           [](const DatasetCoordinates&) { return 2; }));
    // Ten voxels of which five lie inside: the mean of those five.
    EXPECT_DOUBLE_EQ(d->getAverageValue(box(dc(0), dc(9))), 2.0);
    // No voxel is counted here, so the result is 0 instead of 0 / 0.
    EXPECT_EQ(d->getAverageValue(box(dc(3), dc(1))), 0.0);   // inverted
    EXPECT_EQ(d->getAverageValue(box(dc(7), dc(9))), 0.0);   // wholly outside
}

TEST(DatasetStatistics, SeparatedMaximaAreWorldPositions)
{
    std::unique_ptr<Dataset> flat(makeDataset(dc(3, 3, 1, 1, 1), VORL_INT, [](const DatasetCoordinates&) { return 5; }));
    const auto same = flat->getMaximumValueWorldCoordinatesList(3, 1.0, 0);
    ASSERT_EQ(same.size(), 3u);
    for (const Vector3D& p : same)
        EXPECT_EQ(p, Vector3D(0, 0, 0));

    // Peaks at x = 2 (9) and x = 3 (8) and x = 8 (7); spacing 2 puts x = 3
    // 2 mm from the first peak, inside a 3 mm minimum distance.
    const DatasetWorldEmbedding e(WorldCoordinates(100, 0, 0, 0), WorldCoordinates(2, 1, 1, 1));
    std::unique_ptr<Dataset> row(makeDataset(dc(10, 1, 1, 1, 1), VORL_FLOAT,
                                             [](const DatasetCoordinates& c) {
                                                 return c[0] == 2 ? 9 : c[0] == 3 ? 8 : c[0] == 8 ? 7 : 0;
                                             },
                                             e));
    const auto peaks = row->getMaximumValueWorldCoordinatesList(2, 3.0, 0);
    ASSERT_EQ(peaks.size(), 2u);
    // The first peak lies at 100 + 2 * 2 = 104. The 8 at x = 3 is skipped as too close, so the
    // lower 7 at 100 + 8 * 2 = 116 comes second.
    EXPECT_EQ(peaks.front(), Vector3D(104, 0, 0));
    EXPECT_EQ(peaks.back(), Vector3D(116, 0, 0));
    EXPECT_TRUE(row->getMaximumValueWorldCoordinatesList(2, 3.0, 1).empty());
}

TEST(DatasetStatistics, Interpolation)
{
    std::unique_ptr<Dataset> row(makeDataset(dc(3, 1, 1, 1, 1), VORL_FLOAT,
                                             [](const DatasetCoordinates& c) { return 10 * (c[0] + 1); }));
    struct Case {
        double x;
        int mode;
        double expected;
    };
    // Mode 1 blends the neighbours linearly, with -1 standing in for one outside: 2.5 gives 0.5 *
    // 30 - 0.5 * 1 = 14.5, and -0.5 gives 0.5 * 10 - 0.5 * 1 = 4.5. Mode 0 takes the nearest
    // voxel, so 2.5 rounds to 3, which is outside. Mode 2 yields 0, and 1e12 shows that a position
    // beyond the int range counts as outside instead of wrapping.
    const Case cases[] = {{1.5, 1, 25.0}, {2.5, 1, 14.5}, {2.5, 0, -1.0}, {1.4, 0, 20.0},
                          {1.0, 1, 20.0}, {1.5, 2, 0.0},  {-0.5, 1, 4.5}, {1e12, 1, -1.0}};
    for (const Case& k : cases) {
        EXPECT_DOUBLE_EQ(row->spaceInterpolatedElement(k.x, 0, 0, 0, -1, k.mode), k.expected) << k.x;
        EXPECT_DOUBLE_EQ(row->planeInterpolatedElement(k.x, 0, 0, 0, -1, k.mode), k.expected) << k.x;
    }
    const DatasetWorldEmbedding e(WorldCoordinates(10, 0, 0, 0), WorldCoordinates(2, 1, 1, 1));
    row->setWorldEmbedding(e);
    // World x = 13 is voxel (13 - 10) / 2 = 1.5, halfway between 20 and 30. Further down, 12.6 is
    // voxel 1.3, whose nearest voxel is 1.
    EXPECT_DOUBLE_EQ(row->spaceInterpolatedWorldElement(13, 0, 0, 0, -1, 1), 25.0);
    EXPECT_DOUBLE_EQ(row->planeInterpolatedWorldElement(13, 0, 0, 0, -1, 1), 25.0);
    EXPECT_DOUBLE_EQ(row->planeInterpolatedWorldElement(12.6, 0, 0, 0, -1, 0), 20.0);
    EXPECT_DOUBLE_EQ(row->planeInterpolatedWorldElement(30, 0, 0, 0, -1, 1), -1.0);
    // Even with interpolation in the plane, z = 1 lies outside the only slice and gives the
    // fallback.
    EXPECT_DOUBLE_EQ(row->planeInterpolatedWorldElement(13, 0, 1, 0, -1, 1), -1.0);
    EXPECT_EQ(row->boundsCheckedElement(dc(0, 0, 0, 0, 1), -3), -3.0);
}

TEST(DatasetStatistics, CorrelationAndSimilarity)
{
    std::unique_ptr<Dataset> d(makeDataset(dc(4, 4, 1, 1, 1), VORL_FLOAT,
                                           [](const DatasetCoordinates& c) { return c[0] + 4 * c[1]; }));
    std::unique_ptr<Dataset> one(makeDataset(dc(1, 1, 1, 1, 1), VORL_DOUBLE, [](const DatasetCoordinates&) { return 1; }));
    EXPECT_EQ(d->correlatedElement(dc(2, 3), one.get(), dc(0, 0), -9), 14.0);
    std::unique_ptr<Dataset> k3(makeDataset(dc(3, 1, 1, 1, 1), VORL_DOUBLE,
                                            [](const DatasetCoordinates& c) { return c[0] - 1.0; }));
    // The third argument names the kernel voxel laid on the data voxel. The weights -1, 0, 1 then
    // cover x = 0 to 2, which hold 0, 1 and 2, so the sum is 2.
    EXPECT_EQ(d->correlatedElement(dc(1, 0), k3.get(), dc(1, 0), -9), 2.0);
    // One missing voxel, here x = 4, is enough to return the fallback instead of a partial sum.
    EXPECT_EQ(d->correlatedElement(dc(3, 0), k3.get(), dc(1, 0), -9), -9.0);  // crosses x border
    // A kernel that would stick out in t is outside too.
    std::unique_ptr<Dataset> kt(makeDataset(dc(1, 1, 1, 2, 1), VORL_DOUBLE, [](const DatasetCoordinates&) { return 1; }));
    EXPECT_EQ(d->correlatedElement(dc(1, 1), kt.get(), dc(0, 0), -9), -9.0);

    std::unique_ptr<Dataset> corr(d->correlate(k3.get(), dc(1, 0), -9));
    EXPECT_EQ(corr->getSize(), d->getSize());
    EXPECT_EQ(corr->getElementType(), VORL_FLOAT);
    EXPECT_EQ(corr->getElement<float>(dc(2, 2)), 2.0f);
    EXPECT_EQ(corr->getElement<float>(dc(0, 2)), -9.0f);

    // A kernel shaped like the data window is fully similar.
    std::unique_ptr<Dataset> window(makeDataset(dc(2, 1, 1, 1, 1), VORL_DOUBLE,
                                                [](const DatasetCoordinates& c) { return 5 + c[0]; }));
    std::unique_ptr<Dataset> vs(d->vectorSimilarity(window.get(), dc(0, 0), -1));
    std::unique_ptr<Dataset> cs(d->cosSimilarity(window.get(), dc(0, 0), -1));
    EXPECT_NEAR(vs->getElement<double>(dc(1, 1)), 1.0, 1e-3);
    EXPECT_NEAR(cs->getElement<double>(dc(1, 1)), 1.0, 1e-6);
    EXPECT_EQ(vs->getElement<double>(dc(3, 1)), -1.0);
    std::unique_ptr<Dataset> zeros(makeDataset(dc(4, 4, 1, 1, 1), VORL_FLOAT, [](const DatasetCoordinates&) { return 0; }));
    // A data window of zeros has no direction to compare: the vector similarity answers with the
    // fallback -1, the cosine similarity with 0.
    EXPECT_EQ(zeros->vectorSimilarityElement(dc(1, 1), window.get(), dc(0, 0), -1), -1.0);
    EXPECT_EQ(zeros->cosSimilarityElement(dc(1, 1), window.get(), dc(0, 0), -1), 0.0);
}

TEST(DatasetStatistics, WorldBoxes)
{
    Dataset d;
    const DatasetWorldEmbedding e(WorldCoordinates(10, 20, 30, 0), WorldCoordinates(0.5, 2, 3, 1));
    d.newDataset<int>(dc(4, 3, 2, 1, 1), e);
    const WorldBoundingBox w = d.getMaximumFitWorldAABB();
    EXPECT_EQ(w.lower, WorldCoordinates(10, 20, 30, 0));
    // The upper corner is the position of the last voxel, not its outer edge: 10 + 3 * 0.5 = 11.5,
    // 20 + 2 * 2 = 24 and 30 + 3 = 33.
    EXPECT_EQ(w.upper, WorldCoordinates(11.5, 24, 33, 0));
    // Exact halves round into the box: x 1.5 .. 4.5 gives 2 .. 4.
    const DatasetBoundingBox v =
        d.getMaximumFitVoxelAABBfromWorldAABB(WorldBoundingBox(WorldCoordinates(10.75, 20, 30, 0),
                                                               WorldCoordinates(12.25, 22.2, 30, 0)));
    // In y, 22.2 is voxel 1.1, which rounds down to 1. The result is not cut to the dataset: x = 4
    // lies beyond its last voxel 3.
    EXPECT_EQ(v.lower, dc(2, 0, 0));
    EXPECT_EQ(v.upper, dc(4, 1, 0));
    EXPECT_DOUBLE_EQ(d.voxelCountToVolume(10), 30.0);
}

TEST(DatasetStatistics, ToImageData)
{
    const DatasetWorldEmbedding e(WorldCoordinates(1, 2, 3, 0), WorldCoordinates(0.5, 0.25, 2, 1));
    struct Case {
        VORLElementType type;
        int vtkType;
        double value;
    };
    // 4e9 is above the signed 32-bit range and -1e100 beyond float, so passing through a signed or
    // narrower type would change the value. Bool has no packed image type here and arrives as
    // signed char.
    const Case cases[] = {{VORL_BOOL, VTK_SIGNED_CHAR, 1},        {VORL_UNSIGNED_CHAR, VTK_UNSIGNED_CHAR, 200},
                          {VORL_SHORT, VTK_SHORT, -300},           {VORL_UNSIGNED_INT, VTK_UNSIGNED_INT, 4e9},
                          {VORL_LONG, VTK_LONG, -5},               {VORL_UNSIGNED_LONG, VTK_UNSIGNED_LONG, 4e9},
                          {VORL_FLOAT, VTK_FLOAT, 0.5},            {VORL_DOUBLE, VTK_DOUBLE, -1e100}};
    for (const Case& k : cases) {
        std::unique_ptr<Dataset> d(makeDataset(dc(3, 2, 2, 2, 1), k.type, [&](const DatasetCoordinates& c) {
            return c == dc(2, 1, 1, 1) ? k.value : 0.0;
        }, e));
        vtkSmartPointer<vtkImageData> img;
        // The returned image carries a reference that the caller owns. TakeReference adopts it
        // without counting up; a plain assignment would leak the image.
        img.TakeReference(d->toImageData(1, true));
        ASSERT_NE(img, nullptr) << k.type;
        EXPECT_EQ(img->GetScalarType(), k.vtkType);
        // The value sits only in time step 1, so finding it proves that the step was honoured, and
        // the 0 next to it that it did not land one voxel off.
        EXPECT_EQ(img->GetScalarComponentAsDouble(2, 1, 1, 0), k.value) << k.type;
        EXPECT_EQ(img->GetScalarComponentAsDouble(1, 1, 1, 0), 0.0) << k.type;
        EXPECT_DOUBLE_EQ(img->GetSpacing()[1], 0.25);
        EXPECT_DOUBLE_EQ(img->GetOrigin()[2], 3.0);

        // Back into a dataset of the same shape at t = 0.
        Dataset back;
        back.fromImageData(img, 0);
        ASSERT_TRUE(back.hasData());
        EXPECT_EQ(back.getElement<double>(dc(2, 1, 1)), k.type == VORL_BOOL ? 1.0 : k.value);
    }
    std::unique_ptr<Dataset> ld(makeDataset(dc(2, 2, 2, 1, 1), VORL_LONG_DOUBLE, [](const DatasetCoordinates&) { return 1; }));
    // No image is made for long double; the caller gets a null pointer, not an empty image.
    EXPECT_EQ(ld->toImageData(0, false), nullptr);
    std::unique_ptr<Dataset> f(makeDataset(dc(2, 2, 2, 1, 1), VORL_FLOAT, [](const DatasetCoordinates&) { return 1; }));
    EXPECT_EQ(f->toImageData(1, false), nullptr);  // no such time step
    EXPECT_EQ(Dataset().toImageData(0, false), nullptr);
}

TEST(DatasetStatistics, FromImageData)
{
    vtkNew<vtkImageData> img;
    img->SetDimensions(4, 3, 2);
    img->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
    img->SetOrigin(5, 6, 7);
    img->SetSpacing(0.5, 1.5, 2.5);
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                *static_cast<unsigned short*>(img->GetScalarPointer(x, y, z)) =
                    static_cast<unsigned short>(x + 4 * y + 12 * z);
    Dataset d;
    d.fromImageData(img, 0);
    ASSERT_EQ(d.getSize(), dc(4, 3, 2, 1, 1));
    EXPECT_EQ(d.getElementType(), VORL_UNSIGNED_SHORT);
    // The fill formula gives 3 + 4 * 2 + 12 * 1 = 23 for the last voxel.
    EXPECT_EQ(d.getElement<int>(dc(3, 2, 1)), 23);
    EXPECT_EQ(d.getWorldEmbedding().getDatasetOrigin(), WorldCoordinates(5, 6, 7, 0));
    EXPECT_EQ(d.getWorldEmbedding().getVoxelSpacing(), WorldCoordinates(0.5, 1.5, 2.5, 1));

    // A time step beyond a freshly initialised dataset is not written.
    Dataset later;
    later.fromImageData(img, 3);
    // The dataset takes its shape from the image, with a single time step, even though step 3 does
    // not exist in it.
    EXPECT_EQ(later.getSize(), dc(4, 3, 2, 1, 1));
    // A null image is ignored and leaves the data already held in place.
    later.fromImageData(nullptr, 0);
    EXPECT_TRUE(later.hasData());

    vtkNew<vtkImageData> odd;
    odd->SetDimensions(2, 2, 1);
    odd->AllocateScalars(VTK_ID_TYPE, 1);
    Dataset none;
    none.fromImageData(odd, 0);
    // VTK_ID_TYPE is not taken as an element type, so the dataset stays empty.
    EXPECT_FALSE(none.hasData());
}
