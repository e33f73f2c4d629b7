/*
 * Checks the region growing class IRGA on synthetic volumes whose correct result can be worked out
 * by hand or compared with a second run. A test typically builds a volume, hands it to an IRGA,
 * sets a seed and value limits through thresholds(), and then grows pop by pop, wave by wave or to
 * the end with growAll(). The outcome is read back through waveAt(), waves() and snapshot(), where
 * wave 0 means a voxel was not reached and the seed lies in wave 1. Undo is tested by comparing
 * whole snapshots, so waves, costs, predecessors, counts and position must agree together. When a
 * test changes the parameters of a finished growth, it calls setStateByWave(0) before growing
 * again.
 */
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/RegionGrowing.h"

#include "RegionGrowingVolumes.h"

namespace {

using vorl::DatasetCoordinates;
using Waves = vorl::TImageDataset<std::uint16_t, 3>;

using rgvolumes::at;
using rgvolumes::Held;
using rgvolumes::makeVolume;

// The limits go into the entry for wave 0, which later waves inherit when they have no entry of
// their own. Under ValueDistance the lower limit carries the largest allowed difference, which is
// why several callers pass 0 as the upper one.
IRGAH::GrowingParameters thresholds(const DatasetCoordinates& seed, double lower, double upper,
                                    int criterion = IRGAH::Threshold)
{
    IRGAH::GrowingParameters p;
    p.criterion = criterion;
    p.seeds.push_back(seed);
    p.homogeneity[0] = {lower, upper};
    return p;
}

void growAll(IRGA& a)
{
    // The guard ends a growth that never finishes. It is larger than 65535, the last wave number,
    // so it does not cut short a growth that completes one wave per call.
    for (int guard = 0; !a.isFinished() && guard < 100000; ++guard)
        a.growWaves(1);
}

std::uint16_t waveAt(const IRGA& a, int x, int y, int z)
{
    // The coordinates must lie inside the volume and an input must be set, since neither is
    // checked here. x runs fastest: in a volume of 24 by 3 by 3, voxel (10, 1, 1) has index 10 +
    // 24 * (1 + 3 * 1) = 106.
    const Waves* w = a.getWaveDataset();
    return w->blocks[0].voxels[std::size_t(x + int(w->extent[0]) * (y + int(w->extent[1]) * z))];
}

std::vector<std::uint16_t> waves(const IRGA& a)
{
    // Returns a copy, so a result kept by a test stays as it was while the same IRGA goes on
    // growing or rolls back.
    const auto& v = a.getWaveDataset()->blocks[0].voxels;
    return std::vector<std::uint16_t>(v.begin(), v.end());
}

// Everything a rollback has to restore.
struct Snapshot {
    // Filled from the whole wave volume, so voxels that are labelled but not yet popped count in
    // the comparison too.
    std::vector<std::uint16_t> waves;
    std::vector<double> costs;
    std::vector<std::uint8_t> predecessors;  // neighbour directions
    std::vector<std::int64_t> perWave;
    // The number of pops done so far; a state with equal waves but a different position is a
    // different state.
    std::uint64_t position;
    bool operator==(const Snapshot& o) const
    {
        return waves == o.waves && rgvolumes::sameCosts(costs, o.costs) && predecessors == o.predecessors &&
               perWave == o.perWave && position == o.position;
    }
};

Snapshot snapshot(const IRGA& a)
{
    Snapshot s;
    // Inside this function the plain name waves is the helper above, while s.waves is the member
    // it fills.
    s.waves = waves(a);
    a.copyCostsAndPredecessors(s.costs, s.predecessors);
    s.perWave = a.getVoxelsPerWave();
    // Trailing zero counts only say how far the wave numbers once went.
    while (!s.perWave.empty() && s.perWave.back() == 0)
        s.perWave.pop_back();
    s.position = a.getPosition();
    return s;
}

}  // namespace

TEST(RegionGrowingTest, NewAlgorithmDefaultsAndParameters)
{
    IRGA a;
    const auto p = a.getParameters();
    EXPECT_EQ(p.criterion, IRGAH::Threshold);
    EXPECT_TRUE(p.seeds.empty());
    // Asserted rather than expected, because the at(0) calls below would throw if the default
    // entry were absent.
    ASSERT_EQ(p.homogeneity.size(), 1u);
    EXPECT_EQ(p.homogeneity.at(0).lower, 0.0);
    EXPECT_EQ(p.homogeneity.at(0).upper, 256.0);
    EXPECT_TRUE(a.isFinished());
    EXPECT_EQ(a.getHighestBarrierId(), 2);
    a.growWaves(1);  // no input: nothing happens
    EXPECT_EQ(a.getWaveDataset(), nullptr);

    IRGAH::GrowingParameters q;
    // Setting the entry for wave 3 replaces it and drops the later ones: keys 0, 3 and 5 become 0
    // and 3, with 3 now holding 7 to 8.
    q.homogeneity = {{0, {1, 2}}, {3, {3, 4}}, {5, {5, 6}}};
    q.setHomogeneity(3, {7, 8});
    ASSERT_EQ(q.homogeneity.size(), 2u);
    EXPECT_EQ(q.homogeneity.at(3).lower, 7.0);
    EXPECT_EQ(q.homogeneity.count(5), 0u);
}

