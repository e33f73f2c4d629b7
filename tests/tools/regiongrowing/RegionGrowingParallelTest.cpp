// The parallel growth against the one-by-one growth: after every call the
// whole visible state is the same (costs, predecessors, labels, counts,
// positions, test map), and so is every later undo, pop by pop, for any
// number of threads and slabs.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/RegionGrowing.h"

#include "RegionGrowingVolumes.h"

// A named namespace: the test sources are compiled together.
namespace rgparallel {

using vorl::DatasetCoordinates;

using rgvolumes::at;
using rgvolumes::Held;
using rgvolumes::makeVolume;

// Everything a caller can see of the algorithm.
struct State {
    std::size_t nx = 0, ny = 0;  // the volume's width and depth, for messages
    std::vector<std::uint16_t> waves;
    std::vector<double> costs;
    std::vector<std::uint8_t> predecessors;  // neighbour directions
    std::vector<std::int64_t> perWave;
    std::uint64_t position = 0, validPosition = 0;
    std::uint16_t maxWave = 0, currentWave = 0;
    bool finished = false;
    std::vector<double> tests;  // the test map: wave, lower, upper, ...
    bool operator==(const State& o) const
    {
        return waves == o.waves && rgvolumes::sameCosts(costs, o.costs) && predecessors == o.predecessors &&
               perWave == o.perWave && position == o.position && validPosition == o.validPosition &&
               maxWave == o.maxWave && currentWave == o.currentWave && finished == o.finished && tests == o.tests;
    }
};

std::string differences(const State& a, const State& b)
{
    std::string s;
    auto add = [&](bool same, const char* what, const std::string& where = std::string()) {
        if (!same)
            s += std::string(what) + (where.empty() ? " " : " (" + where + ") ");
    };
    const bool sameWaves = a.waves == b.waves, sameCosts = rgvolumes::sameCosts(a.costs, b.costs),
               samePredecessors = a.predecessors == b.predecessors;
    add(sameWaves, "waves", sameWaves ? "" : rgvolumes::firstDifference(a.waves, b.waves, a.nx, a.ny));
    add(sameCosts, "costs", sameCosts ? "" : rgvolumes::firstDifference(a.costs, b.costs, a.nx, a.ny));
    add(samePredecessors, "predecessors",
        samePredecessors ? "" : rgvolumes::firstDifference(a.predecessors, b.predecessors, a.nx, a.ny));
    add(a.perWave == b.perWave, "perWave");
    add(a.position == b.position, "position");
    add(a.validPosition == b.validPosition, "validPosition");
    add(a.maxWave == b.maxWave, "maxWave");
    add(a.currentWave == b.currentWave, "currentWave");
    add(a.finished == b.finished, "finished");
    add(a.tests == b.tests, "tests");
    return s;
}

// Refills `s` in place: comparisons made call after call reuse its storage.
void readState(const IRGA& a, State& s)
{
    const auto* w = a.getWaveDataset();
    s.nx = w->extent[0];
    s.ny = w->extent[1];
    s.waves.assign(w->blocks[0].voxels.begin(), w->blocks[0].voxels.end());
    a.copyCostsAndPredecessors(s.costs, s.predecessors);
    s.perWave = a.getVoxelsPerWave();
    s.position = a.getPosition();
    s.validPosition = a.getValidPosition();
    s.maxWave = a.getMaxWave();
    s.currentWave = a.getCurrentWave();
    s.finished = a.isFinished();
    s.tests.clear();
    for (const auto& e : a.getParameters().homogeneity) {
        s.tests.push_back(e.first);
        s.tests.push_back(e.second.lower);
        s.tests.push_back(e.second.upper);
    }
}

State stateOf(const IRGA& a)
{
    State s;
    readState(a, s);
    return s;
}

struct Volume {
    const char* name;
    std::function<vorl::ImageDataset*()> make;
    vorl::WorldCoordinates spacing;
    DatasetCoordinates seed;
    int criterion;
    double lower, upper;
};

std::vector<Volume> volumes()
{
    auto noise = [](unsigned seed, int n, int top) {
        std::mt19937 rng(seed);
        std::vector<std::int16_t> v(static_cast<std::size_t>(n));
        for (auto& x : v)
            x = std::int16_t(rng() % unsigned(top));
        return v;
    };
    auto noiseVolume = [noise](unsigned seed, int nx, int ny, int nz, int top) {
        const auto v = noise(seed, nx * ny * nz, top);
        return [=] {
            return makeVolume<std::int16_t>(nx, ny, nz, [&](int x, int y, int z) { return v[std::size_t(x + nx * (y + ny * z))]; });
        };
    };
    return {
        {"noise", noiseVolume(3, 20, 17, 22, 6), {0.7, 1.3, 2.1, 1}, at(10, 8, 11), IRGAH::Threshold, 1, 4},
        {"porous",
         [] {
             return makeVolume<std::int16_t>(17, 17, 17, [](int x, int y, int z) {
                 return std::int16_t((x * 7 + y * 13 + z * 3) % 16 ? 100 + (x + y + z) % 20 : 0);
             });
         },
         {1, 1, 1, 1}, at(9, 8, 8), IRGAH::Threshold, 90, 130},
        {"distance", noiseVolume(5, 18, 15, 17, 6), {1, 1, 1, 1}, at(3, 4, 5), IRGAH::ValueDistance, 2, 0},
        {"uniform", [] { return makeVolume<std::int16_t>(16, 15, 17, [](int, int, int) { return std::int16_t(5); }); },
         {1, 1, 1, 1}, at(0, 0, 0), IRGAH::Threshold, 0, 10},
        {"thin z steps", noiseVolume(9, 12, 13, 26, 5), {1, 1.2, 0.4, 1}, at(0, 0, 13), IRGAH::Threshold, 0, 3},
        {"float",
         [] {
             std::mt19937 rng(11);
             std::vector<float> v(18 * 17 * 16);
             for (auto& x : v)
                 x = float(rng() % 1000) / 1000.0f;
             return makeVolume<float>(18, 17, 16, [v](int x, int y, int z) { return v[std::size_t(x + 18 * (y + 17 * z))]; });
         },
         {1, 1, 3, 1}, at(9, 8, 8), IRGAH::Threshold, 0.2, 0.9},
        {"double distance",
         [] {
             std::mt19937 rng(13);
             std::vector<double> v(16 * 16 * 18);
             for (auto& x : v)
                 x = double(rng() % 100) / 10.0;
             return makeVolume<double>(16, 16, 18, [v](int x, int y, int z) { return v[std::size_t(x + 16 * (y + 16 * z))]; });
         },
         {1, 1, 1, 1}, at(8, 8, 9), IRGAH::ValueDistance, 4.0, 0},
        {"flat", noiseVolume(17, 26, 24, 3, 4), {1, 1, 1, 1}, at(13, 12, 1), IRGAH::Threshold, 0, 2},
    };
}

// Threads and block edge: one thread through many blocks, blocks of one
// and two voxels (every voxel in an outer layer), uneven ones, the default
// (one block for these volumes), the portable pop step asked for, and the
// vector pop step where the processor has one.
constexpr int chosen = IRGAH::GrowthThreads::RollBackChosen;
const IRGAH::GrowthThreads configurations[] = {
    {IRGAH::GrowthThreads::Always, 1, 2, false},
    {IRGAH::GrowthThreads::Always, 3, 2, false, chosen, true},
    {IRGAH::GrowthThreads::Always, 4, 3, false},
    {IRGAH::GrowthThreads::Always, 2, 7, true},
    {IRGAH::GrowthThreads::Always, 8, 0, false, chosen, true},
    {IRGAH::GrowthThreads::Always, 3, 1, true},
    {IRGAH::GrowthThreads::Always, 5, 5, false, chosen, true},
};

std::string nameOf(const Volume& v, const IRGAH::GrowthThreads& t)
{
    return std::string(v.name) + ", " + std::to_string(t.threads) + " threads, blocks of " +
           std::to_string(t.blockEdge) + (t.plainPops ? ", portable step" : "") +
           (t.vectorPops ? ", vector step" : "");
}

IRGAH::GrowingParameters parametersOf(const Volume& v)
{
    IRGAH::GrowingParameters p;
    p.criterion = v.criterion;
    p.seeds.push_back(v.seed);
    p.homogeneity[0] = {v.lower, v.upper};
    return p;
}

// Two algorithms on one input, one growing one pop after the other, the
// other in parallel, driven alike.
struct Twins {
    IRGA plain, parallel;
    Twins(const vorl::ImageDataset* in, const IRGAH::GrowingParameters& p, const IRGAH::GrowthThreads& t)
        : plain(in), parallel(in)
    {
        plain.setGrowthThreads({IRGAH::GrowthThreads::Never, 1, 0, false, IRGAH::GrowthThreads::RollBackPointByPoint});
        parallel.setGrowthThreads(t);
        plain.setParameters(p);
        parallel.setParameters(p);
    }
    template <typename F>
    void both(F&& f)
    {
        f(plain);
        f(parallel);
    }
};

// The one-by-one growth's state after each call of a fixed sequence. Its
// calls do not depend on the threads, so it is grown once per volume and
// every parallel configuration is held against the same record.
struct Recorded {
    std::vector<State> states;
    std::vector<std::string> steps;
};

// Wave by wave to the end, then back to several waves and on again.
TEST(RegionGrowingParallelTest, EveryCallLeavesTheStateOfTheOneByOneGrowth)
{
    const auto all = volumes();
    const std::size_t configurationCount = sizeof configurations / sizeof configurations[0];
    for (std::size_t vi = 0; vi < all.size(); ++vi) {
        const Volume& v = all[vi];
        Held in(v.make());
        in.d->worldEmbedding.setVoxelSpacing(v.spacing);
        // The calls: single waves while not finished (at most 1000), then
        // for each wave gone back to three waves and growth to the end.
        Recorded plain;
        int calls = 0;
        std::vector<int> backs;
        {
            IRGA a(in.d);
            a.setGrowthThreads({IRGAH::GrowthThreads::Never, 1, 0});
            a.setParameters(parametersOf(v));
            while (!a.isFinished() && calls < 1000) {
                a.growWaves(1);
                ++calls;
                plain.states.push_back(stateOf(a));
                plain.steps.push_back("call " + std::to_string(calls));
            }
            const std::uint16_t top = a.getMaxWave();
            backs = {top / 2, 1, top - 1, 0, 2};
            for (int back : backs) {
                a.setStateByWave(std::uint16_t(back));
                a.growWaves(3);
                plain.states.push_back(stateOf(a));
                plain.steps.push_back("back to " + std::to_string(back));
                while (!a.isFinished())
                    a.growWaves(2);
                plain.states.push_back(stateOf(a));
                plain.steps.push_back("regrown from " + std::to_string(back));
            }
        }
        ASSERT_GT(calls, 4) << v.name;
        // Three configurations per volume, every one used across the volumes.
        for (std::size_t ci = 0; ci < 3; ++ci) {
            const IRGAH::GrowthThreads& t = configurations[(3 * vi + ci) % configurationCount];
            const std::string name = nameOf(v, t);
            IRGA a(in.d);
            a.setGrowthThreads(t);
            a.setParameters(parametersOf(v));
            std::size_t k = 0;
            State b;
            auto check = [&] {
                readState(a, b);
                ASSERT_TRUE(plain.states[k] == b) << name << ", " << plain.steps[k] << ": "
                                                  << differences(plain.states[k], b);
                ++k;
            };
            for (int c = 0; c < calls; ++c) {
                a.growWaves(1);
                check();
                if (HasFatalFailure())
                    return;
            }
            EXPECT_TRUE(a.isFinished()) << name;
            for (int back : backs) {
                a.setStateByWave(std::uint16_t(back));
                a.growWaves(3);
                check();
                while (!a.isFinished())
                    a.growWaves(2);
                check();
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Wave by wave to the end, compared after every call (more than
// `leastCalls` of them), then back to each of the waves `backs` gives for
// the highest one and on again.
void growAlike(Twins& g, const std::string& name, int leastCalls, const std::function<std::vector<int>(int)>& backs)
{
    int calls = 0;
    State a, b;
    while (!g.plain.isFinished() && calls < 1000) {
        g.both([](IRGA& a) { a.growWaves(1); });
        ++calls;
        readState(g.plain, a);
        readState(g.parallel, b);
        ASSERT_TRUE(a == b) << name << ", call " << calls << ": " << differences(a, b);
    }
    ASSERT_GT(calls, leastCalls) << name;
    EXPECT_TRUE(g.parallel.isFinished()) << name;
    const int top = g.plain.getMaxWave();
    for (int back : backs(top)) {
        g.both([&](IRGA& a) {
            a.setStateByWave(std::uint16_t(back));
            a.growWaves(3);
        });
        readState(g.plain, a);
        readState(g.parallel, b);
        ASSERT_TRUE(a == b) << name << ", back to " << back << ": " << differences(a, b);
        g.both([](IRGA& a) {
            while (!a.isFinished())
                a.growWaves(2);
        });
        readState(g.plain, a);
        readState(g.parallel, b);
        ASSERT_TRUE(a == b) << name << ", regrown from " << back << ": " << differences(a, b);
    }
}

// Buckets of several thousand voxels, whose pop order comes in several
// pieces (the small volumes above fit one): every call, a stop in any piece,
// and going back through the history, which reads each pop's records where
// its piece put them. On one thread the widest buckets of the larger cube
// hold more voxels than the vector classification takes (they classify with
// the portable step) and its first and last ones fewer: both steps in one
// growth, their records in one history.
TEST(RegionGrowingParallelTest, BucketsInSeveralPiecesAgree)
{
    struct Case {
        int edge;
        IRGAH::GrowthThreads threads;
        bool backToFirst;  // also back to wave 1, besides half the highest
        std::uint64_t leastPops;
    };
    const Case cases[] = {
        {44, {IRGAH::GrowthThreads::Always, 4, 13, false, chosen, true}, true, 75000},
        {80, {IRGAH::GrowthThreads::Always, 1, 0, false}, false, 400000},
    };
    for (const Case& c : cases) {
        const int n = c.edge;
        Held in(makeVolume<std::int16_t>(n, n, n, [](int x, int y, int z) {
            return std::int16_t((x * 7 + y * 13 + z * 3) % 16 ? 100 + (x + y + z) % 20 : 0);
        }));
        IRGAH::GrowingParameters p;
        p.seeds.push_back(at(n / 2 + 1, n / 2, n / 2));
        p.homogeneity[0] = {90, 130};
        const IRGAH::GrowthThreads& t = c.threads;
        const std::string name =
            nameOf(Volume{"porous cube", {}, {1, 1, 1, 1}, p.seeds[0], 0, 0, 0}, t) + ", edge " + std::to_string(n);
        Twins g(in.d, p, t);
        const bool first = c.backToFirst;
        ASSERT_NO_FATAL_FAILURE(growAlike(g, name, 10, [first](int top) {
            return first ? std::vector<int>{top / 2, 1} : std::vector<int>{top / 2};
        }));
        EXPECT_GT(g.plain.getPosition(), c.leastPops) << name;
    }
}

// A call that stops early in a bucket of several pieces leaves the rest of
// its pop order, over several pieces and blocks, for the next call to go on
// from: wider shells than above, so that many calls stop in such buckets.
TEST(RegionGrowingParallelTest, ACallGoesOnInTheBucketTheLastOneStoppedIn)
{
    const int n = 58;
    Held in(makeVolume<std::int16_t>(n, n, n, [](int x, int y, int z) {
        return std::int16_t((x * 7 + y * 13 + z * 3) % 16 ? 100 + (x + y + z) % 20 : 0);
    }));
    IRGAH::GrowingParameters p;
    p.seeds.push_back(at(n / 2, n / 2 - 1, n / 2));
    p.homogeneity[0] = {90, 130};
    const IRGAH::GrowthThreads t{IRGAH::GrowthThreads::Always, 3, 16, false};
    const std::string name = nameOf(Volume{"wide porous cube", {}, {1, 1, 1, 1}, p.seeds[0], 0, 0, 0}, t);
    Twins g(in.d, p, t);
    ASSERT_NO_FATAL_FAILURE(growAlike(g, name, 10, [](int top) { return std::vector<int>{top / 3}; }));
}

// A call for no more waves right after a call that stopped inside a bucket:
// the bucket's rest holds voxels of the current wave, the first of which
// ends the call (and is taken back). Calls for one wave or more never meet
// such a voxel there, so only this call tells whether the rest is cut at the
// first voxel of the target wave or past it.
TEST(RegionGrowingParallelTest, ACallForNoMoreWavesStopsAtOnceInTheStoppedBucket)
{
    const int n = 4;
    std::mt19937 rng(1);
    std::vector<std::int16_t> values(std::size_t(n * n * n));
    for (auto& x : values)
        x = std::int16_t(rng() % 3);
    Held in(makeVolume<std::int16_t>(n, n, n, [&](int x, int y, int z) { return values[std::size_t(x + n * (y + n * z))]; }));
    IRGAH::GrowingParameters p;
    p.seeds.push_back(at(n / 2, n / 2, n / 2));
    p.homogeneity[0] = {0, 1};
    for (const IRGAH::GrowthThreads& t : {configurations[0], configurations[4]}) {
        const std::string name = nameOf(Volume{"4 cube", {}, {1, 1, 1, 1}, p.seeds[0], 0, 0, 0}, t);
        Twins g(in.d, p, t);
        State a, b;
        for (int call = 1; call <= 20 && !g.plain.isFinished(); ++call)
            for (int count : {1, 0}) {
                g.both([&](IRGA& x) { x.growWaves(std::uint16_t(count)); });
                readState(g.plain, a);
                readState(g.parallel, b);
                ASSERT_TRUE(a == b) << name << ", call " << call << " for " << count << " waves: " << differences(a, b);
            }
        EXPECT_TRUE(g.parallel.isFinished()) << name;
    }
}

// The narrow integer types, whose values the pops may read packed and widen
// themselves: values on both sides of a sign or width boundary (-1 against
// 255, 32767 against 32768), so that a value widened with the wrong sign
// or width is tested wrong and the region differs, under both criteria.
template <typename T>
void growNarrowAlike(const char* type, T base, int spread, int criterion, double lower, double upper)
{
    const int n = 14;
    std::mt19937 rng(23);
    std::vector<T> values(std::size_t(n * n * n));
    for (auto& x : values)
        x = T(int(base) + int(rng() % unsigned(spread)));
    Held in(makeVolume<T>(n, n, n, [&](int x, int y, int z) { return values[std::size_t(x + n * (y + n * z))]; }));
    IRGAH::GrowingParameters p;
    p.criterion = criterion;
    p.seeds.push_back(at(n / 2, n / 2, n / 2));
    p.homogeneity[0] = {lower, upper};
    for (const IRGAH::GrowthThreads& t : {configurations[1], configurations[2]}) {
        const std::string name = nameOf(Volume{type, {}, {1, 1, 1, 1}, p.seeds[0], criterion, lower, upper}, t) +
                                 (criterion == IRGAH::ValueDistance ? ", distance" : ", threshold");
        Twins g(in.d, p, t);
        ASSERT_NO_FATAL_FAILURE(growAlike(g, name, 2, [](int top) { return std::vector<int>{top / 2}; }));
        EXPECT_GT(g.plain.getPosition(), 100u) << name;
    }
}

TEST(RegionGrowingParallelTest, NarrowIntegerTypesAgreeAcrossTheirSignAndWidth)
{
    growNarrowAlike<std::int8_t>("int8", std::int8_t(-4), 8, IRGAH::Threshold, -3, 1);
    growNarrowAlike<std::uint8_t>("uint8", std::uint8_t(124), 8, IRGAH::Threshold, 125, 130);
    growNarrowAlike<std::uint16_t>("uint16", std::uint16_t(32762), 12, IRGAH::Threshold, 32764, 32771);
    growNarrowAlike<std::int8_t>("int8", std::int8_t(-3), 6, IRGAH::ValueDistance, 2, 0);
    growNarrowAlike<std::uint16_t>("uint16", std::uint16_t(32762), 12, IRGAH::ValueDistance, 4, 0);
}

// The history and change records a parallel growth writes undo it exactly,
// pop by pop, as the one-by-one growth's own do (small volumes keep each
// comparison short).
TEST(RegionGrowingParallelTest, ItsHistoryUndoesEveryPop)
{
    std::mt19937 rng(19);
    for (int round = 0; round < 4; ++round) {
        const int nx = 8 + round % 2, ny = 7, nz = 9 + round;
        std::vector<std::int16_t> values(std::size_t(nx * ny * nz));
        for (auto& x : values)
            x = std::int16_t(rng() % 5);
        Held in(makeVolume<std::int16_t>(nx, ny, nz, [&](int x, int y, int z) {
            return std::int16_t(values[std::size_t(x + nx * (y + ny * z))]);
        }));
        in.d->worldEmbedding.setVoxelSpacing(round % 2 ? vorl::WorldCoordinates(0.7, 1.3, 2.1, 1)
                                                       : vorl::WorldCoordinates(1, 1, 1, 1));
        IRGAH::GrowingParameters p;
        p.criterion = round == 2 ? IRGAH::ValueDistance : IRGAH::Threshold;
        p.seeds.push_back(at(4, 4, nz / 2));
        p.homogeneity[0] = round == 2 ? IRGAH::Homogeneity{2, 0} : IRGAH::Homogeneity{0, 3};
        // The one-by-one growth grown out and undone pop by pop, once.
        std::vector<State> undone;
        std::uint64_t grown = 0;
        {
            IRGA a(in.d);
            a.setGrowthThreads({IRGAH::GrowthThreads::Never, 1, 0});
            a.setParameters(p);
            while (!a.isFinished())
                a.growWaves(1);
            grown = a.getPosition();
            while (a.getPosition() > 0) {
                a.rollBack(1);
                undone.push_back(stateOf(a));
            }
        }
        ASSERT_GT(grown, 50u) << "round " << round;
        for (const IRGAH::GrowthThreads& t : {configurations[1 + round % 2], configurations[5 + round % 2]}) {
            const std::string name = "round " + std::to_string(round) + ", " + std::to_string(t.threads) + " threads";
            IRGA a(in.d);
            a.setGrowthThreads(t);
            a.setParameters(p);
            while (!a.isFinished())
                a.growWaves(1);
            ASSERT_EQ(a.getPosition(), grown) << name;
            State b;
            for (const State& want : undone) {
                a.rollBack(1);
                readState(a, b);
                ASSERT_TRUE(want == b) << name << ", undone to " << want.position << ": " << differences(want, b);
            }
        }
    }
}

// Parallel calls mixed with everything else the algorithm offers: single
// pops, undos, barriers (their growth goes one by one), changed tests, a
// new seed, and threads that cannot be started.
TEST(RegionGrowingParallelTest, MixedWithPopsUndosBarriersAndNewTests)
{
    const auto all = volumes();
    std::mt19937 rng(23);
    int round = 0;
    int way = 0;
    for (const Volume* v : {&all[0], &all[1], &all[2], &all[5]}) {
        Held in(v->make());
        in.d->worldEmbedding.setVoxelSpacing(v->spacing);
        const std::size_t* e = in.d->dimensions();
        ++round;
        for (IRGAH::GrowthThreads t : {configurations[round % 2 ? 1 : 6], configurations[round % 2 ? 4 : 3],
                                       configurations[round % 2 ? 2 : 5], configurations[round % 2 ? 4 : 3]}) {
            // Every way back in turn: chosen, at once, regrown, rewound.
            const int ways[] = {IRGAH::GrowthThreads::RollBackChosen, IRGAH::GrowthThreads::RollBackAtOnce,
                                IRGAH::GrowthThreads::RollBackRegrow, IRGAH::GrowthThreads::RollBackRewind};
            t.rollBack = ways[way++ % 4];
            const std::string name = nameOf(*v, t) + ", way back " + std::to_string(t.rollBack);
            Twins g(in.d, parametersOf(*v), t);
            State a, b;
            std::vector<IRGAH::Barrier*> plainBarriers, parallelBarriers;
            for (int step = 0; step < 40; ++step) {
                const unsigned action = rng() % 10;
                const unsigned r = rng();
                std::string what;
                if (action < 4) {
                    what = "grow";
                    g.both([&](IRGA& a) { a.growWaves(std::uint16_t(1 + r % 3)); });
                } else if (action == 4) {
                    what = "pops";
                    g.both([&](IRGA& a) {
                        for (unsigned i = 0; i < r % 40; ++i)
                            a.growStep();
                    });
                } else if (action == 5) {
                    what = "undo";
                    g.both([&](IRGA& a) { a.rollBack(r % 200); });
                } else if (action == 6) {
                    what = "back to a wave";
                    g.both([&](IRGA& a) { a.setStateByWave(std::uint16_t(r % (a.getMaxWave() + 1))); });
                } else if (action == 7) {
                    what = "barrier";
                    const DatasetCoordinates c(int(r % e[0]), int((r >> 8) % e[1]), int((r >> 16) % e[2]), 0, 0);
                    IRGAH::Barrier* a = g.plain.addBarrier(c);
                    IRGAH::Barrier* b = g.parallel.addBarrier(c);
                    ASSERT_EQ(a == nullptr, b == nullptr) << name;
                    if (a) {
                        plainBarriers.push_back(a);
                        parallelBarriers.push_back(b);
                    }
                } else if (action == 8 && !plainBarriers.empty()) {
                    what = "barrier removed";
                    const std::size_t i = r % plainBarriers.size();
                    g.plain.removeBarrier(plainBarriers[i]);
                    g.parallel.removeBarrier(parallelBarriers[i]);
                    plainBarriers.erase(plainBarriers.begin() + std::ptrdiff_t(i));
                    parallelBarriers.erase(parallelBarriers.begin() + std::ptrdiff_t(i));
                } else {
                    what = "tests";
                    // From some wave on a narrower or the same test; the same
                    // for all waves again once reset from wave 0.
                    g.both([&](IRGA& a) {
                        IRGAH::GrowingParameters p = a.getParameters();
                        const std::uint16_t from = std::uint16_t(r % 3 == 0 ? 0 : r % (a.getMaxWave() + 2));
                        IRGAH::Homogeneity h = p.homogeneity.begin()->second;
                        if (r % 2 && v->criterion == IRGAH::Threshold)
                            h.upper -= (h.upper - h.lower) / 4;
                        p.setHomogeneity(from, h);
                        a.setParameters(p);
                        a.setStateByWave(from);
                    });
                }
                readState(g.plain, a);
                readState(g.parallel, b);
                ASSERT_TRUE(a == b) << name << ", step " << step << " (" << what << "): " << differences(a, b);
            }
            g.both([](IRGA& a) {
                while (!a.isFinished())
                    a.growWaves(1);
            });
            readState(g.plain, a);
            readState(g.parallel, b);
            ASSERT_TRUE(a == b) << name << ", grown out: " << differences(a, b);
        }
        if (round > 1)
            continue;
        // No thread can start: the calling thread does every piece.
        vorl::ThreadStartLimit none(0);
        Twins g(in.d, parametersOf(*v), configurations[4]);
        g.both([](IRGA& a) {
            while (!a.isFinished())
                a.growWaves(1);
        });
        EXPECT_TRUE(stateOf(g.plain) == stateOf(g.parallel)) << v->name << " without threads";
    }
}

// The ways back through the history, at once over threads, regrown from
// the seed and rewound, against the undo one pop after the other: after every move back
// to a wave and every growth on to the end, the same state.
TEST(RegionGrowingParallelTest, EveryWayBackEndsInTheStateOfTheUndoPopByPop)
{
    const auto all = volumes();
    const IRGAH::GrowthThreads ways[] = {
        {IRGAH::GrowthThreads::Never, 1, 0, false, IRGAH::GrowthThreads::RollBackAtOnce},
        {IRGAH::GrowthThreads::Always, 2, 0, false, IRGAH::GrowthThreads::RollBackAtOnce},
        {IRGAH::GrowthThreads::Always, 8, 3, false, IRGAH::GrowthThreads::RollBackAtOnce, true},
        {IRGAH::GrowthThreads::Never, 1, 0, false, IRGAH::GrowthThreads::RollBackRegrow},
        {IRGAH::GrowthThreads::Always, 2, 0, false, IRGAH::GrowthThreads::RollBackRegrow},
        {IRGAH::GrowthThreads::Always, 8, 2, true, IRGAH::GrowthThreads::RollBackRegrow},
        {IRGAH::GrowthThreads::Never, 1, 0, false, IRGAH::GrowthThreads::RollBackRewind},
        {IRGAH::GrowthThreads::Always, 3, 2, false, IRGAH::GrowthThreads::RollBackRewind, true},
        {IRGAH::GrowthThreads::Always, 8, 0, true, IRGAH::GrowthThreads::RollBackRewind},
    };
    std::mt19937 rng(29);
#if defined(__SANITIZE_THREAD__)
    // How threads share the cells shows on a few volumes.
    const std::size_t volumeCount = 3;
#else
    const std::size_t volumeCount = all.size();
#endif
    for (std::size_t vi = 0; vi < volumeCount; ++vi) {
        const Volume& v = all[vi];
        Held in(v.make());
        in.d->worldEmbedding.setVoxelSpacing(v.spacing);
        for (const IRGAH::GrowthThreads& t : ways) {
            const std::string name =
                nameOf(v, t) + (t.rollBack == IRGAH::GrowthThreads::RollBackAtOnce  ? ", at once"
                                : t.rollBack == IRGAH::GrowthThreads::RollBackRegrow ? ", regrown"
                                                                                     : ", rewound");
            Twins g(in.d, parametersOf(v), t);
            auto growOut = [](IRGA& a) {
                while (!a.isFinished())
                    a.growWaves(1);
            };
            g.both(growOut);
            const int waves = g.plain.getMaxWave();
            State a, b;
            // Every wave from the last down, then waves at random, some of
            // them with the growth on to the end between.
            std::vector<int> backs;
            for (int w = waves; w >= 0; --w)
                backs.push_back(w);
            for (int i = 0; i < 8; ++i)
                backs.push_back(int(rng() % unsigned(waves + 1)));
            for (std::size_t i = 0; i < backs.size(); ++i) {
                g.both([&](IRGA& x) { x.setStateByWave(std::uint16_t(backs[i])); });
                readState(g.plain, a);
                readState(g.parallel, b);
                ASSERT_TRUE(a == b) << name << ", back to wave " << backs[i] << ": " << differences(a, b);
                if (i >= std::size_t(waves) && i % 2) {
                    g.both(growOut);
                    readState(g.plain, a);
                    readState(g.parallel, b);
                    ASSERT_TRUE(a == b) << name << ", grown out from wave " << backs[i] << ": " << differences(a, b);
                }
            }
        }
    }
}

// On 128^3, where the ways back run over many slabs and a parallel growth,
// at the waves a user goes back to: the middle one, three quarters and 90 %.
TEST(RegionGrowingParallelTest, WaysBackOnALargeVolume)
{
#if defined(__SANITIZE_THREAD__)
    // The thread checker looks at how the slabs share cells, not at size.
    const int n = 48;
#else
    const int n = 128;
#endif
    Held in(makeVolume<std::int16_t>(n, n, n, [](int x, int y, int z) {
        return (x * 7 + y * 13 + z * 3) % 16 != 0 ? std::int16_t(100 + (x + y + z) % 20) : std::int16_t(0);
    }));
    IRGAH::GrowingParameters p;
    p.seeds.push_back(at(n / 2 + 1, n / 2, n / 2));
    p.homogeneity[0] = {90, 130};
    auto growOut = [](IRGA& a) {
        while (!a.isFinished())
            a.growWaves(1);
    };
    // The undo pop by pop, once: its states after each move.
    std::vector<State> want;
    std::vector<std::uint16_t> backs;
    {
        IRGA plain(in.d);
        plain.setGrowthThreads({IRGAH::GrowthThreads::Always, 4, 0, false, IRGAH::GrowthThreads::RollBackPointByPoint});
        plain.setParameters(p);
        growOut(plain);
        ASSERT_GT(plain.getMaxWave(), 8);
        for (int percent : {50, 75, 90}) {
            backs.push_back(std::uint16_t(plain.getMaxWave() * percent / 100));
            plain.setStateByWave(backs.back());
            want.push_back(stateOf(plain));
            growOut(plain);
            want.push_back(stateOf(plain));
        }
    }
    for (int mode : {int(IRGAH::GrowthThreads::RollBackAtOnce), int(IRGAH::GrowthThreads::RollBackRegrow),
                     int(IRGAH::GrowthThreads::RollBackRewind), int(IRGAH::GrowthThreads::RollBackChosen)}) {
        IRGA a(in.d);
        a.setGrowthThreads({IRGAH::GrowthThreads::Always, 4, 0, false, mode});
        a.setParameters(p);
        growOut(a);
        State b;
        for (std::size_t i = 0; i < backs.size(); ++i) {
            a.setStateByWave(backs[i]);
            readState(a, b);
            ASSERT_TRUE(want[2 * i] == b) << "way " << mode << ", back to wave " << backs[i] << ": "
                                          << differences(want[2 * i], b);
            growOut(a);
            readState(a, b);
            ASSERT_TRUE(want[2 * i + 1] == b) << "way " << mode << ", grown out from wave " << backs[i] << ": "
                                              << differences(want[2 * i + 1], b);
        }
    }
}

// Going back to a wave leaves what a growth to that wave leaves: labels,
// costs, predecessors, position and counts (the highest wave reached aside),
// and the records of the pops before it, which a further undo pop by pop
// reads; growing on ends in the state of a growth straight to the end.
TEST(RegionGrowingParallelTest, BackToAWaveIsAFreshGrowthToThatWave)
{
#if defined(__SANITIZE_THREAD__)
    const int n = 32;
#else
    const int n = 64;
#endif
    Held in(makeVolume<std::int16_t>(n, n, n, [](int x, int y, int z) {
        return (x * 7 + y * 13 + z * 3) % 16 != 0 ? std::int16_t(100 + (x + y + z) % 20) : std::int16_t(0);
    }));
    IRGAH::GrowingParameters p;
    p.seeds.push_back(at(n / 2 + 1, n / 2, n / 2));
    p.homogeneity[0] = {90, 130};
    auto growOut = [](IRGA& a) {
        while (!a.isFinished())
            a.growWaves(1);
    };
    auto trimmed = [](std::vector<std::int64_t> v) {
        while (!v.empty() && v.back() == 0)
            v.pop_back();
        return v;
    };
    const IRGAH::GrowthThreads threads[] = {
        {IRGAH::GrowthThreads::Always, 4, 0, false, IRGAH::GrowthThreads::RollBackChosen},
        {IRGAH::GrowthThreads::Always, 3, 5, false, IRGAH::GrowthThreads::RollBackRewind},
        {IRGAH::GrowthThreads::Never, 1, 0, false, IRGAH::GrowthThreads::RollBackRewind},
    };
    const IRGAH::GrowthThreads plainWay{IRGAH::GrowthThreads::Never, 1, 0, false,
                                        IRGAH::GrowthThreads::RollBackPointByPoint};
    IRGA whole(in.d);
    whole.setGrowthThreads(plainWay);
    whole.setParameters(p);
    growOut(whole);
    const State end = stateOf(whole);
    const int last = whole.getMaxWave();
    ASSERT_GT(last, 8);
    // Waves as shares of the last: the first, the middle, three quarters,
    // the one before the last.
    for (const int percent : {2, 50, 75, 99}) {
        const std::uint16_t wave = std::uint16_t(std::max(1, last * percent / 100));
        IRGA fresh(in.d);
        fresh.setGrowthThreads(plainWay);
        fresh.setParameters(p);
        fresh.growWaves(wave);
        const State want = stateOf(fresh);
        const std::uint64_t undo = std::min<std::uint64_t>(fresh.getPosition(), 300);
        fresh.rollBack(undo);
        const State wantUndone = stateOf(fresh);
        for (const IRGAH::GrowthThreads& t : threads) {
            const std::string name = "wave " + std::to_string(wave) + ", " + std::to_string(t.threads) +
                                     " threads, way back " + std::to_string(t.rollBack);
            IRGA a(in.d);
            a.setGrowthThreads(t);
            a.setParameters(p);
            growOut(a);
            a.setStateByWave(wave);
            const State got = stateOf(a);
            EXPECT_TRUE(got.waves == want.waves && rgvolumes::sameCosts(got.costs, want.costs) &&
                        got.predecessors == want.predecessors && got.position == want.position &&
                        trimmed(got.perWave) == trimmed(want.perWave))
                << name << ": " << differences(want, got);
            growOut(a);
            EXPECT_TRUE(stateOf(a) == end) << name << ", grown on: " << differences(end, stateOf(a));
            a.setStateByWave(wave);
            a.rollBack(undo);
            const State undone = stateOf(a);
            EXPECT_TRUE(undone.waves == wantUndone.waves && rgvolumes::sameCosts(undone.costs, wantUndone.costs) &&
                        undone.predecessors == wantUndone.predecessors && undone.position == wantUndone.position &&
                        trimmed(undone.perWave) == trimmed(wantUndone.perWave))
                << name << ", then " << undo << " pops undone: " << differences(wantUndone, undone);
        }
    }
}

}  // namespace rgparallel
