// Contact and overlap of two masks: every field against the exhaustive
// search of the analysis's definition on small grids (overlapping spheres of
// other sizes and origins, identical, touching, nested, anisotropic), the
// linear method against the candidates' brute force on larger grids, refused
// inputs, cancel, thread counts and the worker's hand-over.

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "ComparisonMasks.h"
#include "dataset/TImageDataset.h"
#include "tools/comparison/ContactOverlap.h"
#include "tools/comparison/ContactOverlapAnalysisThread.h"
#include "../../support/TsanUnchecked.h"
#include "../AnalysisRuns.h"

namespace {

using namespace comparison;
using comparisontest::Mask;
using comparisontest::mask;


// A ball of voxels around (cx, cy, cz) in the mask's own voxels.
void ball(Mask& m, double cx, double cy, double cz, double r, std::uint8_t value = 1)
{
    // The size_t coordinates become double before the subtraction, so voxels below the centre give
    // negative differences and do not wrap. Voxels outside the ball keep their value, so several
    // balls can be drawn into one mask.
    for (std::size_t z = 0; z < m.extent[2]; ++z)
        for (std::size_t y = 0; y < m.extent[1]; ++y)
            for (std::size_t x = 0; x < m.extent[0]; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz) <= r * r)
                    m.blocks.front().voxels[(z * m.extent[1] + y) * m.extent[0] + x] = value;
}

// Counts in voxels and faces, not yet in mm. The face arrays are indexed by the axis a face is
// crossed along. Where `found` is false, the voxel indices of that side stay 0 and name no deepest
// voxel.
struct Expected {
    long long input = 0, target = 0, overlap = 0;
    long long inputFaces[3] = {0, 0, 0}, targetFaces[3] = {0, 0, 0}, adjacentFaces[3] = {0, 0, 0};
    std::size_t deepest[2] = {0, 0}, boundary[2] = {0, 0};  // [0] in target, [1] in input
    bool found[2] = {false, false};
};

