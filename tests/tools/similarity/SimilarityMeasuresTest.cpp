// The similarity kernels: the four voxel classes, directed and symmetric
// Hausdorff distances and the average border distance, over every pair of
// voxel types, against hand-made masks and against numpy/scipy.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"
#include "tasks/ThreadProgress.h"
#include "support/DisplayRequirement.h"
#include "tools/similarity/SimilarityMeasures.h"

namespace {

// A flat voxel grid that the tests build masks from. The index of (x, y, z) is x + dims[0] * (y +
// dims[1] * z): in a 5 x 5 x 5 grid, (2, 2, 1) is 2 + 5 * (2 + 5 * 1) = 37. at() checks no range.
struct Pattern {
    std::size_t dims[3];
    std::vector<unsigned char> set;  // 0 or 1, x fastest
    unsigned char at(std::size_t x, std::size_t y, std::size_t z) const { return set[x + dims[0] * (y + dims[1] * z)]; }
};

Pattern emptyPattern(std::size_t x, std::size_t y, std::size_t z)
{
    return Pattern{{x, y, z}, std::vector<unsigned char>(x * y * z, 0)};
}

// Takes the pattern by value, so the caller's one stays as it was. Each voxel must lie inside the
// grid, since the index is not checked; naming a voxel twice changes nothing.
Pattern withVoxels(Pattern p, std::initializer_list<std::array<std::size_t, 3>> voxels)
{
    for (const auto& v : voxels)
        p.set[v[0] + p.dims[0] * (v[1] + p.dims[1] * v[2])] = 1;
    return p;
}

// The same arguments give the same pattern again: the generator is seeded here and drawn from in a
// fixed voxel order.
Pattern randomPattern(std::size_t x, std::size_t y, std::size_t z, double density, unsigned seed)
{
    Pattern p = emptyPattern(x, y, z);
    std::mt19937 rng(seed);
    std::bernoulli_distribution on(density);
    // Blobs rather than noise, so that interior voxels exist.
    for (std::size_t k = 0; k < z; ++k)
        for (std::size_t j = 0; j < y; ++j)
            for (std::size_t i = 0; i < x; ++i) {
                // Measured from the middle of the grid, in voxels. Both radii below come from x
                // alone, so on a grid that is short in y or z the blob is cut off and set voxels
                // reach the outer layer, as at 31 x 9 x 14, where the radius x / 3 is 10.3 but y
                // has 9 voxels.
                const double r = std::hypot(double(i) - x / 2.0, double(j) - y / 2.0, double(k) - z / 2.0);
                // Within x / 4 every voxel is set, which gives a solid core; between x / 4 and x /
                // 3 the density decides. Two patterns of one size therefore share their core,
                // whatever their seeds.
                p.set[i + x * (j + y * k)] = (r < x / 3.0 && on(rng)) || (r < x / 4.0);
            }
    return p;
}

// A ball around c: masks far apart ask a locator about points outside
// the bounds of its own points.
Pattern ballPattern(std::size_t x, std::size_t y, std::size_t z, std::array<double, 3> c, double r)
{
    Pattern p = emptyPattern(x, y, z);
    for (std::size_t k = 0; k < z; ++k)
        for (std::size_t j = 0; j < y; ++j)
            for (std::size_t i = 0; i < x; ++i)
                p.set[i + x * (j + y * k)] = std::hypot(i - c[0], j - c[1], k - c[2]) < r;
    return p;
}

// The pattern as a mask of voxel type T: set voxels hold a value of their
// own sort (negative for signed types, NaN now and then for floats), unset
// voxels 0 or -0.0; a bool mask gets stray bits past its end.
template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> maskOf(const Pattern& p)
{
    vorl::DatasetPtr<vorl::TImageDataset<T, 3>> mask(new vorl::TImageDataset<T, 3>);
    mask->setDimensions(p.dims);
    auto& voxels = mask->blocks.front().voxels;
    for (std::size_t i = 0; i < p.set.size(); ++i) {
        // The order of these branches matters: std::is_signed also holds for floating types, so
        // those have to be caught before the signed branch.
        if constexpr (std::is_same<T, bool>::value) {
            voxels[i] = p.set[i] != 0;
        } else if constexpr (std::is_floating_point<T>::value) {
            // Every seventh index that is set becomes NaN and the others -0.25, a value that
            // truncation to an integer would turn into 0. Unset voxels alternate between 0 and
            // -0.0, which compare equal although their bits differ.
            voxels[i] = p.set[i] ? (i % 7 == 0 ? std::numeric_limits<T>::quiet_NaN() : T(-0.25)) : (i % 2 ? T(-0.0) : T(0));
        } else if constexpr (std::is_signed<T>::value) {
            // Runs from -1 to -5, so a kernel that tested for values above 0 would miss every set
            // voxel.
            voxels[i] = p.set[i] ? T(-1 - T(i % 5)) : T(0);
        } else {
            // Runs from 1 to 200, which fits in 8 bits and so never wraps round to 0.
            voxels[i] = p.set[i] ? T(1 + i % 200) : T(0);
        }
    }
    if constexpr (std::is_same<T, bool>::value) {
        const std::size_t n = p.set.size();
        // Only a partly used last word has bits to spare; when the count is a multiple of the word
        // size, the index would lie past the last word. The shift leaves the voxels' own low bits
        // alone and sets all those above them, so a kernel that counts whole words without masking
        // the last one gives too many.
        if (n % vorl::detail::bitsPerWord != 0)
            vorl::detail::bitWords(voxels)[n / vorl::detail::bitsPerWord] |= ~vorl::detail::BitWord(0)
                                                                              << (n % vorl::detail::bitsPerWord);
    }
    return mask;
}

// Calls f(mask of TypeID id) for the pattern.
template <typename F>
void withMaskOfType(int id, const Pattern& p, F&& f)
{
    // Turns the run-time id into a static type, so f has to accept a mask of each type. The mask
    // is a local of this lambda: f may use it during the call but must not keep the reference.
    vorl::dispatchTypeId<vorl::VoxelTypes>(vorl::TypeID(id), [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto mask = maskOf<T>(p);
        f(*mask);
    });
}

const vorl::WorldCoordinates unit(1, 1, 1, 1);

// One set of kernels with progress and a cancel flag of its own. The measures hold pointers to the
// other two members, so these are declared first and thus destroyed last. A raised flag stays
// raised, so tests that cancel build a new Kernels for each case.
struct Kernels {
    ThreadProgress progress;
    std::atomic<bool> cancel{false};
    SimilarityMeasures measures{&progress};
    Kernels() { measures.cancelFlag = &cancel; }
};

// Starts at -1, which neither a count nor a length can be, so an output that a kernel left
// unwritten fails its comparison.
struct Values {
    std::int64_t counts[4] = {-1, -1, -1, -1};
    double hausdorff = -1, directed = -1, border = -1;
};

// Runs the four kernels one after the other on one Kernels. The directed kernel takes the
// reference mask first and the measured one second, so the call with (b, a) measures from the
// border of a to that of b.
template <typename T1, typename T2>
Values runAll(const vorl::TImageDataset<T1, 3>& a, const vorl::TImageDataset<T2, 3>& b,
              const vorl::WorldCoordinates& spacing)
{
    Kernels k;
    Values v;
    k.measures.countVoxelClasses(a, b, &v.counts[0], &v.counts[1], &v.counts[2], &v.counts[3]);
    v.directed = k.measures.directedHausdorffDistanceT(b, a, spacing);
    // A finished directed kernel leaves stageIndex at the next stage pair; hausdorffDistance has
    // to begin at the first pair again.
    k.measures.stageIndex = 0;
    v.hausdorff = k.measures.hausdorffDistance(a, b, spacing);
    v.border = k.measures.borderDistance(a, b, spacing);
    return v;
}

// NaN equals nothing, not even itself, so an expected NaN needs a test of its own. A NaN where a
// number is expected fails too, since its difference is not within the tolerance.
void expectSame(double expected, double actual, const std::string& what)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
    else
        EXPECT_NEAR(expected, actual, 1e-9) << what;
}

}  // namespace

