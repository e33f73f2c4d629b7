#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "tasks/ThreadProgress.h"
#include "tools/components/ConnectedComponentsTwoPass.h"

namespace {

using Mask = vorl::TImageDataset<bool, 3>;

vorl::DatasetPtr<Mask> mask(std::size_t n, const std::function<bool(int, int, int)>& on)
{
    vorl::DatasetPtr<Mask> d(new Mask());
    const std::size_t dims[3] = {n, n, n};
    d->setDimensions(dims);
    std::size_t i = 0;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < n; ++x)
                d->blocks[0].voxels[i++] = on(int(x), int(y), int(z));
    return d;
}

std::vector<int> labelsOf(const ConnectedComponentsAnalyzer& a)
{
    const auto& v = a.labelDataset()->blocks[0].voxels;
    return std::vector<int>(v.begin(), v.end());
}

std::vector<bool> result(const ConnectedComponentsAnalyzer& a)
{
    vorl::DatasetPtr<Mask> m(new Mask());
    a.writeResultMask(m.get());
    return std::vector<bool>(m->blocks[0].voxels.begin(), m->blocks[0].voxels.end());
}

// A hollow cube (shell of voxels 1..6 of 8, hollow 3..4) and one loose voxel
// at (7, 7, 7) touching the border.
bool hollowCubeAndSpeck(int x, int y, int z)
{
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    const bool shell = in(x, 1, 6) && in(y, 1, 6) && in(z, 1, 6) && !(in(x, 3, 4) && in(y, 3, 4) && in(z, 3, 4));
    return shell || (x == 7 && y == 7 && z == 7);
}

struct Fixture {
    vorl::DatasetPtr<Mask> input = mask(8, hollowCubeAndSpeck);
    ConnectedComponentsTwoPass a;
    int outside = 0, cube = 1, hole = 2, speck = 3;
    Fixture()
    {
        a.setNeighborhood(0);
        a.setInputDataset(input.get());
        a.analyze();
    }
};

TEST(ConnectedComponentsEditing, FillingTheHoleOfAHollowCube)
{
    Fixture f;
    ConnectedComponentsAnalyzer& a = f.a;
    ASSERT_EQ(a.componentCount(), 4);
    ASSERT_TRUE(a.isHole(f.hole));
    EXPECT_EQ(a.surroundingLabel(f.hole), f.cube);
    EXPECT_EQ(a.surroundingLabel(f.cube), -1);
    const std::vector<int> before = labelsOf(a);

    a.fillHoles({f.hole, f.cube, 99, -1});  // only the hole is one
    EXPECT_EQ(a.componentList(), (QList<int>{0, 1, 3}));
    EXPECT_FALSE(a.isActive(f.hole));
    const std::vector<bool> solid = result(a);
    for (int z = 0; z < 8; ++z)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool cube = x >= 1 && x <= 6 && y >= 1 && y <= 6 && z >= 1 && z <= 6;
                ASSERT_EQ(solid[std::size_t(x + 8 * (y + 8 * z))], cube || (x == 7 && y == 7 && z == 7));
            }
    // The record stays the hollow cube's, and so does its mask.
    EXPECT_EQ(a.componentSize(f.cube), 216 - 8);
    Mask* m = a.componentMask(f.cube);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->dimensions()[0], 6u);
    std::size_t set = 0;
    for (bool b : m->blocks[0].voxels)
        set += b;
    EXPECT_EQ(set, 208u);
    EXPECT_FALSE(m->blocks[0].voxels[2 + 6 * (2 + 6 * 2)]);
    EXPECT_EQ(a.holeHistogram()[0], 0.0);

    ASSERT_TRUE(a.undo());
    EXPECT_EQ(labelsOf(a), before);
    EXPECT_TRUE(a.isActive(f.hole));
    EXPECT_EQ(a.holeHistogram()[ConnectedComponentsAnalyzer::histogramBin(8)], 1.0);
    EXPECT_FALSE(a.undo());
    ASSERT_TRUE(a.redo());
    EXPECT_EQ(result(a), solid);
    EXPECT_FALSE(a.redo());
}