// The analysis as its definition states it, voxel by voxel: the depth search
// visits every grid voxel for every overlap voxel (x outermost, z innermost),
// keeping the first strictly nearer boundary voxel; the deepest voxel is the
// first strictly farther in storage order. Nearer and farther in the world:
// on voxels of unequal sides each axis weighs by its spacing squared.
VORL_TSAN_UNCHECKED Expected exhaustive(const CommonGrid& g)
{
    Expected e;
    const vorl::WorldCoordinates& s = g.embedding.getVoxelSpacing();
    const bool cubic = s[0] == s[1] && s[1] == s[2];
    // Cubic voxels compare by squared voxel steps whatever their size, as a common factor changes
    // no order. Otherwise each axis is weighed by its squared spacing: with 0.5, 0.5 and 2.0 the
    // weights are 0.25, 0.25 and 4, so one step along z (4) is farther than three along x (2.25).
    const double w[3] = {cubic ? 1.0 : s[0] * s[0], cubic ? 1.0 : s[1] * s[1], cubic ? 1.0 : s[2] * s[2]};
    const std::size_t X = g.dims[0], Y = g.dims[1], Z = g.dims[2];
    auto at = [&](std::size_t x, std::size_t y, std::size_t z) { return (z * Y + y) * X + x; };
    const std::uint8_t* I = g.input.data();
    const std::uint8_t* T = g.target.data();
    // Looks at the six neighbours of a voxel the caller has already found in A. A neighbour
    // outside A but in B is a contact face; if the voxel itself is not in B either, the face also
    // counts as adjacent. The target's pass gives null for `adjacent`, so those faces are counted
    // once, from the input's side.
    auto faces = [&](const std::uint8_t* A, const std::uint8_t* B, std::size_t x, std::size_t y, std::size_t z,
                     long long* contact, long long* adjacent) {
        const long long c[3] = {(long long)x, (long long)y, (long long)z};
        const long long n[3] = {(long long)X, (long long)Y, (long long)Z};
        for (int a = 0; a < 3; ++a)
            for (int s : {-1, 1}) {
                long long q[3] = {c[0], c[1], c[2]};
                q[a] += s;
                // Signed coordinates let -1 stand for the step off the lower edge. A face on the
                // grid's border has no neighbour and is not counted.
                if (q[a] < 0 || q[a] >= n[a])
                    continue;
                const std::size_t qi = at(q[0], q[1], q[2]);
                if (A[qi] == 0 && B[qi] != 0) {
                    ++contact[a];
                    if (B[at(x, y, z)] == 0 && adjacent)
                        ++adjacent[a];
                }
            }
    };
    // INT_MIN marks a voxel outside the overlap, or one without a boundary voxel to measure to. It
    // is below any squared distance, so the final search passes over it, while a real depth of 0
    // still counts.
    std::vector<double> bestT(X * Y * Z, INT_MIN), bestI(X * Y * Z, INT_MIN);
    std::vector<std::size_t> idxT(X * Y * Z, 0), idxI(X * Y * Z, 0);
    for (std::size_t z = 0; z < Z; ++z)
        for (std::size_t y = 0; y < Y; ++y)
            for (std::size_t x = 0; x < X; ++x) {
                const std::size_t i = at(x, y, z);
                const bool a = I[i], b = T[i];
                if (a) {
                    ++e.input;
                    faces(I, T, x, y, z, e.inputFaces, e.adjacentFaces);
                }
                if (b) {
                    ++e.target;
                    faces(T, I, x, y, z, e.targetFaces, nullptr);
                }
                if (!(a && b))
                    continue;
                ++e.overlap;
                double dT = INT_MAX, dI = INT_MAX;
                std::size_t iT = 0, iI = 0;
                for (std::size_t k = 0; k < X; ++k)
                    for (std::size_t l = 0; l < Y; ++l)
                        for (std::size_t m = 0; m < Z; ++m) {
                            const std::size_t q = at(k, l, m);
                            // Only boundary voxels inside the overlap are candidates; a mask's rim
                            // beyond the other mask is not measured to.
                            if (!I[q] || !T[q])
                                continue;
                            const double dx = double(x) - double(k), dy = double(y) - double(l),
                                         dz = double(z) - double(m);
                            const double d = w[0] * dx * dx + w[1] * dy * dy + w[2] * dz * dz;
                            // The strict comparison keeps the first of equally near voxels in this
                            // loop order; <= would keep the last and name another boundary point.
                            if (isBoundaryVoxel(T, g.dims, k, l, m) && d < dT)
                                dT = d, iT = q;
                            if (isBoundaryVoxel(I, g.dims, k, l, m) && d < dI)
                                dI = d, iI = q;
                        }
                bestT[i] = dT == INT_MAX ? INT_MIN : dT;
                bestI[i] = dI == INT_MAX ? INT_MIN : dI;
                idxT[i] = iT;
                idxI[i] = iI;
            }
    for (int side = 0; side < 2; ++side) {
        const std::vector<double>& best = side == 0 ? bestT : bestI;
        const std::vector<std::size_t>& idx = side == 0 ? idxT : idxI;
        double m = INT_MIN;
        for (std::size_t i = 0; i < best.size(); ++i)
            if (best[i] > m) {
                m = best[i];
                e.deepest[side] = i;
                e.boundary[side] = idx[i];
            }
        e.found[side] = m != INT_MIN;
    }
    return e;
}

// Undoes the index (z * Y + y) * X + x: on a 13 x 12 x 11 grid, index 200 has x = 200 % 13 = 5,
// then 200 / 13 = 15 gives y = 15 % 12 = 3 and z = 1.
vorl::WorldCoordinates worldOf(const CommonGrid& g, std::size_t i)
{
    const int x = int(i % g.dims[0]), y = int(i / g.dims[0] % g.dims[1]), z = int(i / g.dims[0] / g.dims[1]);
    return g.embedding.voxelToWorld(vorl::DatasetCoordinates(x, y, z, 0, 0));
}

void expectPoint(const vorl::WorldCoordinates& a, const vorl::WorldCoordinates& b)
{
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[1]);
    EXPECT_EQ(a[2], b[2]);
}