TEST(SimilarityKernels, EveryTypePairAgreesWithTheUint8Masks)
{
    // 7 x 5 x 3 = 105 voxels: the bool masks end inside a word whose later
    // bits are set.
    const Pattern a = randomPattern(7, 5, 3, 0.6, 1), b = randomPattern(7, 5, 3, 0.5, 2);
    const vorl::WorldCoordinates spacing(0.5, 1.25, 2.0, 1.0);
    auto ua = maskOf<unsigned char>(a), ub = maskOf<unsigned char>(b);
    // The loop below shows only that the types agree with each other; whether the values are right
    // is checked by the small masks and by numpy and scipy further down.
    const Values reference = runAll(*ua, *ub, spacing);
    // Without a shared voxel and a distance above 0, pairs could agree on trivial results.
    ASSERT_GT(reference.counts[1], 0);
    ASSERT_GT(reference.hausdorff, 0.0);
    // All 121 ordered pairs, so each type stands once as the first and once as the second mask
    // against every other.
    for (int first = 1; first <= 11; ++first)
        for (int second = 1; second <= 11; ++second)
            withMaskOfType(first, a, [&](const auto& ma) {
                withMaskOfType(second, b, [&](const auto& mb) {
                    const Values v = runAll(ma, mb, spacing);
                    const std::string pair = std::to_string(first) + "/" + std::to_string(second);
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(v.counts[c], reference.counts[c]) << pair << " class " << c;
                    expectSame(reference.directed, v.directed, pair + " directed");
                    expectSame(reference.hausdorff, v.hausdorff, pair + " hausdorff");
                    expectSame(reference.border, v.border, pair + " border");
                });
            });
}

