/*
 * Checks the splitting of region-growing waves into connected, labelled branches. Input is one
 * wave number per voxel, x running fastest, with 0 for voxels the growth never reached. Most tests
 * make such volumes at random, by formula or from a real growth and pass them to
 * expectSameAsReference, which runs a slow reference labelling and compares the handler's labels,
 * pieces per wave and highest label with it. The remaining tests use small or extreme volumes
 * whose results can be worked out by hand. Volumes from makeWaves belong to the caller, who
 * releases them with UnRegister.
 */
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include "tools/regiongrowing/RegionGrowingComponents.h"

namespace {

using Waves = vorl::TImageDataset<std::uint16_t, 3>;

// The values must number nx * ny * nz: assign replaces the voxel storage that setDimensions
// prepared, so another length would no longer fit the extent.
Waves* makeWaves(int nx, int ny, int nz, const std::vector<std::uint16_t>& values)
{
    auto* d = new Waves();
    const std::size_t e[3] = {std::size_t(nx), std::size_t(ny), std::size_t(nz)};
    d->setDimensions(e);
    d->blocks[0].voxels.assign(values.begin(), values.end());
    return d;
}

struct Reference {
    std::vector<std::uint16_t> labels;
    // Starts with an entry for wave 0, so that perWave[w] is the number of pieces of wave w.
    std::vector<std::uint16_t> perWave{0};
};

// The extraction as described, wave by wave with a scan of the whole padded
// volume and ordered sets: slow and plain, the yardstick for the real one.
Reference referenceExtraction(int nx, int ny, int nz, const std::vector<std::uint16_t>& waves, int highest)
{
    // One layer of zeros on each side lets the neighbour offsets be added to any real voxel
    // without leaving the array or wrapping into the next row. The loop starts at wave 1, so the
    // padding never joins a piece.
    const int px = nx + 2, py = ny + 2, pz = nz + 2;
    std::vector<std::uint16_t> padded(std::size_t(px * py * pz), 0);
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                padded[std::size_t((x + 1) + px * ((y + 1) + py * (z + 1)))] = waves[std::size_t(x + nx * (y + ny * z))];
    // The 26 neighbours as index offsets, in ascending order. The order matters below: a piece
    // that touches several labels of the previous wave takes the one this order meets first.
    std::vector<std::int64_t> raster;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (dx || dy || dz)
                    raster.push_back(dx + px * (dy + py * dz));
    std::vector<std::uint16_t> label(padded.size(), 0);
    Reference r;
    int count = 0;
    std::set<std::int64_t> previous;
    for (int w = 1; w <= highest; ++w) {
        std::set<std::int64_t> current;
        for (std::int64_t i = 0; i < std::int64_t(padded.size()); ++i)
            if (padded[std::size_t(i)] == w)
                current.insert(i);
        // The set is ordered, so a piece starts at the lowest index still unassigned. Pieces are
        // therefore found, and later numbered, by their lowest voxel index.
        std::set<std::int64_t> remaining = current;
        std::vector<std::vector<std::int64_t>> components;
        while (!remaining.empty()) {
            std::vector<std::int64_t> component;
            std::vector<std::int64_t> stack{*remaining.begin()};
            remaining.erase(remaining.begin());
            while (!stack.empty()) {
                const std::int64_t u = stack.back();
                stack.pop_back();
                component.push_back(u);
                // erase returns 1 only for a voxel still unassigned, so one call both tests
                // membership and prevents a second visit.
                for (std::int64_t o : raster)
                    if (remaining.erase(u + o))
                        stack.push_back(u + o);
            }
            components.push_back(component);
        }
        // The count stops at 65535 instead of wrapping; the pieces themselves are still all
        // labelled below.
        r.perWave.push_back(std::uint16_t(std::min<std::size_t>(components.size(), 65535)));
        std::vector<int> parents;
        for (const auto& component : components) {
            const std::set<std::int64_t> own(component.begin(), component.end());
            // Stays 0 if no voxel of the piece touches the previous wave.
            int parent = 0;
            std::set<std::int64_t> visited{component.front()};
            // The search starts at the lowest voxel and walks through the piece itself until some
            // voxel has a neighbour in the previous wave. In the fork test the upper arm starts at
            // (4, 0), which does not touch the stem; the walk moves on to (4, 1), whose neighbour
            // (3, 2) gives parent 1.
            std::vector<std::int64_t> stack{component.front()};
            bool found = false;
            while (!stack.empty() && !found) {
                const std::int64_t u = stack.back();
                stack.pop_back();
                for (std::int64_t o : raster) {
                    const std::int64_t n = u + o;
                    if (previous.count(n)) {
                        parent = label[std::size_t(n)];
                        found = true;
                        break;
                    }
                    if (own.count(n) && !visited.count(n)) {
                        visited.insert(n);
                        stack.push_back(n);
                    }
                }
            }
            parents.push_back(parent);
        }
        // Parents have to be known for the whole wave before any label is given, because a label
        // is inherited only by an only child.
        std::map<int, int> perParent;
        for (int p : parents)
            ++perParent[p];
        for (std::size_t c = 0; c < components.size(); ++c) {
            int l;
            // An only child continues its parent's label; siblings all get new ones, so the
            // parent's label ends at a split. Two pieces with parent 1 become, say, 2 and 3. Wave
            // 1 has no parents and always gets new labels. Later pieces without a parent count as
            // children of 0: a single one stays 0, two or more get new labels.
            if (perParent[parents[c]] < 2 && w != 1)
                l = parents[c];
            else
                l = count < 65535 ? ++count : 65535;
            for (std::int64_t v : components[c])
                label[std::size_t(v)] = std::uint16_t(l);
        }
        // Only the wave directly before counts as parent, so an empty wave cuts the connection.
        previous = current;
    }
    // Drops the padding, so the labels line up with the input voxel by voxel.
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                r.labels.push_back(label[std::size_t((x + 1) + px * ((y + 1) + py * (z + 1)))]);
    return r;
}

// The volume is cut into pieces of planes that threads join apart and then
// join along their seams, pairs of pieces first: every cut (one plane a
// piece, two, three, the one chosen by size) gives the reference labels.
void expectSameAsReference(int nx, int ny, int nz, const std::vector<std::uint16_t>& values, int highest)
{
    Waves* w = makeWaves(nx, ny, nz, values);
    const Reference r = referenceExtraction(nx, ny, nz, values, highest);
    std::uint16_t top = 0;
    for (std::uint16_t l : r.labels)
        top = std::max(top, l);
    // One handler serves all four cuts, so anything left over from an earlier extraction would
    // show up as a difference.
    IRGAH::ComponentHandler h;
    for (std::size_t planes : {0, 1, 2, 3}) {
        h.setPlanesPerPiece(planes);
        h.extractComponents(w, std::uint16_t(highest));
        ASSERT_EQ(h.getComponentDataset()->blocks[0].voxels, r.labels)
            << nx << "x" << ny << "x" << nz << ", " << planes << " planes a piece";
        EXPECT_EQ(h.getComponentsPerWave(), r.perWave);
        EXPECT_EQ(h.getHighestComponent(), top);
        EXPECT_EQ(h.getComponentDataset()->extent[0], std::size_t(nx));
    }
    w->UnRegister();
}

}  // namespace

