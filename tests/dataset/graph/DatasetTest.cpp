/*
 * Exercises the base Dataset through its public calls: creating and rejecting memory, converting
 * element access, row reads, box geometry, and ownership of memory, DICOM records and dependent
 * datasets. Each test builds its own small datasets, so the tests share no state and can run in
 * any order. Lifetimes are observed from outside: small derived types note their own destruction
 * in a local vector or counter, which therefore has to outlive the objects that write to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphTestSupport.h"
#include "dataset/ArrayDatasetMemory.h"
#include "dataset/DatasetHandle.h"
#include "dataset/DcmHeader.h"
#include "dataset/EmptyDataset.h"
#include "dataset/LinearTransformationDataset.h"

using namespace vorl;
using namespace vorl::graphtest;

TEST(Dataset, EmptyAfterConstructionAndRejectedInitialisation)
{
    Dataset d;
    EXPECT_FALSE(d.hasData());
    EXPECT_EQ(d.getElementType(), VORL_NO_TYPE);
    EXPECT_EQ(d.getClassName(), "Dataset");
    EXPECT_EQ(d.getTempId(), -1);

    // A valid dataset is built and written first, so the empty state checked next shows that a
    // rejected request discards the old contents instead of keeping them.
    d.newDataset<short>(dc(4, 4, 4, 1, 1), DatasetWorldEmbedding());
    ASSERT_TRUE(d.hasData());
    d.setElement<int>(dc(1, 1, 1), 9);
    // Any extent 0 leaves the dataset reset, however large the others.
    d.newDataset<short>(dc(4, 4, 4, 0, 1), DatasetWorldEmbedding());
    EXPECT_FALSE(d.hasData());
    EXPECT_EQ(d.getElementType(), VORL_NO_TYPE);
    d.newDataset(dc(2, 2, 2, 1, 1), static_cast<VORLElementType>(2), DatasetWorldEmbedding());
    EXPECT_FALSE(d.hasData());
    // Four extents of 2^20 multiply to 2^80 elements, which would wrap to 0 in a 64-bit count. The
    // request must end in an empty dataset, not in a block sized by a wrapped product.
    d.newDataset(dc(1 << 20, 1 << 20, 1 << 20, 1 << 20, 1), VORL_BOOL, DatasetWorldEmbedding());
    EXPECT_FALSE(d.hasData());
    EXPECT_EQ(d.getElementCount(), 0u);

    EmptyDataset e;
    EXPECT_EQ(e.getClassName(), "EmptyDataset");
    EXPECT_FALSE(e.hasData());
}

TEST(Dataset, TypedAccessAndMinimumMaximumCacheInvalidation)
{
    std::unique_ptr<Dataset> d(makeDataset(dc(3, 2, 1, 1, 1), VORL_UNSIGNED_CHAR,
                                           [](const DatasetCoordinates&) { return 7; }));
    EXPECT_EQ(d->getElementCount(), 6u);
    EXPECT_EQ(d->getMinimumValue(), 7.0);
    // The minimum query above filled the cache, so the status is true until the next write.
    EXPECT_TRUE(d->getMinimumAndMaximumValueCacheStatus());
    d->setElement<int>(dc(0, 0), 7);  // same value still invalidates
    EXPECT_FALSE(d->getMinimumAndMaximumValueCacheStatus());
    // The value is cut to 300 and keeps its low eight bits: 300 - 256 = 44. With the other
    // elements still at 7, the recalculated maximum is 44 and the minimum stays 7.
    d->setElement<float>(dc(2, 1), 300.7f);
    EXPECT_EQ(d->getElement<int>(dc(2, 1)), 44);
    EXPECT_EQ(d->getMaximumValue(), 44.0);
    EXPECT_EQ(d->getMinimumValue(), 7.0);
    // Values set by hand win over the elements: the maximum now reads 1 although the data holds
    // 44. A caller that sets them must supply correct ones, as they are not compared with the
    // data.
    d->setCachedMinimumAndMaximumValue(-1, 1);
    EXPECT_EQ(d->getMaximumValue(), 1.0);
    EXPECT_TRUE(d->hasIntegerElementType());
    EXPECT_EQ(d->getElementByteSize(), 1);
}

// A row read equals the element reads it replaces, byte for byte: from an
// inner start (x, y and z offset), shorter than the dataset's width, with
// one to three fifth-index samples; bool (packed bits) and a computed
// dataset go element by element.
TEST(Dataset, RowReadsEqualElementReads)
{
    struct Case {
        VORLElementType type;
        int samples;
    };
    const Case cases[] = {{VORL_UNSIGNED_CHAR, 1}, {VORL_SHORT, 3}, {VORL_UNSIGNED_SHORT, 2}, {VORL_INT, 1},
                          {VORL_FLOAT, 3}, {VORL_DOUBLE, 2}, {VORL_BOOL, 1}, {VORL_BOOL, 2}};
    // Reads one row in a single call, rebuilds it from single element reads and compares the
    // bytes. With a width of 13 the row covers 13 - 5 = 8 positions, x = 3 to 10, so it stops two
    // short of the edge.
    const auto expectRowsMatch = [](Dataset& d, const std::string& what) {
        d.announceAccessToFullDataset();
        const int samples = d.getSize()[4];
        const auto bytes = static_cast<std::size_t>(d.getElementByteSize());
        const DatasetCoordinates start = dc(3, 2, 1);
        const int count = d.getSize()[0] - 5;
        // One extra byte holds the pattern 0xa5 as a guard. Three samples of a two-byte type need
        // 8 * 3 * 2 = 48 bytes, so the buffer has 49 and the last must stay untouched.
        std::vector<unsigned char> row(static_cast<std::size_t>(count * samples) * bytes + 1, 0xa5);
        d.getRowByBuffer(start, count, row.data());
        std::vector<unsigned char> expected;
        std::vector<unsigned char> one(bytes);
        // The loop order fixes the row layout: the samples of one x lie next to each other, before
        // those of the next x.
        for (int x = 0; x < count; ++x)
            for (int f = 0; f < samples; ++f) {
                d.getElementByBuffer(dc(start[0] + x, start[1], start[2], 0, f), one.data());
                expected.insert(expected.end(), one.begin(), one.end());
            }
        expected.push_back(0xa5);  // nothing written past the row
        EXPECT_EQ(row, expected) << what;
    };
    for (const Case& c : cases) {
        std::unique_ptr<Dataset> d(makeDataset(dc(13, 4, 3, 1, c.samples), c.type, [](const DatasetCoordinates& p) {
            // Steps of 7 in x and 11 in the fifth index, taken modulo 17, give neighbours
            // different values, so a wrong offset shows. At (3, 2, 1) sample 0 gives 34 % 17 + 0.5
            // = 0.5 and sample 1 gives 45 % 17 + 0.5 = 11.5.
            return (p[0] * 7 + p[1] * 5 + p[2] * 3 + p[4] * 11) % 17 + 0.5;
        }));
        expectRowsMatch(*d, "type " + std::to_string(c.type) + ", samples " + std::to_string(c.samples));
    }
    CountingROIDataset computed;
    computed.initializeDataset(dc(13, 4, 3, 1, 1), VORL_INT, DatasetWorldEmbedding());
    expectRowsMatch(computed, "computed");
}

TEST(Dataset, DimensionPredicates)
{
    struct Row {
        DatasetCoordinates size;
        bool d1, d2, d3, d4;
    };
    // The predicates overlap: a line also counts as 2D, because that needs just a z extent of 1.
    // The fourth extent alone decides is4D, so the second row is 1D, 2D and 4D at once.
    const Row rows[] = {{dc(5, 1, 1, 1, 1), true, true, false, false},
                        {dc(5, 1, 1, 3, 2), true, true, false, true},
                        {dc(5, 4, 1, 1, 1), false, true, false, false},
                        {dc(5, 4, 3, 1, 1), false, false, true, false}};
    for (const Row& r : rows) {
        Dataset d;
        d.newDataset<bool>(r.size, DatasetWorldEmbedding());
        EXPECT_EQ(d.is1D(), r.d1);
        EXPECT_EQ(d.is2D(), r.d2);
        EXPECT_EQ(d.is3D(), r.d3);
        EXPECT_EQ(d.is4D(), r.d4);
    }
}

TEST(Dataset, BoxPredicatesAndFitToInterior)
{
    Dataset d;
    d.newDataset<int>(dc(4, 4, 4, 1, 1), DatasetWorldEmbedding());
    // Swapped corners are sorted before clamping: y runs from 2 to -1, becomes -1 to 2 and then 0
    // to 2. The z range 9 to 20 lies wholly outside and collapses to the nearest slice, 3.
    const DatasetBoundingBox fitted = d.fitBoxToInterior(box(dc(-5, 2, 9), dc(3, -1, 20)));
    EXPECT_EQ(fitted.lower, dc(0, 0, 3));
    EXPECT_EQ(fitted.upper, dc(3, 2, 3));
    EXPECT_TRUE(d.isBoxInside(box(dc(0, 0, 0), dc(3, 3, 3))));
    // The fifth coordinate counts too: index 1 is outside an extent of 1, even though x, y and z
    // fit.
    EXPECT_FALSE(d.isBoxInside(box(dc(0, 0, 0), dc(3, 3, 3, 0, 1))));
    EXPECT_FALSE(d.isBoxValid(box(dc(1, 0), dc(0, 0))));
    EXPECT_TRUE(d.areCoordinatesInside(dc(3, 3, 3)));
    EXPECT_FALSE(d.areCoordinatesInside(dc(3, 3, 3, 0, 1)));

    Dataset empty;
    // An empty dataset has no interior to clamp to, so both corners come back as -1 on each axis.
    const DatasetBoundingBox e = empty.fitBoxToInterior(box(dc(2, 2, 2), dc(5, 5, 5)));
    EXPECT_EQ(e.lower, DatasetCoordinates(-1, -1, -1, -1, -1));
    EXPECT_EQ(e.upper, DatasetCoordinates(-1, -1, -1, -1, -1));
}

TEST(Dataset, AdoptsOnlyMemoryThatStartsAtTheOrigin)
{
    Dataset d;
    auto* shifted = new ArrayDatasetMemory();
    ASSERT_TRUE(shifted->allocate<float>(dc(2, 2, 1, 1, 1), dc(1, 0)));
    d.newDataset(shifted, DatasetWorldEmbedding());
    EXPECT_FALSE(d.hasData());
    delete shifted;  // not adopted: still the caller's
    d.newDataset(nullptr, DatasetWorldEmbedding());
    EXPECT_FALSE(d.hasData());

    // This block starts at the origin and is adopted, so unlike the shifted one it must not be
    // deleted here. Size and element type are then taken from the block, not passed separately.
    auto* m = new ArrayDatasetMemory();
    ASSERT_TRUE(m->allocate<float>(dc(2, 3, 1, 1, 1), dc(0, 0)));
    m->setElement<float>(dc(1, 2), 2.5f);
    const DatasetWorldEmbedding embedding(WorldCoordinates(1, 2, 3, 0), WorldCoordinates(2, 2, 2, 1));
    d.newDataset(m, embedding);
    ASSERT_TRUE(d.hasData());
    EXPECT_EQ(d.getSize(), dc(2, 3, 1, 1, 1));
    EXPECT_EQ(d.getElementType(), VORL_FLOAT);
    EXPECT_EQ(d.getElement<double>(dc(1, 2)), 2.5);
    EXPECT_TRUE(d.getWorldEmbedding() == embedding);
}

namespace {
// Records its id when destroyed, which reveals both the number and the order of deletions.
struct LoggingDataset : Dataset {
    explicit LoggingDataset(std::vector<int>* log, int id) : log(log), id(id) {}
    ~LoggingDataset() override { log->push_back(id); }
    std::vector<int>* log;
    int id;
};
// Counts deletions of a DICOM record, including those made through a DcmHeader pointer, since the
// destructor is virtual.
struct CountingHeader : DcmHeader {
    explicit CountingHeader(int* deletions) : deletions(deletions) {}
    ~CountingHeader() override { ++*deletions; }
    int* deletions;
};
}  // namespace

TEST(Dataset, HandleKeepsAndReleasesTheDataset)
{
    std::vector<int> log;
    {
        DatasetHandle h(new LoggingDataset(&log, 1));
        Dataset* raw = GetRawPtr(h);
        // The handle is the sole holder here. Releasing the old dataset before keeping the new one
        // would destroy the very object being assigned.
        h = raw;  // the same dataset: must stay alive
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(h == raw);
        DatasetHandle copy(h);
        // The copy still holds the dataset, so emptying the first handle must not delete it.
        h = nullptr;
        EXPECT_TRUE(!h);
        EXPECT_TRUE(log.empty());
        const auto& self = copy;
        // Self-assignment with one holder left carries the same risk as the raw pointer above.
        copy = self;
        EXPECT_TRUE(log.empty());
    }
    // Exactly one entry: the dataset died once, when the last handle left the scope.
    EXPECT_EQ(log, std::vector<int>{1});
}

TEST(Dataset, DicomTagsAreOwned)
{
    int deletions = 0;
    {
        Dataset d;
        auto* a = new CountingHeader(&deletions);
        d.setDicomTags(a);
        // Setting the record already held must not delete it, or the dataset would keep a dangling
        // pointer.
        d.setDicomTags(a);
        EXPECT_EQ(deletions, 0);
        d.setDicomTags(new CountingHeader(&deletions));
        EXPECT_EQ(deletions, 1);
        d.newDataset<int>(dc(1, 1, 1, 1, 1), DatasetWorldEmbedding());  // reset drops the record
        EXPECT_EQ(deletions, 2);
        EXPECT_EQ(d.getDicomTags(), nullptr);
        d.setDicomTags(new CountingHeader(&deletions));
    }
    EXPECT_EQ(deletions, 3);
}

TEST(Dataset, DeletedSourceDetachesItsDependentsWithoutDeletingThem)
{
    // Held by a raw pointer because the test deletes it itself while both dependents are alive.
    // Those live on the stack, so the source may detach them but never delete them.
    auto* source = makeDataset(dc(2, 2, 1, 1, 1), VORL_FLOAT, [](const DatasetCoordinates&) { return 1; });
    LinearTransformationDataset a, b;
    a.setSourceDataset(source);
    b.setSourceDataset(source);
    EXPECT_TRUE(source->isDependingDataset(&a));
    EXPECT_EQ(source->getDependingDatasets().size(), 2u);
    ASSERT_TRUE(a.hasData());
    delete source;
    EXPECT_EQ(a.getSourceDatasetCount(), 0);
    EXPECT_FALSE(a.hasData());
    EXPECT_FALSE(b.hasData());
}

TEST(Dataset, RecursiveDeletionRemovesTheTreeDeepestFirst)
{
    std::vector<int> log;
    struct LoggingFilter : LinearTransformationDataset {
        LoggingFilter(std::vector<int>* log, int id) : log(log), id(id) {}
        ~LoggingFilter() override { log->push_back(id); }
        std::vector<int>* log;
        int id;
    };
    std::unique_ptr<Dataset> root(makeDataset(dc(2, 1, 1, 1, 1), VORL_FLOAT,
                                              [](const DatasetCoordinates&) { return 1; }));
    // The chain is allocated with new because the recursive call deletes it. Each filter goes
    // before the one it reads from, giving 3, 2, 1, while the root survives and stays with its
    // unique_ptr.
    auto* child = new LoggingFilter(&log, 1);
    auto* grandChild = new LoggingFilter(&log, 2);
    auto* greatGrandChild = new LoggingFilter(&log, 3);
    child->setSourceDataset(root.get());
    grandChild->setSourceDataset(child);
    greatGrandChild->setSourceDataset(grandChild);
    root->deleteDependingDatasetsRecursively();
    EXPECT_EQ(log, (std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(root->areDependingDatasetsExistant());
}

TEST(Dataset, ClearDetachesAndEmpties)
{
    std::unique_ptr<Dataset> root(makeDataset(dc(2, 1, 1, 1, 1), VORL_FLOAT,
                                              [](const DatasetCoordinates&) { return 1; }));
    LinearTransformationDataset child;
    child.setSourceDataset(root.get());
    // Clearing cuts the link from both ends: the child loses its source and the root forgets the
    // child.
    root->clear();
    EXPECT_FALSE(root->hasData());
    EXPECT_EQ(child.getSourceDatasetCount(), 0);
    EXPECT_FALSE(root->areDependingDatasetsExistant());
}
