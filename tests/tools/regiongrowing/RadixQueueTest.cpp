#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "tools/regiongrowing/RadixQueue.h"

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

TEST(RadixQueue, LookingAheadKeepsTheOrderWhenLaterPushesLandBetween)
{
    // Peeks move entries ahead of the buckets; pushes smaller than the last
    // peeked one (steps below the peeked span) must still come out in order.
    std::mt19937 random(11);
    const double steps[] = {0.0, 0.25, 0.5, 1.0, 1.4142135623730951};
    RadixQueue q;
    std::multiset<std::pair<double, std::uint32_t>> reference;
    q.push({0.0, 0});
    reference.insert({0.0, 0});
    int landedBetween = 0;
    for (int round = 0; round < 20000 && !reference.empty(); ++round) {
        const std::size_t n = random() % 33;
        const RadixQueue::Entry* ahead = q.peek(n);
        if (n >= reference.size()) {
            ASSERT_EQ(ahead, nullptr);
        } else {
            ASSERT_NE(ahead, nullptr);
            ASSERT_EQ(std::make_pair(ahead->cost, ahead->voxel), *std::next(reference.begin(), std::ptrdiff_t(n)))
                << "round " << round;
        }
        const RadixQueue::Entry top = q.top();
        ASSERT_EQ(std::make_pair(top.cost, top.voxel), *reference.begin()) << "round " << round;
        q.pop();
        reference.erase(reference.begin());
        for (int k = 0; k < 3 && round < 15000; ++k) {
            const RadixQueue::Entry e{top.cost + steps[random() % 5], std::uint32_t(random() % 1000)};
            if (!q.accepts(e))
                continue;
            const RadixQueue::Entry* last = q.peek(std::min<std::size_t>(n, q.size() - 1));
            if (last && std::make_pair(e.cost, e.voxel) < std::make_pair(last->cost, last->voxel))
                ++landedBetween;
            q.push(e);
            reference.insert({e.cost, e.voxel});
        }
        ASSERT_EQ(q.size(), reference.size());
    }
    EXPECT_GT(landedBetween, 100);

    // Draining hands over the entries looked at ahead too.
    RadixQueue d;
    for (std::uint32_t v = 0; v < 10; ++v)
        d.push({double(v), v});
    ASSERT_NE(d.peek(5), nullptr);
    std::vector<RadixQueue::Entry> out;
    d.drainTo(out);
    EXPECT_EQ(out.size(), 10u);
    EXPECT_TRUE(d.empty());
}