TEST(ComponentExtractionTest, NewHandlerIsEmpty)
{
    IRGAH::ComponentHandler h;
    EXPECT_EQ(h.getComponentsPerWave(), std::vector<std::uint16_t>{0});
    EXPECT_EQ(h.getHighestComponent(), 0);
    ASSERT_NE(h.getComponentDataset(), nullptr);
    // A null volume must leave the single entry for wave 0 in place, even though five waves are
    // asked for.
    h.extractComponents(nullptr, 5);
    EXPECT_EQ(h.getComponentsPerWave(), std::vector<std::uint16_t>{0});
}

// Tiny volumes, down to a single voxel, make borders and ties between parents frequent. Values run
// from 0 to top + 1, and voxels of wave top + 1 have to stay unlabelled.
TEST(ComponentExtractionTest, MatchesTheDescribedAlgorithmOnRandomWaves)
{
    std::mt19937 rng(1234);
    for (int round = 0; round < 150; ++round) {
        const int nx = 1 + int(rng() % 7), ny = 1 + int(rng() % 6), nz = 1 + int(rng() % 5);
        const int top = 1 + int(rng() % 5);
        std::vector<std::uint16_t> v(std::size_t(nx * ny * nz));
        for (auto& x : v)
            x = std::uint16_t(rng() % std::uint32_t(top + 2));  // some above the highest wave
        expectSameAsReference(nx, ny, nz, v, top);
    }
}

