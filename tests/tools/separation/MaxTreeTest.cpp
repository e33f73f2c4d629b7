/*
 * Checks MaxTree, which links the connected components of {value >= w} over all levels w into a
 * tree held in a parent array and a visiting order. Oracle finds the same components by plain
 * search, and expectTreeMatches compares the two without relying on which voxel stands for a node.
 * Random images are run with many partition counts, since the split of the work must not change
 * the nodes. Fixed cases cover a constant image, a saddle, cancellation and a long ramp.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "tools/separation/MaxTree.h"

namespace maxtree_test {

using Image = vorl::TImageDataset<unsigned short, 3>;

void fill(Image& im, std::size_t X, std::size_t Y, std::size_t Z, std::mt19937& rng, int levels)
{
    const std::size_t d[3] = {X, Y, Z};
    im.setDimensions(d);
    for (auto& v : im.blocks[0].voxels)
        v = static_cast<unsigned short>(rng() % levels);
}

// Components of {value >= w} for every w present, by breadth-first search.
struct Oracle {
    std::vector<int> val;
    std::map<int, std::vector<int>> comp;                 // level -> component id per voxel (-1 below)
    // A component at level w is a node only if it holds a voxel of value w; otherwise the same set
    // of voxels already appears at a higher level.
    std::map<int, std::vector<bool>> holdsLevel;          // level -> component holds a voxel of that value
    Oracle(const Image& im)
    {
        const std::size_t X = im.extent[0], Y = im.extent[1], Z = im.extent[2], N = X * Y * Z;
        for (auto v : im.blocks[0].voxels)
            val.push_back(v);
        std::set<int> levels(val.begin(), val.end());
        for (int w : levels) {
            std::vector<int>& c = comp[w];
            c.assign(N, -1);
            std::vector<bool>& h = holdsLevel[w];
            int next = 0;
            for (std::size_t s = 0; s < N; ++s) {
                if (val[s] < w || c[s] >= 0)
                    continue;
                h.push_back(false);
                std::vector<std::size_t> q{s};
                c[s] = next;
                for (std::size_t k = 0; k < q.size(); ++k) {
                    const std::size_t i = q[k];
                    h[next] = h[next] || val[i] == w;
                    const std::size_t x = i % X, y = (i / X) % Y, z = i / (X * Y);
                    // Each entry pairs a flag for whether the neighbour exists with its index. The
                    // index can lie outside the image, so the flag must be tested first.
                    const long nb[6][2] = {{x > 0, long(i) - 1}, {x + 1 < X, long(i) + 1},
                                           {y > 0, long(i) - long(X)}, {y + 1 < Y, long(i + X)},
                                           {z > 0, long(i) - long(X * Y)}, {z + 1 < Z, long(i + X * Y)}};
                    for (const auto& n : nb)
                        if (n[0] && val[n[1]] >= w && c[n[1]] < 0) {
                            c[n[1]] = next;
                            q.push_back(std::size_t(n[1]));
                        }
                }
                ++next;
            }
        }
    }
    // The parent node's level of the node holding voxel c, or -1 at the root.
    int parentLevel(std::size_t c) const
    {
        // Walks down the levels and skips components that are no node. For 5 3 7, the voxel of
        // value 7 is alone at level 5 and no 5 is with it, so its parent level is 3. Lower levels
        // contain the voxel too, so its component id is never -1 here.
        for (auto it = comp.find(val[c]); it != comp.begin();) {
            --it;
            if (holdsLevel.at(it->first)[it->second[c]])
                return it->first;
        }
        return -1;
    }
};

// An ASSERT leaves only this function, so after a mismatch the caller goes on with its next
// partition count.
void expectTreeMatches(const separation::MaxTree& t, const Oracle& o)
{
    const std::size_t N = o.val.size();
    ASSERT_TRUE(t.complete());
    std::vector<std::uint32_t> canonical(N);
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint32_t p = t.parent[i];
        // A voxel stands for its node if it is the root or its parent has another value. Any other
        // voxel must point straight at that one, in a single step.
        const bool isCanonical = p == i || o.val[p] != o.val[i];
        canonical[i] = isCanonical ? std::uint32_t(i) : p;
        if (!isCanonical) {
            ASSERT_TRUE(t.parent[p] == p || o.val[t.parent[p]] != o.val[p]) << "parent not canonical";
        }
    }
    // Same node exactly when the same level component.
    std::map<std::pair<int, int>, std::uint32_t> nodeOf;
    std::set<std::uint32_t> canonicals;
    for (std::size_t i = 0; i < N; ++i) {
        const auto key = std::make_pair(o.val[i], o.comp.at(o.val[i])[i]);
        auto [it, added] = nodeOf.emplace(key, canonical[i]);
        ASSERT_EQ(it->second, canonical[i]) << "voxel " << i;
        if (added) {
            // The map shows that one component has one representative; this insertion shows the
            // reverse, that two components never share one.
            ASSERT_TRUE(canonicals.insert(canonical[i]).second) << "two components in one node";
        }
    }
    // Parents are the next lower node holding the voxel.
    std::size_t roots = 0;
    for (std::uint32_t c : canonicals) {
        const int pl = o.parentLevel(c);
        if (pl < 0) {
            ++roots;
            ASSERT_EQ(t.parent[c], c);
            continue;
        }
        const std::uint32_t p = t.parent[c];
        ASSERT_EQ(o.val[p], pl);
        ASSERT_EQ(o.comp.at(pl)[p], o.comp.at(pl)[c]);
    }
    // The lowest level takes in the whole image, which is connected, so there is exactly one root.
    EXPECT_EQ(roots, 1u);
    // Root first, every voxel after its parent.
    std::vector<std::size_t> at(N);
    for (std::size_t k = 0; k < N; ++k)
        at[t.order[k]] = k;
    EXPECT_EQ(t.parent[t.order[0]], t.order[0]);
    for (std::size_t i = 0; i < N; ++i) {
        // With parents first, a forward pass over the order can hand values down the tree and a
        // backward pass can gather them up.
        if (t.parent[i] != i) {
            ASSERT_LT(at[t.parent[i]], at[i]);
        }
    }
}

TEST(MaxTree, NodesAreTheLevelComponentsForEveryPartitionCount)
{
    std::mt19937 rng(11);
    const std::size_t shapes[][3] = {{7, 5, 9}, {4, 3, 7}, {3, 3, 8}, {6, 1, 1}, {1, 1, 5}, {5, 4, 2}};
    for (const auto& s : shapes) {
        // Two levels give large plateaus that cross partition borders, while 60 give mostly small
        // nodes and long parent chains.
        for (int levels : {2, 5, 60}) {
            Image im;
            fill(im, s[0], s[1], s[2], rng, levels);
            const Oracle o(im);
            // Counts above the slice count too: they must not leave voxels out.
            for (unsigned k = 0; k <= s[2] + 2; ++k) {
                SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << "x" << s[2] << " levels " << levels
                                                << " partitions " << k);
                const separation::MaxTree t(im, nullptr, k);
                expectTreeMatches(t, o);
            }
        }
    }
}

TEST(MaxTree, ConstantImageIsOneNodeAndTwoPeaksMeetAtTheSaddle)
{
    Image flat;
    const std::size_t d[3] = {3, 3, 3};
    flat.setDimensions(d);
    std::fill(flat.blocks[0].voxels.begin(), flat.blocks[0].voxels.end(), 9);
    const separation::MaxTree t(flat, nullptr, 2);
    ASSERT_TRUE(t.complete());
    for (std::size_t i = 0; i < 27; ++i)
        EXPECT_EQ(t.parent[i], t.order[0]);

    // 5 3 7 along x: nodes {5}, {7} above the saddle 3, which holds both.
    Image peaks;
    const std::size_t e[3] = {3, 1, 1};
    peaks.setDimensions(e);
    peaks.blocks[0].voxels = {5, 3, 7};
    const separation::MaxTree u(peaks, nullptr, 1);
    EXPECT_EQ(u.parent[0], 1u);
    EXPECT_EQ(u.parent[2], 1u);
    EXPECT_EQ(u.parent[1], 1u);
}

struct CancelAll : vorl::Progress {
    void report(double) override {}
    bool canceled() const override { return true; }
};

TEST(MaxTree, CancelLeavesTheTreeIncompleteAndLargeChainsNeedNoDeepStack)
{
    Image im;
    const std::size_t d[3] = {4, 4, 4};
    im.setDimensions(d);
    CancelAll c;
    const separation::MaxTree t(im, &c, 1);
    EXPECT_FALSE(t.complete());

    // A ramp of a million voxels: one chain of a million nodes.
    Image ramp;
    const std::size_t r[3] = {1 << 20, 1, 1};
    ramp.setDimensions(r);
    // Values wrap at 65536, so the million voxels form 16 rising runs whose zeros share the root
    // node. Above it each run is a chain of 65535 nodes, deep enough to strain a method that
    // recursed once per node.
    for (std::size_t i = 0; i < r[0]; ++i)
        ramp.blocks[0].voxels[i] = static_cast<unsigned short>(i % 65536);
    const separation::MaxTree chain(ramp, nullptr, 1);
    ASSERT_TRUE(chain.complete());
    // The component of values from 5 up in the first run grows next by voxel 4, the only voxel of
    // its node.
    EXPECT_EQ(chain.parent[5], 4u);
}

}  // namespace maxtree_test
