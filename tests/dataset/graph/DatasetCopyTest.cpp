/*
 * Checks how datasets are copied, converted, cropped, placed, flipped and changed in value. Many
 * tests fill a source with serial(), whose value tells which voxel it came from, run one operation
 * and read single voxels back to see where they went. World origins are compared with the source
 * embedding to show that cropped data keep their place. The last test runs the same operations on
 * a plain dataset and on a CachedDataset subclass and expects equal results for the listed element
 * types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GraphTestSupport.h"
#include "dataset/CachedDataset.h"

using namespace vorl;
using namespace vorl::graphtest;

namespace {
// Encodes the coordinates as decimal digits, so a misplaced voxel shows up as a wrong number: (1,
// 1, 1, 2) gives 1 + 10 + 100 + 2000 = 2111. Values stay distinct while x, y and z are below 10
// and t is below 5, and the sizes used here also keep them within a short.
double serial(const DatasetCoordinates& c)
{
    return c[0] + 10 * c[1] + 100 * c[2] + 1000 * c[3] + 5000 * c[4];
}
const DatasetWorldEmbedding shiftedEmbedding(WorldCoordinates(10, 20, 30, 0),
                                             WorldCoordinates(0.5, 2, 3, 1));
}  // namespace

TEST(DatasetCopy, NonZeroVoxelBoundingBox)
{
    std::unique_ptr<Dataset> d(makeDataset(dc(10, 10, 10, 1, 1), VORL_BOOL, [](const DatasetCoordinates& c) {
        return (c == dc(2, 3, 4) || c == dc(5, 3, 7)) ? 1 : 0;
    }));
    const DatasetBoundingBox b = d->getNonZeroVoxelBoundingBox();
    EXPECT_EQ(b.lower, dc(2, 3, 4));
    EXPECT_EQ(b.upper, dc(5, 3, 7));

    std::unique_ptr<Dataset> zero(makeDataset(dc(4, 4, 4, 1, 3), VORL_SHORT,
                                              [](const DatasetCoordinates&) { return 0; }));
    // Without a nonzero voxel the box comes back inverted, 1 above 0 on four axes, while the fifth
    // axis still spans 0 to 2. Callers have to ask isBoxValid before they use it.
    const DatasetBoundingBox z = zero->getNonZeroVoxelBoundingBox();
    EXPECT_EQ(z.lower, dc(1, 1, 1, 1, 0));
    EXPECT_EQ(z.upper, dc(0, 0, 0, 0, 2));
    EXPECT_FALSE(zero->isBoxValid(z));
}

TEST(DatasetCopy, WholeCopyKeepsTheTableAndConversionDropsIt)
{
    std::unique_ptr<Dataset> s(makeDataset(dc(3, 2, 2, 1, 1), VORL_SHORT, serial, shiftedEmbedding));
    ModalityLUT lut;
    lut.set(2, -1024);
    s->setModalityLUT(lut);
    Dataset copy, converted;
    copy.copyFrom(s.get());
    // The values are carried over as stored, not mapped through the table; the loop below reads
    // serial() back from both results.
    converted.convertFrom<float>(s.get());
    EXPECT_TRUE(copy.getModalityLUT().isValid());
    EXPECT_FALSE(converted.getModalityLUT().isValid());
    EXPECT_EQ(converted.getElementType(), VORL_FLOAT);
    EXPECT_TRUE(copy.getWorldEmbedding() == shiftedEmbedding);
    for (auto it = s->getStartCoordinatesIterator(); it.valid; s->incrementCoordinatesIterator(it)) {
        EXPECT_EQ(copy.getElement<double>(it.coordinates), serial(it.coordinates));
        EXPECT_EQ(converted.getElement<double>(it.coordinates), serial(it.coordinates));
    }
    Dataset init;
    init.initializeWithNewElementTypeFrom(s.get(), VORL_DOUBLE);
    EXPECT_EQ(init.getSize(), s->getSize());
    EXPECT_EQ(init.getElementType(), VORL_DOUBLE);
    // Copying a dataset onto itself must not read what it just released.
    copy.copyFrom(&copy);
    EXPECT_EQ(copy.getElement<double>(dc(2, 1, 1)), serial(dc(2, 1, 1)));
}

TEST(DatasetCopy, PartCopiesClampToTheSourceAndKeepWorldPositions)
{
    std::unique_ptr<Dataset> s(makeDataset(dc(4, 4, 4, 1, 1), VORL_INT, serial, shiftedEmbedding));
    Dataset part;
    // The box is cut to the 4 x 4 x 4 source, which leaves x 2 to 3, y 0 to 1 and z 1, hence the
    // size 2 x 2 x 1.
    part.convertPartFrom<double>(s.get(), box(dc(2, -3, 1), dc(9, 1, 1)));
    ASSERT_EQ(part.getSize(), dc(2, 2, 1, 1, 1));
    EXPECT_EQ(part.getElementType(), VORL_DOUBLE);
    EXPECT_EQ(part.getElement<double>(dc(0, 0)), serial(dc(2, 0, 1)));
    EXPECT_EQ(part.getElement<double>(dc(1, 1)), serial(dc(3, 1, 1)));
    const WorldCoordinates o = part.getWorldEmbedding().getDatasetOrigin();
    // The new origin belongs to the cut corner (2, 0, 1), not to the requested (2, -3, 1): 10 + 2
    // * 0.5 = 11, then 20, then 30 + 3 = 33.
    const WorldCoordinates expected = s->getWorldEmbedding().voxelToWorld(dc(2, 0, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(o[i], expected[i]);

    // A plane beyond the last slice takes the last slice.
    std::unique_ptr<Dataset> five(makeDataset(dc(3, 2, 5, 1, 1), VORL_FLOAT, serial));
    Dataset plane;
    plane.copyPlaneFrom(five.get(), 7, 0);
    ASSERT_EQ(plane.getSize(), dc(3, 2, 1, 1, 1));
    EXPECT_EQ(plane.getElement<double>(dc(1, 1)), serial(dc(1, 1, 4)));

    std::unique_ptr<Dataset> four(makeDataset(dc(2, 2, 2, 3, 1), VORL_FLOAT, serial));
    Dataset space;
    space.convertSpaceFrom<short>(four.get(), 2);
    ASSERT_EQ(space.getSize(), dc(2, 2, 2, 1, 1));
    EXPECT_EQ(space.getElement<int>(dc(1, 1, 1)), serial(dc(1, 1, 1, 2)));

    Dataset fromEmpty;
    // The target is filled first, so being empty afterwards proves that the copy from an empty
    // source released the old data.
    fromEmpty.copyPlaneFrom(&space, 0, 0);
    EXPECT_TRUE(fromEmpty.hasData());
    Dataset empty;
    fromEmpty.copyPartFrom(&empty, box(dc(0, 0), dc(3, 3)));
    EXPECT_FALSE(fromEmpty.hasData());

    // A part of itself.
    space.copyPartFrom(&space, box(dc(1, 0, 0), dc(1, 1, 1)));
    // Only x = 1 was kept, so voxel (0, 1, 1) now holds what was (1, 1, 1) before the call and (1,
    // 1, 1, 2) in the source with three time steps.
    ASSERT_EQ(space.getSize(), dc(1, 2, 2, 1, 1));
    EXPECT_EQ(space.getElement<int>(dc(0, 1, 1)), serial(dc(1, 1, 1, 2)));
}

TEST(DatasetCopy, NonZeroBoxWithMargin)
{
    std::unique_ptr<Dataset> s(makeDataset(dc(5, 5, 5, 1, 1), VORL_UNSIGNED_SHORT,
                                           [](const DatasetCoordinates& c) { return c == dc(0, 0, 0) ? 42 : 0; },
                                           shiftedEmbedding));
    Dataset t;
    // The only nonzero voxel is (0, 0, 0), so a margin of 1 spans -1 to 1 on the space axes.
    // Voxels outside the source read as 0, and 42 ends up in the middle.
    t.copyNonZeroBoxFrom(s.get(), dc(1, 1, 1, 0, 0));
    ASSERT_EQ(t.getSize(), dc(3, 3, 3, 1, 1));
    EXPECT_EQ(t.getElement<int>(dc(1, 1, 1)), 42);
    EXPECT_EQ(t.getElement<int>(dc(0, 0, 0)), 0);
    EXPECT_EQ(t.getElement<int>(dc(2, 2, 2)), 0);
    const WorldCoordinates o = t.getWorldEmbedding().getDatasetOrigin();
    const WorldCoordinates expected =
        s->getWorldEmbedding().voxelToWorld(DatasetCoordinates(-1, -1, -1, 0, 0));
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(o[i], expected[i]);

    std::unique_ptr<Dataset> zero(makeDataset(dc(3, 3, 3, 1, 1), VORL_INT,
                                              [](const DatasetCoordinates&) { return 0; }));
    Dataset e;
    // The target gets data first, so hasData() turning false is the effect of a source with no
    // nonzero voxel.
    e.newDataset<int>(dc(2, 2, 2, 1, 1), DatasetWorldEmbedding());
    e.convertNonZeroBoxFrom<float>(zero.get(), dc(0, 0, 0, 0, 0));
    EXPECT_FALSE(e.hasData());
    // A margin at the edge of the int range is refused, not wrapped.
    e.copyNonZeroBoxFrom(s.get(), DatasetCoordinates(INT32_MAX, 0, 0, 0, 0));
    // A margin of INT32_MAX on both sides of voxel 0 would need 2^32 - 1 voxels in x, more than an
    // int holds.
    EXPECT_FALSE(e.hasData());
}

TEST(DatasetCopy, PlacedBlocksAreClippedByTheSameOffsets)
{
    // Adding 1 keeps source voxel (0, 0) from being 0, so in a zeroed target a copied voxel can be
    // told from an untouched one.
    std::unique_ptr<Dataset> src(makeDataset(dc(3, 3, 1, 1, 1), VORL_INT,
                                             [](const DatasetCoordinates& c) { return 1 + serial(c); }));
    struct Case {
        DatasetCoordinates position;
        DatasetBoundingBox block;
        std::vector<std::pair<DatasetCoordinates, int>> expected;  // target voxel, value
        int written;
    };
    // The lower corner of the block goes to the position. In the second case target (0, 0) lies 1
    // and 2 voxels into the block, so it takes source (1, 2) with 1 + 21 = 22. In the last case
    // block x = -1 has no source voxel and target (1, 1) stays 0, while source (0, 1) lands on (2,
    // 1) as 11.
    const Case cases[] = {
        // Partly beyond the upper side: the part that fits.
        {dc(4, 4), box(dc(0, 0), dc(2, 2)), {{dc(4, 4), 1}, {dc(4, 3), 0}}, 1},
        // Below 0: the block is cut, voxel 0 receives block voxel (1, 2).
        {dc(-1, -2), box(dc(0, 0), dc(2, 2)), {{dc(0, 0), 1 + 21}, {dc(1, 0), 1 + 22}}, 2},
        // Wholly beyond the upper side: nothing is written.
        {dc(7, 0), box(dc(0, 0), dc(2, 2)), {{dc(4, 0), 0}}, 0},
        // A block reaching outside the source copies only the source part.
        {dc(1, 1), box(dc(-1, 1), dc(1, 1)), {{dc(2, 1), 11}, {dc(3, 1), 12}, {dc(1, 1), 0}}, 2},
    };
    for (const Case& k : cases) {
        std::unique_ptr<Dataset> t(makeDataset(dc(5, 5, 1, 1, 1), VORL_INT,
                                               [](const DatasetCoordinates&) { return 0; }));
        t->copyAndPlaceBlockFrom(src.get(), k.position, k.block);
        for (const auto& e : k.expected)
            EXPECT_EQ(t->getElement<int>(e.first), e.second) << e.first;
        // With true as the last argument the voxels outside the range 0 to 0 are counted, which
        // are the written ones. That also catches writes to places the expected list does not
        // name.
        EXPECT_EQ(t->getVoxelCountInValueRange(0, 0, true), static_cast<std::uint64_t>(k.written));
    }
    std::unique_ptr<Dataset> t(makeDataset(dc(5, 5, 4, 1, 1), VORL_FLOAT,
                                           [](const DatasetCoordinates&) { return 0; }));
    t->copyAndPlaceFirstSliceFrom(src.get(), 2);
    EXPECT_EQ(t->getElement<int>(dc(2, 2, 2)), 1 + 22);
    t->copyAndPlaceDatasetFrom(src.get(), dc(2, 2, 3));
    EXPECT_EQ(t->getElement<int>(dc(4, 4, 3)), 1 + 22);
}

TEST(DatasetCopy, FlipsExchangeMirroredVoxels)
{
    std::unique_ptr<Dataset> d(makeDataset(dc(3, 4, 2, 1, 2), VORL_SHORT, serial));
    d->flipXAxis();
    EXPECT_EQ(d->getElement<int>(dc(0, 1, 1, 0, 1)), serial(dc(2, 1, 1, 0, 1)));
    EXPECT_EQ(d->getElement<int>(dc(1, 1, 1, 0, 1)), serial(dc(1, 1, 1, 0, 1)));  // middle stays
    d->flipYAxis();
    EXPECT_EQ(d->getElement<int>(dc(0, 0, 0)), serial(dc(2, 3, 0)));
    // A flip undoes itself, so z twice, then y and x once more, restores the source.
    d->flipZAxis();
    d->flipZAxis();
    d->flipYAxis();
    d->flipXAxis();
    for (auto it = d->getStartCoordinatesIterator(); it.valid; d->incrementCoordinatesIterator(it))
        ASSERT_EQ(d->getElement<int>(it.coordinates), serial(it.coordinates));

    std::unique_ptr<Dataset> flat(makeDataset(dc(2, 2, 1, 1, 1), VORL_BOOL, [](const DatasetCoordinates& c) { return c[0]; }));
    flat->flipZAxis();
    EXPECT_TRUE(flat->getElement<bool>(dc(1, 0)));
    EXPECT_FALSE(flat->getElement<bool>(dc(0, 0)));
}

TEST(DatasetCopy, ValueOperations)
{
    std::unique_ptr<Dataset> ints(makeDataset(dc(5, 1, 1, 1, 1), VORL_INT, serial));
    // The old value is compared without rounding it to the element type. Were 0.5 cut to 0, voxel
    // 0 would change too and two voxels would hold 1.
    ints->changeAllElementsValue(0.5, 1);
    EXPECT_EQ(ints->getVoxelCountInValueRange(1, 1, false), 1u);
    ints->changeAllElementsValue(3, -7);
    EXPECT_EQ(ints->getElement<int>(dc(3)), -7);
    ints->forceMinimumElementValue(1);
    // The row goes from 0, 1, 2, -7, 4 to 1, 1, 2, 1, 4 by the minimum and on to 1, 1, 2, 1, 2 by
    // the maximum.
    ints->forceMaximumElementValue(2);
    EXPECT_EQ(ints->getElement<int>(dc(0)), 1);
    EXPECT_EQ(ints->getElement<int>(dc(3)), 1);
    EXPECT_EQ(ints->getElement<int>(dc(4)), 2);

    std::unique_ptr<Dataset> f(makeDataset(dc(2, 1, 1, 1, 1), VORL_FLOAT,
                                           [](const DatasetCoordinates& c) { return c[0] ? 4 : 3; }));
    f->normalizeVectorLength();
    EXPECT_FLOAT_EQ(f->getElement<float>(dc(0)), 0.6f);
    EXPECT_FLOAT_EQ(f->getElement<float>(dc(1)), 0.8f);
    std::unique_ptr<Dataset> z(makeDataset(dc(2, 1, 1, 1, 1), VORL_FLOAT, [](const DatasetCoordinates&) { return 0; }));
    z->normalizeVectorLength();
    // A length of 0 must not be divided by: 0 / 0 would leave NaN, which fails this comparison.
    EXPECT_EQ(z->getElement<float>(dc(1)), 0.0f);
}

TEST(DatasetCopy, SetAllElementsStopsWhenCancelled)
{
    Dataset d;
    d.newDataset<unsigned char>(dc(500, 500, 1, 1, 1), DatasetWorldEmbedding());
    d.setAllElementsValue(0, nullptr);
    RecordingProgress cancelled;
    cancelled.cancel();
    d.setAllElementsValue(3, &cancelled);
    // A request made before the call still lets 100000 of the 250000 elements be written, so a
    // cancelled call leaves a mix of new and old values.
    EXPECT_EQ(d.getVoxelCountInValueRange(3, 3, false), 100000u);
    d.setAllElementsValue(2, nullptr);
    EXPECT_EQ(d.getVoxelCountInValueRange(2, 2, false), 250000u);
}

namespace {
// Reads and writes element by element through the virtual interface.
struct ElementwiseDataset : CachedDataset {
    bool calculateElement(const DatasetCoordinates&) override { return false; }
};
}  // namespace

TEST(DatasetCopy, TypedLoopsAgreeWithElementwiseAccessForEveryType)
{
    const VORLElementType types[] = {VORL_BOOL, VORL_SIGNED_CHAR, VORL_UNSIGNED_CHAR, VORL_SHORT,
                                     VORL_UNSIGNED_SHORT, VORL_INT, VORL_UNSIGNED_INT, VORL_LONG,
                                     VORL_UNSIGNED_LONG, VORL_FLOAT, VORL_DOUBLE, VORL_LONG_DOUBLE};
    // Fourteen values fill the 7 x 2 voxels. Fractions, negatives, NaN and numbers too large for
    // the narrow types make the stored result depend on the conversion rules.
    const double v[] = {3, -2, 0, 7.5, 300, std::nan(""), -1e10, 1, 2, 65535, 4e9, -0.5, 12, 3};
    for (VORLElementType type : types) {
        std::unique_ptr<Dataset> plain(makeDataset(dc(7, 2, 1, 1, 1), type, [&](const DatasetCoordinates& c) {
            return v[c[0] + 7 * c[1]];
        }));
        ElementwiseDataset cached;
        cached.copyFrom(plain.get());
        auto same = [&](const char* what) {
            for (auto it = plain->getStartCoordinatesIterator(); it.valid; plain->incrementCoordinatesIterator(it)) {
                const double a = plain->getElement<double>(it.coordinates);
                const double b = cached.getElement<double>(it.coordinates);
                // ASSERT_TRUE leaves only this lambda, so the operations after a mismatch are
                // still tested.
                ASSERT_TRUE(a == b || (std::isnan(a) && std::isnan(b))) << type << " " << what;
            }
        };
        auto eq = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
        for (VORLElementType to : {type, VORL_FLOAT, VORL_UNSIGNED_CHAR}) {
            Dataset fast, slow;
            // This inner part picks v[8] to v[12], that is 2, 65535, 4e9, -0.5 and 12, so wrong
            // row offsets change the result.
            const DatasetBoundingBox part = box(dc(1, 1), dc(5, 1));
            fast.convertPartFrom(plain.get(), to, part);
            slow.convertPartFrom(&cached, to, part);
            ASSERT_EQ(fast.getSize(), dc(5, 1, 1, 1, 1));
            for (int x = 0; x < 5; ++x)
                EXPECT_TRUE(eq(fast.getElement<double>(dc(x)), slow.getElement<double>(dc(x)))) << type << "->" << to;
        }
        EXPECT_TRUE(eq(plain->getMinimumValue(), cached.getMinimumValue())) << type;
        EXPECT_TRUE(eq(plain->getMaximumValue(), cached.getMaximumValue())) << type;
        EXPECT_TRUE(eq(plain->getAverageValue(), cached.getAverageValue())) << type;
        EXPECT_EQ(plain->getVoxelCountInValueRange(-1, 8, false), cached.getVoxelCountInValueRange(-1, 8, false)) << type;
        EXPECT_EQ(plain->getVoxelCountInValueRange(-1, 8, true), cached.getVoxelCountInValueRange(-1, 8, true)) << type;
        plain->changeAllElementsValue(3, -4.5);
        cached.changeAllElementsValue(3, -4.5);
        same("change");
        plain->forceMinimumElementValue(-1.5);
        cached.forceMinimumElementValue(-1.5);
        same("minimum");
        plain->forceMaximumElementValue(250.5);
        cached.forceMaximumElementValue(250.5);
        same("maximum");
        // Fills the cached extremes, so the status check at the end shows that setting all
        // elements discards them.
        plain->getMinimumValue();
        plain->setAllElementsValue(-7.25, nullptr);
        cached.setAllElementsValue(-7.25, nullptr);
        same("set all");
        EXPECT_FALSE(plain->getMinimumAndMaximumValueCacheStatus());
    }
}