TEST(ConnectedComponentsEditing, ErasingUndoRedoAndTheHistory)
{
    Fixture f;
    ConnectedComponentsAnalyzer& a = f.a;
    const std::vector<int> labelled = labelsOf(a);
    a.eraseComponents({f.speck, f.hole, f.outside});  // only the speck is a component
    EXPECT_EQ(a.componentList(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(labelsOf(a)[511], f.outside);
    const std::vector<int> erased = labelsOf(a);
    EXPECT_FALSE(result(a)[511]);
    // The speck's own mask still shows it.
    ASSERT_NE(a.componentMask(f.speck), nullptr);
    EXPECT_TRUE(a.componentMask(f.speck)->blocks[0].voxels[0]);

    a.fillHoles({f.hole});
    EXPECT_EQ(a.historySize(), 3);
    ASSERT_TRUE(a.undo());
    EXPECT_EQ(labelsOf(a), erased);
    EXPECT_TRUE(a.canRedo());
    // A new change drops the state redo could have brought back.
    a.fillHoles({f.cube});  // nothing to fill: no voxel changes, a step all the same
    EXPECT_FALSE(a.canRedo());
    EXPECT_EQ(a.historySize(), 3);
    EXPECT_EQ(labelsOf(a), erased);
    ASSERT_TRUE(a.undo());
    ASSERT_TRUE(a.undo());
    EXPECT_EQ(labelsOf(a), labelled);
    EXPECT_FALSE(a.canUndo());
    EXPECT_EQ(a.largestComponentSize(false), 208);
}

TEST(ConnectedComponentsEditing, ErasingWithoutAnOutsideRegion)
{
    // Every border voxel is foreground: erased voxels get -1 and mask 0.
    auto input = mask(5, [](int x, int y, int z) { return !(x == 2 && y == 2 && z == 2); });
    ConnectedComponentsTwoPass a;
    a.setInputDataset(input.get());
    a.analyze();
    ASSERT_EQ(a.componentCount(), 2);
    a.eraseComponents({0});
    EXPECT_EQ(labelsOf(a)[0], -1);
    EXPECT_TRUE(a.isOutside(-1));
    EXPECT_EQ(a.componentSize(-1), -1);
    for (bool b : result(a))
        EXPECT_FALSE(b);
}

TEST(ConnectedComponentsEditing, FillingEveryHoleEqualsAHoleFillOfTheMask)
{
    // Random blobs: filling all holes gives the mask with every 0 region that
    // does not reach the border set, as a flood from the border finds it.
    std::mt19937 rng(3);
    std::bernoulli_distribution on(0.62);
    const int n = 24;
    auto input = mask(n, [&](int, int, int) { return on(rng); });
    ConnectedComponentsTwoPass a;
    a.setInputDataset(input.get());
    a.analyze();
    QList<int> all = a.componentList();
    a.fillHoles(all);
    const std::vector<bool> filled = result(a);
    // Reference: 0 voxels joined to the border through 0 voxels stay 0.
    std::vector<char> reach(std::size_t(n) * n * n, 0);
    std::vector<std::size_t> stack;
    const auto& v = input->blocks[0].voxels;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const std::size_t i = std::size_t(x + n * (y + n * z));
                if (!v[i] && (x == 0 || y == 0 || z == 0 || x == n - 1 || y == n - 1 || z == n - 1)) {
                    reach[i] = 1;
                    stack.push_back(i);
                }
            }
    while (!stack.empty()) {
        const std::size_t i = stack.back();
        stack.pop_back();
        const int x = int(i % n), y = int(i / n % n), z = int(i / (n * n));
        const int d[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
        for (const auto& o : d) {
            const int a2 = x + o[0], b = y + o[1], c = z + o[2];
            if (a2 < 0 || b < 0 || c < 0 || a2 >= n || b >= n || c >= n)
                continue;
            const std::size_t j = std::size_t(a2 + n * (b + n * c));
            if (!v[j] && !reach[j]) {
                reach[j] = 1;
                stack.push_back(j);
            }
        }
    }
    std::size_t holes = 0;
    for (std::size_t i = 0; i < reach.size(); ++i) {
        ASSERT_EQ(filled[i], !reach[i]) << i;
        holes += !v[i] && !reach[i];
    }
    EXPECT_GT(holes, 0u);
}

TEST(ConnectedComponentsEditing, CancelledEditChangesNothing)
{
    Fixture f;
    const std::vector<int> before = labelsOf(f.a);
    ThreadProgress progress;
    f.a.setProgress(&progress);
    progress.cancel();
    f.a.fillHoles({f.hole});
    f.a.eraseComponents({f.cube});
    EXPECT_EQ(labelsOf(f.a), before);
    EXPECT_EQ(f.a.historySize(), 1);
    EXPECT_EQ(f.a.componentList().size(), 4);
}

}  // namespace

namespace {

TEST(ConnectedComponentsEditing, KeepLargestKeepsExactlyTheLargestSize)
{
    // Components of 3, 2 and 3 voxels in a row: only the 2 goes; a size
    // range of largest +- 1 would have kept it.
    auto input = vorl::DatasetPtr<Mask>(new Mask());
    const std::size_t dims[3] = {12, 1, 1};
    input->setDimensions(dims);
    const bool v[12] = {1, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 0};
    for (int i = 0; i < 12; ++i)
        input->blocks[0].voxels[i] = v[i];
    ConnectedComponentsTwoPass a;
    a.setInputDataset(input.get());
    a.analyze();
    EXPECT_EQ(a.keepLargestSelection(), (QList<int>{2}));
    a.eraseComponents(a.keepLargestSelection());
    EXPECT_EQ(a.keepLargestSelection(), QList<int>());
    const std::vector<bool> kept = result(a);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), true), 6);
}