TEST(SimilarityKernels, DistancesOfSmallMasks)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Of the 125 voxels the inner 27 have six set neighbours and lie off the outer layer, which
    // leaves 98 border voxels.
    const Pattern full5 = [] {
        Pattern p = emptyPattern(5, 5, 5);
        std::fill(p.set.begin(), p.set.end(), 1);
        return p;
    }();
    // One pair of masks with its expected distances in world units: a step of (3, 4) at spacing
    // (2, 1) is sqrt(6 * 6 + 4 * 4) = sqrt(52). The row "centre in a cube" is also reached by
    // position, as cases[4], so a row put in before it shifts that index.
    struct Case {
        const char* name;
        Pattern a, b;
        vorl::WorldCoordinates spacing;
        double directedBA;  // border of a to the border of b
        // The larger of the two directed distances: 2 one way and sqrt(12) the other give
        // sqrt(12). It is NaN when just one mask is empty. For two empty masks the kernel gives 0,
        // whereas the worker's record is expected to hold NaN.
        double hausdorff;
        // The mean, over the border voxels of both masks together, of the distance to the nearest
        // border voxel of the other mask; NaN as soon as one mask is empty.
        double border;
    } cases[] = {
        {"3-4-5 triangle", withVoxels(emptyPattern(5, 5, 1), {{{0, 0, 0}}}), withVoxels(emptyPattern(5, 5, 1), {{{3, 4, 0}}}),
         {1, 1, 1, 1}, 5.0, 5.0, 5.0},
        {"anisotropic x", withVoxels(emptyPattern(5, 5, 1), {{{0, 0, 0}}}), withVoxels(emptyPattern(5, 5, 1), {{{3, 4, 0}}}),
         {2, 1, 1, 1}, std::sqrt(52.0), std::sqrt(52.0), std::sqrt(52.0)},
        {"z neighbours", withVoxels(emptyPattern(1, 1, 2), {{{0, 0, 0}}}), withVoxels(emptyPattern(1, 1, 2), {{{0, 0, 1}}}),
         {1, 1, 2.5, 1}, 2.5, 2.5, 2.5},
        {"3x3x5 region", withVoxels(emptyPattern(3, 3, 5), {{{1, 1, 1}}}), withVoxels(emptyPattern(3, 3, 5), {{{1, 1, 3}}}),
         {1, 1, 2, 1}, 4.0, 4.0, 4.0},
        // Between borders, not sets: the centre voxel lies 2 from the cube's
        // faces, the cube's corners sqrt(12) from the centre.
        {"centre in a cube", withVoxels(emptyPattern(5, 5, 5), {{{2, 2, 2}}}), full5, {1, 1, 1, 1}, 2.0,
         std::sqrt(12.0), nan},
        {"identical", full5, full5, {1, 1, 1, 1}, 0.0, 0.0, 0.0},
        // An empty partner is no match: nothing is measured.
        {"empty second", full5, emptyPattern(5, 5, 5), {1, 1, 1, 1}, nan, nan, nan},
        {"empty first", emptyPattern(5, 5, 5), full5, {1, 1, 1, 1}, 0.0, nan, nan},
        {"both empty", emptyPattern(5, 5, 5), emptyPattern(5, 5, 5), {1, 1, 1, 1}, 0.0, 0.0, nan},
        // Negative spacing measures the same lengths.
        {"negative spacing", withVoxels(emptyPattern(5, 5, 1), {{{0, 0, 0}}}), withVoxels(emptyPattern(5, 5, 1), {{{3, 4, 0}}}),
         {-1, 1, -1, 1}, 5.0, 5.0, 5.0},
    };
    for (const Case& c : cases) {
        auto a = maskOf<unsigned char>(c.a), b = maskOf<unsigned char>(c.b);
        const Values v = runAll(*a, *b, c.spacing);
        expectSame(c.directedBA, v.directed, std::string(c.name) + " directed");
        expectSame(c.hausdorff, v.hausdorff, std::string(c.name) + " hausdorff");
        // The NaN in that row only fills the field; its border distance is a mean worked out after
        // the loop.
        if (std::string(c.name) != "centre in a cube")
            expectSame(c.border, v.border, std::string(c.name) + " border");
    }
    // The centre voxel finds the cube's face at 2 (and nothing else of it
    // is a border voxel of a), each of the 98 face voxels of the cube finds
    // the centre: their mean.
    auto centre = maskOf<unsigned char>(cases[4].a), cube = maskOf<unsigned char>(full5);
    double sum = 2.0;
    for (std::size_t z = 0; z < 5; ++z)
        for (std::size_t y = 0; y < 5; ++y)
            for (std::size_t x = 0; x < 5; ++x)
                if (x == 0 || y == 0 || z == 0 || x == 4 || y == 4 || z == 4)
                    sum += std::hypot(double(x) - 2, double(y) - 2, double(z) - 2);
    // 98 face voxels and the one centre voxel make the 99 distances in the mean.
    EXPECT_NEAR(runAll(*centre, *cube, unit).border, sum / 99.0, 1e-9);
}

