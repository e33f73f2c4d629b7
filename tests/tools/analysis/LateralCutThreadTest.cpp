// The cross-section worker: every slice of an anisotropic mask against brute
// force (area, extent, centroid as region properties of the slice, the
// diameter as the farthest pair of its voxel corners), the extremes, one
// voxel, empty and null masks, cancel and the reset of earlier extremes.

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/analysis/LateralCutThread.h"
#include "../AnalysisRuns.h"

namespace {

using vorl::test::HeldDataset;

// Compares the slice records of LateralCutThread with a plain recomputation. A Grid holds the
// foreground flags, maskOf turns it into a dataset with spacing and origin, and runSync runs the
// worker to its end and returns the outcome. bruteForce reads the same Grid directly and gives the
// expected values of one slice, so the worker and the check share nothing but the input. Later
// tests reuse one worker for several runs, to show that neither extremes nor a cancel carry over.
struct Grid {
    std::size_t n[3];
    std::vector<std::uint8_t> on;
    // x runs fastest, then y, then z. Nothing checks the range, so callers must stay inside n.
    bool at(long x, long y, long z) const { return on[std::size_t(x + long(n[0]) * (y + long(n[1]) * z))] != 0; }
};

HeldDataset maskOf(const Grid& g, const double spacing[3], const double origin[3])
{
    auto* m = vorl::test::volume<std::int16_t>(g.n[0], g.n[1], g.n[2]);
    // Foreground is written as 3, not 1, so the worker has to take a value other than 1 as set.
    for (std::size_t i = 0; i < g.on.size(); ++i)
        m->blocks[0].voxels[i] = g.on[i] ? 3 : 0;
    HeldDataset held(m);
    held->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 0));
    held->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(origin[0], origin[1], origin[2], 0));
    return held;
}

// Null pointers are passed on as they are; the null mask test depends on that.
LateralCutThread::Outcome runSync(LateralCutThread& t, const vorl::ImageDataset* mask,
                                  const vorl::ImageDataset* reference)
{
    return analysistest::runToEnd(
        t, {vorl::ConstImageDatasetPtr::share(mask), vorl::ConstImageDatasetPtr::share(reference)});
}

struct Expected {
    double area = 0, diameter = 0;
    // The extent counts voxels, while area, diameter and centroid are in world units.
    int extent[3] = {0, 0, 0};
    double centroid[3];
    bool any = false;
};

Expected bruteForce(const Grid& g, const double sp[3], const double o[3], int axis, long s)
{
    Expected e;
    // The two in-plane axes, in cyclic order: axis 2 gives u = 0 and v = 1, axis 0 gives u = 1 and
    // v = 2.
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    long lo[3] = {0, 0, 0}, hi[3] = {long(g.n[0]), long(g.n[1]), long(g.n[2])};
    // Narrows the loops to one slice, with one code path for the three axes.
    lo[axis] = s;
    hi[axis] = s + 1;
    // The start values lie beyond any index, so the first voxel found replaces both; mn and mx
    // mean nothing while count is 0.
    long mn[3] = {1 << 30, 1 << 30, 1 << 30}, mx[3] = {-1, -1, -1};
    double sum[3] = {0, 0, 0};
    long count = 0;
    std::vector<std::array<double, 3>> corners;
    for (long z = lo[2]; z < hi[2]; ++z)
        for (long y = lo[1]; y < hi[1]; ++y)
            for (long x = lo[0]; x < hi[0]; ++x) {
                if (!g.at(x, y, z))
                    continue;
                const long p[3] = {x, y, z};
                ++count;
                for (int i = 0; i < 3; ++i) {
                    sum[i] += double(p[i]);
                    mn[i] = std::min(mn[i], p[i]);
                    mx[i] = std::max(mx[i], p[i]);
                }
                // Four corners per voxel, moved by half a voxel in the plane only. Along the slice
                // axis they stay at the voxel's centre, so the diameter never includes the slice
                // thickness.
                for (int cu = -1; cu <= 1; cu += 2)
                    for (int cv = -1; cv <= 1; cv += 2) {
                        std::array<double, 3> c{double(x), double(y), double(z)};
                        c[u] += 0.5 * cu;
                        c[v] += 0.5 * cv;
                        // Index to world: origin plus index times spacing. With origin -3 and
                        // spacing 0.7, a corner at x = 2.5 lies at -1.25.
                        for (int i = 0; i < 3; ++i)
                            c[i] = o[i] + c[i] * sp[i];
                        corners.push_back(c);
                    }
            }
    e.any = count > 0;
    e.area = double(count) * sp[u] * sp[v];
    for (int i = 0; i < 3; ++i) {
        // Along the slice axis the extent is 1 even without foreground; in the plane it is 0 then,
        // else last minus first plus 1, so holes count as covered.
        e.extent[i] = i == axis ? 1 : (count ? int(mx[i] - mn[i] + 1) : 0);
        // Infinity marks a missing centroid and avoids dividing by a zero count.
        e.centroid[i] = count ? o[i] + sum[i] / double(count) * sp[i] : std::numeric_limits<double>::infinity();
    }
    double best = 0;
    // Compares each corner with all the others, so the cost grows with the square of the count;
    // this suits the small grids here, not the 120-voxel one.
    for (const auto& a : corners)
        for (const auto& b : corners) {
            const double d = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]);
            best = std::max(best, d);
        }
    e.diameter = std::sqrt(best);
    return e;
}