double distance(const vorl::WorldCoordinates& a, const vorl::WorldCoordinates& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Runs the exhaustive search and the analysis, the latter with 2 threads, on the same masks and
// compares all results. The search takes its grid from buildCommonGrid, so this checks the counts
// and depths on that grid, not the grid itself. Has to stay void for the ASSERT macros.
void compareWithDefinition(const Mask& input, const Mask& target)
{
    CommonGrid grid;
    ASSERT_EQ(buildCommonGrid(&input, &target, grid), ContactOverlapStatus::Complete);
    const Expected e = exhaustive(grid);
    ContactOverlapResult r;
    ASSERT_EQ(computeContactOverlap(&input, &target, r, nullptr, {}, 2), ContactOverlapStatus::Complete);
    const vorl::WorldCoordinates& s = input.worldEmbedding.getVoxelSpacing();
    const double v = s[0] * s[1] * s[2];
    EXPECT_DOUBLE_EQ(r.volumeInput, e.input * v);
    EXPECT_DOUBLE_EQ(r.volumeTarget, e.target * v);
    EXPECT_DOUBLE_EQ(r.volumeOverlap, e.overlap * v);
    // Areas in mm²: each face spans the two axes across its neighbour.
    auto surface = [&s](const long long f[3]) { return s[1] * s[2] * f[0] + s[0] * s[2] * f[1] + s[0] * s[1] * f[2]; };
    EXPECT_DOUBLE_EQ(r.contactSurfaceInput, surface(e.inputFaces));
    EXPECT_DOUBLE_EQ(r.contactSurfaceTarget, surface(e.targetFaces));
    EXPECT_DOUBLE_EQ(r.adjacentBoundarySurface, surface(e.adjacentFaces));
    // Side 0 is the depth in the target and side 1 the depth in the input, the order Expected
    // uses; exchanging them here would compare the wrong pairs.
    const vorl::WorldCoordinates* points[2][2] = {{&r.deepestPointInTarget, &r.boundaryPointInTarget},
                                                  {&r.deepestPointInInput, &r.boundaryPointInInput}};
    const double depths[2] = {r.depthInTarget, r.depthInInput};
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side == 0 ? "depth in target" : "depth in input");
        // Points are compared even when no depth was found: both indices are then 0, so the result
        // has to hold the world position of the first grid voxel, with NaN as the depth.
        expectPoint(*points[side][0], worldOf(grid, e.deepest[side]));
        expectPoint(*points[side][1], worldOf(grid, e.boundary[side]));
        if (e.found[side])
            EXPECT_DOUBLE_EQ(depths[side], distance(*points[side][0], *points[side][1]));
        else
            EXPECT_TRUE(std::isnan(depths[side]));
    }
}

TEST(ContactOverlap, EveryFieldEqualsTheExhaustiveDefinitionOnSmallGrids)
{
    struct Case {
        const char* name;
        vorl::DatasetPtr<Mask> input, target;
    };
    std::vector<Case> cases;
    {
        auto a = mask(13, 12, 11), b = mask(13, 12, 11);
        ball(*a, 4.5, 5.5, 5, 4.2);
        ball(*b, 8, 6, 5.5, 3.7, 255);
        cases.push_back({"overlapping spheres", a, b});
    }
    {
        // Other sizes and origins, a sub-voxel origin difference rounded.
        auto a = mask(10, 9, 8, -2, 1, 0), b = mask(7, 11, 9, 2.3, -1.8, 1);
        // The origins differ by 4.3, -2.8 and 1, which round to 4, -3 and 1 voxels. The target's
        // centre (3, 6, 3) thus lies at (7, 3, 4) in the input's voxels, about 2.2 from (5, 4, 4),
        // and the balls overlap.
        ball(*a, 5, 4, 4, 3.6);
        ball(*b, 3, 6, 3, 3.4);
        cases.push_back({"other grids", a, b});
    }
    {
        auto a = mask(9, 9, 9);
        ball(*a, 4, 4, 4, 3.5);
        cases.push_back({"identical", a, a});
    }
    {
        auto a = mask(12, 6, 6), b = mask(12, 6, 6);
        // x = 1 to 5 goes to the input and 6 to 10 to the target, so the masks share 4 * 4 faces
        // but no voxel: the case in which no depth is found.
        for (std::size_t z = 1; z < 5; ++z)
            for (std::size_t y = 1; y < 5; ++y)
                for (std::size_t x = 1; x < 11; ++x)
                    (x < 6 ? *a : *b).blocks.front().voxels[(z * 6 + y) * 12 + x] = 1;
        cases.push_back({"touching face to face", a, b});
    }
    {
        auto a = mask(12, 12, 12), b = mask(12, 12, 12);
        ball(*a, 6, 6, 6, 2.5);
        ball(*b, 6, 6, 6, 5.5);
        cases.push_back({"input inside the target", a, b});
    }
    {
        auto a = mask(12, 10, 6, 0, 0, 0, 0.5, 0.5, 2.0), b = mask(12, 10, 6, 1.0, 0.5, 2.0, 0.5, 0.5, 2.0);
        // The origins differ by 1.0, 0.5 and 2.0 mm, which is 2, 1 and 1 voxels, so the target's
        // centre (4, 4, 2) lies at (6, 5, 3) in the input's voxels, one step along x from (5, 5,
        // 3).
        ball(*a, 5, 5, 3, 3.5);
        ball(*b, 4, 4, 2, 3.5);
        cases.push_back({"anisotropic voxels", a, b});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        compareWithDefinition(*c.input, *c.target);
    }
}

