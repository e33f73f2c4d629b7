/*
 * Checks the measurements and edits offered for datasets used as binary masks, in which voxels
 * that are not 0 form the object. Small masks are built from lists of voxel coordinates, so the
 * expected counts and distances can be worked out by hand. The comparisons take two masks and a
 * time index, while the edits change a dataset in place and are checked by reading voxels back.
 * Border cases such as mismatched grids, NaN, flat hulls and a dataset without data are covered
 * too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "FileTestSupport.h"
#include "dataset/BinarySegmentations.h"

using namespace vorl;
using namespace vorl::filetest;

namespace {

// Builds a dataset with the listed voxels at 1 and the rest at 0. The caller owns it, and the
// tests lend it out as a plain pointer.
std::unique_ptr<Dataset> mask(const DatasetCoordinates& size, const std::vector<DatasetCoordinates>& on,
                              VORLElementType type = VORL_UNSIGNED_CHAR,
                              const DatasetWorldEmbedding& e = DatasetWorldEmbedding())
{
    auto d = std::make_unique<Dataset>(true);
    d->newDataset(size, type, e);
    // Clearing comes before the listed voxels are set; in the other order it would wipe them out.
    d->setAllElementsValue(0.0, nullptr);
    for (const DatasetCoordinates& c : on)
        d->setElement<double>(c, 1.0);
    return d;
}

}  // namespace

TEST(BinarySegmentations, IdenticalSegmentationsMeasureZero)
{
    auto a = mask(dc(4, 4, 3, 1, 1), {dc(1, 1, 1), dc(2, 1, 1), dc(2, 2, 1), dc(1, 1, 0)});
    auto b = mask(dc(4, 4, 3, 1, 1), {dc(1, 1, 1), dc(2, 1, 1), dc(2, 2, 1), dc(1, 1, 0)});
    EXPECT_EQ(BinarySegmentations::getSegmentationVoxelCount(a.get(), 0), 4);
    EXPECT_EQ(BinarySegmentations::getSharedSegmentationVoxelCount(a.get(), b.get(), 0), 4);
    // The total is the union: voxels found in both masks count once, hence 4 and not 8.
    EXPECT_EQ(BinarySegmentations::getTotalSegmentationVoxelCount(a.get(), b.get(), 0), 4);
    EXPECT_EQ(BinarySegmentations::getExclusiveSegmentationVoxelCount(a.get(), b.get(), 0), 0);
    EXPECT_EQ(BinarySegmentations::getSegmentationVoxelCountDifference(a.get(), b.get(), 0), 0);
    EXPECT_EQ(BinarySegmentations::getHausdorffDistance(a.get(), b.get(), 0), 0.0);
    EXPECT_EQ(BinarySegmentations::getAverageBorderDistance(a.get(), b.get(), 0), 0.0);
    // A time index outside the dataset is an empty volume.
    EXPECT_EQ(BinarySegmentations::getSegmentationVoxelCount(a.get(), 1), 0);
    EXPECT_EQ(BinarySegmentations::getHausdorffDistance(a.get(), b.get(), -1), 0.0);
}

TEST(BinarySegmentations, CountsAndDistancesOfSingleVoxels)
{
    // The two voxels lie three steps apart along x. Distances are in world units, so a spacing of
    // 0.5 gives 1.5.
    struct Case {
        double spacingX;
        double hausdorff;
    } cases[] = {{1.0, 3.0}, {0.5, 1.5}};
    for (const Case& k : cases) {
        const DatasetWorldEmbedding e(WorldCoordinates(0, 0, 0, 0), WorldCoordinates(k.spacingX, 1, 1, 1));
        // The element types differ on purpose of the check: masks are comparable as long as size
        // and embedding agree.
        auto a = mask(dc(5, 3, 2, 1, 1), {dc(0, 0, 0)}, VORL_BOOL, e);
        auto b = mask(dc(5, 3, 2, 1, 1), {dc(3, 0, 0)}, VORL_FLOAT, e);
        EXPECT_DOUBLE_EQ(BinarySegmentations::getHausdorffDistance(a.get(), b.get(), 0), k.hausdorff);
        EXPECT_DOUBLE_EQ(BinarySegmentations::getAverageBorderDistance(a.get(), b.get(), 0), k.hausdorff);
        EXPECT_EQ(BinarySegmentations::getTotalSegmentationVoxelCount(a.get(), b.get(), 0), 2);
        // The difference counts voxels set in just one of the masks, 1 + 1 = 2, and is not the
        // difference of the two counts, which would be 0. The exclusive count below looks at one
        // mask only and gives 1.
        EXPECT_EQ(BinarySegmentations::getSegmentationVoxelCountDifference(a.get(), b.get(), 0), 2);
        EXPECT_EQ(BinarySegmentations::getExclusiveSegmentationVoxelCount(a.get(), b.get(), 0), 1);
    }
    // Different size or embedding: nothing to compare.
    auto a = mask(dc(5, 3, 2, 1, 1), {dc(0, 0, 0)});
    auto other = mask(dc(5, 3, 3, 1, 1), {dc(3, 0, 0)});
    auto moved = mask(dc(5, 3, 2, 1, 1), {dc(3, 0, 0)}, VORL_UNSIGNED_CHAR,
                      DatasetWorldEmbedding(WorldCoordinates(1, 0, 0, 0), WorldCoordinates(1, 1, 1, 1)));
    // The first has one slice more, the second another embedding. The distance of 0.0 returned
    // here is the same as for identical masks, so it does not show by itself that two masks agree.
    for (Dataset* b : {other.get(), moved.get()}) {
        EXPECT_EQ(BinarySegmentations::getSharedSegmentationVoxelCount(a.get(), b, 0), 0);
        EXPECT_EQ(BinarySegmentations::getTotalSegmentationVoxelCount(a.get(), b, 0), 0);
        EXPECT_EQ(BinarySegmentations::getHausdorffDistance(a.get(), b, 0), 0.0);
        EXPECT_EQ(BinarySegmentations::getAverageBorderDistance(a.get(), b, 0), 0.0);
    }
}

TEST(BinarySegmentations, HausdorffIsSymmetricAndUsesTheFarthestVoxel)
{
    // A: a bar along x; B: its first voxel. The far end of A is 4 away.
    auto a = mask(dc(6, 3, 3, 1, 1), {dc(0, 1, 1), dc(1, 1, 1), dc(2, 1, 1), dc(3, 1, 1), dc(4, 1, 1)});
    auto b = mask(dc(6, 3, 3, 1, 1), {dc(0, 1, 1)});
    // Measured from B to A the farthest distance is 0, from A to B it is 4. The larger of both is
    // taken, which makes the order of the arguments irrelevant.
    EXPECT_DOUBLE_EQ(BinarySegmentations::getHausdorffDistance(a.get(), b.get(), 0), 4.0);
    EXPECT_DOUBLE_EQ(BinarySegmentations::getHausdorffDistance(b.get(), a.get(), 0), 4.0);
    // Border of A: all five; distances to B's single voxel 0..4; B's voxel
    // to A's border 0: (0 + 1 + 2 + 3 + 4 + 0) / 6.
    EXPECT_DOUBLE_EQ(BinarySegmentations::getAverageBorderDistance(a.get(), b.get(), 0), 10.0 / 6);
}

TEST(BinarySegmentations, BorderAndObjectTests)
{
    auto d = mask(dc(3, 3, 3, 1, 1), {});
    d->setAllElementsValue(1.0, nullptr);
    // The centre voxel has object voxels all round, so it is no border. Voxels on the edge of the
    // volume are, as the next check shows.
    EXPECT_FALSE(BinarySegmentations::isBorderElement(d.get(), dc(1, 1, 1)));
    EXPECT_TRUE(BinarySegmentations::isBorderElement(d.get(), dc(0, 1, 1)));
    // Clearing one face neighbour turns the centre into a border voxel. The cleared voxel itself
    // is none, since a border voxel must belong to the object.
    d->setElement<double>(dc(1, 1, 2), 0.0);
    EXPECT_TRUE(BinarySegmentations::isBorderElement(d.get(), dc(1, 1, 1)));
    EXPECT_FALSE(BinarySegmentations::isBorderElement(d.get(), dc(1, 1, 2)));
    EXPECT_FALSE(BinarySegmentations::isBorderElement(d.get(), dc(3, 1, 1)));
    EXPECT_TRUE(BinarySegmentations::isObjectElement(d.get(), dc(1, 1, 1)));
    EXPECT_FALSE(BinarySegmentations::isObjectElement(d.get(), dc(-1, 1, 1)));
    // Points of slice 2 in world coordinates: object, the cleared voxel, beside the volume.
    EXPECT_TRUE(BinarySegmentations::isPlaneWorldObjectElement(d.get(), 0.2, 1.1, 2, 0));
    EXPECT_FALSE(BinarySegmentations::isPlaneWorldObjectElement(d.get(), 1.0, 0.9, 2, 0));
    EXPECT_FALSE(BinarySegmentations::isPlaneWorldObjectElement(d.get(), 3.6, 1.0, 2, 0));

    auto f = mask(dc(2, 1, 1, 1, 1), {}, VORL_FLOAT);
    f->setElement<double>(dc(0), std::nan(""));
    // NaN is different from 0 and therefore counts as object.
    EXPECT_TRUE(BinarySegmentations::isObjectElement(f.get(), dc(0)));
    EXPECT_FALSE(BinarySegmentations::isObjectElement(f.get(), dc(1)));
}

TEST(BinarySegmentations, BinaryTestsAndTransforms)
{
    auto f = mask(dc(4, 1, 1, 1, 1), {}, VORL_FLOAT);
    f->setElement<double>(dc(1), 0.5);
    EXPECT_FALSE(BinarySegmentations::isBinarySegmentation(f.get()));
    // Without limits, a value other than 0 becomes 1, so the 0.5 is raised rather than rounded or
    // cut.
    BinarySegmentations::transformIntoBinarySegmentation(f.get());
    EXPECT_TRUE(BinarySegmentations::isBinarySegmentation(f.get()));
    EXPECT_EQ(f->getElement<double>(dc(1)), 1.0);

    f->setElement<double>(dc(0), 10.0);
    f->setElement<double>(dc(1), 20.0);
    f->setElement<double>(dc(2), 9.5);
    f->setElement<double>(dc(3), std::nan(""));
    // Both limits belong to the range: 10 and 20 become 1, and 9.5 becomes 0. NaN becomes 0 here,
    // unlike in the object test, because it lies within no range.
    BinarySegmentations::transformIntoBinarySegmentation(f.get(), 10, 20);
    EXPECT_EQ(f->getElement<double>(dc(0)), 1.0);
    EXPECT_EQ(f->getElement<double>(dc(1)), 1.0);
    EXPECT_EQ(f->getElement<double>(dc(2)), 0.0);
    EXPECT_EQ(f->getElement<double>(dc(3)), 0.0);

    BinarySegmentations::setObjectElement(f.get(), false, dc(0));
    EXPECT_EQ(f->getElement<double>(dc(0)), 0.0);
    BinarySegmentations::setEmpty(f.get());
    EXPECT_EQ(BinarySegmentations::getSegmentationVoxelCount(f.get(), 0), 0);
}

TEST(BinarySegmentations, RemoveSmallVoxelGroups)
{
    // A pair, a run of three and a diagonal neighbour that joins neither.
    auto d = mask(dc(10, 10, 1, 1, 1), {dc(1, 1), dc(2, 1), dc(5, 5), dc(6, 5), dc(7, 5), dc(3, 2)});
    // Groups of up to 2 voxels are removed, so the limit itself is included. Had the diagonal
    // voxel (3, 2) joined the pair, the group would have 3 voxels and stay.
    BinarySegmentations::removeSmallVoxelGroups(d.get(), 1.0, 2);
    EXPECT_EQ(d->getElement<int>(dc(1, 1)), 0);
    EXPECT_EQ(d->getElement<int>(dc(2, 1)), 0);
    EXPECT_EQ(d->getElement<int>(dc(3, 2)), 0);
    EXPECT_EQ(d->getElement<int>(dc(5, 5)), 1);
    EXPECT_EQ(d->getElement<int>(dc(7, 5)), 1);

    // Values where value - 1 is no distinct value still group correctly.
    const double v = static_cast<double>(1e20f);
    auto big = mask(dc(4, 1, 1, 1, 1), {}, VORL_FLOAT);
    big->setElement<double>(dc(0), v);
    big->setElement<double>(dc(2), v);
    big->setElement<double>(dc(3), v);
    // With a limit of 1 the lone voxel at 0 goes, while the pair at 2 and 3 stays.
    BinarySegmentations::removeSmallVoxelGroups(big.get(), v, 1);
    EXPECT_EQ(big->getElement<double>(dc(0)), 0.0);
    EXPECT_EQ(big->getElement<double>(dc(2)), v);

    auto logical = mask(dc(3, 1, 1, 1, 1), {dc(1)}, VORL_BOOL);
    // A VORL_BOOL dataset is left as it is: the single voxel survives although its group is below
    // the limit of 5.
    BinarySegmentations::removeSmallVoxelGroups(logical.get(), 1.0, 5);
    EXPECT_EQ(logical->getElement<int>(dc(1)), 1);
}

TEST(BinarySegmentations, FillConvexHull)
{
    auto square = mask(dc(7, 7, 1, 1, 1), {dc(1, 1), dc(5, 1), dc(1, 5), dc(5, 5)});
    BinarySegmentations::fillConvexHull(square.get());
    // The corners span 1 to 5 in both directions, edges included: 5 * 5 = 25 voxels.
    EXPECT_EQ(BinarySegmentations::getSegmentationVoxelCount(square.get(), 0), 25);
    EXPECT_EQ(square->getElement<int>(dc(3, 3)), 1);
    EXPECT_EQ(square->getElement<int>(dc(0, 3)), 0);
    EXPECT_EQ(square->getElement<int>(dc(6, 6)), 0);

    // A single voxel and three on one line span no area, so there is no hull to fill and the mask
    // must stay the same.
    const std::vector<std::vector<DatasetCoordinates>> unchanged = {
        {dc(2, 2)}, {dc(1, 1), dc(2, 2), dc(3, 3)}};
    for (const auto& cells : unchanged) {
        auto d = mask(dc(5, 5, 1, 1, 1), cells);
        const int before = BinarySegmentations::getSegmentationVoxelCount(d.get(), 0);
        BinarySegmentations::fillConvexHull(d.get());
        EXPECT_EQ(BinarySegmentations::getSegmentationVoxelCount(d.get(), 0), before);
    }

    // A tetrahedron of four corners in 3D fills its inside.
    auto tet = mask(dc(5, 5, 5, 1, 1), {dc(0, 0, 0), dc(4, 0, 0), dc(0, 4, 0), dc(0, 0, 4)});
    BinarySegmentations::fillConvexHull(tet.get());
    // The slanted face is x + y + z = 4: (1, 1, 1) with sum 3 lies inside, (3, 3, 3) with sum 9
    // outside.
    EXPECT_EQ(tet->getElement<int>(dc(1, 1, 1)), 1);
    EXPECT_EQ(tet->getElement<int>(dc(3, 3, 3)), 0);

    // A dataset without data must pass through the call without being given any.
    Dataset empty(true);
    BinarySegmentations::fillConvexHull(&empty);
    EXPECT_FALSE(empty.hasData());
}