TEST(ConnectedComponentsEditing, EditsSpanningManyPiecesUndoRedoAndKeepEachRegionsMask)
{
    // 2 M voxels: specks on every fifth voxel of every other row reach past
    // the first million, so the edit and its history cover several pieces.
    const auto speckAt = [](int x, int y, int z) { return x % 5 == 2 && y % 2 == 1 && z % 2 == 1; };
    const auto input = mask(128, speckAt);
    ConnectedComponentsTwoPass a;
    a.setNeighborhood(0);
    a.setInputDataset(input.get());
    a.analyze();
    const std::vector<int> labelled = labelsOf(a);
    QList<int> specks;
    for (int k = 0; k < a.componentCount(); ++k)
        if (!a.isOutside(k) && !a.isHole(k))
            specks.append(k);
    ASSERT_GT(specks.size(), 100000);
    const int last = specks.back();  // near the end of the volume
    a.eraseComponents(specks);
    const std::vector<int> erased = labelsOf(a);
    EXPECT_EQ(std::count(erased.begin(), erased.end(), last), 0);
    // The last speck's own mask: one voxel, taken back from the history.
    const Mask* own = a.componentMask(last);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(std::count(own->blocks[0].voxels.begin(), own->blocks[0].voxels.end(), true), 1);
    ASSERT_TRUE(a.undo());
    EXPECT_EQ(labelsOf(a), labelled);
    ASSERT_TRUE(a.redo());
    EXPECT_EQ(labelsOf(a), erased);
}