TEST(LateralCutThread, EverySliceMatchesBruteForce)
{
    // A blobby random mask: an ellipsoid with noise, anisotropic spacing and a
    // mask origin 3 slices into the reference along z.
    Grid g{{17, 13, 9}, {}};
    g.on.assign(17 * 13 * 9, 0);
    std::mt19937 rng(3);
    for (long z = 0; z < 9; ++z)
        for (long y = 0; y < 13; ++y)
            for (long x = 0; x < 17; ++x) {
                const double a = (x - 8) / 7.0, b = (y - 6) / 5.0, c = (z - 4) / 3.5;
                g.on[std::size_t(x + 17 * (y + 13 * z))] = a * a + b * b + c * c < 1.0 + 0.3 * (rng() % 3 - 1);
            }
    // The mask starts at z = 7.5 and the reference at 0, so with a spacing of 2.5 mask slice 0 is
    // reference slice 3.
    const double sp[3] = {0.7, 1.1, 2.5}, o[3] = {-3.0, 4.0, 7.5};
    HeldDataset mask = maskOf(g, sp, o);
    const double refOrigin[3] = {-3.0, 4.0, 0.0};
    // The reference has no foreground at all: only its grid matters, for numbering the slices.
    Grid none{{17, 13, 20}, std::vector<std::uint8_t>(17 * 13 * 20, 0)};
    HeldDataset reference = maskOf(none, sp, refOrigin);
    analysistest::EventLoopApp app;
    LateralCutThread t;
    const LateralCutThread::Outcome out = runSync(t, mask.get(), reference.get());
    for (int axis = 0; axis < 3; ++axis) {
        // Records follow the mask's own slices: 9 along z, though the reference has 20.
        ASSERT_EQ(out.recordCount(axis), g.n[axis]);
        for (long s = 0; s < long(g.n[axis]); ++s) {
            const LateralCutRecord* r = out.record(axis, int(s));
            ASSERT_NE(r, nullptr);
            const Expected e = bruteForce(g, sp, o, axis, s);
            EXPECT_NEAR(r->area, e.area, 1e-9) << axis << " " << s;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(r->extent[i], e.extent[i]) << axis << " " << s;
                if (e.any) {
                    EXPECT_NEAR(r->centroid[std::size_t(i)], e.centroid[i], 1e-9) << axis << " " << s;
                } else {
                    EXPECT_TRUE(std::isinf(r->centroid[std::size_t(i)]));
                }
            }
            EXPECT_EQ(r->hasContent(), e.any);
            if (e.any) {
                EXPECT_NEAR(r->diameter, e.diameter, 1e-9) << axis << " " << s;
            }
            // The stored slice number counts in the reference, while record() is asked with the
            // mask's index: z slice 2 is stored as 5.
            EXPECT_EQ(r->slice, axis == 2 ? int(s) + 3 : int(s));
        }
    }
    // A slice below 0 or an axis above 2 gives null, not a record without content.
    EXPECT_EQ(out.record(0, -1), nullptr);
    EXPECT_EQ(out.record(3, 0), nullptr);
    // Extremes of z: the lowest slice wins ties, empty slices never count.
    double minD = 1e300, maxD = -1, minA = 1e300, maxA = -1;
    int minDs = -1, maxDs = -1, minAs = -1, maxAs = -1;
    for (long s = 0; s < 9; ++s) {
        const Expected e = bruteForce(g, sp, o, 2, s);
        if (!e.any)
            continue;
        // Diameters reached by different sums can differ in the last digits, so a slice has to win
        // by more than 1e-9; otherwise the earlier one stays. Areas are a voxel count times the
        // same spacings, so equal counts compare equal without a margin.
        if (e.diameter < minD - 1e-9) minD = e.diameter, minDs = int(s) + 3;
        if (e.diameter > maxD + 1e-9) maxD = e.diameter, maxDs = int(s) + 3;
        if (e.area < minA) minA = e.area, minAs = int(s) + 3;
        if (e.area > maxA) maxA = e.area, maxAs = int(s) + 3;
    }
    EXPECT_NEAR(out.minimumRecord(2).diameter, minD, 1e-9);
    EXPECT_NEAR(out.maximumRecord(2).diameter, maxD, 1e-9);
    EXPECT_EQ(out.minimumRecord(2).slice, minDs);
    EXPECT_EQ(out.maximumRecord(2).slice, maxDs);
    // The area has a slice number of its own, since the widest slice need not be the one with the
    // largest area.
    EXPECT_EQ(out.minimumRecord(2).areaSlice, minAs);
    EXPECT_EQ(out.maximumRecord(2).areaSlice, maxAs);
    EXPECT_DOUBLE_EQ(out.maximumRecord(2).area, maxA);
}