TEST(RegionGrowingTest, GrowsByGeodesicWavesFromTheFirstSeed)
{
    // A constant volume makes every voxel acceptable, so costs depend on path length alone.
    Held in(makeVolume<std::int16_t>(9, 9, 9, [](int, int, int) { return std::int16_t(100); }));
    IRGA a(in.d);
    auto p = thresholds(at(0, 0, 0), 0, 200);
    p.seeds.push_back(at(8, 8, 8));  // further seeds never start a growth
    a.setParameters(p);
    EXPECT_FALSE(a.isFinished());
    a.growWaves(1);
    // Starts at a value the test does not expect, so a getCost() that returned true without
    // writing would be noticed.
    double c = -2;
    ASSERT_TRUE(a.getCost(at(0, 0, 0), c));
    EXPECT_EQ(c, 0.0);
    DatasetCoordinates pred;
    ASSERT_TRUE(a.getPredecessor(at(0, 0, 0), pred));
    // The seed is its own predecessor, which is how a walk along predecessors recognises its end.
    EXPECT_EQ(pred, at(0, 0, 0));
    EXPECT_EQ(waveAt(a, 0, 0, 0), 1);
    growAll(a);
    EXPECT_TRUE(a.isFinished());
    // Isotropic 1 mm voxels: a wave is 2*sqrt(3) mm wide.
    EXPECT_DOUBLE_EQ(a.getMaxStepLength(), std::sqrt(3.0));
    // With waves about 3.46 mm wide, cost 3 still falls in wave 1 while cost 4 at x = 4 falls in
    // wave 2.
    ASSERT_TRUE(a.getCost(at(3, 0, 0), c));
    EXPECT_EQ(c, 3.0);
    EXPECT_EQ(waveAt(a, 3, 0, 0), 1);
    EXPECT_EQ(waveAt(a, 4, 0, 0), 2);
    // This voxel is the second seed. Had it started a growth its cost would be 0, not the eight
    // diagonal steps from the first seed.
    ASSERT_TRUE(a.getCost(at(8, 8, 8), c));
    EXPECT_NEAR(c, 8 * std::sqrt(3.0), 1e-9);
    std::int64_t total = 0;
    for (std::int64_t n : a.getVoxelsPerWave())
        total += n;
    EXPECT_EQ(total, 9 * 9 * 9);
    // The counts are indexed by wave number and include wave 0, hence one more entry than the
    // highest wave.
    EXPECT_EQ(a.getVoxelsPerWave().size(), std::size_t(a.getMaxWave()) + 1);
    EXPECT_EQ(a.regionMembership(at(4, 4, 4)), (std::vector<int>{0, 1}));
    // A coordinate outside the volume is a valid question and yields region 0 alone.
    EXPECT_EQ(a.regionMembership(at(-1, 4, 4)), (std::vector<int>{0}));
}

// The whole-volume copy the growth comparisons read says what the per-voxel
// accessors say, voxel by voxel: before any pop, with a front queued and a
// barrier on it, after growth with unreachable voxels left, on a volume of
// uneven sides (a swapped axis or a border voxel read shows) with
// anisotropic voxels; and nothing without an input.
TEST(RegionGrowingTest, CopiedCostsAndPredecessorsAreThoseOfEveryVoxel)
{
    const int nx = 13, ny = 11, nz = 6;
    Held in(makeVolume<std::int16_t>(nx, ny, nz, [](int x, int y, int z) { return std::int16_t((x + 2 * y + 3 * z) % 7 ? 1 : 9); }));
    in.d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.6, 0.9, 1));
    IRGA a(in.d);
    a.setParameters(thresholds(at(6, 5, 2), 0, 5));
    // Both vectors start with leftover content of the wrong size, so the copy has to resize and
    // overwrite them rather than append.
    std::vector<double> costs{1, 2};
    std::vector<std::uint8_t> predecessors{3};
    // Compares the copy with the accessors for every voxel and returns how many voxels have a
    // predecessor, so callers can also check how far the growth has come.
    auto agrees = [&](const char* when) -> std::size_t {
        a.copyCostsAndPredecessors(costs, predecessors);
        // A size mismatch returns early, because the loops below index both vectors without
        // further checks.
        if (costs.size() != std::size_t(nx * ny * nz) || predecessors.size() != costs.size()) {
            ADD_FAILURE() << when << ": " << costs.size() << " costs, " << predecessors.size() << " predecessors";
            return 0;
        }
        std::size_t i = 0, reached = 0;
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x, ++i) {
                    double c = -2;
                    // getCost() succeeds for an unreached voxel too; it is getPredecessor()
                    // returning false that tells such a voxel apart.
                    EXPECT_TRUE(a.getCost(at(x, y, z), c));
                    EXPECT_EQ(costs[i], c) << when << " at " << x << ", " << y << ", " << z;
                    DatasetCoordinates p;
                    const std::uint8_t d = predecessors[i];
                    if (!a.getPredecessor(at(x, y, z), p)) {
                        EXPECT_EQ(d, IRGA::predNone) << when << " at " << x << ", " << y << ", " << z;
                        continue;
                    }
                    ++reached;
                    // The seed has no direction to point in, so it carries its own marker and must
                    // be handled before the value is used as an index.
                    if (d == IRGA::predSelf) {
                        EXPECT_EQ(p, at(x, y, z)) << when;
                        continue;
                    }
                    if (d >= a.getNeighbours().size()) {
                        ADD_FAILURE() << when << " at " << x << ", " << y << ", " << z << ": direction " << +d;
                        continue;
                    }
                    const auto& n = a.getNeighbours()[d];
                    // The stored direction leads from the voxel to its predecessor, so adding the
                    // offset gives the predecessor and not the successor.
                    EXPECT_EQ(p, at(x + n.dx, y + n.dy, z + n.dz)) << when << " at " << x << ", " << y << ", " << z;
                }
        return reached;
    };
    // Setting parameters alone reaches nothing, not even the seed.
    EXPECT_EQ(agrees("before growth"), 0u);
    a.growWaves(1);
    EXPECT_GT(agrees("a front queued"), 1u);
    a.growWaves(1);
    IRGAH::Barrier* barrier = nullptr;
    // Takes the first voxel of the highest wave, which is queued at this point. The index is split
    // with x fastest: i = 200 gives x = 200 % 13 = 5, y = 15 % 11 = 4 and z = 15 / 11 = 1.
    for (int i = 0; i < nx * ny * nz && !barrier; ++i)
        if (waveAt(a, i % nx, i / nx % ny, i / nx / ny) == a.getMaxWave())
            barrier = a.addBarrier(at(i % nx, i / nx % ny, i / nx / ny));
    ASSERT_NE(barrier, nullptr);
    a.growStep();
    agrees("with a barrier");
    growAll(a);
    EXPECT_LT(agrees("grown out"), costs.size());  // the 9s are never reached

    IRGA none;
    none.copyCostsAndPredecessors(costs, predecessors);
    EXPECT_TRUE(costs.empty());
    EXPECT_TRUE(predecessors.empty());
}

