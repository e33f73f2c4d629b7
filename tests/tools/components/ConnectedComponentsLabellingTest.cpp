/*
 * Checks the connected-component analyzer against hand-counted small volumes and against an
 * independent breadth-first labelling. Volumes are written as doubles, converted to a chosen voxel
 * type, and run through a small fixture that keeps the dataset alive and selects the 6-face
 * neighbourhood. For random volumes the reference labelling supplies labels, sizes and boxes. The
 * label buffer and component count are compared first, then the records, because record k can only
 * be compared with reference k once the counts agree. The remaining tests cover holes, outside
 * regions, NaN, large integers, repeated runs, picking, refused inputs and cancellation.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/ParallelFor.h"
#include "dataset/ImageDatasetPtr.h"
#include "datasetops/TypedDispatch.h"
#include "tasks/ThreadProgress.h"
#include "support/TsanUnchecked.h"
#include "tools/components/ConnectedComponentsTwoPass.h"

namespace {

using Values = std::vector<double>;

// A dataset of type T with the given values (x fastest).
template <typename T>
vorl::ImageDatasetPtr make(std::size_t nx, std::size_t ny, std::size_t nz, const Values& v)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    // The extents must be set before the copy below, which writes by index and never resizes the
    // storage itself. An empty v writes nothing, which suits a grid with a zero extent.
    const std::size_t dims[3] = {nx, ny, nz};
    d->setDimensions(dims);
    for (std::size_t i = 0; i < v.size(); ++i)
        d->blocks[0].voxels[i] = static_cast<T>(v[i]);
    return vorl::ImageDatasetPtr(d);
}

vorl::ImageDatasetPtr makeTyped(int typeId, std::size_t nx, std::size_t ny, std::size_t nz, const Values& v)
{
    // The generic lambda gets a tag whose nested type is the voxel type, so a run-time id selects
    // the matching instantiation of make.
    return ImageDatasetOps::dispatchVoxelType(typeId, vorl::ImageDatasetPtr(), [&](auto tag) {
        return make<typename decltype(tag)::type>(nx, ny, nz, v);
    });
}

// Breadth-first labelling of 6-connected equal values, dense in storage
// order of first voxels: what the union-find kernel must give.
struct Reference {
    std::vector<int> labels;
    std::vector<int> sizes;
    // Inclusive bounds: the lowest x, y, z, then the highest x, y, z.
    std::vector<std::array<int, 6>> boxes;
};

// Scans the voxels in storage order and floods a new region from each one still unlabelled. Ids
// therefore come out dense and ordered by each region's first voxel, and sizes and boxes are
// indexed by the same id. A label of -1 means not reached yet.
VORL_TSAN_UNCHECKED Reference reference(const Values& v, int nx, int ny, int nz)
{
    Reference r;
    r.labels.assign(v.size(), -1);
    // The queue as a vector read from `head`: cheaper than a deque's calls.
    std::vector<std::size_t> queue;
    for (std::size_t s = 0; s < v.size(); ++s) {
        if (r.labels[s] >= 0)
            continue;
        const int id = static_cast<int>(r.sizes.size());
        r.sizes.push_back(0);
        // The box starts inverted, minima past the grid and maxima at -1, so the first voxel taken
        // from the queue sets all six bounds.
        r.boxes.push_back({nx, ny, nz, -1, -1, -1});
        // A voxel is labelled when it is queued, not when it is read. Otherwise several neighbours
        // could queue it and it would be counted more than once.
        r.labels[s] = id;
        queue.assign(1, s);
        // The queue grows inside this loop, so its size is read again on each pass. The index is
        // copied out because push_back may move the storage.
        for (std::size_t head = 0; head < queue.size(); ++head) {
            const std::size_t i = queue[head];
            // Undoes the x-fastest index. With nx = ny = 5, i = 62 gives x = 2, y = 12 % 5 = 2 and
            // z = 62 / 25 = 2.
            const int x = int(i % nx), y = int((i / nx) % ny), z = int(i / (std::size_t(nx) * ny));
            ++r.sizes[id];
            auto& b = r.boxes[id];
            b = {std::min(b[0], x), std::min(b[1], y), std::min(b[2], z), std::max(b[3], x), std::max(b[4], y),
                 std::max(b[5], z)};
            const int d[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
            for (const auto& o : d) {
                const int a = x + o[0], b2 = y + o[1], c = z + o[2];
                // Tested on coordinates rather than on the index, because index + 1 at the end of
                // a row is the first voxel of the next row, not a face neighbour.
                if (a < 0 || b2 < 0 || c < 0 || a >= nx || b2 >= ny || c >= nz)
                    continue;
                const std::size_t j = std::size_t(a) + std::size_t(nx) * (std::size_t(b2) + std::size_t(ny) * c);
                // Plain == decides membership, so a NaN voxel joins nothing, not even another NaN,
                // while -0.0 and 0.0 share a region.
                if (r.labels[j] < 0 && v[j] == v[i]) {
                    r.labels[j] = id;
                    queue.push_back(j);
                }
            }
        }
    }
    return r;
}

VORL_TSAN_UNCHECKED bool touchesGridBorder(const std::array<int, 6>& b, int nx, int ny, int nz)
{
    // The upper bounds are inclusive, hence the - 1. In a grid one voxel thick, every region
    // touches the border.
    return b[0] == 0 || b[1] == 0 || b[2] == 0 || b[3] == nx - 1 || b[4] == ny - 1 || b[5] == nz - 1;
}

VORL_TSAN_UNCHECKED std::size_t seedIndex(const ConnectedComponent& c, int nx, int ny)
{
    // Widened to size_t before multiplying. The result is not range-checked here, so callers
    // compare it with the voxel count before indexing.
    return std::size_t(c.seed[0]) + std::size_t(nx) * (c.seed[1] + std::size_t(ny) * c.seed[2]);
}

// Records that differ from the reference's, and the first of them (-1: none).
// A noisy volume has millions: checked here without an assertion each.
VORL_TSAN_UNCHECKED std::size_t differingRecords(const ConnectedComponentsAnalyzer& a, const Reference& r,
                                                 const Values& v, int nx, int ny, int nz, int& first)
{
    std::size_t differing = 0;
    first = -1;
    // Indexes the reference by the analyzer's count, so the caller must already have established
    // that both counts are equal.
    for (int k = 0; k < a.componentCount(); ++k) {
        const ConnectedComponent c = a.component(k);
        const auto& b = r.boxes[k];
        const auto& lo = c.boundingBox.lower;
        const auto& up = c.boundingBox.upper;
        const std::size_t seed = seedIndex(c, nx, ny);
        // The order matters: the seed is checked against the volume size before it indexes labels
        // and values. The seed may be any voxel of component k, not necessarily its first. The
        // value is skipped for NaN, which would compare unequal even when correct.
        const bool wrong = c.voxelCount != r.sizes[k] || lo[0] != b[0] || lo[1] != b[1] || lo[2] != b[2] ||
                           up[0] != b[3] || up[1] != b[4] || up[2] != b[5] ||
                           c.touchesBorder != touchesGridBorder(b, nx, ny, nz) || seed >= v.size() ||
                           r.labels[seed] != k || (!std::isnan(v[seed]) && c.value != v[seed]);
        if (wrong && first < 0)
            first = k;
        differing += wrong;
    }
    return differing;
}

// The ASSERT lines leave only this function, not the calling test. They guard what follows: equal
// counts for the record lookup, and equal buffer sizes for std::equal, which takes no end for its
// second range.
void expectMatchesReference(ConnectedComponentsAnalyzer& a, const Values& v, int nx, int ny, int nz)
{
    const Reference r = reference(v, nx, ny, nz);
    ASSERT_EQ(a.componentCount(), static_cast<int>(r.sizes.size()));
    const auto& got = a.labelDataset()->blocks[0].voxels;
    ASSERT_EQ(got.size(), r.labels.size());
    // Whole buffers first; voxel by voxel only to count a difference.
    std::size_t wrong = 0;
    if (!std::equal(got.begin(), got.end(), r.labels.begin()))
        for (std::size_t i = 0; i < got.size(); ++i)
            wrong += got[i] != r.labels[i];
    EXPECT_EQ(wrong, 0u);
    int k = -1;
    EXPECT_EQ(differingRecords(a, r, v, nx, ny, nz, k), 0u);
    // k is still -1 when no record differed, and there is nothing to detail.
    if (k < 0)
        return;
    // The first record that differs, field by field.
    const ConnectedComponent c = a.component(k);
    const auto& b = r.boxes[k];
    EXPECT_EQ(c.voxelCount, r.sizes[k]) << k;
    EXPECT_EQ(c.boundingBox.lower[0], b[0]) << k;
    EXPECT_EQ(c.boundingBox.lower[1], b[1]) << k;
    EXPECT_EQ(c.boundingBox.lower[2], b[2]) << k;
    EXPECT_EQ(c.boundingBox.upper[0], b[3]) << k;
    EXPECT_EQ(c.boundingBox.upper[1], b[4]) << k;
    EXPECT_EQ(c.boundingBox.upper[2], b[5]) << k;
    EXPECT_EQ(c.touchesBorder, touchesGridBorder(b, nx, ny, nz)) << k;
    const std::size_t seed = seedIndex(c, nx, ny);
    ASSERT_LT(seed, v.size()) << k;
    EXPECT_EQ(r.labels[seed], k);
    if (!std::isnan(v[seed])) {
        EXPECT_EQ(c.value, v[seed]) << k;
    }
}

// Owns the input next to the analyzer, which is handed only a raw pointer, so the dataset lives on
// while results are queried. Tests that need another neighbourhood or a bare dataset use the
// analyzer directly, since run() sets neighbourhood 0 each time.
struct Analyzer {
    ConnectedComponentsTwoPass a;
    vorl::ImageDatasetPtr input;
    void run(vorl::ImageDatasetPtr d)
    {
        input = std::move(d);
        a.setNeighborhood(0);
        a.setInputDataset(input.get());
        a.analyze();
    }
};

TEST(ConnectedComponentsLabelling, HollowCubeOfEveryVoxelType)
{
    // 3x3x3 of ones with a 0 centre: the ones (border) and the centre hole.
    Values v(27, 1.0);
    // Index 13 is 1 + 3 * (1 + 3 * 1), the centre voxel and the only one not on the border.
    v[13] = 0.0;
    for (int type = 1; type <= 11; ++type) {
        SCOPED_TRACE(type);
        Analyzer t;
        t.run(makeTyped(type, 3, 3, 3, v));
        ConnectedComponentsAnalyzer& a = t.a;
        ASSERT_EQ(a.componentCount(), 2);
        EXPECT_EQ(a.componentList(), (QList<int>{0, 1}));
        EXPECT_EQ(a.componentSize(0), 26);
        EXPECT_EQ(a.componentValue(0), 1.0);
        EXPECT_TRUE(a.touchesBorder(0));
        // The ones touch the border yet are not outside: that term is for zero-valued regions
        // reaching the border, and a hole is a zero region that does not.
        EXPECT_FALSE(a.isOutside(0));
        EXPECT_FALSE(a.isHole(0));
        EXPECT_EQ(a.componentSize(1), 1);
        EXPECT_TRUE(a.isHole(1));
        EXPECT_EQ(a.largestComponentSize(false), 26);
        EXPECT_EQ(a.largestComponentSize(true), 1);
        EXPECT_GT(a.histogramMax(), 1217.0);
        EXPECT_LT(a.histogramMax(), 1218.0);
        // Stops the test before bin 1204 is read if the histogram is shorter. Bins are not one per
        // size: the 26-voxel component lands in bin 1204 and the 1-voxel hole in bin 0 of its own
        // histogram.
        ASSERT_EQ(a.componentHistogram().size(), 1219u);
        EXPECT_EQ(a.componentHistogram()[1204], 1.0);
        EXPECT_EQ(a.holeHistogram()[0], 1.0);
        double sum = 0;
        for (double b : a.componentHistogram())
            sum += b;
        // A total of one shows that the hole was not counted among the foreground components.
        EXPECT_EQ(sum, 1.0);
        EXPECT_EQ(a.historySize(), 1);
        EXPECT_TRUE(a.errorText().isEmpty());
    }
}

TEST(ConnectedComponentsLabelling, RandomVolumesMatchBreadthFirstLabelling)
{
    // Sizes from tiny to several slabs (over 2^21 voxels), densities from
    // sparse to nearly full, two and three values.
    struct Case {
        int nx, ny, nz;
        double density;
        int values;
        int type;
    };
    const Case cases[] = {
        {1, 1, 1, 0.5, 2, 1},      {7, 1, 1, 0.5, 2, 1},     {1, 9, 5, 0.4, 2, 3},    {13, 11, 9, 0.3, 2, 1},
        {65, 3, 70, 0.55, 2, 1},   {17, 19, 23, 0.5, 3, 4},  {33, 31, 29, 0.7, 2, 10}, {40, 30, 20, 0.5, 2, 11},
        {128, 129, 130, 0.35, 2, 1}, {64, 256, 130, 0.6, 3, 6},
    };
    // The fixed seed makes the generator repeat the same sequence on every run.
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny << "x" << c.nz << " type " << c.type);
        Values v(std::size_t(c.nx) * c.ny * c.nz);
        std::uniform_real_distribution<double> u(0, 1);
        // Smooth-ish blobs: a voxel copies its x or y neighbour half the time.
        for (std::size_t i = 0; i < v.size(); ++i) {
            // One draw picks the source: below 0.3 the previous voxel, from 0.3 to 0.5 the voxel
            // one row back, otherwise a fresh value. Voxel 0 has nothing to copy and the first row
            // has no row behind it, so these fall through to a fresh value. With three values the
            // density is not used.
            const double r = u(rng);
            if (i > 0 && r < 0.3)
                v[i] = v[i - 1];
            else if (i >= std::size_t(c.nx) && r < 0.5)
                v[i] = v[i - c.nx];
            else
                v[i] = c.values == 2 ? double(u(rng) < c.density) : double(int(u(rng) * c.values));
        }
        Analyzer t;
        t.run(makeTyped(c.type, c.nx, c.ny, c.nz, v));
        expectMatchesReference(t.a, v, c.nx, c.ny, c.nz);
        // One thread gives the same labels.
        std::vector<int> many(t.a.labelDataset()->blocks[0].voxels.begin(), t.a.labelDataset()->blocks[0].voxels.end());
        // Stays in force until the end of this iteration, so it covers the second run but not the
        // next case's first one.
        vorl::ThreadStartLimit none(0);
        Analyzer one;
        one.run(t.input);  // the same voxels: the labelling only reads them
        EXPECT_TRUE(std::equal(many.begin(), many.end(), one.a.labelDataset()->blocks[0].voxels.begin()));
    }
}

TEST(ConnectedComponentsLabelling, ShapesOfTheRegions)
{
    {
        // Zeros only: one outside region, empty histograms.
        Analyzer t;
        t.run(make<std::uint8_t>(4, 4, 4, Values(64, 0.0)));
        ASSERT_EQ(t.a.componentCount(), 1);
        EXPECT_TRUE(t.a.isOutside(0));
        for (double b : t.a.componentHistogram())
            EXPECT_EQ(b, 0.0);
        for (double b : t.a.holeHistogram())
            EXPECT_EQ(b, 0.0);
        // Zero-valued regions do not count as foreground, so the largest foreground size is 0
        // although a 64-voxel region exists.
        EXPECT_EQ(t.a.largestComponentSize(false), 0);
    }
    {
        // All foreground: one component touching the border, no outside.
        Analyzer t;
        t.run(make<bool>(5, 4, 3, Values(60, 1.0)));
        ASSERT_EQ(t.a.componentCount(), 1);
        EXPECT_FALSE(t.a.isOutside(0));
        EXPECT_EQ(t.a.componentSize(0), 60);
    }
    {
        // A single slice: the inside of a ring touches the faces z = 0.
        Values v(25, 1.0);
        // Index 12 is (2, 2), the middle of the 5x5 slice.
        v[12] = 0.0;
        Analyzer t;
        t.run(make<bool>(5, 5, 1, v));
        ASSERT_EQ(t.a.componentCount(), 2);
        EXPECT_TRUE(t.a.isOutside(1));
        EXPECT_FALSE(t.a.isHole(1));
    }
    {
        // A checkerboard: only corners and edges meet, so every voxel alone.
        Values v(64);
        // The parity of x + y + z, with x = i % 4, y = i / 4 % 4 and z = i / 16. For i = 6 that is
        // 2 + 1 + 0 = 3, so the voxel is 1, and each face neighbour differs by one and is 0.
        for (int i = 0; i < 64; ++i)
            v[i] = (i % 4 + i / 4 % 4 + i / 16) % 2;
        Analyzer t;
        t.run(make<std::int16_t>(4, 4, 4, v));
        EXPECT_EQ(t.a.componentCount(), 64);
        EXPECT_EQ(t.a.componentSize(63), 1);
    }
    {
        // NaN equals nothing, -0.0 equals 0.0.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        Values v = {nan, nan, 0.0, -0.0, 2.0, 2.0};
        Analyzer t;
        t.run(make<float>(6, 1, 1, v));
        // Two single NaN voxels, one pair of zeros and one pair of twos make four components, with
        // ids 0 to 3 in that order.
        ASSERT_EQ(t.a.componentCount(), 4);
        EXPECT_TRUE(std::isnan(t.a.componentValue(0)));
        EXPECT_FALSE(t.a.isOutside(0));
        EXPECT_EQ(t.a.componentSize(2), 2);
        EXPECT_TRUE(t.a.isOutside(2));
        EXPECT_EQ(t.a.componentSize(3), 2);
    }
    {
        // 64-bit values beyond 2^53 stay apart and keep their sign.
        const std::size_t dims[3] = {3, 1, 1};
        // Filled directly instead of through make, whose double values could not tell 2^63 from
        // 2^63 + 1.
        auto* d = new vorl::TImageDataset<unsigned long long, 3>();
        d->setDimensions(dims);
        using U64 = unsigned long long;
        d->blocks[0].voxels = {U64(1) << 63, (U64(1) << 63) + 1, 0};
        Analyzer t;
        t.run(vorl::ImageDatasetPtr(d));
        ASSERT_EQ(t.a.componentCount(), 3);
        // 2^63 read as a signed 64-bit number would be negative, so a positive value shows that
        // the unsigned type was respected.
        EXPECT_GT(t.a.componentValue(0), 0.0);
    }
}

TEST(ConnectedComponentsLabelling, SecondRunStartsAfresh)
{
    Analyzer t;
    Values many(64);
    for (int i = 0; i < 64; ++i)
        many[i] = i % 2;
    // Alternating values in a single row give 64 one-voxel components, so anything left over would
    // show in the much smaller second run.
    t.run(make<std::uint8_t>(64, 1, 1, many));
    EXPECT_EQ(t.a.componentCount(), 64);
    t.run(make<std::uint8_t>(2, 1, 1, Values{0, 1}));
    EXPECT_EQ(t.a.componentCount(), 2);
    EXPECT_EQ(t.a.componentList(), (QList<int>{0, 1}));
    // Still one snapshot after two runs: the history restarts with each analysis instead of
    // growing.
    EXPECT_EQ(t.a.historySize(), 1);
}

TEST(ConnectedComponentsLabelling, ComponentAtPicksNearbyRegions)
{
    // A 1-voxel component at (2, 2, 2) in zeros of 5^3.
    Values v(125, 0.0);
    v[2 + 5 * (2 + 5 * 2)] = 1.0;
    Analyzer t;
    t.run(make<bool>(5, 5, 5, v));
    ASSERT_EQ(t.a.componentCount(), 2);
    const double on[3] = {2, 2, 2}, diagonal[3] = {3, 3, 1}, far[3] = {0, 0, 0}, out[3] = {-3, 2, 2};
    EXPECT_EQ(t.a.componentAt(on), 1);
    // (3, 3, 1) is itself a zero voxel, one step away from the component on each axis. The nearby
    // foreground component is preferred to the region under the point.
    EXPECT_EQ(t.a.componentAt(diagonal), 1);
    EXPECT_EQ(t.a.componentAt(far), 0);  // outside, which callers reject
    // A point beyond the grid gives -1, which is distinct from the valid id 0 of the outside
    // region.
    EXPECT_EQ(t.a.componentAt(out), -1);
}

// A dataset that claims extents without storage.
class ClaimedExtent : public vorl::ImageDataset {
public:
    ClaimedExtent(vorl::TypeID id, std::size_t x, std::size_t y, std::size_t z) : id(id), extent{x, y, z} {}
    vorl::TypeID type_id() const override { return id; }
    bool isEmpty() const override { return true; }
    // Points into this object, so the extents are valid only as long as it lives.
    const std::size_t* dimensions() const override { return extent; }

private:
    vorl::TypeID id;
    std::size_t extent[3];
};

TEST(ConnectedComponentsLabelling, RefusalsAndOddInputs)
{
    {
        // 2^31 voxels: refused before any allocation, with a message.
        ConnectedComponentsTwoPass a;
        // 2048 * 1024 * 1024 is 2^11 * 2^10 * 2^10 = 2^31, one more than the largest 32-bit int.
        ClaimedExtent huge(vorl::TYPE_BOOL, 2048, 1024, 1024);
        a.setInputDataset(&huge);
        a.analyze();
        EXPECT_EQ(a.componentCount(), 0);
        EXPECT_TRUE(a.errorText().contains("too many voxels")) << a.errorText().toStdString();
        EXPECT_EQ(a.labelDataset()->dimensions()[0], 0u);
    }
    {
        // A type outside 1 to 11: labels of the input's size, no records.
        ConnectedComponentsTwoPass a;
        ClaimedExtent odd(static_cast<vorl::TypeID>(0), 2, 2, 2);
        a.setInputDataset(&odd);
        a.analyze();
        EXPECT_EQ(a.componentCount(), 0);
        EXPECT_EQ(a.labelDataset()->dimensions()[2], 2u);
        EXPECT_EQ(a.historySize(), 1);
        EXPECT_TRUE(a.componentList().isEmpty());
    }
    {
        // No voxels: no records, one snapshot.
        Analyzer t;
        // The zero extent makes 0 * 4 * 4 = 0 voxels, matching the empty value list.
        t.run(make<bool>(0, 4, 4, Values()));
        EXPECT_EQ(t.a.componentCount(), 0);
        EXPECT_EQ(t.a.historySize(), 1);
    }
    {
        // Another neighbourhood than the 6 faces labels nothing.
        ConnectedComponentsTwoPass a;
        // Held in a local because the analyzer receives only the raw pointer and reads it during
        // analyze().
        auto d = make<bool>(2, 2, 2, Values(8, 1.0));
        a.setInputDataset(d.get());
        a.setNeighborhood(3);
        a.analyze();
        EXPECT_EQ(a.componentCount(), 0);
    }
}

TEST(ConnectedComponentsLabelling, CancelLeavesNoRecords)
{
    ThreadProgress progress;
    // Cancelled before the run starts, so the outcome does not depend on timing.
    progress.cancel();
    Analyzer t;
    t.a.setProgress(&progress);
    t.run(make<bool>(64, 64, 64, Values(64 * 64 * 64, 1.0)));
    EXPECT_EQ(t.a.componentCount(), 0);
    // Unlike an empty or unsupported input, which still records one snapshot, a cancelled run
    // leaves the history empty.
    EXPECT_EQ(t.a.historySize(), 0);
    EXPECT_TRUE(t.a.componentList().isEmpty());
}

}  // namespace