// Waves from a real growth through a grid in which about 70 % of the voxels can be entered, so
// consecutive waves touch as they do in use.
TEST(ComponentExtractionTest, MatchesTheDescribedAlgorithmOnGrownWaves)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 20; ++round) {
        const int nx = 6 + int(rng() % 6), ny = 5 + int(rng() % 5), nz = 3 + int(rng() % 5);
        auto* in = new vorl::TImageDataset<std::uint8_t, 3>();
        const std::size_t e[3] = {std::size_t(nx), std::size_t(ny), std::size_t(nz)};
        in->setDimensions(e);
        for (auto& x : in->blocks[0].voxels)
            x = rng() % 10 < 7 ? 1 : 0;
        IRGA a(in);
        IRGAH::GrowingParameters p;
        p.seeds.push_back(vorl::DatasetCoordinates(nx / 2, ny / 2, nz / 2, 0, 0));
        p.homogeneity[0] = {1, 1};
        a.setParameters(p);
        // The guard bounds the loop should the growth never report that it is finished.
        for (int guard = 0; !a.isFinished() && guard < 1000; ++guard)
            a.growWaves(1);
        const auto& w = a.getWaveDataset()->blocks[0].voxels;
        expectSameAsReference(nx, ny, nz, std::vector<std::uint16_t>(w.begin(), w.end()), a.getMaxWave());
        in->UnRegister();
    }
}

// Long stretches of one wave along rows (runs that touch only at their ends
// or diagonally), thin and flat volumes, and shells and slabs.
TEST(ComponentExtractionTest, MatchesTheDescribedAlgorithmOnRunsAndStructures)
{
    std::mt19937 rng(77);
    for (int round = 0; round < 60; ++round) {
        // Shape 1 is one voxel wide in x and shape 2 one row deep in y; the other two are
        // unrestricted, with nx from 3 to 16.
        const int shape = round % 4;
        const int nx = shape == 1 ? 1 : 3 + int(rng() % 14), ny = shape == 2 ? 1 : 1 + int(rng() % 8),
                  nz = 1 + int(rng() % 6);
        const int top = 1 + int(rng() % 4);
        std::vector<std::uint16_t> v(std::size_t(nx * ny * nz));
        // Runs of 1 to 9 voxels are laid along the linear index, so they also continue over the
        // end of a row or plane.
        for (std::size_t i = 0; i < v.size();) {
            const std::size_t length = 1 + rng() % 9;
            const auto wave = std::uint16_t(rng() % std::uint32_t(top + 2));
            for (std::size_t k = 0; k < length && i < v.size(); ++k)
                v[i++] = wave;
        }
        expectSameAsReference(nx, ny, nz, v, top);
    }
    const int n = 15;
    std::vector<std::uint16_t> shells, slabs;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Cubic shells around (7, 6, 8). The distance is at most 8, giving waves 1 to 8 /
                // 2 + 1 = 5; every voxel with (x + 2y + z) divisible by 11 is a hole.
                const int d = std::max({std::abs(x - 7), std::abs(y - 6), std::abs(z - 8)});
                shells.push_back((x + 2 * y + z) % 11 ? std::uint16_t(d / 2 + 1) : 0);
                // Slabs three planes thick, with columns at x > 9 that run one wave ahead: at z =
                // 2 the slab is wave 1 and the column wave 2. The last slab is 5, its columns 6,
                // hence the highest wave passed below.
                slabs.push_back(std::uint16_t(z / 3 + 1 + (x > 9 && y % 4 == 0)));
            }
    expectSameAsReference(n, n, n, shells, 5);
    expectSameAsReference(n, n, n, slabs, 6);
}

TEST(ComponentExtractionTest, MatchesTheDescribedAlgorithmOnAPorousGrowth)
{
    // The porous volume of the benchmark: many pieces and splits.
    const int n = 24;
    auto* in = new vorl::TImageDataset<std::int16_t, 3>();
    const std::size_t e[3] = {std::size_t(n), std::size_t(n), std::size_t(n)};
    in->setDimensions(e);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                in->blocks[0].voxels[std::size_t(x + n * (y + n * z))] =
                    std::int16_t((x * 7 + y * 13 + z * 3) % 5 ? 100 + (x + y + z) % 20 : 0);
    IRGA a(in);
    IRGAH::GrowingParameters p;
    // The seed has to lie in material: 3 * 7 + 5 * 13 + 4 * 3 = 98 leaves 3 modulo 5, so its value
    // is 100 + 12 = 112, within 90 to 130.
    p.seeds.push_back(vorl::DatasetCoordinates(3, 5, 4, 0, 0));
    p.homogeneity[0] = {90, 130};
    a.setParameters(p);
    for (int guard = 0; !a.isFinished() && guard < 1000; ++guard)
        a.growWaves(1);
    ASSERT_GT(a.getMaxWave(), 6);
    const auto& w = a.getWaveDataset()->blocks[0].voxels;
    const std::vector<std::uint16_t> waves(w.begin(), w.end());
    expectSameAsReference(n, n, n, waves, a.getMaxWave());
    // Stopping at half the waves leaves many voxels above the highest wave, which must keep label
    // 0. The assertion above guarantees at least three waves here.
    expectSameAsReference(n, n, n, waves, a.getMaxWave() / 2);
    in->UnRegister();
}