TEST(RegionGrowingTest, EachGrowWavesCompletesOneWave)
{
    // The pattern scatters rejected voxels of value 9 among accepted ones, so the front winds
    // around obstacles instead of spreading evenly.
    Held in(makeVolume<std::uint8_t>(12, 10, 8, [](int x, int y, int) { return std::uint8_t((x * 7 + y) % 5 ? 1 : 9); }));
    IRGA a(in.d);
    a.setParameters(thresholds(at(5, 5, 4), 0, 5));
    std::uint16_t wave = 0;
    while (!a.isFinished()) {
        // Before the first pop the current wave is 0, but the first call works on wave 1.
        const std::uint16_t started = a.getCurrentWave() == 0 ? 1 : a.getCurrentWave();
        a.growWaves(1);
        // Every voxel of the waves up to `started` is popped, none of a later
        // wave: going back to `started` changes nothing.
        const std::uint64_t before = a.getPosition();
        a.setStateByWave(started);
        EXPECT_EQ(a.getPosition(), before);
        // Counts the rounds as well, so a growth that never finishes fails here instead of
        // hanging.
        ASSERT_LT(++wave, 1000);
    }
    // Back to wave 0 and forward again gives the same region.
    const auto full = waves(a);
    a.setStateByWave(0);
    EXPECT_EQ(a.getPosition(), 0u);
    EXPECT_FALSE(a.isFinished());
    growAll(a);
    EXPECT_EQ(waves(a), full);
}

TEST(RegionGrowingTest, RollBackRestoresEveryPopExactly)
{
    // The fixed seed gives the same volumes on each run, so a reported round and step can be
    // reproduced.
    std::mt19937 rng(7);
    // The rounds vary the sides, the lower limit and the criterion; for example round 5 uses 7 by
    // 5 by 4 voxels, ValueDistance with a limit of 1, and barriers.
    for (int round = 0; round < 6; ++round) {
        const int nx = 5 + round % 3, ny = 4 + round % 2, nz = 3 + round % 4;
        std::vector<std::int16_t> values(std::size_t(nx * ny * nz));
        for (auto& v : values)
            v = std::int16_t(rng() % 4);
        Held in(makeVolume<std::int16_t>(nx, ny, nz, [&](int x, int y, int z) { return values[std::size_t(x + nx * (y + ny * z))]; }));
        vorl::WorldCoordinates spacing(0.7, 1.3, 2.1, 1.0);
        in.d->worldEmbedding.setVoxelSpacing(spacing);
        IRGA a(in.d);
        a.setParameters(thresholds(at(nx / 2, ny / 2, nz / 2), round % 2 ? 1 : 0, 2,
                                   round % 3 == 2 ? IRGAH::ValueDistance : IRGAH::Threshold));
        a.growWaves(1);
        if (round >= 3) {
            // Marked voxels on the front: later pops block and unreach them.
            a.growWaves(1);
            for (int x = 0; x < nx; ++x)
                if (waveAt(a, x, ny / 2, nz / 2) == a.getCurrentWave())
                    a.addBarrier(at(x, ny / 2, nz / 2));
        }
        // Holds the state before the first recorded pop and then one state after each successful
        // pop, so neighbouring entries are exactly one pop apart.
        std::vector<Snapshot> states{snapshot(a)};
        while (a.growStep())
            states.push_back(snapshot(a));
        states.pop_back();  // the failed pop changed nothing
        states.push_back(snapshot(a));
        // Starts at the second to last state, because the last one is the current state. With five
        // states, i runs through 3, 2, 1 and 0, with one pop undone before each comparison.
        for (std::size_t i = states.size() - 1; i-- > 0;) {
            a.rollBack(1);
            Snapshot now = snapshot(a);
            ASSERT_TRUE(now == states[i]) << "round " << round << " step " << i;
        }
    }
}