// A slab thin along z (spacing 0.2 mm there, 1 mm across): the overlap's
// deepest voxel lies 0.8 mm from the boundary, the nearest boundary across
// the slab, not 4 voxel steps (4 mm) away along x.
TEST(ContactOverlap, TheCuttingDepthOfThinVoxelsIsTheWorldDepth)
{
    auto a = mask(9, 9, 9, 0, 0, 0, 1.0, 1.0, 0.2);
    // With the whole grid filled, the boundary consists of the voxels on the grid's border. The
    // middle voxel (4, 4, 4) is 4 steps from it on each axis, which is 4 * 0.2 = 0.8 along z.
    for (std::uint8_t& v : a->blocks.front().voxels)
        v = 1;
    ContactOverlapResult r;
    ASSERT_EQ(computeContactOverlap(a.get(), a.get(), r, nullptr, {}), ContactOverlapStatus::Complete);
    EXPECT_NEAR(r.depthInInput, 0.8, 1e-12);
    EXPECT_NEAR(r.depthInTarget, 0.8, 1e-12);
    EXPECT_NEAR(distance(r.deepestPointInInput, r.boundaryPointInInput), 0.8, 1e-12);
}

TEST(ContactOverlap, IdenticalAndTouchingMasksAsTheirDefinitionSays)
{
    auto a = mask(11, 11, 11);
    // The squared radius is 20.25. Offset (3, 2, 1) has 14 and lies in the ball, its neighbour (4,
    // 2, 1) has 21 and does not, so the former is a boundary voxel. Offset (2, 2, 2) has only 12,
    // but its neighbours reach 17 at most, so it is inside.
    ball(*a, 5, 5, 5, 4.5);
    ContactOverlapResult r;
    ASSERT_EQ(computeContactOverlap(a.get(), a.get(), r, nullptr, {}), ContactOverlapStatus::Complete);
    EXPECT_EQ(r.volumeOverlap, r.volumeInput);
    EXPECT_EQ(r.contactSurfaceInput, 0.0);
    EXPECT_EQ(r.contactSurfaceTarget, 0.0);
    EXPECT_EQ(r.adjacentBoundarySurface, 0.0);
    EXPECT_EQ(r.depthInInput, r.depthInTarget);
    // The deepest voxel is sqrt(14) voxels from the ball's nearest boundary
    // voxel (the faceted ball's surface comes closer than its radius).
    EXPECT_DOUBLE_EQ(r.depthInInput, std::sqrt(14.0));

    // The masks split the grid at x = 4 and share 4 * 4 = 16 faces of 1 mm². `r` still holds the
    // first run's values, so the zero overlap and the NaN depths also show that a run overwrites
    // them.
    auto b = mask(8, 4, 4), c = mask(8, 4, 4);
    for (std::size_t i = 0; i < 8 * 4 * 4; ++i)
        (i % 8 < 4 ? *b : *c).blocks.front().voxels[i] = 1;
    ASSERT_EQ(computeContactOverlap(b.get(), c.get(), r, nullptr, {}), ContactOverlapStatus::Complete);
    EXPECT_EQ(r.volumeOverlap, 0.0);
    EXPECT_EQ(r.contactSurfaceInput, 16.0);
    EXPECT_EQ(r.contactSurfaceTarget, 16.0);
    EXPECT_EQ(r.adjacentBoundarySurface, 16.0);
    EXPECT_TRUE(std::isnan(r.depthInInput));
    EXPECT_TRUE(std::isnan(r.depthInTarget));
}