TEST(LateralCutThread, OneVoxelEmptyAndNullMasks)
{
    Grid g{{5, 4, 3}, std::vector<std::uint8_t>(60, 0)};
    // Voxel (2, 1, 1), at index 2 + 5 * (1 + 4 * 1) = 27 of 60.
    g.on[std::size_t(2 + 5 * (1 + 4 * 1))] = 1;
    const double sp[3] = {0.5, 2.0, 3.0}, o[3] = {0, 0, 0};
    HeldDataset one = maskOf(g, sp, o);
    analysistest::EventLoopApp app;
    LateralCutThread t;
    LateralCutThread::Outcome out = runSync(t, one.get(), one.get());
    const LateralCutRecord* r = out.record(2, 1);
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->area, 1.0);
    EXPECT_NEAR(r->diameter, std::sqrt(0.25 + 4.0), 1e-12);
    // The only slice with content is both the smallest and the largest.
    EXPECT_EQ(out.minimumRecord(2).slice, 1);
    EXPECT_EQ(out.maximumRecord(2).slice, 1);
    EXPECT_FALSE(out.record(2, 0)->hasContent());

    // A mask without foreground afterwards: no stale extremes of the voxel.
    Grid empty{{5, 4, 3}, std::vector<std::uint8_t>(60, 0)};
    HeldDataset none = maskOf(empty, sp, o);
    // The same worker runs again, so extremes left from the voxel would show here.
    out = runSync(t, none.get(), none.get());
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(out.maximumRecord(a).diameter, 0.0);
        EXPECT_TRUE(out.maximumRecord(a).endPoints.empty());
        EXPECT_EQ(out.maximumRecord(a).area, 0.0);
    }
    // A null mask still ends the run, with no records at all.
    out = runSync(t, nullptr, nullptr);
    EXPECT_EQ(out.recordCount(0), 0u);
}

TEST(LateralCutThread, CancelMidSweepStopsStoringAndStartClearsIt)
{
    Grid g{{120, 120, 120}, {}};
    g.on.assign(120 * 120 * 120, 0);
    for (long z = 0; z < 120; ++z)
        for (long y = 0; y < 120; ++y)
            for (long x = 0; x < 120; ++x) {
                const double a = (x - 60) / 55.0, b = (y - 60) / 50.0, c = (z - 60) / 45.0;
                g.on[std::size_t(x + 120 * (y + 120 * z))] = a * a + b * b + c * c < 1.0;
            }
    const double sp[3] = {1, 1, 1}, o[3] = {0, 0, 0};
    HeldDataset mask = maskOf(g, sp, o);
    analysistest::EventLoopApp app;
    LateralCutThread t;
    LateralCutThread::Outcome out;
    int ends = 0;
    QObject::connect(&t, &LateralCutThread::finished, [&](const LateralCutThread::Outcome& r) {
        out = r;
        ++ends;
    });
    ASSERT_TRUE(t.start({mask, mask}));
    // The start is refused while the first run is going on, and its null mask must not replace the
    // one in use.
    EXPECT_FALSE(t.start({nullptr, nullptr}));
    t.cancel();
    ASSERT_TRUE(t.wait(5000));
    // The thread's end and the arrival of its signal are separate events, so both are waited for.
    // A count of 1 also shows that the refused start reported nothing.
    ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::milliseconds(5000), [&] { return ends; }, 1));
    EXPECT_TRUE(out.cancelled);
    // A full sweep stores 3 * 120 = 360 records, so fewer means that the cancel cut it short.
    EXPECT_LT(out.recordCount(0) + out.recordCount(1) + out.recordCount(2), 360u);
    out = runSync(t, mask.get(), mask.get());
    EXPECT_FALSE(out.cancelled);
    EXPECT_EQ(out.recordCount(2), 120u);
    // The middle z slice has semi-axes 55 and 50 at spacing 1, so its diameter is about 110.
    EXPECT_GT(out.maximumRecord(2).diameter, 100.0);
}

}  // namespace