// Going back to any wave and growing again ends exactly where a fresh growth
// ends, on volumes full of equal path costs (uniform, porous) and on noisy
// ones, under both criteria and with anisotropic voxels.
TEST(RegionGrowingTest, UndoToAWaveAndRegrowEqualsAFreshGrowth)
{
    struct Case {
        const char* name;
        int n;
        // A std::function lets lambdas of different types, with and without captures, share one
        // array.
        std::function<std::int16_t(int, int, int)> value;
        int criterion;
        double lower, upper;
        vorl::WorldCoordinates spacing;
    };
    std::mt19937 rng(31);
    // Shared by the noise and distance cases, whose side must therefore stay 16 to match the index
    // computed in their lambdas.
    std::vector<std::int16_t> noise(16 * 16 * 16);
    for (auto& v : noise)
        v = std::int16_t(rng() % 6);
    const Case cases[] = {
        {"uniform", 17, [](int, int, int) { return std::int16_t(5); }, IRGAH::Threshold, 0, 10, {1, 1, 1, 1}},
        {"porous", 18,
         [](int x, int y, int z) { return std::int16_t((x * 7 + y * 13 + z * 3) % 16 ? 100 + (x + y + z) % 20 : 0); },
         IRGAH::Threshold, 90, 130, {1, 1, 1, 1}},
        {"noise", 16, [&](int x, int y, int z) { return noise[std::size_t(x + 16 * (y + 16 * z))]; },
         IRGAH::Threshold, 1, 4, {0.7, 1.3, 2.1, 1}},
        {"distance", 16, [&](int x, int y, int z) { return noise[std::size_t(x + 16 * (y + 16 * z))]; },
         IRGAH::ValueDistance, 2, 0, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        Held in(makeVolume<std::int16_t>(c.n, c.n, c.n, c.value));
        in.d->worldEmbedding.setVoxelSpacing(c.spacing);
        const auto p = thresholds(at(c.n / 2, c.n / 2, c.n / 2), c.lower, c.upper, c.criterion);
        IRGA fresh(in.d);
        fresh.setParameters(p);
        growAll(fresh);
        const Snapshot full = snapshot(fresh);
        // Guarantees that the waves tried below lie inside the growth: with a highest wave of 4
        // they are 2, 1, 3, 0 and 2.
        ASSERT_GT(fresh.getMaxWave(), 3) << c.name;

        IRGA a(in.d);
        a.setParameters(p);
        growAll(a);
        // The order mixes near and far jumps, so each undo starts from a growth already regrown
        // after a different one.
        for (int back : {fresh.getMaxWave() / 2, 1, fresh.getMaxWave() - 1, 0, 2}) {
            a.setStateByWave(std::uint16_t(back));
            // Strictly less, since an undo that removed no pop would make the comparison after
            // regrowing meaningless.
            EXPECT_LT(a.getPosition(), full.position) << c.name << " back to " << back;
            growAll(a);
            ASSERT_TRUE(snapshot(a) == full) << c.name << " back to " << back;
        }
        // Partly regrown, then back again: the waves popped so far are
        // tracked across both.
        a.setStateByWave(1);
        a.growWaves(2);
        a.setStateByWave(2);
        growAll(a);
        ASSERT_TRUE(snapshot(a) == full) << c.name;
    }
}

// Going back to wave w keeps the leading pops whose waves are at most w and
// nothing after the first pop of a later wave, also after earlier undos.
TEST(RegionGrowingTest, SetStateByWaveKeepsTheLeadingPopsUpToTheWave)
{
    const int nx = 12, ny = 9, nz = 7;
    std::mt19937 rng(5);
    std::vector<std::uint8_t> values(std::size_t(nx * ny * nz));
    for (auto& v : values)
        v = std::uint8_t(rng() % 4);
    Held in(makeVolume<std::uint8_t>(nx, ny, nz, [&](int x, int y, int z) { return values[std::size_t(x + nx * (y + ny * z))]; }));
    in.d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.6, 1.0, 1.7, 1.0));
    IRGA a(in.d);
    a.setParameters(thresholds(at(6, 4, 3), 0, 2, IRGAH::ValueDistance));
    for (int round = 0; round < 3; ++round) {
        // The wave of every pop, from the start.
        a.setStateByWave(0);
        // Grows a little and undoes it before recording, so the recorded sequence also has to
        // survive an earlier undo.
        a.growWaves(1);
        a.setStateByWave(0);
        std::vector<std::uint16_t> popped;
        // The current wave is read right after each pop, so entry i belongs to pop i and the index
        // can be compared with the position.
        while (a.growStep())
            popped.push_back(a.getCurrentWave());
        ASSERT_GT(popped.size(), 20u);
        std::uint16_t top = 0;
        for (std::uint16_t w : popped)
            top = std::max(top, w);
        // Round 0 visits each wave going down, round 1 every second and round 2 every third, so
        // undos of different depth are covered.
        for (int w = top; w >= 1; w -= 1 + round) {
            std::uint64_t keep = 0;
            // Counts only the unbroken run at the start. For recorded waves 1, 1, 2, 1 and w = 1
            // it would stop at 2, although the fourth pop is in wave 1 again.
            while (keep < popped.size() && popped[keep] <= w)
                ++keep;
            const std::uint64_t before = a.getPosition();
            a.setStateByWave(std::uint16_t(w));
            // Going back never moves the position forward, hence the smaller of the two.
            EXPECT_EQ(a.getPosition(), std::min(before, keep)) << "round " << round << " wave " << w;
        }
    }
}

