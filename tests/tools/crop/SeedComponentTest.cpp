// The seeded 6-connected component of a mask against a plain reference
// (grow within the mask until nothing changes).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "../TypedVolumes.h"
#include "tools/crop/SeedComponent.h"

using datasetops_test::bitAt;
using datasetops_test::makeVolume;
using datasetops_test::setBit;

namespace {

using Mask = vorl::TImageDataset<bool, 3>;

// Starts from the seed and sweeps the grid, adding each mask voxel that touches the set across a
// face. It ends after a sweep that adds nothing. A sweep updates the set in place, so growth may
// run far in one pass towards higher indices but needs more passes to go back.
std::vector<bool> reference(const Mask* m, int sx, int sy, int sz)
{
    const int X = int(m->extent[0]), Y = int(m->extent[1]), Z = int(m->extent[2]);
    std::vector<bool> in(std::size_t(X * Y * Z), false);
    // x runs fastest, then y, then z, the same order as the voxels of a dataset block, so the
    // result can be compared with one directly.
    auto idx = [&](int x, int y, int z) { return std::size_t(x + X * (y + Y * z)); };
    // The seed is set without a look at the mask, so callers must choose one that lies on it.
    in[idx(sx, sy, sz)] = true;
    for (bool changed = true; changed;) {
        changed = false;
        for (int z = 0; z < Z; ++z)
            for (int y = 0; y < Y; ++y)
                for (int x = 0; x < X; ++x) {
                    if (in[idx(x, y, z)] || !bitAt(m, x, y, z))
                        continue;
                    // Each neighbour is read only after its bound is checked. Without the check on
                    // x, the left neighbour of a row's first voxel would be the last voxel of the
                    // row before, and separate pieces would join.
                    const bool near = (x > 0 && in[idx(x - 1, y, z)]) || (x + 1 < X && in[idx(x + 1, y, z)]) ||
                                      (y > 0 && in[idx(x, y - 1, z)]) || (y + 1 < Y && in[idx(x, y + 1, z)]) ||
                                      (z > 0 && in[idx(x, y, z - 1)]) || (z + 1 < Z && in[idx(x, y, z + 1)]);
                    if (near)
                        in[idx(x, y, z)] = changed = true;
                }
    }
    return in;
}

// The cast is unchecked, so the dataset must be a three-dimensional bool one. The bits are
// returned as a copy.
std::vector<bool> bits(const vorl::ImageDataset* d)
{
    return static_cast<const Mask*>(d)->blocks[0].voxels;
}

// Both results for one seed, each checked against the reference: the
// component, and the mask without it.
struct Split {
    vorl::ImageDatasetPtr kept, rest;
};

Split splitAtSeed(const Mask* mask, int sx, int sy, int sz)
{
    const std::vector<bool> want = reference(mask, sx, sy, sz);
    const vorl::DatasetCoordinates seed(sx, sy, sz, 0, 0);
    Split split{krv::crop::extractSeedComponent(seed, mask, true, nullptr),
                krv::crop::extractSeedComponent(seed, mask, false, nullptr)};
    // A fatal gtest assertion cannot be used in a function that returns a value. A null result is
    // handed back instead, and the calling test asserts on both pointers.
    if (!split.kept || !split.rest)
        return split;
    EXPECT_EQ(bits(split.kept.get()), want);
    std::vector<bool> others = mask->blocks[0].voxels;
    // Clears the component from a copy of the mask. Voxels of other pieces must survive in the
    // rest, so it is compared bit by bit and not just at the seed.
    for (std::size_t i = 0; i < want.size(); ++i)
        others[i] = others[i] && !want[i];
    EXPECT_EQ(bits(split.rest.get()), others);
    return split;
}

}  // namespace

TEST(SeedComponent, MatchesReferenceOnRandomMasks)
{
    // The fixed seed repeats the same masks on every run with the same standard library. The
    // engine lives outside the loop, so the rounds get different masks.
    std::mt19937 random(56);
    for (int round = 0; round < 4; ++round) {
        auto mask = makeVolume<bool>(13, 11, 7);
        std::bernoulli_distribution fill(0.55);
        for (std::size_t i = 0; i < 13 * 11 * 7; ++i)
            mask->blocks[0].voxels[i] = fill(random);
        const int sx = 6, sy = 5, sz = 3;
        // The random fill leaves the centre clear in some masks, and a seed on a clear voxel would
        // be refused.
        setBit(mask.get(), sx, sy, sz, true);
        mask->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(1, 2, 3, 0), vorl::WorldCoordinates(2, 2, 2, 0));
        const Split split = splitAtSeed(mask.get(), sx, sy, sz);
        ASSERT_TRUE(split.kept && split.rest);
        EXPECT_TRUE(split.kept->worldEmbedding == mask->worldEmbedding);
        EXPECT_EQ(split.kept->getMaxValue(), 1.0);
    }
}

