#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <set>
#include <utility>

#include "tools/RadixQueue.h"

using IRGAH::RadixQueue;

TEST(RadixQueue, TakesEntriesInCostThenVoxelOrderAsASortedSetDoes)
{
    // A path search's pattern: each pop pushes a few larger costs, some of
    // them equal to others (ties by voxel), some duplicates.
    std::mt19937 random(7);
    const double steps[] = {1.0, 1.4142135623730951, 1.7320508075688772, 0.0};
    RadixQueue q;
    std::multiset<std::pair<double, std::uint32_t>> reference;
    q.push({0.0, 500});
    reference.insert({0.0, 500});
    std::pair<double, std::uint32_t> previous{-1.0, 0};
    for (int round = 0; round < 20000 && !reference.empty(); ++round) {
        ASSERT_FALSE(q.empty());
        const RadixQueue::Entry top = q.top();
        ASSERT_EQ(std::make_pair(top.cost, top.voxel), *reference.begin()) << "round " << round;
        ASSERT_GE(std::make_pair(top.cost, top.voxel), previous);
        previous = {top.cost, top.voxel};
        q.pop();
        reference.erase(reference.begin());
        for (int k = 0; k < 3 && round < 15000; ++k) {
            const RadixQueue::Entry e{top.cost + steps[random() % 4], std::uint32_t(random() % 1000)};
            if (!q.accepts(e)) {
                // Only a key below the last one taken is refused.
                EXPECT_LT(std::make_pair(e.cost, e.voxel), previous);
                continue;
            }
            q.push(e);
            reference.insert({e.cost, e.voxel});
        }
        ASSERT_EQ(q.size(), reference.size());
    }
    EXPECT_FALSE(q.accepts({-1.0, 0}));
    EXPECT_FALSE(q.accepts({std::numeric_limits<double>::quiet_NaN(), 0}));

    // A restart takes keys from its floor on, lower ones again.
    q.restartAt({0.5, 3});
    EXPECT_TRUE(q.empty());
    EXPECT_FALSE(q.accepts({0.5, 2}));
    EXPECT_TRUE(q.accepts({0.5, 3}));
    q.clear();
    EXPECT_TRUE(q.accepts({0.0, 0}));
}
