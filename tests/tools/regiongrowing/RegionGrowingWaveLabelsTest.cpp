// A copy of the wave labels kept up to date from the log of the labels
// written since the last hand-over (what an animated growth hands over per
// wave) must equal the labels after anything the algorithm does.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/RegionGrowing.h"

#include "RegionGrowingVolumes.h"

namespace rgwavelabels {

using rgvolumes::at;
using rgvolumes::Held;
using rgvolumes::makeVolume;

std::vector<std::uint16_t> labelsOf(const IRGA& a)
{
    const auto& v = a.getWaveDataset()->blocks[0].voxels;
    return {v.begin(), v.end()};
}

// The follower's side: the labels it holds, updated from the log where the
// algorithm kept one, else copied whole and the log started.
struct Follower {
    std::vector<std::uint16_t> labels;
    IRGAH::WaveLabels log;
    std::size_t limit = 4096;
    // Whether the last update came from the log alone.
    bool update(IRGA& a)
    {
        const bool partial = !labels.empty() && a.takeWaveLabelLog(log);
        if (partial) {
            for (const IRGAH::WaveLabel& l : log)
                labels.at(l.inputIndex) = l.wave;
        } else {
            labels = labelsOf(a);
            a.startWaveLabelLog(limit);
        }
        return partial;
    }
};

IRGAH::GrowingParameters thresholds(const vorl::DatasetCoordinates& seed, double lower, double upper)
{
    IRGAH::GrowingParameters p;
    p.seeds.push_back(seed);
    p.homogeneity[0] = {lower, upper};
    return p;
}

vorl::ImageDataset* porous(int n = 16)
{
    return makeVolume<std::int16_t>(n + 1, n, n - 1, [](int x, int y, int z) {
        return std::int16_t((x * 7 + y * 13 + z * 3) % 16 ? 100 + (x + y + z) % 20 : 0);
    });
}

// Which updates come from the log: growth, pops, rollbacks to any wave;
// no log yet, a stopped log, one past its limit, a clear or a new input
// ask for the whole copy.
TEST(RegionGrowingWaveLabels, TheLogNamesEveryLabelWrittenElseAWholeCopyIsAskedFor)
{
    Held in(porous(40));
    for (int mode : {IRGAH::GrowthThreads::Never, IRGAH::GrowthThreads::Always}) {
        SCOPED_TRACE(mode);
        IRGA a(in.d);
        a.setGrowthThreads({mode, 3, 2, false});
        a.setParameters(thresholds(at(8, 8, 7), 90, 130));
        Follower f;
        IRGAH::WaveLabels unused{{1, 7}};
        EXPECT_FALSE(a.takeWaveLabelLog(unused)) << "no log yet";
        EXPECT_TRUE(unused.empty());
        EXPECT_FALSE(f.update(a));
        int partial = 0;
        for (int wave = 0; wave < 4; ++wave) {
            a.growWaves(1);
            partial += f.update(a);
            ASSERT_EQ(f.labels, labelsOf(a)) << "wave " << wave;
        }
        EXPECT_EQ(partial, 4);
        EXPECT_FALSE(f.log.empty());
        a.growStep();
        a.rollBack(3);
        EXPECT_TRUE(f.update(a));
        EXPECT_EQ(f.labels, labelsOf(a));
        // Below the last hand-over; at most 26 labels undone per pop.
        a.rollBack(100);
        EXPECT_TRUE(f.update(a));
        EXPECT_EQ(f.labels, labelsOf(a));
        EXPECT_TRUE(f.update(a)) << "nothing written";
        EXPECT_TRUE(f.log.empty());
        a.stopWaveLabelLog();
        a.growWaves(1);
        EXPECT_FALSE(f.update(a)) << "stopped";
        EXPECT_EQ(f.labels, labelsOf(a));
        // Fewer labels than this growth writes.
        a.growWaves(40);
        EXPECT_FALSE(f.update(a)) << "past the limit";
        EXPECT_EQ(f.labels, labelsOf(a));
        a.setStateByWave(0);
        EXPECT_FALSE(f.update(a)) << "the undo is past the limit too";
        a.growWaves(2);
        EXPECT_TRUE(f.update(a));
        EXPECT_EQ(f.labels, labelsOf(a));
        a.setInputDataset(in.d);
        a.setParameters(thresholds(at(8, 8, 7), 90, 130));
        a.growWaves(1);
        EXPECT_FALSE(f.update(a)) << "a new input";
        EXPECT_EQ(f.labels, labelsOf(a));
        a.clear();
        a.setInputDataset(in.d);
        EXPECT_FALSE(a.takeWaveLabelLog(unused)) << "a clear";
    }
}

// A new start after a complete rollback: the earlier start voxel keeps its
// label 1 through the rollback and loses it only at the start.
TEST(RegionGrowingWaveLabels, ANewStartVoxelAfterACompleteRollbackIsNamed)
{
    Held in(porous());
    IRGA a(in.d);
    a.setParameters(thresholds(at(8, 8, 7), 90, 130));
    Follower f;
    a.growWaves(3);
    f.update(a);
    a.setStateByWave(0);
    f.update(a);
    ASSERT_EQ(f.labels[std::size_t(8 + 17 * (8 + 16 * 7))], 1);
    a.setParameters(thresholds(at(2, 3, 4), 90, 130));
    a.growWaves(2);
    EXPECT_TRUE(f.update(a));
    EXPECT_EQ(f.labels[std::size_t(8 + 17 * (8 + 16 * 7))], 0);
    EXPECT_EQ(f.labels, labelsOf(a));
}

// Random sequences of everything the algorithm offers, one by one and in
// parallel: after each step the follower equals the labels.
TEST(RegionGrowingWaveLabels, AFollowerStaysExactThroughRandomSequences)
{
    const auto noise = [](unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<std::int16_t> v(18 * 15 * 16);
        for (auto& x : v)
            x = std::int16_t(rng() % 6);
        return v;
    };
    const std::vector<std::int16_t> values = noise(7);
    Held noisy(makeVolume<std::int16_t>(18, 15, 16, [&](int x, int y, int z) {
        return values[std::size_t(x + 18 * (y + 15 * z))];
    }));
    Held pores(porous());
    struct Case {
        const vorl::ImageDataset* input;
        double lower, upper;
        IRGAH::GrowthThreads threads;
    };
    const Case cases[] = {
        {noisy.d, 1, 4, {IRGAH::GrowthThreads::Never, 1, 0, false}},
        {noisy.d, 1, 4, {IRGAH::GrowthThreads::Always, 3, 2, false}},
        {pores.d, 90, 130, {IRGAH::GrowthThreads::Never, 1, 0, false}},
        {pores.d, 90, 130, {IRGAH::GrowthThreads::Always, 4, 3, true}},
    };
    std::mt19937 rng(41);
    for (const Case& c : cases) {
        const std::size_t* e = c.input->dimensions();
        IRGA a(c.input);
        a.setGrowthThreads(c.threads);
        a.setParameters(thresholds(at(int(e[0] / 2), int(e[1] / 2), int(e[2] / 2)), c.lower, c.upper));
        Follower f;
        std::vector<IRGAH::Barrier*> barriers;
        int partial = 0;
        for (int step = 0; step < 80; ++step) {
            const unsigned action = rng() % 12;
            const unsigned r = rng();
            const auto voxel = at(int(r % e[0]), int((r >> 8) % e[1]), int((r >> 16) % e[2]));
            std::string what;
            if (action < 5) {
                what = "grow";
                a.growWaves(std::uint16_t(1 + r % 2));
            } else if (action == 5) {
                what = "pops";
                for (unsigned i = 0; i < r % 30; ++i)
                    a.growStep();
            } else if (action == 6) {
                what = "undo";
                a.rollBack(r % 100);
            } else if (action == 7) {
                what = "back to a wave";
                a.setStateByWave(std::uint16_t(r % (a.getMaxWave() + 1)));
            } else if (action == 8) {
                what = "barrier";
                if (IRGAH::Barrier* b = a.addBarrier(voxel))
                    barriers.push_back(b);
            } else if (action == 9 && !barriers.empty()) {
                what = "barrier removed";
                const std::size_t i = r % barriers.size();
                a.removeBarrier(barriers[i]);
                barriers.erase(barriers.begin() + std::ptrdiff_t(i));
            } else if (action == 10) {
                what = "new seed";
                IRGAH::GrowingParameters p = a.getParameters();
                p.seeds.assign(1, voxel);
                a.setParameters(p);
                a.setStateByWave(0);
            } else {
                what = "nothing";
            }
            partial += f.update(a);
            ASSERT_EQ(f.labels, labelsOf(a)) << "step " << step << ": " << what;
        }
        // Most updates came from the log, not whole copies.
        EXPECT_GT(partial, 40);
    }
}

}  // namespace rgwavelabels