TEST(SimilarityKernels, BorderVoxelsByFaceNeighboursAndTheOuterLayer)
{
    Pattern p = emptyPattern(5, 5, 5);
    for (std::size_t z = 1; z < 4; ++z)
        for (std::size_t y = 1; y < 4; ++y)
            for (std::size_t x = 1; x < 4; ++x)
                p.set[x + 5 * (y + 5 * z)] = 1;
    // As floats the block already holds a NaN next to its centre: (3, 2, 2) has index 63, a
    // multiple of 7.
    auto cube = maskOf<float>(p);
    // The centre of a 3x3x3 block has all six face neighbours; a face
    // centre lacks one; a missing corner (diagonal) changes nothing.
    EXPECT_FALSE(SimilarityMeasures::isBorderVoxel(*cube, 2, 2, 2));
    EXPECT_TRUE(SimilarityMeasures::isBorderVoxel(*cube, 2, 2, 1));
    // Clears the corner (1, 1, 1) by writing -0.0, which has to count as unset although its sign
    // bit is set.
    cube->blocks.front().voxels[1 + 5 * (1 + 5 * 1)] = -0.0f;
    EXPECT_FALSE(SimilarityMeasures::isBorderVoxel(*cube, 2, 2, 2));
    // A NaN neighbour is set.
    cube->blocks.front().voxels[2 + 5 * (2 + 5 * 1)] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(SimilarityMeasures::isBorderVoxel(*cube, 2, 2, 2));
    // Now the face neighbour below the centre is unset, and one missing neighbour is enough to
    // make the centre a border voxel.
    cube->blocks.front().voxels[2 + 5 * (2 + 5 * 1)] = -0.0f;
    EXPECT_TRUE(SimilarityMeasures::isBorderVoxel(*cube, 2, 2, 2));
    // The outer layer is border however full the grid is; so is every voxel
    // of a grid thinner than three voxels.
    Pattern full = emptyPattern(4, 4, 2);
    std::fill(full.set.begin(), full.set.end(), 1);
    auto thin = maskOf<bool>(full);
    for (std::size_t y = 0; y < 4; ++y)
        for (std::size_t x = 0; x < 4; ++x)
            EXPECT_TRUE(SimilarityMeasures::isBorderVoxel(*thin, x, y, 1));
}

