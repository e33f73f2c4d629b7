#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tools/regiongrowing/CostOrder.h"

namespace {

struct Item {
    double cost;
    std::uint32_t voxel;
    std::uint32_t tag;  // carried along, never compared
};

bool before(const Item& a, const Item& b)
{
    return a.cost < b.cost || (a.cost == b.cost && a.voxel < b.voxel);
}

// Path costs as a growth makes them: sums of the three step lengths, so that
// many voxels share one exact cost and nearby costs differ in the last bits.
std::vector<Item> pathCosts(std::size_t n, unsigned distinct, std::uint32_t voxelRange, unsigned seed)
{
    std::mt19937 random(seed);
    const double steps[3] = {1.0, 1.4142135623730951, 1.7320508075688772};
    std::vector<double> costs(distinct);
    for (double& c : costs) {
        c = 0.0;
        for (int k = int(random() % 200); k > 0; --k)
            c += steps[random() % 3];
    }
    std::vector<std::uint32_t> voxels(voxelRange);
    for (std::uint32_t v = 0; v < voxelRange; ++v)
        voxels[v] = v;
    std::shuffle(voxels.begin(), voxels.end(), random);
    std::vector<Item> items(n);
    for (std::size_t i = 0; i < n; ++i)
        items[i] = Item{costs[random() % distinct], voxels[i], std::uint32_t(i)};
    return items;
}

// Orders `items` and checks them, payload included, against std::sort.
void expectOrderedAsSorted(std::vector<Item> items, const char* what)
{
    std::vector<Item> expected = items;
    std::sort(expected.begin(), expected.end(), before);
    std::vector<Item> scratch(items.size());
    IRGAH::sortByCostAndVoxel(
        items.data(), items.size(), scratch.data(), [](const Item& x) { return x.cost; },
        [](const Item& x) { return x.voxel; });
    for (std::size_t i = 0; i < items.size(); ++i) {
        ASSERT_EQ(items[i].cost, expected[i].cost) << what << " at " << i;
        ASSERT_EQ(items[i].voxel, expected[i].voxel) << what << " at " << i;
        ASSERT_EQ(items[i].tag, expected[i].tag) << what << " at " << i;
    }
}

}  // namespace

TEST(CostOrder, OrdersAsAComparisonSortByCostThenVoxel)
{
    // (items, distinct costs, voxel range): ties of every size, runs shorter
    // and longer than the insertion sorts', one cost for everything, costs
    // all distinct, indices near 2^32.
    struct Case {
        std::size_t n;
        unsigned distinct;
        std::uint32_t voxelRange;
    };
    const Case cases[] = {{0, 1, 1},         {1, 1, 1},          {25, 1, 25},          {200, 1, 5000},
                          {3000, 200, 4000}, {5000, 5000, 5000}, {4096, 60, 1u << 20}, {700, 7, 700}};
    unsigned seed = 1;
    for (const Case& c : cases) {
        std::vector<Item> items = pathCosts(c.n, c.distinct, c.voxelRange, seed++);
        if (c.voxelRange == (1u << 20))
            for (Item& it : items)
                it.voxel = 0xffffffffu - it.voxel;
        expectOrderedAsSorted(items, ("items " + std::to_string(c.n)).c_str());
    }
}

TEST(CostOrder, CostZeroAndCostsAcrossPowersOfTwo)
{
    // The bits of non-negative doubles order as the values do, also where
    // the exponent changes and at 0.
    std::vector<Item> items;
    const double costs[] = {0.0, 0.5, 1.0, 1.0 - 1e-16, 2.0, 2.0 + 4e-16, 1024.0, 3.0, 0.25};
    std::uint32_t v = 100;
    for (int round = 0; round < 10; ++round)
        for (double c : costs)
            items.push_back(Item{c, v--, 0});
    expectOrderedAsSorted(items, "powers of two");
}