// Voxel values that a 32-bit integer reading would confuse: inside and
// outside differ only in bits or fractions such a reading loses.
template <typename T>
struct Values;
template <> struct Values<bool> { static constexpr bool in = true, out = false; static constexpr double lo = 0.5, hi = 1.5; };
// Read as unsigned, -100 would be 156 and fall outside the limits.
template <> struct Values<std::int8_t> { static constexpr std::int8_t in = -100, out = 7; static constexpr double lo = -120, hi = -90; };
template <> struct Values<std::uint8_t> { static constexpr std::uint8_t in = 200, out = 7; static constexpr double lo = 150, hi = 255; };
// The lower limit equals the inside value, so this also requires that the limit itself is
// accepted; the unsigned 16-bit type below does the same for the upper limit.
template <> struct Values<std::int16_t> { static constexpr std::int16_t in = -3000, out = 7; static constexpr double lo = -3000, hi = -2999.5; };
template <> struct Values<std::uint16_t> { static constexpr std::uint16_t in = 60000, out = 7; static constexpr double lo = 59999.5, hi = 60000; };
template <> struct Values<std::int32_t> { static constexpr std::int32_t in = -2000000000, out = 7; static constexpr double lo = -2.1e9, hi = -1.9e9; };
// Read as a signed 32-bit value this would be -1294967296, far below the lower limit.
template <> struct Values<std::uint32_t> { static constexpr std::uint32_t in = 3000000000u, out = 7; static constexpr double lo = 2.9e9, hi = 3.1e9; };
template <> struct Values<long long> { static constexpr long long in = (1LL << 40) + 7, out = 7; static constexpr double lo = 1e12, hi = 2e12; };
template <> struct Values<unsigned long long> { static constexpr unsigned long long in = (1ULL << 63) + 7, out = 7; static constexpr double lo = 9e18, hi = 1.8e19; };
// Both values truncate to 0, so only a reading that keeps the fraction separates them; the same
// holds for the double values below.
template <> struct Values<float> { static constexpr float in = 0.25f, out = 0.75f; static constexpr double lo = 0.2, hi = 0.3; };
template <> struct Values<double> { static constexpr double in = -0.5, out = 0.4; static constexpr double lo = -0.6, hi = -0.4; };

// An L-shaped region inside values that must not be entered.
bool insideTheL(int x, int y, int z)
{
    // Ten voxels in the layer z = 1: six along x at y = 1 and five along y at x = 5, sharing the
    // corner (5, 1, 1).
    return (y == 1 && z == 1 && x <= 5) || (x == 5 && z == 1 && y <= 4);
}

// The typed test's checks on the volume made for its type (taken over).
void expectReadsEveryVoxelInItsOwnType(vorl::ImageDataset* d, double lo, double hi)
{
    // These sides must match the ones the typed test gives its volume, since the loops below rely
    // on them.
    const int nx = 7, ny = 6, nz = 3;
    Held in(d);
    for (int criterion : {IRGAH::Threshold, IRGAH::ValueDistance}) {
        IRGA a(in.d);
        if (criterion == IRGAH::Threshold)
            a.setParameters(thresholds(at(0, 1, 1), lo, hi));
        else
            a.setParameters(thresholds(at(0, 1, 1), 0.0, 0.0, IRGAH::ValueDistance));
        // Under ValueDistance the limit is 0, so only voxels equal to their neighbour join, and
        // the L must come out the same as with the value limits.
        growAll(a);
        for (int z = 0; z < nz; ++z)
            for (int y = 0; y < ny; ++y)
                for (int x = 0; x < nx; ++x)
                    EXPECT_EQ(waveAt(a, x, y, z) != 0, insideTheL(x, y, z))
                        << "criterion " << criterion << " at " << x << "," << y << "," << z;
    }
}

template <typename T>
class RegionGrowingTypedTest : public ::testing::Test {};
using VoxelTypes = ::testing::Types<bool, std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                                    std::uint32_t, long long, unsigned long long, float, double>;
TYPED_TEST_SUITE(RegionGrowingTypedTest, VoxelTypes);

TYPED_TEST(RegionGrowingTypedTest, ReadsEveryVoxelInItsOwnType)
{
    using T = TypeParam;
    using V = Values<T>;
    const int nx = 7, ny = 6, nz = 3;
    // Allocated here and handed on, because the checking function wraps the volume in a Held of
    // its own.
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t e[3] = {nx, ny, nz};
    d->setDimensions(e);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                d->blocks[0].voxels[std::size_t(x + nx * (y + ny * z))] = insideTheL(x, y, z) ? V::in : V::out;
    expectReadsEveryVoxelInItsOwnType(d, V::lo, V::hi);
}

