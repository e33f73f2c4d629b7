#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "VolumeFixtures.h"
#include "core/TransformationMatrix.h"
#include "datasetops/SliceDistance.h"

using namespace opsfixture;
using ImageDatasetOps::interpolateSlices;
using ImageDatasetOps::resampleMaskAlongAxis;
using ImageDatasetOps::slicesContentBox;

namespace {

// Dataset coordinates of in-plane position (u, v) of slice s along plane a.
void place(int a, int s, int u, int v, std::size_t c[3])
{
    const int uAxis = a == 0 ? 1 : 0, vAxis = a == 2 ? 1 : 2;
    c[a] = std::size_t(s);
    c[uAxis] = std::size_t(u);
    c[vAxis] = std::size_t(v);
}

// Voxel values read and written as doubles through the dataset's own type,
// so each helper is compiled once for all voxel types.
void putAt(vorl::ImageDataset* d, int a, int s, int u, int v, double value)
{
    std::size_t c[3];
    place(a, s, u, v, c);
    putFromDouble(d, index(d, c[0], c[1], c[2]), value);
}

double getAt(const vorl::ImageDataset* d, int a, int s, int u, int v)
{
    std::size_t c[3];
    place(a, s, u, v, c);
    return voxelAsDouble(d, index(d, c[0], c[1], c[2]));
}

// A cube of `slices` slices of side x side along plane a.
template <typename T>
vorl::TImageDataset<T, 3>* stack(int a, int side, int slices)
{
    std::size_t n[3] = {std::size_t(side), std::size_t(side), std::size_t(side)};
    n[a] = std::size_t(slices);
    return volume<T>(n[0], n[1], n[2]);
}
vorl::ImageDataset* stackOfType(int typeId, int a, int side, int slices)
{
    std::size_t n[3] = {std::size_t(side), std::size_t(side), std::size_t(side)};
    n[a] = std::size_t(slices);
    return volumeOfType(typeId, n[0], n[1], n[2]);
}

void disc(vorl::ImageDataset* d, int a, int s, double cu, double cv, double r, double value)
{
    const int side = int(d->dimensions()[a == 0 ? 1 : 0]);
    for (int v = 0; v < side; ++v)
        for (int u = 0; u < side; ++u)
            if ((u - cu) * (u - cu) + (v - cv) * (v - cv) <= r * r)
                putAt(d, a, s, u, v, value);
}

// Voxels of slice s that differ from zero (NaN does, -0 does not).
int countSet(const vorl::ImageDataset* d, int a, int s)
{
    const int side = int(d->dimensions()[a == 0 ? 1 : 0]);
    int n = 0;
    for (int v = 0; v < side; ++v)
        for (int u = 0; u < side; ++u)
            n += getAt(d, a, s, u, v) != 0.0;
    return n;
}

DistanceTransformOptions onPlane(int a)
{
    DistanceTransformOptions o;
    o.setPlane(a);
    return o;
}

// The typed tests' checks, for the target or source voxel type typeId.
void expectSameShapeFillsTheGapOnEveryPlane(int typeId)
{
    for (int a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        Held source(stack<bool>(a, 24, 18));
        disc(source.get(), a, 10, 11, 9, 5, true);
        disc(source.get(), a, 14, 11, 9, 5, true);
        Held target(stackOfType(typeId, a, 24, 18));
        // Marks that must survive: before the first and after the last
        // listed slice, and inside the listed slices.
        putAt(target.get(), a, 3, 0, 0, 1);
        putAt(target.get(), a, 16, 23, 23, 1);
        putAt(target.get(), a, 10, 23, 0, 1);
        // Marks inside the gap far from the disc must be cleared.
        putAt(target.get(), a, 12, 0, 23, 1);
        interpolateSlices(onPlane(a), source.get(), target.get(), {10, 14});
        for (int s = 11; s <= 13; ++s)
            for (int v = 0; v < 24; ++v)
                for (int u = 0; u < 24; ++u)
                    ASSERT_EQ(getAt(target.get(), a, s, u, v), getAt(source.get(), a, 10, u, v))
                        << s << " " << u << " " << v;
        EXPECT_EQ(getAt(target.get(), a, 3, 0, 0), 1.0);
        EXPECT_EQ(getAt(target.get(), a, 16, 23, 23), 1.0);
        EXPECT_EQ(getAt(target.get(), a, 10, 23, 0), 1.0);
        EXPECT_EQ(countSet(target.get(), a, 10), 1);
    }
}

void expectSourceOfAnyTypeDrivesABitMask(int typeId)
{
    Held source(stackOfType(typeId, 2, 20, 12));
    disc(source.get(), 2, 2, 9, 9, 4, 1);
    disc(source.get(), 2, 8, 9, 9, 4, 1);
    Held target(stack<bool>(2, 20, 12));
    interpolateSlices(onPlane(2), source.get(), target.get(), {2, 8});
    for (int s = 3; s < 8; ++s)
        EXPECT_EQ(countSet(target.get(), 2, s), countSet(source.get(), 2, 2)) << s;

    // resampling with the same count gives the mask back, padded or not.
    DistanceTransformOptions o = onPlane(2);
    o.setTargetSize(12);
    for (bool pad : {true, false}) {
        Held r(resampleMaskAlongAxis(o, source.get(), pad, nullptr));
        ASSERT_NE(r.get(), nullptr);
        ASSERT_EQ(r->type_id(), source->type_id());
        for (std::size_t i = 0; i < 20 * 20 * 12; ++i)
            ASSERT_TRUE(equalVoxels(r.get(), i, source.get(), i))
                << i << ": " << voxelAsDouble(r.get(), i) << " against " << voxelAsDouble(source.get(), i);
    }
}

template <typename T>
class SliceDistanceTyped : public ::testing::Test {};
TYPED_TEST_SUITE(SliceDistanceTyped, AllVoxelTypes);

// The drawn disc reappears in every slice of the gap, for any target type,
// on every plane; listed slices and slices outside the list stay as they were.
TYPED_TEST(SliceDistanceTyped, SameShapeFillsTheGapOnEveryPlane)
{
    expectSameShapeFillsTheGapOnEveryPlane(vorl::typeIdOf<TypeParam>);
}

// Every source type is read through its own content test.
TYPED_TEST(SliceDistanceTyped, SourceOfAnyTypeDrivesABitMask)
{
    expectSourceOfAnyTypeDrivesABitMask(vorl::typeIdOf<TypeParam>);
}

}  // namespace