TEST(ConnectedComponentsEditing, SeparateMasksComeFromTheCurrentLabels)
{
    // A shell of value 1 on the faces of [1, 7]^3 around a slab A of value
    // 2 (x 4..5, y and z 2..6); the hollow between is two holes, the first
    // (x 2..3) filled into A, which meets it first along +x.
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    vorl::DatasetPtr<vorl::TImageDataset<std::uint8_t, 3>> input(new vorl::TImageDataset<std::uint8_t, 3>());
    const std::size_t dims[3] = {9, 9, 9};
    input->setDimensions(dims);
    for (int z = 0; z < 9; ++z)
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool cube = in(x, 1, 7) && in(y, 1, 7) && in(z, 1, 7);
                const bool inner = in(x, 2, 6) && in(y, 2, 6) && in(z, 2, 6);
                const bool slab = in(x, 4, 5) && in(y, 2, 6) && in(z, 2, 6);
                input->blocks[0].voxels[std::size_t(x + 9 * (y + 9 * z))] = slab ? 2 : (cube && !inner) ? 1 : 0;
            }
    ConnectedComponentsTwoPass a;
    a.setInputDataset(input.get());
    a.analyze();
    // Labels in storage order: outside, shell, the first hole, A, the hole at x = 6.
    ASSERT_EQ(a.componentCount(), 5);
    const int shell = 1, firstHole = 2, slabA = 3;
    ASSERT_TRUE(a.isHole(firstHole));
    EXPECT_EQ(a.surroundingLabel(firstHole), slabA);
    a.fillHoles({firstHole});
    const auto separate = a.currentMask(slabA);
    ASSERT_TRUE(separate);
    EXPECT_EQ(separate->dimensions()[0], 4u);
    EXPECT_EQ(separate->dimensions()[1], 5u);
    for (bool b : separate->blocks[0].voxels)
        EXPECT_TRUE(b);
    EXPECT_EQ(separate->worldEmbedding.getDatasetOrigin()[0], 2.0);
    // The labelling's own mask of A is still the slab alone.
    EXPECT_EQ(a.componentMask(slabA)->dimensions()[0], 2u);
    // The shell's mask is its own voxels; an erased region's is empty.
    const auto outer = a.currentMask(shell);
    EXPECT_EQ(outer->dimensions()[0], 7u);
    a.eraseComponents({slabA});
    const auto gone = a.currentMask(slabA);
    for (bool b : gone->blocks[0].voxels)
        EXPECT_FALSE(b);
    EXPECT_FALSE(a.currentMask(99));
}

}  // namespace

namespace {

class FixedColours : public ComponentPreview::Colours {
public:
    int currentIndex() const override { return 5; }
    ComponentPreview::Rgb annotation() const override { return {1, 0, 0}; }
    ComponentPreview::Rgb lighterAnnotation() const override { return {1, 0.5, 0.5}; }
    ComponentPreview::Rgb indexed(int i) const override { return {0, 0, i / 100.0}; }
};

TEST(ConnectedComponentsEditing, PreviewPointsPerRecord)
{
    // outside 0, cube 1 (208 voxels), hole 2 (8), speck 3 (1).
    Fixture f;
    const FixedColours colours;
    ComponentPreview::Points p;
    struct Case {
        double lower, upper;
        bool holes, separated;
        QList<int> selected;
        std::map<int, ComponentPreview::Rgb> shown;
        ComponentPreview::Rgb closing;
    };
    const Case cases[] = {
        {0, 1e9, false, false, {}, {{1, {1, 0, 0}}, {3, {1, 0, 0}}}, {1, 0, 0}},
        {2, 1e9, false, false, {1}, {{1, {1, 0.5, 0.5}}}, {1, 0, 0}},
        {0, 1e9, true, false, {}, {{2, {1, 0, 0}}}, {1, 0, 0}},
        {0, 1e9, false, true, {3}, {{1, {0, 0, 0.06}}, {3, {1, 0, 0}}}, {0, 0, 0.09}},
        {10, 5, false, false, {}, {}, {1, 0, 0}},  // lower above upper shows nothing
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(f.a.buildPreview(c.lower, c.upper, c.holes, c.separated, c.selected, colours, p, nullptr));
        EXPECT_EQ(p.shown, c.shown);
        ASSERT_EQ(p.colour.size(), 4u * 5u);
        ASSERT_EQ(p.opacity.size(), 2u * 5u);
        EXPECT_EQ(p.opacity[8], 4.0);
        EXPECT_EQ(p.opacity[9], 0.0);
        EXPECT_EQ((ComponentPreview::Rgb{p.colour[17], p.colour[18], p.colour[19]}), c.closing);
    }
    // Erased regions leave the preview.
    f.a.eraseComponents({3});
    ASSERT_TRUE(f.a.buildPreview(0, 1e9, false, false, {}, colours, p, nullptr));
    EXPECT_EQ(p.shown.count(3), 0u);
}

}  // namespace