TEST(SeedComponent, EdgeAndCornerContactsAreSeparateAndSingleVoxels)
{
    auto mask = makeVolume<bool>(4, 4, 4);
    setBit(mask.get(), 0, 0, 0, true);
    setBit(mask.get(), 1, 1, 0, true);  // edge contact only
    setBit(mask.get(), 2, 2, 1, true);  // corner contact only
    // The first two voxels differ in x and y, the second and third in all three axes. Neither pair
    // shares a face, so the component at the origin is that voxel alone, index 0.
    vorl::ImageDatasetPtr one = krv::crop::extractSeedComponent({0, 0, 0, 0, 0}, mask.get(), true, nullptr);
    ASSERT_TRUE(one);
    std::vector<bool> want(64, false);
    want[0] = true;
    EXPECT_EQ(bits(one.get()), want);
    vorl::ImageDatasetPtr rest = krv::crop::extractSeedComponent({1, 1, 0, 0, 0}, mask.get(), false, nullptr);
    ASSERT_TRUE(rest);
    EXPECT_TRUE(bitAt(static_cast<Mask*>(rest.get()), 0, 0, 0));
    EXPECT_FALSE(bitAt(static_cast<Mask*>(rest.get()), 1, 1, 0));
    EXPECT_TRUE(bitAt(static_cast<Mask*>(rest.get()), 2, 2, 1));
    // One connected piece removed leaves an all-clear mask of the same size.
    auto full = makeVolume<bool>(3, 2, 2);
    for (std::size_t i = 0; i < 12; ++i)
        full->blocks[0].voxels[i] = true;
    // The seed is the last of the 12 voxels. Removing everything still gives a dataset, so an
    // empty rest can be told from a refused seed, which gives null.
    vorl::ImageDatasetPtr none = krv::crop::extractSeedComponent({2, 1, 1, 0, 0}, full.get(), false, nullptr);
    ASSERT_TRUE(none);
    EXPECT_EQ(bits(none.get()), std::vector<bool>(12, false));
}

TEST(SeedComponent, RefusesSeedsOffTheMaskAndCancels)
{
    auto mask = makeVolume<bool>(40, 40, 40);
    for (std::size_t i = 0; i < mask->blocks[0].voxels.size(); ++i)
        mask->blocks[0].voxels[i] = true;
    setBit(mask.get(), 1, 1, 1, false);
    // Each axis needs its own range check. The seed (40, 0, 0) would give linear index 40, which
    // is voxel (0, 1, 0) and set, so a check on the index alone would let it through.
    for (const vorl::DatasetCoordinates& seed : {vorl::DatasetCoordinates(1, 1, 1, 0, 0), vorl::DatasetCoordinates(40, 0, 0, 0, 0),
                                                vorl::DatasetCoordinates(0, -1, 0, 0, 0), vorl::DatasetCoordinates(0, 0, 99, 0, 0)})
        EXPECT_FALSE(krv::crop::extractSeedComponent(seed, mask.get(), true, nullptr)) << seed[0] << seed[1] << seed[2];
    // Seed and mask are the same as in the run with the quiet progress below, so the missing
    // result here comes from this progress object alone.
    datasetops_test::RecordingProgress progress(3);
    EXPECT_FALSE(krv::crop::extractSeedComponent({0, 0, 0, 0, 0}, mask.get(), true, &progress));
    datasetops_test::RecordingProgress quiet;
    EXPECT_TRUE(krv::crop::extractSeedComponent({0, 0, 0, 0, 0}, mask.get(), true, &quiet));
    EXPECT_FALSE(quiet.values.empty());
}

namespace {

// Masks whose component reaches the grid's faces and the ends of the bit
// words: sizes around 64 voxels per row and per slice.
struct ShapeCase {
    const char* name;
    std::size_t x, y, z;
    int sx, sy, sz;
    // Must be true at the seed. Held as a std::function because the lambdas assigned to it have
    // different types.
    std::function<bool(int, int, int)> inMask;
};

}  // namespace