TEST(SliceDistance, ConcentricDiscsBlendTheirRadii)
{
    Held source(stack<bool>(2, 40, 20));
    disc(source.get(), 2, 10, 20, 20, 4, true);
    disc(source.get(), 2, 14, 20, 20, 12, true);
    Held target(stack<bool>(2, 40, 20));
    interpolateSlices(onPlane(2), source.get(), target.get(), {14, 10});  // order does not matter
    // Areas grow with the blended radius 6, 8, 10 (about pi r^2).
    const double pi = 3.14159265358979;
    const int radius[3] = {6, 8, 10};
    int previous = countSet(target.get(), 2, 10);
    for (int k = 0; k < 3; ++k) {
        const int n = countSet(target.get(), 2, 11 + k);
        EXPECT_NEAR(n, pi * radius[k] * radius[k], 0.15 * pi * radius[k] * radius[k]) << k;
        EXPECT_GT(n, previous);
        previous = n;
    }
    EXPECT_LT(previous, countSet(source.get(), 2, 14));
}

TEST(SliceDistance, NothingToFillLeavesTheTargetAlone)
{
    Held source(stack<std::uint8_t>(2, 10, 10));
    disc(source.get(), 2, 4, 5, 5, 3, 1);
    disc(source.get(), 2, 5, 5, 5, 3, 1);
    Held target(stack<std::uint8_t>(2, 10, 10));
    for (std::size_t i = 0; i < 1000; ++i)
        put<std::uint8_t>(target.get(), i, 7);
    interpolateSlices(onPlane(2), source.get(), target.get(), {4});
    interpolateSlices(onPlane(2), source.get(), target.get(), {4, 5});
    interpolateSlices(onPlane(2), source.get(), target.get(), {});
    interpolateSlices(onPlane(2), source.get(), target.get(), {-5, 4, 40});  // outside slices dropped
    interpolateSlices(onPlane(7), source.get(), target.get(), {0, 9});
    Held other(stack<std::uint8_t>(2, 10, 11));
    interpolateSlices(onPlane(2), source.get(), other.get(), {0, 9});
    ForeignDataset foreign;
    interpolateSlices(onPlane(2), source.get(), &foreign, {0, 9});
    interpolateSlices(onPlane(2), &foreign, target.get(), {0, 9});
    for (std::size_t i = 0; i < 1000; ++i)
        ASSERT_EQ(at<std::uint8_t>(target.get(), i), 7);
}