TEST(ConnectedComponentsEditing, PackedRunsReadBackAsWritten)
{
    // Gaps of 0 and of a whole piece, lengths of 1 and of a piece, labels
    // that fall and rise by the whole int32 range, -1 included.
    using Run = LabelingSnapshot::Run;
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max() - 1;
    const std::vector<Run> written = {
        {0, 1, 5, -1},       {1, 3, 4, top},  {4, 1, top, 0},       {9, 200, -1, top},
        {209, 1, 0, -1},     {210, 1, top, 7}, {1000, 1 << 16, 3, 3}, {(1u << 20) - 1, 1, -1, top},
    };
    // Runs out of order too, as an edit over the regions' boxes writes them.
    std::vector<Run> all = written;
    all.push_back({1u << 19, 2, 9, 9});
    all.push_back({(std::size_t(5) << 32) + 3, 1, top, -1});
    all.push_back({0, 1, -1, 0});
    LabelingSnapshot::RunList piece;
    for (const Run& r : all)
        piece.append(r.start, r.length, r.before, r.after);
    std::vector<Run> read;
    piece.forEach([&](const Run& r) { read.push_back(r); });
    ASSERT_EQ(read.size(), all.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].start, all[i].start) << i;
        EXPECT_EQ(read[i].length, all[i].length) << i;
        EXPECT_EQ(read[i].before, all[i].before) << i;
        EXPECT_EQ(read[i].after, all[i].after) << i;
    }
    // Specks next to each other cost a few bytes each, not a 16-byte record.
    LabelingSnapshot::RunList specks;
    for (std::uint32_t k = 0; k < 1000; ++k)
        specks.append(3 * k, 1, std::int32_t(1000 + 2 * k), 0);
    EXPECT_LE(specks.bytes(), 5000u);
}

TEST(ConnectedComponentsEditing, SelectionOrderAndRepeatsDoNotChangeAnEdit)
{
    // The same components erased from an ascending list, and from a shuffled
    // one with repeats and ids without a record: same labels, same undo.
    std::mt19937 rng(11);
    std::bernoulli_distribution on(0.3);
    auto input = mask(20, [&](int, int, int) { return on(rng); });
    ConnectedComponentsTwoPass sorted, shuffled;
    for (ConnectedComponentsTwoPass* a : {&sorted, &shuffled}) {
        a->setInputDataset(input.get());
        a->analyze();
    }
    const std::vector<int> labelled = labelsOf(sorted);
    const QList<int> active = sorted.componentList();
    QList<int> small;
    for (int k = 0; k < sorted.componentCount(); ++k)
        if (!sorted.isOutside(k) && !sorted.isHole(k) && sorted.componentSize(k) < 4)
            small.append(k);
    ASSERT_GT(small.size(), 50);
    QList<int> mixed = small + small.mid(0, 10);
    mixed << -3 << sorted.componentCount() << sorted.componentCount() + 100;
    std::shuffle(mixed.begin(), mixed.end(), rng);
    sorted.eraseComponents(small);
    shuffled.eraseComponents(mixed);
    EXPECT_EQ(labelsOf(shuffled), labelsOf(sorted));
    EXPECT_EQ(shuffled.componentList(), sorted.componentList());
    EXPECT_EQ(shuffled.componentHistogram(), sorted.componentHistogram());
    ASSERT_TRUE(shuffled.undo());
    EXPECT_EQ(labelsOf(shuffled), labelled);
    EXPECT_EQ(shuffled.componentList(), active);
}

