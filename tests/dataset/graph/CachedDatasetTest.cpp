/*
 * Checks when cached datasets calculate an element, when they reuse it and which part of the
 * volume they keep in memory. The test datasets count their calculations, so a needless second
 * calculation shows up as a number even when the value is right. For the region-of-interest
 * datasets the tests also follow the cached box as single reads and announced boxes make it grow
 * or shrink. The last test covers a dataset that gets its values from a separate module and owns
 * that module.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GraphTestSupport.h"
#include "dataset/CachedDataset.h"
#include "dataset/DatasetCalculationModule.h"
#include "dataset/ROICachedExternalDataset.h"

using namespace vorl;
using namespace vorl::graphtest;

namespace {

struct CountingCachedDataset : CachedDataset {
    using CachedDataset::initializeDataset;
    int calculations = 0;
    // Stores twice the x coordinate and then marks the element as computed. Without the mark, the
    // next read would calculate it again.
    bool calculateElement(const DatasetCoordinates& c) override
    {
        ++calculations;
        setElementReference(c, c[0] * 2.0);
        setElementCacheStatus(c, true);
        return true;
    }
};

// Both corners are inclusive, so a region of a single voxel has equal lower and upper corners.
void expectRegion(ROICachedDataset& d, const DatasetCoordinates& lo, const DatasetCoordinates& hi)
{
    const DatasetBoundingBox r = d.getCacheRegion();
    EXPECT_EQ(r.lower, lo);
    EXPECT_EQ(r.upper, hi);
}

}  // namespace

TEST(CachedDataset, CalculatesOnceAndForgetsOnResetCache)
{
    CountingCachedDataset d;
    EXPECT_EQ(d.getClassName(), "CachedDataset");
    EXPECT_TRUE(d.isCached());
    d.initializeDataset(dc(4, 3, 1, 1, 1), VORL_SHORT, DatasetWorldEmbedding());
    EXPECT_EQ(d.getElement<int>(dc(3, 1)), 6);
    EXPECT_EQ(d.getElement<int>(dc(3, 1)), 6);
    EXPECT_EQ(d.calculations, 1);
    // A written element counts as computed, so the read that follows does not calculate it.
    d.setElement<int>(dc(1, 1), 99);
    EXPECT_EQ(d.getElement<int>(dc(1, 1)), 99);
    EXPECT_EQ(d.calculations, 1);
    EXPECT_EQ(d.getMaximumValue(), 99.0);  // computes all the others
    // Of the 4 * 3 = 12 elements one was calculated and one written, which leaves 10: 1 + 10 = 11.
    EXPECT_EQ(d.calculations, 11);
    d.setElement<int>(dc(0, 0), 5);
    // Any write may change the extremes, so the pair found above is no longer valid.
    EXPECT_FALSE(d.getMinimumAndMaximumValueCacheStatus());
    d.resetCache();
    // The reset also forgets the written 99, and the element is calculated anew as 2 * 1 = 2.
    EXPECT_EQ(d.getElement<int>(dc(1, 1)), 2);
    EXPECT_EQ(d.calculations, 12);
    EXPECT_EQ(d.getCacheRegion().upper, dc(3, 2, 0, 0, 0));
    // 12 shorts take 24 bytes, and one status bit per element takes 12 bits, rounded up to 2
    // bytes.
    EXPECT_EQ(d.getMemoryUsage(), 24 + 2);
}

TEST(CachedDataset, AdoptedMemoryCountsAsComputed)
{
    CountingCachedDataset d;
    std::unique_ptr<Dataset> src(makeDataset(dc(3, 1, 1, 1, 1), VORL_FLOAT, [](const DatasetCoordinates&) { return 7; }));
    d.copyFrom(src.get());
    // If the copied element did not count as computed, it would be calculated as 2 * 2 = 4.
    EXPECT_EQ(d.getElement<int>(dc(2)), 7);
    EXPECT_EQ(d.calculations, 0);
}

TEST(CachedDataset, FullCalculationReportsEvery100000Elements)
{
    for (int cancelAt : {-1, 2}) {
        CountingROIDataset d;
        d.initializeDataset(dc(500, 500, 1, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());
        RecordingProgress progress(cancelAt);
        d.calculateFullDataset(&progress);
        if (cancelAt < 0) {
            // The reports come at elements 0, 100000 and 200000 of 250000.
            EXPECT_EQ(progress.reports, (std::vector<double>{0.0, 0.4, 0.8}));
            EXPECT_EQ(d.calculations, 250000);
        } else {
            EXPECT_EQ(progress.reports, (std::vector<double>{0.0, 0.4}));
            // The element at which the cancelling report is made is still calculated, hence 100000
            // + 1.
            EXPECT_EQ(d.calculations, 100001);
        }
    }
}

TEST(ROICachedDataset, RegionGrowsWithLookAheadAndKeepsComputedValues)
{
    CountingROIDataset d;
    d.initializeDataset(dc(100, 100, 100, 1, 1), VORL_INT, DatasetWorldEmbedding());
    // Corners of -1 stand for a region that holds nothing yet.
    expectRegion(d, DatasetCoordinates(-1, -1, -1, -1, -1), DatasetCoordinates(-1, -1, -1, -1, -1));
    EXPECT_EQ(d.getElement<int>(dc(5, 5, 5)), 50505);
    // The look-ahead adds 10 on each side: 5 + 10 = 15 above, while 5 - 10 is clamped to 0.
    expectRegion(d, dc(0, 0, 0), dc(15, 15, 15));
    EXPECT_EQ(d.getElement<int>(dc(30, 5, 5)), 50530);
    expectRegion(d, dc(0, 0, 0), dc(40, 15, 15));
    EXPECT_EQ(d.getElement<int>(dc(5, 5, 5)), 50505);
    EXPECT_EQ(d.calculations, 2);

    d.setMinimalROIEnforcement(true);
    EXPECT_EQ(d.getElement<int>(dc(60, 5, 5)), 50560);
    // Under minimal enforcement the region is only the voxel asked for. The earlier values are
    // dropped, so the next read of (5, 5, 5) has to calculate again.
    expectRegion(d, dc(60, 5, 5), dc(60, 5, 5));
    EXPECT_EQ(d.getElement<int>(dc(5, 5, 5)), 50505);
    EXPECT_EQ(d.calculations, 4);

    d.setMinimalROIEnforcement(false);
    d.setLookAheadRange(dc(0, 0, 0, 0, 0));
    EXPECT_EQ(d.getElement<int>(dc(7, 5, 5)), 50507);
    // Without look-ahead the region is just the box around the old voxel (5, 5, 5) and the new
    // one.
    expectRegion(d, dc(5, 5, 5), dc(7, 5, 5));
}

TEST(ROICachedDataset, AnnouncedBoxesAreClampedIntoTheDataset)
{
    CountingROIDataset d;
    d.initializeDataset(dc(100, 100, 100, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());
    d.announceAccess(box(dc(90, 90, 90), dc(120, 95, 95)));
    expectRegion(d, dc(90, 90, 90), dc(99, 95, 95));
    d.announceAccess(box(dc(80, 92, 92), dc(85, 93, 93)));
    expectRegion(d, dc(80, 90, 90), dc(99, 95, 95));
    // Announcing a box makes room for it but calculates nothing; calculate() then works out the
    // two voxels of its own box.
    EXPECT_EQ(d.calculations, 0);
    d.calculate(box(dc(98, 95, 95), dc(99, 95, 95)));
    EXPECT_EQ(d.calculations, 2);
    // An iterator over an announced box stays inside the value memory.
    int visited = 0;
    // The box lies outside the region cached so far and has 3 * 2 * 1 = 6 voxels.
    const DatasetBoundingBox b = box(dc(10, 10, 10), dc(12, 11, 10));
    for (auto it = d.getStartCoordinatesIterator(b); it.valid; d.incrementCoordinatesIterator(b, it)) {
        EXPECT_EQ(d.getElement<double>(it), it.coordinates[0] + 100.0 * it.coordinates[1] + 10000.0 * it.coordinates[2]);
        ++visited;
    }
    EXPECT_EQ(visited, 6);
}

TEST(ROICachedDataset, ReshapeCarriesOnlyComputedElements)
{
    CountingROIDataset d;
    d.initializeDataset(dc(10, 10, 1, 1, 1), VORL_FLOAT, DatasetWorldEmbedding());
    d.setElement<float>(dc(3, 3), -1.0f);  // written, counts as computed
    d.announceAccess(box(dc(0, 0), dc(9, 9)));
    // The calculated value here would be 3 + 100 * 3 = 303, so -1 proves that the written value
    // was carried over.
    EXPECT_EQ(d.getElement<float>(dc(3, 3)), -1.0f);
    EXPECT_EQ(d.calculations, 0);
    d.resetCache();
    EXPECT_EQ(d.getElement<float>(dc(3, 3)), 303.0f);
    EXPECT_EQ(d.calculations, 1);
}

namespace {
// Gives x + y as the element value and adds to the caller's counter when it is deleted. The
// counter is not owned and must outlive the module.
struct IndexModule : DatasetCalculationModule {
    explicit IndexModule(int* deletions) : deletions(deletions) {}
    ~IndexModule() override { ++*deletions; }
    void calculateElement(const DatasetCoordinates& c, void* buffer, VORLElementType type) override
    {
        DatasetMemory::setBufferValue<int>(buffer, type, c[0] + c[1]);
    }
    int* deletions;
};
struct ExternalDataset : ROICachedExternalDataset {
    using ROICachedExternalDataset::initializeDataset;
};
}  // namespace

TEST(ROICachedExternalDataset, AsksItsModule)
{
    int deletions = 0;
    {
        ExternalDataset d;
        EXPECT_EQ(d.getClassName(), "ROICachedExternalDataset");
        d.initializeDataset(dc(5, 5, 1, 1, 1), VORL_UNSIGNED_SHORT, DatasetWorldEmbedding());
        unsigned char buffer[16] = {0xAB, 0xCD};
        d.getElementByBuffer(dc(2, 2), buffer);
        // Without a module nothing is written, so the marker bytes in the buffer survive.
        EXPECT_EQ(buffer[0], 0xAB);
        EXPECT_EQ(buffer[1], 0xCD);
        auto* m = new IndexModule(&deletions);
        d.setCalculationModule(m);
        // Setting the same module again must not delete it, or the dataset would keep a dangling
        // pointer.
        d.setCalculationModule(m);
        EXPECT_EQ(deletions, 0);
        EXPECT_EQ(d.getElement<int>(dc(2, 3)), 5);
        d.setCalculationModule(new IndexModule(&deletions));
        // Replacing a module deletes the old one; the second goes when the dataset leaves its
        // scope.
        EXPECT_EQ(deletions, 1);
    }
    EXPECT_EQ(deletions, 2);
}