TEST(SliceDistance, ContentBoxOfListedSlices)
{
    Held d(stack<std::int16_t>(2, 12, 10));
    // Content only in the last row of slice 3 (v = y = 11), columns 4..6.
    for (int u = 4; u <= 6; ++u)
        putAt(d.get(), 2, 3, u, 11, -2);
    vorl::DatasetBoundingBox b = slicesContentBox(onPlane(2), d.get(), {3, 6});
    EXPECT_EQ(b.lower[1], 10);
    EXPECT_EQ(b.upper[1], 11);  // 11 grown by one, clamped
    EXPECT_EQ(b.lower[0], 3);
    EXPECT_EQ(b.upper[0], 7);
    EXPECT_EQ(b.lower[2], 3);
    EXPECT_EQ(b.upper[2], 6);

    // No content: 0 to 2 in the plane; plane 0 puts u on y and v on z.
    Held e(stack<float>(0, 12, 10));
    vorl::DatasetBoundingBox n = slicesContentBox(onPlane(0), e.get(), {1, 2, 8});
    EXPECT_EQ(n.lower[0], 1);
    EXPECT_EQ(n.upper[0], 8);
    for (int axis : {1, 2}) {
        EXPECT_EQ(n.lower[axis], 0);
        EXPECT_EQ(n.upper[axis], 2);
    }
    // NaN counts as content.
    putAt(e.get(), 0, 2, 5, 6, std::nanf(""));
    vorl::DatasetBoundingBox c = slicesContentBox(onPlane(0), e.get(), {2});
    EXPECT_EQ(c.lower[1], 4);
    EXPECT_EQ(c.upper[1], 6);
    EXPECT_EQ(c.lower[2], 5);
    EXPECT_EQ(c.upper[2], 7);

    ForeignDataset foreign;
    vorl::DatasetBoundingBox f = slicesContentBox(onPlane(2), &foreign, {0});
    EXPECT_EQ(f.upper[0], 0);
    EXPECT_EQ(f.upper[2], 0);
}

TEST(SliceDistance, ResampleRefinesSpacingAndBlendsNeighbourSlices)
{
    // 10 slices, spacing 2 -> 20 slices of spacing 1; new slice 1 blends old
    // slices 0 and 1 with weights 0.75 and 0.25.
    Held mask(stack<bool>(2, 16, 10));
    mask->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 2, 1));
    disc(mask.get(), 2, 0, 8, 8, 6, true);
    disc(mask.get(), 2, 1, 8, 8, 2, true);
    DistanceTransformOptions o = onPlane(2);
    o.setTargetSize(20);
    Held r(resampleMaskAlongAxis(o, mask.get(), true, nullptr));
    ASSERT_NE(r.get(), nullptr);
    ASSERT_EQ(r->dimensions()[2], 20u);
    EXPECT_DOUBLE_EQ(r->worldEmbedding.getVoxelSpacing()[2], 1.0);
    EXPECT_DOUBLE_EQ(r->worldEmbedding.getDatasetOrigin()[2], -0.5);
    EXPECT_EQ(countSet(r.get(), 2, 0), countSet(mask.get(), 2, 0));
    const int n1 = countSet(r.get(), 2, 1), n2 = countSet(r.get(), 2, 2);
    EXPECT_LT(n1, countSet(mask.get(), 2, 0));
    EXPECT_GT(n1, n2);
    EXPECT_GT(n2, countSet(mask.get(), 2, 1));
    EXPECT_EQ(countSet(r.get(), 2, 5), 0);

    // With a target the result lands there and null is returned.
    Held target(new vorl::TImageDataset<bool, 3>());
    EXPECT_EQ(resampleMaskAlongAxis(o, mask.get(), true, target.get()), nullptr);
    ASSERT_EQ(target->dimensions()[2], 20u);
    for (std::size_t i = 0; i < 16 * 16 * 20; ++i)
        ASSERT_EQ(bool(as<bool>(target.get())->blocks[0].voxels[i]), bool(as<bool>(r.get())->blocks[0].voxels[i]));
}