TEST(ConnectedComponentsEditing, ErasingAfterAFillReachesVoxelsPastTheRegionsBox)
{
    // A shell around a 6 x 2 x 2 hole, value 2 on its left half and 1 on
    // its right: the hole fills into the right half (met along +x from its
    // first voxel), whose own box does not reach the hole's left end. Erasing
    // that half afterwards must take the filled voxels with it. The volume
    // is long in x so that its boxes are small beside it.
    using Values = vorl::TImageDataset<std::uint8_t, 3>;
    vorl::DatasetPtr<Values> input(new Values());
    constexpr int W = 40;
    const std::size_t dims[3] = {W, 6, 6};
    input->setDimensions(dims);
    const auto in = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    std::size_t i = 0;
    for (int z = 0; z < 6; ++z)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < W; ++x, ++i) {
                const bool block = in(x, 1, 8) && in(y, 1, 4) && in(z, 1, 4);
                const bool hollow = in(x, 2, 7) && in(y, 2, 3) && in(z, 2, 3);
                input->blocks[0].voxels[i] = block && !hollow ? (x <= 4 ? 2 : 1) : 0;
            }
    ConnectedComponentsTwoPass a;
    a.setInputDataset(input.get());
    a.analyze();
    const std::vector<int> labelled = labelsOf(a);
    const auto at = [&](int x, int y, int z) { return labelled[std::size_t(x + W * (y + 6 * z))]; };
    const int right = at(8, 1, 1), hole = at(2, 2, 2);
    ASSERT_TRUE(a.isHole(hole));
    ASSERT_EQ(a.surroundingLabel(hole), right);
    a.fillHoles({hole});
    EXPECT_EQ(labelsOf(a)[std::size_t(2 + W * (2 + 6 * 2))], right);
    a.eraseComponents({right});
    const std::vector<int> erased = labelsOf(a);
    EXPECT_EQ(std::count(erased.begin(), erased.end(), right), 0);
    EXPECT_EQ(std::count(erased.begin(), erased.end(), hole), 0);
    const std::vector<bool> kept = result(a);
    EXPECT_FALSE(kept[std::size_t(2 + W * (2 + 6 * 2))]);  // the hole's left end
    EXPECT_TRUE(kept[std::size_t(1 + W * (1 + 6 * 1))]);   // the left half stays
    ASSERT_TRUE(a.undo());
    ASSERT_TRUE(a.undo());
    EXPECT_EQ(labelsOf(a), labelled);
}

TEST(ConnectedComponentsEditing, ErasingFewOrManyRegionsGivesTheMaskWithoutThem)
{
    // A few regions are rewritten inside their boxes, many by a scan of the
    // whole volume: either way exactly their voxels go, and undo brings
    // the labelling back.
    std::mt19937 rng(5);
    std::bernoulli_distribution on(0.35);
    auto input = mask(40, [&](int, int, int) { return on(rng); });
    ConnectedComponentsTwoPass probe;
    probe.setInputDataset(input.get());
    probe.analyze();
    QList<int> small;
    for (int k = 0; k < probe.componentCount(); ++k)
        if (!probe.isOutside(k) && !probe.isHole(k) && probe.componentSize(k) < 6)
            small.append(k);
    ASSERT_GT(small.size(), 1000);
    const QList<QList<int>> selections = {small.mid(0, 3), small.mid(small.size() / 2, 40), small};
    for (const QList<int>& selection : selections) {
        SCOPED_TRACE(selection.size());
        ConnectedComponentsTwoPass a;
        a.setInputDataset(input.get());
        a.analyze();
        const std::vector<int> labelled = labelsOf(a);
        const std::vector<bool> before = result(a);
        a.eraseComponents(selection);
        std::vector<bool> expected = before;
        for (std::size_t v = 0; v < labelled.size(); ++v)
            if (std::binary_search(selection.begin(), selection.end(), labelled[v]))
                expected[v] = false;
        EXPECT_EQ(result(a), expected);
        ASSERT_TRUE(a.undo());
        EXPECT_EQ(labelsOf(a), labelled);
    }
}