TEST(ComponentExtractionTest, BranchesOfAGrowth)
{
    // A straight tube never splits: one label, one piece per wave.
    {
        std::vector<std::uint16_t> v;
        for (int x = 0; x < 12; ++x)
            v.push_back(std::uint16_t(x / 3 + 1));
        Waves* w = makeWaves(12, 1, 1, v);
        IRGAH::ComponentHandler h;
        h.extractComponents(w, 4);
        EXPECT_EQ(h.getComponentDataset()->blocks[0].voxels, std::vector<std::uint16_t>(12, 1));
        EXPECT_EQ(h.getComponentsPerWave(), (std::vector<std::uint16_t>{0, 1, 1, 1, 1}));
        w->UnRegister();
    }
    // A fork: the stem along y = 2, then two arms to y = 0 and y = 4.
    {
        const int nx = 9, ny = 5;
        std::vector<std::uint16_t> v(nx * ny, 0);
        auto set = [&](int x, int y, std::uint16_t wave) { v[std::size_t(x + nx * y)] = wave; };
        set(0, 2, 1);
        set(1, 2, 1);
        set(2, 2, 2);
        set(3, 2, 2);
        // Each arm has waves 3, 3, 4, 4, 5 for x = 4 to 8. The voxels at (4, 1) and (4, 3) tie the
        // arms diagonally to the stem's end at (3, 2), yet lie two rows apart, so the arms stay
        // separate pieces.
        for (int x = 4; x < nx; ++x) {
            set(x, 0, std::uint16_t(3 + (x - 4) / 2));
            set(x, 4, std::uint16_t(3 + (x - 4) / 2));
        }
        set(4, 1, 3);
        set(4, 3, 3);
        Waves* w = makeWaves(nx, ny, 1, v);
        IRGAH::ComponentHandler h;
        h.extractComponents(w, 5);
        const auto& l = h.getComponentDataset()->blocks[0].voxels;
        EXPECT_EQ(l[std::size_t(0 + nx * 2)], 1);
        EXPECT_EQ(l[std::size_t(3 + nx * 2)], 1);
        EXPECT_EQ(l[std::size_t(4 + nx * 1)], 2);   // the arm met first
        EXPECT_EQ(l[std::size_t(8 + nx * 0)], 2);
        EXPECT_EQ(l[std::size_t(4 + nx * 3)], 3);
        EXPECT_EQ(l[std::size_t(8 + nx * 4)], 3);
        EXPECT_EQ(l[std::size_t(0 + nx * 0)], 0);   // never reached
        EXPECT_EQ(h.getHighestComponent(), 3);
        // Waves 4 and 5 have two pieces each, but every piece is the only child of its arm, so no
        // labels beyond 3 appear.
        EXPECT_EQ(h.getComponentsPerWave(), (std::vector<std::uint16_t>{0, 1, 1, 2, 2, 2}));
        expectSameAsReference(nx, ny, 1, v, 5);
        w->UnRegister();
    }
}

TEST(ComponentExtractionTest, LabelsAndCountsDoNotWrap)
{
    // 260 x 260 isolated voxels of wave 1: more pieces than 16-bit labels.
    const int n = 520;
    // Set voxels are two apart in x and y, so none are neighbours. That makes 67600 pieces, 2065
    // more than the largest label; the surplus shares 65535.
    std::vector<std::uint16_t> v(std::size_t(n * n), 0);
    for (int y = 0; y < n; y += 2)
        for (int x = 0; x < n; x += 2)
            v[std::size_t(x + n * y)] = 1;
    v[1] = 65535;  // the last wave number: the loop ends after it
    Waves* w = makeWaves(n, n, 1, v);
    IRGAH::ComponentHandler h;
    h.extractComponents(w, 65535);
    const auto& l = h.getComponentDataset()->blocks[0].voxels;
    EXPECT_EQ(l[0], 1);
    EXPECT_EQ(l[std::size_t((n - 2) + n * (n - 2))], 65535);
    for (std::size_t i = 0; i < v.size(); ++i)
        ASSERT_EQ(l[i] != 0, v[i] == 1) << i;
    // A lone piece without a neighbour in the wave before keeps parent label 0.
    EXPECT_EQ(l[1], 0);
    // Waves 0 to 65535 give 65536 entries. The last one counts its piece although that piece has
    // label 0.
    ASSERT_EQ(h.getComponentsPerWave().size(), 65536u);
    EXPECT_EQ(h.getComponentsPerWave()[1], 65535);
    EXPECT_EQ(h.getComponentsPerWave()[65535], 1);
    EXPECT_EQ(h.getHighestComponent(), 65535);
    w->UnRegister();
}