TEST(RegionGrowingTest, ValueDistanceComparesTrueDifferences)
{
    // Neighbouring values 2^32 apart read the same in their low 32 bits;
    // float steps of 0.4 vanish when truncated.
    Held big(makeVolume<long long>(6, 1, 1, [](int x, int, int) { return x < 3 ? 5LL : 5LL + (1LL << 32); }));
    IRGA a(big.d);
    a.setParameters(thresholds(at(0, 0, 0), 10.0, 0.0, IRGAH::ValueDistance));
    growAll(a);
    // The first three voxels are equal, so the growth runs up to x = 2. The step to x = 3 differs
    // by 4294967296, far more than the allowed 10.
    EXPECT_NE(waveAt(a, 2, 0, 0), 0);
    EXPECT_EQ(waveAt(a, 3, 0, 0), 0);

    Held ramp(makeVolume<float>(6, 1, 1, [](int x, int, int) { return 0.4f * float(x); }));
    IRGA b(ramp.d);
    b.setParameters(thresholds(at(0, 0, 0), 0.3, 0.0, IRGAH::ValueDistance));
    growAll(b);
    EXPECT_EQ(waveAt(b, 1, 0, 0), 0);
    // Raising the limit from 0.3 to 0.5 lets steps of 0.4 pass. The finished growth is taken back
    // to the start so that the new limit applies from the seed on.
    b.setParameters(thresholds(at(0, 0, 0), 0.5, 0.0, IRGAH::ValueDistance));
    b.setStateByWave(0);
    growAll(b);
    // The last voxel holds 2.0 and the seed 0, yet it is reached with a limit of 0.5: the
    // difference is taken between neighbouring voxels, not against the seed.
    EXPECT_NE(waveAt(b, 5, 0, 0), 0);

    // NaN voxels and negative distances accept nothing.
    Held nan(makeVolume<double>(3, 1, 1, [](int x, int, int) { return x == 1 ? std::nan("") : 1.0; }));
    IRGA c(nan.d);
    // Even a limit of 100 does not admit the middle voxel, because a comparison with NaN is false.
    c.setParameters(thresholds(at(0, 0, 0), 100.0, 0.0, IRGAH::ValueDistance));
    growAll(c);
    EXPECT_EQ(waveAt(c, 1, 0, 0), 0);
    c.setParameters(thresholds(at(0, 0, 0), -1.0, 1e300));
    c.setStateByWave(0);
    growAll(c);
    EXPECT_EQ(waveAt(c, 1, 0, 0), 0);
    EXPECT_EQ(waveAt(c, 0, 0, 0), 1);
}