TEST(SimilarityKernels, ClassCountsProgressAndCancel)
{
    // 1200 voxels each: reports at 1000 and 2000 of 2400, none at the end.
    {
        Kernels k;
        // A mask counted against itself can only give "neither" and "both", so the two mixed
        // classes have to be 0.
        auto a = maskOf<unsigned char>(randomPattern(12, 10, 10, 0.5, 3));
        std::int64_t c[4];
        k.measures.countVoxelClasses(*a, *a, &c[0], &c[1], &c[2], &c[3]);
        EXPECT_EQ(c[0] + c[1], 1200);
        EXPECT_EQ(c[2] + c[3], 0);
        EXPECT_DOUBLE_EQ(k.measures.stageProgress[0]->lastReported(), 2000.0 / 2400.0);
        EXPECT_LT(k.progress.getValue(), 0.09 + 1e-12);
    }
    // 499 voxels: no report at all.
    {
        Kernels k;
        // Both masks count towards the reports: 499 + 499 = 998, just short of the first one at
        // 1000.
        auto a = maskOf<unsigned char>(emptyPattern(499, 1, 1));
        std::int64_t c[4];
        k.measures.countVoxelClasses(*a, *a, &c[0], &c[1], &c[2], &c[3]);
        EXPECT_EQ(c[0], 499);
        EXPECT_EQ(k.measures.stageProgress[0]->lastReported(), 0.0);
    }
    // Cancelled before the call: the outputs stay as preset, the analysis
    // reads complete.
    {
        Kernels k;
        k.cancel = true;
        auto a = maskOf<unsigned char>(emptyPattern(10, 10, 10));
        std::int64_t c[4] = {7, 7, 7, 7};
        k.measures.countVoxelClasses(*a, *a, &c[0], &c[1], &c[2], &c[3]);
        for (std::int64_t v : c)
            EXPECT_EQ(v, 7);
        EXPECT_DOUBLE_EQ(k.progress.getValue(), 1.0);
        // A cancelled distance kernel returns 0, which is also the distance of identical masks, so
        // a caller has to look at the cancel flag before it uses the value.
        EXPECT_EQ(k.measures.directedHausdorffDistanceT(*a, *a, unit), 0.0);
        EXPECT_EQ(k.measures.borderDistance(*a, *a, unit), 0.0);
        EXPECT_EQ(k.measures.stageIndex, 0);
    }
}

namespace {

// A stage that raises the cancel flag at its first report, as the GUI
// thread would at that moment.
class CancellingStage : public ThreadSubProgress {
public:
    CancellingStage(ThreadProgress* parent, std::atomic<bool>* flag) : ThreadSubProgress(parent, 0, 1), flag(flag) {}
    // The base class records the report first, then the flag goes up, all inside the kernel's own
    // call. The cancel therefore falls at the same voxel in each run, with no second thread and no
    // timing.
    void update(double v) override
    {
        ThreadSubProgress::update(v);
        flag->store(true);
    }
    std::atomic<bool>* flag;
};

}  // namespace