// Larger grids: the linear method against the brute force over the
// boundary voxels of the overlap (the same rule, without the grid walk).
VORL_TSAN_UNCHECKED void bruteDeepest(const CommonGrid& g, bool fromTarget, long long& best, std::size_t& deepest,
                                      std::size_t& boundary)
{
    const std::size_t X = g.dims[0], Y = g.dims[1], Z = g.dims[2];
    const std::uint8_t* B = fromTarget ? g.target.data() : g.input.data();
    std::vector<std::size_t> seeds, overlap;
    for (std::size_t i = 0; i < X * Y * Z; ++i)
        if (g.input[i] && g.target[i]) {
            overlap.push_back(i);
            if (isBoundaryVoxel(B, g.dims, i % X, i / X % Y, i / X / Y))
                seeds.push_back(i);
        }
    // Seeds in x, y, z order of precedence, as the definition visits them.
    std::sort(seeds.begin(), seeds.end(), [&](std::size_t a, std::size_t b) {
        // Storage order has x fastest, the definition has x slowest. Of two equally near seeds,
        // (1, 5, 0) has to come before (2, 0, 0) although its index is higher, or the tie would
        // name another boundary voxel.
        const std::size_t ka[3] = {a % X, a / X % Y, a / X / Y}, kb[3] = {b % X, b / X % Y, b / X / Y};
        return std::lexicographical_compare(ka, ka + 3, kb, kb + 3);
    });
    // Starts at -1 so that a depth of 0, from an overlap that is all boundary, is still taken.
    // Without seeds it stays -1.
    best = -1;
    for (std::size_t p : overlap) {
        long long near = LLONG_MAX;
        std::size_t at = 0;
        for (std::size_t q : seeds) {
            const long long dx = (long long)(p % X) - (long long)(q % X), dy = (long long)(p / X % Y) - (long long)(q / X % Y),
                            dz = (long long)(p / X / Y) - (long long)(q / X / Y);
            // Whole voxel steps squared: exact in integers, and enough here because the masks have
            // a spacing of 1 on all axes.
            const long long d = dx * dx + dy * dy + dz * dz;
            if (d < near)
                near = d, at = q;
        }
        if (!seeds.empty() && near > best)
            best = near, deepest = p, boundary = at;
    }
}

TEST(ContactOverlap, TheLinearDepthMethodMatchesBruteForceOnLargerGrids)
{
    auto a = mask(40, 36, 34), b = mask(40, 36, 34, 3, 0, 0);
    ball(*a, 18, 18, 17, 13.3);
    ball(*b, 20, 17, 16, 12.6);
    CommonGrid grid;
    ASSERT_EQ(buildCommonGrid(a.get(), b.get(), grid), ContactOverlapStatus::Complete);
    for (bool fromTarget : {true, false}) {
        long long best;
        std::size_t deepest = 0, boundary = 0;
        bruteDeepest(grid, fromTarget, best, deepest, boundary);
        // Ties have to resolve to the same voxel however the work is split, so the indices are
        // compared for 1 and 3 threads, not only the distance.
        for (unsigned threads : {1u, 3u}) {
            const DeepestVoxel d = deepestOverlapVoxel(grid, fromTarget, nullptr, threads);
            EXPECT_EQ(d.squaredDistance, best);
            EXPECT_EQ(d.deepest, deepest);
            EXPECT_EQ(d.boundary, boundary);
        }
    }
}