TEST(RegionGrowingTest, SeedsOnTheBorderInCornersAndOutside)
{
    struct Case {
        int nx, ny, nz;
        DatasetCoordinates seed;
        bool grows;
    };
    // Covers corners, an edge, volumes one voxel thick, and seeds one step or far outside on
    // different axes.
    const Case cases[] = {
        {4, 3, 2, {0, 0, 0, 0, 0}, true},   {4, 3, 2, {3, 2, 1, 0, 0}, true},  {4, 3, 2, {3, 0, 1, 0, 0}, true},
        {4, 3, 2, {0, 2, 0, 0, 0}, true},   {4, 3, 2, {2, 1, 1, 0, 0}, true},  {1, 1, 1, {0, 0, 0, 0, 0}, true},
        {1, 5, 1, {0, 4, 0, 0, 0}, true},   {4, 3, 2, {-1, 0, 0, 0, 0}, false}, {4, 3, 2, {4, 0, 0, 0, 0}, false},
        {4, 3, 2, {0, 3, 0, 0, 0}, false},  {4, 3, 2, {0, 0, 2, 0, 0}, false}, {4, 3, 2, {0, 0, -7, 0, 0}, false},
        {4, 3, 2, {1 << 30, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        Held in(makeVolume<std::int16_t>(c.nx, c.ny, c.nz, [](int, int, int) { return std::int16_t(1); }));
        IRGA a(in.d);
        a.setParameters(thresholds(c.seed, 0, 2));
        // A seed outside leaves nothing to grow, so the growth counts as finished before it
        // begins.
        EXPECT_EQ(a.isFinished(), !c.grows);
        growAll(a);
        std::int64_t total = 0;
        for (std::int64_t n : a.getVoxelsPerWave())
            total += n;
        // The limits accept every voxel, so an inside seed must fill the volume, 24 voxels for
        // sides of 4, 3 and 2.
        EXPECT_EQ(total, c.grows ? c.nx * c.ny * c.nz : 0) << c.seed[0] << "," << c.seed[1] << "," << c.seed[2];
        EXPECT_EQ(a.addBarrier(c.seed) != nullptr, c.grows);
        EXPECT_EQ(a.findBarrier(c.seed) != nullptr, c.grows);
        std::int64_t out[3] = {-1, -1, -1};
        // The output is not examined; the call only has to return for each seed, including those
        // outside.
        a.traceComponentEntry(c.seed[0], c.seed[1], c.seed[2], a.getWaveDataset(), out);
    }
}

TEST(RegionGrowingTest, PerWaveHomogeneity)
{
    // A row of value 5: wave 1 accepts it, the (0, 0) entry of wave 2 only
    // accepts 0.
    Held in(makeVolume<std::int16_t>(20, 1, 1, [](int, int, int) { return std::int16_t(5); }));
    IRGA a(in.d);
    IRGAH::GrowingParameters p = thresholds(at(0, 0, 0), 0, 10);
    p.homogeneity[1] = {0, 10};
    // The wave of the popped voxel chooses the limits. x = 4 is accepted from wave 1 and labelled
    // 2, but when it is popped the limits are 0 to 0, so x = 5 with value 5 is refused.
    p.homogeneity[2] = {0, 0};
    // Would accept the row again, but no voxel ever gets into wave 3.
    p.homogeneity[3] = {0, 10};
    a.setParameters(p);
    growAll(a);
    EXPECT_EQ(a.getMaxWave(), 2);
    EXPECT_EQ(waveAt(a, 3, 0, 0), 1);
    EXPECT_EQ(waveAt(a, 4, 0, 0), 2);
    EXPECT_EQ(waveAt(a, 5, 0, 0), 0);
    // Only the default entry: every new wave copies the one before.
    IRGA b(in.d);
    b.setParameters(thresholds(at(0, 0, 0), 0, 10));
    growAll(b);
    EXPECT_NE(waveAt(b, 19, 0, 0), 0);
    // Inherited entries are stored as the waves appear, so getParameters() returns one for each
    // wave from 0 to the highest and not just the one that was set.
    EXPECT_EQ(b.getParameters().homogeneity.size(), std::size_t(b.getMaxWave()) + 1);
}

TEST(RegionGrowingTest, BarriersBlockAndRemovingThemRestoresTheGrowth)
{
    // A tube along x; the seed at its start.
    Held in(makeVolume<std::uint8_t>(24, 3, 3, [](int, int, int) { return std::uint8_t(1); }));
    IRGA a(in.d);
    a.setParameters(thresholds(at(0, 1, 1), 0, 2));
    growAll(a);
    // Kept from the growth without barriers, to compare with the result after the barrier has been
    // removed.
    const auto free = waves(a);
    const std::uint16_t wave = waveAt(a, 10, 1, 1);
    IRGAH::Barrier* b = a.addBarrier(at(10, 1, 1));
    ASSERT_NE(b, nullptr);
    // Ids start at 3, because a new IRGA already reports 2 as its highest.
    EXPECT_EQ(b->id, 3);
    EXPECT_EQ(b->wave, wave);
    // The marked voxel had been popped, so the barrier records a step from 1 on; a voxel still
    // queued gives 0 instead.
    EXPECT_GE(b->firstStep, 1u);
    EXPECT_EQ(a.findBarrier(at(10, 1, 1)), b);
    EXPECT_EQ(a.getHighestBarrierId(), 3);
    EXPECT_EQ(a.getBarrierDataset()->blocks[0].voxels[std::size_t(10 + 24 * (1 + 3 * 1))], 3);
    // The growth had finished; the barrier still asks for a regrowth.
    EXPECT_FALSE(a.isFinished());
    growAll(a);
    EXPECT_NE(waveAt(a, 0, 1, 1), 0);
    // One mark on the centre line stops the whole 3 by 3 cross-section. If only that voxel were
    // closed, the growth would pass beside it and reach x = 23.
    EXPECT_EQ(waveAt(a, 23, 1, 1), 0);  // nothing behind the barrier
    for (int x = 0; x < 24; ++x)
        if (waveAt(a, x, 1, 1) > wave)
            ADD_FAILURE() << "grew past the barrier at x = " << x;

    a.removeBarrier(b);
    EXPECT_EQ(a.findBarrier(at(10, 1, 1)), nullptr);
    EXPECT_FALSE(a.isFinished());
    growAll(a);
    EXPECT_EQ(waves(a), free);
    // Ids are not reused until clear().
    EXPECT_EQ(a.addBarrier(at(10, 1, 1))->id, 4);
}

TEST(RegionGrowingTest, BarrierOnQueuedVoxelsRollsNothingBack)
{
    Held in(makeVolume<std::uint8_t>(30, 1, 1, [](int, int, int) { return std::uint8_t(1); }));
    IRGA a(in.d);
    a.setParameters(thresholds(at(0, 0, 0), 0, 2));
    a.growWaves(1);
    a.growWaves(1);
    // The front: reached, labelled, not yet popped.
    int front = 0;
    // Ends inside the row because two waves cover far fewer than 30 voxels: costs 0 to 6 belong to
    // waves 1 and 2, and the front is x = 7.
    while (waveAt(a, front + 1, 0, 0) != 0)
        ++front;
    const std::uint64_t position = a.getPosition();
    IRGAH::Barrier* b = a.addBarrier(at(front, 0, 0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->firstStep, 0u);
    // No completed pop depends on a voxel that is only queued, so the valid part of the growth
    // stays as long as it was.
    EXPECT_EQ(a.getValidPosition(), position);
    growAll(a);
    // The marked voxel keeps its label; it is the growth beyond it that stops.
    EXPECT_NE(waveAt(a, front, 0, 0), 0);
    EXPECT_EQ(waveAt(a, front + 2, 0, 0), 0);
}

TEST(RegionGrowingTest, BarrierMarksNeverWrap)
{
    Held in(makeVolume<std::uint8_t>(8, 1, 1, [](int, int, int) { return std::uint8_t(1); }));
    IRGA a(in.d);
    a.setParameters(thresholds(at(0, 0, 0), 0, 2));
    growAll(a);
    std::vector<IRGAH::Barrier*> placed;
    // Every call on the same voxel creates a separate barrier with its own id, from 3 up to 302.
    for (int i = 0; i < 300; ++i)
        placed.push_back(a.addBarrier(at(7, 0, 0)));
    EXPECT_EQ(a.getHighestBarrierId(), 302);
    // A reference, not a copy, so the checks below see the marks change as barriers are added and
    // removed.
    const auto& marks = a.getBarrierDataset()->blocks[0].voxels;
    // The 254th barrier (id 256) and every later one still marks and blocks.
    for (std::size_t i = 253; i < placed.size(); ++i) {
        ASSERT_NE(placed[i], nullptr);
        // Barrier i has id i + 3, so index 253 is id 256, which in eight bits would become 0 and
        // read as unmarked.
        EXPECT_EQ(placed[i]->id, 3 + i);
    }
    EXPECT_GE(marks[7], 3);
    // Removing all but the last keeps the voxel marked by the last.
    for (std::size_t i = 0; i + 1 < placed.size(); ++i)
        a.removeBarrier(placed[i]);
    EXPECT_GE(marks[7], 3);
    growAll(a);
    a.removeBarrier(placed.back());
    // The mark is cleared only with the last barrier on the voxel.
    EXPECT_EQ(marks[7], 0);
}

TEST(RegionGrowingTest, WaveNumbersStopAtTheLastOne)
{
    // Steps along x cost about half a wave: the row outlasts 65535 waves.
    const int n = 140000;
    Held in(makeVolume<std::uint8_t>(n, 1, 1, [](int, int, int) { return std::uint8_t(0); }));
    // The thin y and z sides keep the longest step close to 1, so a wave is about 2 wide and holds
    // two voxels. The 139999 steps would need about 70000 waves.
    in.d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(1.0, 1e-3, 1e-3, 1.0));
    IRGA a(in.d);
    a.setParameters(thresholds(at(0, 0, 0), 0, 0));
    a.growWaves(65535);
    // Finished although acceptable voxels remain, because no further wave number exists.
    EXPECT_TRUE(a.isFinished());
    EXPECT_EQ(a.getMaxWave(), 65535);
    const auto w = waves(a);
    int last = 0;
    while (last + 1 < n && w[std::size_t(last) + 1] != 0)
        ++last;
    EXPECT_EQ(w[std::size_t(last)], 65535);
    // An assertion, so the first wrong voxel ends the test instead of printing up to 140000
    // failures.
    for (int x = 1; x <= last; ++x)
        ASSERT_GE(w[std::size_t(x)], w[std::size_t(x) - 1]) << x;
    for (int x = last + 1; x < n; ++x)
        ASSERT_EQ(w[std::size_t(x)], 0) << x;
    a.setStateByWave(65534);
    // Everything up to last had been popped, so going back by one wave must remove at least one
    // pop.
    EXPECT_LT(a.getPosition(), std::uint64_t(last) + 1);
}

TEST(RegionGrowingTest, UnusualInputs)
{
    // Bool input: the set voxels connected to the seed.
    auto* mask = new vorl::TImageDataset<bool, 3>();
    const std::size_t e[3] = {40, 2, 1};
    mask->setDimensions(e);
    // Only the row y = 0 is set, with a gap at x = 20. The row y = 1 offers no way around the gap,
    // not even diagonally.
    for (int x = 0; x < 40; ++x)
        mask->blocks[0].voxels[std::size_t(x)] = x != 20;
    Held m(mask);
    IRGA a(m.d);
    a.setParameters(thresholds(at(0, 0, 0), 0.5, 1.5));
    growAll(a);
    EXPECT_NE(waveAt(a, 19, 0, 0), 0);
    EXPECT_EQ(waveAt(a, 21, 0, 0), 0);
    EXPECT_EQ(waveAt(a, 5, 1, 0), 0);
    // Degenerate spacings do not make costs or waves undefined.
    for (double s : {0.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        Held in(makeVolume<std::int16_t>(5, 5, 5, [](int, int, int) { return std::int16_t(0); }));
        in.d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(s, s, s, 1.0));
        IRGA b(in.d);
        b.setParameters(thresholds(at(2, 2, 2), 0, 0));
        growAll(b);
        // The corner is two diagonal steps from the seed and must be reached even when the step
        // length is zero, NaN or overflows, as the square of 1e300 does.
        EXPECT_NE(waveAt(b, 0, 0, 0), 0) << s;
    }
    // clear() forgets the input's arrays: growing needs a new input.
    a.clear();
    EXPECT_TRUE(a.isFinished());
    a.growWaves(1);
    EXPECT_EQ(a.getWaveDataset(), nullptr);
    // The volume still belongs to m, so the same input can be set again after clear().
    a.setInputDataset(m.d);
    a.setParameters(thresholds(at(0, 0, 0), 0.5, 1.5));
    growAll(a);
    EXPECT_NE(waveAt(a, 0, 0, 0), 0);
}

TEST(RegionGrowingTest, TraceComponentEntryFollowsPredecessors)
{
    Held in(makeVolume<std::uint8_t>(12, 1, 1, [](int, int, int) { return std::uint8_t(1); }));
    IRGA a(in.d);
    a.setParameters(thresholds(at(0, 0, 0), 0, 2));
    growAll(a);
    // Labels: 1 up to x = 5, 2 beyond.
    Held labels(makeVolume<std::uint16_t>(12, 1, 1, [](int x, int, int) { return std::uint16_t(x <= 5 ? 1 : 2); }));
    // The labels use the same voxel type and dimension as a wave volume, which makes the cast
    // valid and lets the test edit a label below.
    auto* l = static_cast<Waves*>(labels.d);
    std::int64_t out[3] = {-1, -1, -1};
    a.traceComponentEntry(10, 0, 0, l, out);
    // The walk goes from x = 10 down through 9, 8 and 7 and stops at 6, the last voxel with label
    // 2 before label 1 begins.
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[1], 0);
    // The seed's component ends at the seed instead of looping on it.
    a.traceComponentEntry(3, 0, 0, l, out);
    EXPECT_EQ(out[0], 0);
    // Label 0 and voxels outside leave the output alone.
    l->blocks[0].voxels[4] = 0;
    // Reset so that a write by either of the next two calls would show; x = 12 is the first
    // coordinate past the end of the row.
    out[0] = -1;
    a.traceComponentEntry(4, 0, 0, l, out);
    a.traceComponentEntry(12, 0, 0, l, out);
    EXPECT_EQ(out[0], -1);
}
