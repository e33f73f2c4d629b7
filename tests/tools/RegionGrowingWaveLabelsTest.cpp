// A copy of the wave labels kept up to date from the voxels the pops since
// the last mark reached (what an animated growth hands over per wave) must
// equal the labels after anything the algorithm does.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "tools/RegionGrowing.h"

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

// The follower's side: the labels it holds, updated from the changes where
// the algorithm can name them, else copied whole; then marked.
struct Follower {
    std::vector<std::uint16_t> labels;
    // Whether the last update came from the changes alone.
    bool update(IRGA& a, std::uint64_t popLimit = ~std::uint64_t(0))
    {
        const bool partial = !labels.empty() && a.copyWaveLabelChanges(labels.data(), popLimit);
        if (!partial)
            labels = labelsOf(a);
        a.markWaveLabels();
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

// Which updates can be partial: growth on from the mark, and a rollback
// that stays above it; anything below the mark, a clear or a new input
// asks for the whole copy.
TEST(RegionGrowingWaveLabels, GrowthSinceTheMarkIsNamedEverythingElseAsksForAWholeCopy)
{
    Held in(porous(40));
    for (int mode : {IRGAH::GrowthThreads::Never, IRGAH::GrowthThreads::Always}) {
        SCOPED_TRACE(mode);
        IRGA a(in.d);
        a.setGrowthThreads({mode, 3, 2, false});
        a.setParameters(thresholds(at(8, 8, 7), 90, 130));
        Follower f;
        std::vector<std::uint16_t> unused(a.getWaveDataset()->blocks[0].voxels.size(), 7);
        EXPECT_FALSE(a.copyWaveLabelChanges(unused.data(), 1000)) << "no mark yet";
        EXPECT_EQ(unused, std::vector<std::uint16_t>(unused.size(), 7)) << "nothing copied";
        EXPECT_FALSE(f.update(a));
        int partial = 0;
        for (int wave = 0; wave < 4; ++wave) {
            a.growWaves(1);
            partial += f.update(a);
            ASSERT_EQ(f.labels, labelsOf(a)) << "wave " << wave;
        }
        EXPECT_EQ(partial, 4);
        const std::uint64_t at4 = a.getPosition();
        a.growWaves(1);
        // More pops than the limit: whole.
        EXPECT_FALSE(f.update(a, a.getPosition() - at4 - 1));
        EXPECT_EQ(f.labels, labelsOf(a));
        ASSERT_FALSE(a.isFinished());
        a.growWaves(2);
        a.rollBack(1);  // above the mark
        EXPECT_TRUE(f.update(a));
        EXPECT_EQ(f.labels, labelsOf(a));
        a.setStateByWave(2);  // below it
        EXPECT_FALSE(f.update(a));
        EXPECT_EQ(f.labels, labelsOf(a));
        a.setInputDataset(in.d);
        a.setParameters(thresholds(at(8, 8, 7), 90, 130));
        a.growWaves(1);
        EXPECT_FALSE(f.update(a)) << "a new input";
        EXPECT_EQ(f.labels, labelsOf(a));
    }
}

// A mark at position 0 survives a new start: the earlier start voxel keeps
// its label 1 through a complete rollback and loses it only at the start.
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
        // Most updates were partial: the changes, not whole copies.
        EXPECT_GT(partial, 40);
    }
}

}  // namespace rgwavelabels