TEST(SeedComponent, ComponentsOnFacesAndWordEndsMatchReference)
{
    const auto all = [](int, int, int) { return true; };
    // A shell one voxel thick around a clear gap and a separate core: the
    // shell touches all six faces, the core none.
    const auto shellAndCore = [](int X, int Y, int Z) {
        // The sizes are captured by copy, because the inner function is called after the outer one
        // has returned.
        return [=](int x, int y, int z) {
            // The distance to the nearest face: 0 is the shell, 1 the gap, 2 and more the core. In
            // the 9 x 8 x 7 grid the seed (4, 4, 3) has distance 3 and so starts in the core.
            const int rim = std::min({x, y, z, X - 1 - x, Y - 1 - y, Z - 1 - z});
            return rim == 0 || rim >= 2;
        };
    };
    // Rows broken at x = 31 except where y is even: long runs that cross
    // word ends, joined through every other row.
    const auto slotted = [](int x, int y, int) { return x != 31 || y % 2 == 0; };
    // In the last row x = 3 and x = 73 are clear. The seed at 129 therefore keeps 74 to 129, while
    // 0 to 2 and 4 to 72 belong to the rest.
    const std::vector<ShapeCase> cases = {
        {"single voxel grid", 1, 1, 1, 0, 0, 0, all},
        {"full grid from a corner", 65, 3, 2, 64, 2, 1, all},
        {"full grid from a face", 7, 9, 5, 3, 0, 2, all},
        {"shell from its corner", 9, 8, 7, 0, 0, 0, shellAndCore(9, 8, 7)},
        {"shell from the far corner", 9, 8, 7, 8, 7, 6, shellAndCore(9, 8, 7)},
        {"core inside the shell", 9, 8, 7, 4, 4, 3, shellAndCore(9, 8, 7)},
        {"slotted rows, 64 wide", 64, 5, 3, 63, 4, 2, slotted},
        {"slotted rows, 67 wide", 67, 4, 4, 0, 3, 0, slotted},
        {"one row of a wide grid", 130, 1, 1, 129, 0, 0, [](int x, int, int) { return x % 70 != 3; }},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto mask = makeVolume<bool>(c.x, c.y, c.z);
        for (int z = 0; z < int(c.z); ++z)
            for (int y = 0; y < int(c.y); ++y)
                for (int x = 0; x < int(c.x); ++x)
                    setBit(mask.get(), x, y, z, c.inMask(x, y, z));
        // The reference marks its seed even on a clear voxel, so a badly chosen seed would make
        // the comparison meaningless.
        ASSERT_TRUE(bitAt(mask.get(), c.sx, c.sy, c.sz));
        const Split split = splitAtSeed(mask.get(), c.sx, c.sy, c.sz);
        ASSERT_TRUE(split.kept && split.rest);
        EXPECT_EQ(split.rest->getMinValue(), 0.0);
        // Expected even where the rest is all clear, as for the full grids: the reported range of
        // a mask is 0 to 1 whatever its voxels hold.
        EXPECT_EQ(split.rest->getMaxValue(), 1.0);
    }
}

TEST(SeedComponent, ProgressRisesToOneAndAClearMaskGivesNothing)
{
    auto mask = makeVolume<bool>(70, 20, 10);
    // Columns at multiples of 5 are clear except in row y = 0, which joins the slabs between them.
    // The seed at x = 69 can reach the other slabs only through that row, so the search has a long
    // way to go.
    for (int z = 0; z < 10; ++z)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 70; ++x)
                setBit(mask.get(), x, y, z, x % 5 != 0 || y == 0);
    datasetops_test::RecordingProgress progress;
    ASSERT_TRUE(krv::crop::extractSeedComponent({69, 19, 9, 0, 0}, mask.get(), false, &progress));
    ASSERT_FALSE(progress.values.empty());
    // Equal neighbouring values are allowed, but a step back is not.
    for (std::size_t i = 1; i < progress.values.size(); ++i)
        EXPECT_LE(progress.values[i - 1], progress.values[i]);
    EXPECT_EQ(progress.values.back(), 1.0);
    // Nothing set: every seed lies on a clear voxel.
    auto clear = makeVolume<bool>(70, 20, 10);
    for (const vorl::DatasetCoordinates& seed : {vorl::DatasetCoordinates(0, 0, 0, 0, 0), vorl::DatasetCoordinates(69, 19, 9, 0, 0)})
        for (bool keep : {true, false})
            EXPECT_FALSE(krv::crop::extractSeedComponent(seed, clear.get(), keep, nullptr));
}