TEST(SimilarityKernels, ACancelDuringAKernelStopsIt)
{
    const Pattern big = randomPattern(60, 60, 60, 0.5, 4);  // 216,000 voxels
    auto a = maskOf<unsigned char>(big);
    // Stage 0 belongs to the voxel count, 1 and 2 to a directed kernel that starts at stageIndex
    // 0, 5 and 6 to the border distance.
    for (int stage : {0, 1, 2, 5, 6}) {
        Kernels k;
        CancellingStage cancelling(&k.progress, &k.cancel);
        // Takes the place of the stage's own reporter, so the cancel arrives in exactly that pass.
        k.measures.stageProgress[stage] = &cancelling;
        if (stage == 0) {
            std::int64_t c[4];
            k.measures.countVoxelClasses(*a, *a, &c[0], &c[1], &c[2], &c[3]);
            // The first report comes at 1000 voxels over both masks, which is 500 positions.
            // Unlike a cancel before the call, one midway leaves the partial counts in the
            // outputs.
            EXPECT_EQ(c[0] + c[1] + c[2] + c[3], 500);
        } else if (stage <= 2) {
            EXPECT_EQ(k.measures.directedHausdorffDistanceT(*a, *a, unit), 0.0) << stage;
            EXPECT_EQ(k.measures.stageIndex, 0) << stage;
        } else {
            EXPECT_EQ(k.measures.borderDistance(*a, *a, unit), 0.0) << stage;
        }
        EXPECT_DOUBLE_EQ(k.progress.getValue(), 1.0) << stage;
    }
    // Run to its end, a directed kernel moves on to the next stage pair; its
    // passes report every 100,000 voxels.
    Kernels k;
    k.measures.directedHausdorffDistanceT(*a, *a, unit);
    // Each directed kernel uses up two stages, so the index goes from 0 to 2 only when it ran to
    // its end; the cancelled runs above left it at 0.
    EXPECT_EQ(k.measures.stageIndex, 2);
    EXPECT_DOUBLE_EQ(k.measures.stageProgress[1]->lastReported(), 200000.0 / 216000.0);
    EXPECT_DOUBLE_EQ(k.measures.stageProgress[5]->lastReported(), 0.0);
}

TEST(SimilarityKernels, AnUnknownTypeIdReachesNoKernel)
{
    Kernels k;
    auto a = maskOf<unsigned char>(withVoxels(emptyPattern(3, 3, 3), {{{1, 1, 1}}}));
    // Holds ordinary 8-bit voxels but reports a type id that the kernels do not handle, so only
    // the run-time choice by type_id() can turn it away.
    struct Untyped : vorl::TImageDataset<unsigned char, 3> {
        vorl::TypeID type_id() const override { return vorl::TYPE_RGB8; }
    };
    vorl::DatasetPtr<Untyped> odd(new Untyped);
    odd->setDimensions(a->extent);
    // The variant without the T picks its kernel from type_id() of both masks, hence the odd mask
    // is tried in each position. It answers 0 and uses up no stage.
    EXPECT_EQ(k.measures.directedHausdorffDistance(*odd, *a, unit), 0.0);
    EXPECT_EQ(k.measures.directedHausdorffDistance(*a, *odd, unit), 0.0);
    EXPECT_EQ(k.measures.stageIndex, 0);
}