TEST(SliceDistance, PaddingGivesBorderContentAnEdge)
{
    // Slice 0 entirely inside, slice 1 empty. Unpadded, slice 0 has no edge
    // and its map is the deep -(w^2 + h^2): the quarter-way slice stays
    // inside. Padded, the border is an edge one voxel away and the empty
    // slice's +(w^2 + h^2) wins.
    Held mask(stack<std::uint8_t>(2, 6, 2));
    for (int v = 0; v < 6; ++v)
        for (int u = 0; u < 6; ++u)
            putAt(mask.get(), 2, 0, u, v, 1);
    DistanceTransformOptions o = onPlane(2);
    o.setTargetSize(4);
    Held unpadded(resampleMaskAlongAxis(o, mask.get(), false, nullptr));
    Held padded(resampleMaskAlongAxis(o, mask.get(), true, nullptr));
    ASSERT_NE(unpadded.get(), nullptr);
    ASSERT_NE(padded.get(), nullptr);
    EXPECT_EQ(countSet(unpadded.get(), 2, 1), 36);
    EXPECT_EQ(countSet(padded.get(), 2, 1), 0);
    EXPECT_EQ(countSet(padded.get(), 2, 0), 36);
}

TEST(SliceDistance, ResampleOfARotatedMaskStaysInPlace)
{
    // Slices along grid z, which points along world x.
    Held mask(stack<bool>(2, 6, 4));
    vorl::TransformationMatrix o;
    o(0, 0) = 0, o(0, 2) = 1, o(2, 0) = -1, o(2, 2) = 0;
    mask->worldEmbedding.setOrientation(o);
    mask->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(5, 6, 7, 0));
    DistanceTransformOptions opt = onPlane(2);
    opt.setTargetSize(8);
    Held r(resampleMaskAlongAxis(opt, mask.get(), true, nullptr));
    ASSERT_NE(r.get(), nullptr);
    const vorl::WorldCoordinates& origin = r->worldEmbedding.getDatasetOrigin();
    EXPECT_DOUBLE_EQ(origin[0], 4.75);
    EXPECT_DOUBLE_EQ(origin[1], 6.0);
    EXPECT_DOUBLE_EQ(origin[2], 7.0);
}