TEST(ContactOverlap, RefusedInputsAndCancel)
{
    auto a = mask(6, 6, 6);
    ball(*a, 3, 3, 3, 2);
    auto boolMask = vorl::makeDataset<vorl::TImageDataset<bool, 3>>();
    auto wideMask = vorl::makeDataset<vorl::TImageDataset<std::uint16_t, 3>>();
    const std::size_t dims[3] = {6, 6, 6};
    boolMask->setDimensions(dims);
    wideMask->setDimensions(dims);
    auto otherSpacing = mask(6, 6, 6, 0, 0, 0, 1, 1, 1.5);
    auto empty = vorl::makeDataset<Mask>();
    // 1300^3 voxels once both lie on one grid: refused before any allocation.
    auto far = mask(1, 1, 1, 1299, 1299, 1299);
    // The voxel at 1299 above gives 1300³ = 2,197,000,000 voxels, just over 2^31 = 2,147,483,648.
    // Here one axis alone is too long: 3.0e9 steps do not fit a signed 32-bit index, and 2.0e10
    // not even an unsigned one.
    auto farOnOneAxis = mask(1, 1, 1, 3.0e9, 0, 0);
    auto beyondIndices = mask(1, 1, 1, 2.0e10, 0, 0);
    auto notFinite = mask(1, 1, 1, std::nan(""), 0, 0);
    struct Case {
        const char* name;
        const vorl::ImageDataset* target;
        ContactOverlapStatus expected;
    };
    const Case cases[] = {
        {"bool", boolMask.get(), ContactOverlapStatus::Incomparable},
        {"16-bit", wideMask.get(), ContactOverlapStatus::Incomparable},
        {"other spacing", otherSpacing.get(), ContactOverlapStatus::Incomparable},
        {"no voxels", empty.get(), ContactOverlapStatus::Incomparable},
        {"null", nullptr, ContactOverlapStatus::Incomparable},
        {"2^31 voxels or more", far.get(), ContactOverlapStatus::TooLarge},
        {"too long an axis", farOnOneAxis.get(), ContactOverlapStatus::TooLarge},
        {"beyond every voxel index", beyondIndices.get(), ContactOverlapStatus::TooLarge},
        {"origin not finite", notFinite.get(), ContactOverlapStatus::Incomparable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContactOverlapResult r;
        // 42 is a mark: a refused call has to leave the result as the caller passed it.
        r.volumeInput = 42.0;
        EXPECT_EQ(computeContactOverlap(a.get(), c.target, r, nullptr, {}), c.expected);
        EXPECT_EQ(r.volumeInput, 42.0);
    }
    std::atomic<bool> cancel{true};
    ContactOverlapResult r;
    EXPECT_EQ(computeContactOverlap(a.get(), a.get(), r, &cancel, {}), ContactOverlapStatus::Cancelled);
    EXPECT_EQ(r.volumeInput, 0.0);
}

// The outcome that finished() carries, waited for on the event loop.
struct Announced {
    ContactOverlapAnalysisThread::Outcome outcome;
    int count = 0;
    // The thread object is the connection's context, so the lambda runs in the thread that object
    // lives in, through its event loop. The lambda holds `this`: an Announced must stay at its
    // address while runs are announced.
    explicit Announced(ContactOverlapAnalysisThread& thread)
    {
        QObject::connect(&thread, &ContactOverlapAnalysisThread::finished, &thread,
                         [this](const ContactOverlapAnalysisThread::Outcome& o) {
                             outcome = o;
                             ++count;
                         });
    }
};

TEST(ContactOverlapAnalysisThread, AnEarlyCancelHoldsAndOnlyACompleteRunPublishes)
{
    analysistest::EventLoopApp app;
    auto a = mask(200, 200, 200), b = mask(200, 200, 200);
    ball(*a, 90, 100, 100, 80);
    ball(*b, 110, 100, 100, 80);
    ContactOverlapAnalysisThread thread;
    Announced announced(thread);
    ASSERT_TRUE(thread.start({a, b}));
    // Raised before the run may even have begun: it must not be lost.
    thread.cancel();
    // The object takes one run at a time: a second start is refused even though the first has been
    // cancelled already.
    EXPECT_FALSE(thread.start({b, a}));
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(thread.wait(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    // wait() covers the worker's end only. The outcome arrives through the event loop, so the
    // count is waited for separately.
    ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::milliseconds(5000), [&] { return announced.count; }, 1));
    EXPECT_EQ(announced.outcome.status, ContactOverlapStatus::Cancelled);
    EXPECT_TRUE(announced.outcome.cancelled);
    EXPECT_EQ(announced.outcome.result.volumeInput, 0.0);
    // The outcome belongs to the first start; the refused one would have carried `b` as its input.
    EXPECT_EQ(announced.outcome.inputMask.get(), a.get());

    // The same object starts again after a cancelled run, so the cancel must not carry over. The
    // count of 2 tells the second announcement from the first.
    auto c = mask(10, 10, 10), d = mask(10, 10, 10);
    ball(*c, 4, 5, 5, 3);
    ball(*d, 6, 5, 5, 3);
    ASSERT_TRUE(thread.start({c, d}));
    ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::milliseconds(20000), [&] { return announced.count; }, 2));
    EXPECT_EQ(announced.outcome.status, ContactOverlapStatus::Complete);
    EXPECT_FALSE(announced.outcome.cancelled);
    ContactOverlapResult expected;
    ASSERT_EQ(computeContactOverlap(c.get(), d.get(), expected, nullptr, {}), ContactOverlapStatus::Complete);
    EXPECT_EQ(announced.outcome.result.volumeOverlap, expected.volumeOverlap);
    EXPECT_EQ(announced.outcome.result.depthInInput, expected.depthInInput);
}

}  // namespace