TEST(SimilarityKernels, RandomMasksEqualNumpyAndScipy)
{
    const bool python = QFile::exists("/usr/bin/python3") &&
                        QProcess::execute("/usr/bin/python3", {"-c", "import numpy, scipy.spatial"}) == 0;
    VORL_NEEDS(python, "python3 with numpy and scipy");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three unequal spacings, so that a mix-up of axes changes the distances.
    const vorl::WorldCoordinates spacing(0.7, 1.3, 2.9, 1.0);
    struct Pair {
        // The balls of the last pair do not touch: their centres are sqrt(10 * 10 + 6 * 6 + 5 * 5)
        // = 12.7 voxels apart and their radii add up to 7.7, so "both" is 0 there.
        Pattern a, b;
    } pairs[] = {{randomPattern(23, 19, 17, 0.6, 11), randomPattern(23, 19, 17, 0.7, 12)},
                 {randomPattern(31, 9, 14, 0.3, 13), randomPattern(31, 9, 14, 0.9, 14)},
                 {ballPattern(20, 16, 12, {4, 4, 3}, 3.5), ballPattern(20, 16, 12, {14, 10, 8}, 4.2)}};
    // Computes the same values independently. inner starts out all false and is filled only off
    // the outer layer, so set voxels of that layer stay border, as in isBorderVoxel. The shape
    // (nz, ny, nx) fits files with x fastest, and the points are turned from z, y, x to x, y, z
    // before the spacing is applied.
    const char* script = R"PY(
import json, sys
import numpy as np
from scipy.spatial import cKDTree
from scipy.spatial.distance import directed_hausdorff
nx, ny, nz = (int(v) for v in sys.argv[3:6])
sp = np.array([float(v) for v in sys.argv[6:9]])
def load(name):
    return np.fromfile(name, dtype=np.uint8).reshape(nz, ny, nx) != 0
def border_points(m):
    inner = np.zeros_like(m)
    c = m[1:-1, 1:-1, 1:-1]
    inner[1:-1, 1:-1, 1:-1] = (c & m[:-2, 1:-1, 1:-1] & m[2:, 1:-1, 1:-1] & m[1:-1, :-2, 1:-1]
                               & m[1:-1, 2:, 1:-1] & m[1:-1, 1:-1, :-2] & m[1:-1, 1:-1, 2:])
    zyx = np.argwhere(m & ~inner)
    return zyx[:, ::-1].astype(np.float64) * sp
a, b = load(sys.argv[1]), load(sys.argv[2])
pa, pb = border_points(a), border_points(b)
da, _ = cKDTree(pb).query(pa)
db, _ = cKDTree(pa).query(pb)
print(json.dumps({
    "neither": int(np.count_nonzero(~a & ~b)), "both": int(np.count_nonzero(a & b)),
    "first": int(np.count_nonzero(a & ~b)), "second": int(np.count_nonzero(~a & b)),
    "directedAB": directed_hausdorff(pa, pb)[0], "directedBA": directed_hausdorff(pb, pa)[0],
    "border": float((da.sum() + db.sum()) / (len(da) + len(db)))}))
)PY";
    int n = 0;
    for (const Pair& p : pairs) {
        const QString fa = dir.filePath(QStringLiteral("a%1.raw").arg(n)), fb = dir.filePath(QStringLiteral("b%1.raw").arg(n));
        ++n;
        for (const auto& [name, pattern] : {std::pair{fa, &p.a}, std::pair{fb, &p.b}}) {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // One byte per voxel without a header, as np.fromfile reads it with dtype uint8.
            f.write(reinterpret_cast<const char*>(pattern->set.data()), qint64(pattern->set.size()));
        }
        QProcess py;
        // With -c, Python puts "-c" itself in sys.argv[0], so the files are arguments 1 and 2, the
        // dimensions 3 to 5 and the spacing 6 to 8. The script depends on this order.
        QStringList args{"-c", script, fa, fb};
        for (std::size_t d : p.a.dims)
            args << QString::number(d);
        // 17 significant digits bring a double back unchanged, so both sides work with the same
        // spacing.
        for (int i = 0; i < 3; ++i)
            args << QString::number(spacing[i], 'g', 17);
        py.start("/usr/bin/python3", args);
        ASSERT_TRUE(py.waitForFinished(60000));
        ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
        const QJsonObject o = QJsonDocument::fromJson(py.readAllStandardOutput()).object();

        auto a = maskOf<unsigned char>(p.a);
        // The second mask is bool on purpose, so the packed voxels are checked against numpy as
        // well.
        auto b = maskOf<bool>(p.b);
        Kernels k;
        std::int64_t c[4];
        k.measures.countVoxelClasses(*a, *b, &c[0], &c[1], &c[2], &c[3]);
        EXPECT_EQ(c[0], o["neither"].toInt());
        EXPECT_EQ(c[1], o["both"].toInt());
        EXPECT_EQ(c[2], o["first"].toInt());
        EXPECT_EQ(c[3], o["second"].toInt());
        // measured a against reference b is scipy's directed (a, b).
        const double ab = k.measures.directedHausdorffDistanceT(*b, *a, spacing);
        const double ba = k.measures.directedHausdorffDistanceT(*a, *b, spacing);
        EXPECT_NEAR(ab, o["directedAB"].toDouble(), 1e-4);
        EXPECT_NEAR(ba, o["directedBA"].toDouble(), 1e-4);
        // The two directed calls above have moved the stage index on; the symmetric distance
        // starts from the first pair.
        k.measures.stageIndex = 0;
        EXPECT_NEAR(k.measures.hausdorffDistance(*a, *b, spacing),
                    std::max(o["directedAB"].toDouble(), o["directedBA"].toDouble()), 1e-4);
        EXPECT_NEAR(k.measures.borderDistance(*a, *b, spacing), o["border"].toDouble(), 1e-4);
    }
}