TEST(SliceDistance, ResampleStopsWhenCancelledAndRefusesBadRequests)
{
    Held mask(stack<bool>(2, 8, 4));
    disc(mask.get(), 2, 1, 4, 4, 2, true);
    Held target(stack<bool>(2, 3, 3));
    for (int pad = 0; pad < 2; ++pad) {
        // The report of 0.3 cancels (the third with padding, the second
        // without); the check after the transform sees it.
        RecordingProgress progress(pad ? 3 : 2);
        DistanceTransformOptions o = onPlane(2);
        o.setTargetSize(8);
        o.setProgress(&progress);
        EXPECT_EQ(resampleMaskAlongAxis(o, mask.get(), pad != 0, target.get()), nullptr);
        EXPECT_EQ(target->dimensions()[0], 3u);
        EXPECT_TRUE(progress.canceled());
    }
    RecordingProgress progress;
    DistanceTransformOptions o = onPlane(2);
    o.setTargetSize(8);
    o.setProgress(&progress);
    Held r(resampleMaskAlongAxis(o, mask.get(), true, nullptr));
    ASSERT_NE(r.get(), nullptr);
    EXPECT_EQ(progress.reports, (std::vector<double>{0.0, 0.2, 0.3, 0.8, 0.9, 1.0}));

    DistanceTransformOptions zero = onPlane(2);
    EXPECT_EQ(resampleMaskAlongAxis(zero, mask.get(), true, nullptr), nullptr);
    DistanceTransformOptions badPlane = onPlane(3);
    badPlane.setTargetSize(8);
    EXPECT_EQ(resampleMaskAlongAxis(badPlane, mask.get(), true, nullptr), nullptr);
    ForeignDataset foreign;
    EXPECT_EQ(resampleMaskAlongAxis(o, &foreign, true, nullptr), nullptr);
}

TEST(SliceDistance, ResampleOutOfMemoryGivesNullAndFreesWhatItMade)
{
    // A 16 x 16 x 10 mask to 20 slices: the padded working copy holds
    // 18 x 18 x 10 voxels, the float distance map 12960 bytes padded and
    // 10240 unpadded, the result 16 x 16 x 20 voxels. Each ceiling fails
    // one of them after those before it were made.
    struct Case {
        int typeId;
        bool pad;
        std::size_t ceiling;
        const char* fails;
    };
    const Case cases[] = {
        {vorl::TYPE_DOUBLE, true, 20000, "padded copy (25920 bytes)"},
        {vorl::TYPE_UINT8, true, 5000, "padded map, after the copy (3240 bytes)"},
        {vorl::TYPE_DOUBLE, true, 30000, "result (40960 bytes), after copy and map"},
        {vorl::TYPE_DOUBLE, false, 5000, "unpadded map"},
        {vorl::TYPE_DOUBLE, false, 20000, "result, after the unpadded map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fails);
        Held mask(stackOfType(c.typeId, 2, 16, 10));
        disc(mask.get(), 2, 0, 8, 8, 6, 1);
        DistanceTransformOptions o = onPlane(2);
        o.setTargetSize(20);
        Held target(new vorl::TImageDataset<bool, 3>());
        {
            VoxelCeiling ceiling(c.ceiling);
            EXPECT_EQ(resampleMaskAlongAxis(o, mask.get(), c.pad, nullptr), nullptr);
            EXPECT_EQ(resampleMaskAlongAxis(o, mask.get(), c.pad, target.get()), nullptr);
        }
        EXPECT_TRUE(target->isEmpty());
        Held r(resampleMaskAlongAxis(o, mask.get(), c.pad, nullptr));
        ASSERT_NE(r.get(), nullptr);
        EXPECT_EQ(r->dimensions()[2], 20u);
    }
}

TEST(SliceDistance, InterpolatesInPlaceAcrossSeveralGaps)
{
    // Manual drawing interpolates the mask into itself; a slice between two
    // gaps serves both, and the listed slices keep what was drawn.
    Held mask(stack<bool>(1, 30, 20));
    disc(mask.get(), 1, 2, 15, 15, 6, true);
    disc(mask.get(), 1, 8, 15, 15, 6, true);
    disc(mask.get(), 1, 9, 15, 15, 6, true);
    disc(mask.get(), 1, 15, 15, 15, 6, true);
    Held reference(stack<bool>(1, 30, 20));
    disc(reference.get(), 1, 0, 15, 15, 6, true);
    const int drawn = countSet(reference.get(), 1, 0);
    putAt(mask.get(), 1, 5, 0, 0, true);  // stray voxel inside a gap
    interpolateSlices(onPlane(1), mask.get(), mask.get(), {2, 8, 9, 15});
    for (int s = 0; s < 20; ++s) {
        const bool filled = (s >= 2 && s <= 9) || (s >= 9 && s <= 15);
        EXPECT_EQ(countSet(mask.get(), 1, s), filled ? drawn : 0) << s;
    }
}
