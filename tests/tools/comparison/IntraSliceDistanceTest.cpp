// Intra-slice distances: two parallel cylinders as masks and as meshes give
// the analytic gap per slice in each orientation; offsets of cropped masks,
// minima and maxima (fuzzy zeros, ties, no carry-over between runs), empty
// and missing sides, stop, thread counts, and the worker's hand-over.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include <vtkCylinderSource.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include "ComparisonMasks.h"
#include "dataset/TImageDataset.h"
#include "tools/comparison/IntraSliceDistance.h"
#include "tools/comparison/IntraSliceDistanceThread.h"
#include "../AnalysisRuns.h"

namespace {

using namespace comparison;
using comparisontest::Mask;
using comparisontest::mask;


void set(Mask& m, std::size_t x, std::size_t y, std::size_t z, std::uint8_t v = 1)
{
    m.blocks.front().voxels[(z * m.extent[1] + y) * m.extent[0] + x] = v;
}

// A cylinder along z of radius r around (cx, cy), in voxel units of `m`.
void cylinder(Mask& m, double cx, double cy, double r)
{
    for (std::size_t z = 0; z < m.extent[2]; ++z)
        for (std::size_t y = 0; y < m.extent[1]; ++y)
            for (std::size_t x = 0; x < m.extent[0]; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    set(m, x, y, z);
}

vtkSmartPointer<vtkPolyData> cylinderMesh(double cx, double cy, double r, double z0, double z1)
{
    vtkNew<vtkCylinderSource> source;
    source->SetRadius(r);
    source->SetHeight(z1 - z0);
    source->SetResolution(720);
    source->CappingOn();
    vtkNew<vtkTransform> t;
    t->Translate(cx, cy, 0.5 * (z0 + z1));
    t->RotateX(90.0);
    vtkNew<vtkTransformPolyDataFilter> f;
    f->SetInputConnection(source->GetOutputPort());
    f->SetTransform(t);
    f->Update();
    return f->GetOutput();
}

// Distance between the cross-sections of two z-cylinders in one slice
// (negative: they meet). Axis 2: the discs; axis 0 at x (1 at y): two strips.
double analyticGap(int axis, double at, double c1[2], double c2[2], double r)
{
    if (axis == 2)
        return std::hypot(c2[0] - c1[0], c2[1] - c1[1]) - 2 * r;
    const int along = axis == 0 ? 0 : 1, across = 1 - along;
    const double h1 = std::sqrt(r * r - (at - c1[along]) * (at - c1[along]));
    const double h2 = std::sqrt(r * r - (at - c2[along]) * (at - c2[along]));
    return std::fabs(c2[across] - c1[across]) - h1 - h2;
}

IntraSliceResults runAll(const IntraSliceInputs& in, unsigned threads = 0)
{
    IntraSliceResults out;
    EXPECT_TRUE(computeIntraSliceDistances(in, out, nullptr, {}, threads));
    return out;
}

// Cylinders of radius 10 around (16, 16) and (32, 32): every orientation has
// slices that cut both (x and y from 22 to 26), with gaps from 4 to 8 there
// and 2.63 between the discs.
struct CylinderPair {
    double c1[2] = {16, 16}, c2[2] = {32, 32}, r = 10;
    vorl::DatasetPtr<Mask> reference = mask(48, 48, 12);
};

TEST(IntraSliceDistance, ParallelCylindersGiveTheAnalyticGapInEverySliceOfEachOrientation)
{
    CylinderPair p;
    struct Case {
        const char* name;
        bool meshes;
        double tolerance;
    };
    for (const Case& c : {Case{"masks", false, std::sqrt(2.0)}, Case{"meshes", true, 0.1}}) {
        SCOPED_TRACE(c.name);
        IntraSliceInputs in;
        in.reference = p.reference;
        if (c.meshes) {
            in.inputMesh = cylinderMesh(p.c1[0], p.c1[1], p.r, 0.2, 11.3);
            in.targetMesh = cylinderMesh(p.c2[0], p.c2[1], p.r, 0.2, 11.3);
        } else {
            auto a = mask(48, 48, 12), b = mask(48, 48, 12);
            cylinder(*a, p.c1[0], p.c1[1], p.r);
            cylinder(*b, p.c2[0], p.c2[1], p.r);
            in.inputMask = a;
            in.targetMask = b;
        }
        const IntraSliceResults r = runAll(in);
        for (int axis = 0; axis < 3; ++axis) {
            int measured = 0;
            for (int s = 0; s < 48; ++s) {
                if (axis == 2 && s >= 12)
                    break;
                // Slices of a mesh lie at the voxel's plane; a strip needs both
                // cylinders in the slice.
                const bool both = axis == 2 || (std::fabs(s - p.c1[axis]) < p.r && std::fabs(s - p.c2[axis]) < p.r);
                const SliceDistanceResult* found = r.find(axis, s);
                if (!both) {
                    if (axis != 2 && (std::fabs(s - p.c1[axis]) > p.r + 1 || std::fabs(s - p.c2[axis]) > p.r + 1)) {
                        EXPECT_EQ(found, nullptr) << axis << " " << s;
                    }
                    continue;
                }
                if (c.meshes && axis == 2 && s == 0)
                    continue;  // below the meshes
                ASSERT_NE(found, nullptr) << axis << " " << s;
                const double gap = analyticGap(axis, s, p.c1, p.c2, p.r);
                EXPECT_NEAR(found->distance, gap, c.tolerance) << axis << " " << s;
                // The points lie in the slice and are the distance apart.
                ASSERT_EQ(found->points.size(), 6u);
                EXPECT_NEAR(std::hypot(found->points[3] - found->points[0], found->points[4] - found->points[1],
                                       found->points[5] - found->points[2]),
                            found->distance, 1e-9);
                EXPECT_NEAR(found->points[axis], s, 1e-9);
                EXPECT_NEAR(found->points[3 + axis], s, 1e-9);
                EXPECT_EQ(found->slice, s);
                EXPECT_EQ(found->axis, axis);
                ++measured;
            }
            EXPECT_GT(measured, axis == 2 ? 10 : 2) << axis;
            // Minimum and maximum are among the slices, the lowest on ties.
            double lo = 1e300, hi = -1e300;
            int loSlice = -1, hiSlice = -1;
            for (const auto& [slice, result] : r.slices[axis]) {
                if (result.distance < lo)
                    lo = result.distance, loSlice = slice;
                if (result.distance > hi)
                    hi = result.distance, hiSlice = slice;
            }
            EXPECT_EQ(r.minimum[axis].slice, loSlice);
            EXPECT_EQ(r.maximum[axis].slice, hiSlice);
            EXPECT_EQ(r.minimum[axis].distance, lo);
            EXPECT_EQ(r.minimum[axis].axis, axis);
        }
        // A mesh's last slice (index 11, the nearest voxel of its top at 11.3)
        // is measured too.
        if (c.meshes) {
            EXPECT_NE(r.find(2, 11), nullptr);
        }
    }
}

TEST(IntraSliceDistance, CroppedMasksArePlacedByTheirOriginsAndSpacingIsWorld)
{
    // Anisotropic voxels: the gaps are world millimetres.
    auto reference = mask(30, 20, 6, 0, 0, 0, 0.5, 0.5, 2.0);
    auto full = mask(30, 20, 6, 0, 0, 0, 0.5, 0.5, 2.0);
    for (std::size_t z = 1; z < 5; ++z)
        for (std::size_t y = 4; y < 9; ++y)
            for (std::size_t x = 2; x < 8; ++x)
                set(*full, x, y, z);
    // The target: voxels x 20..24, y 6..10, z 2..5, stored cropped.
    auto cropped = mask(5, 5, 4, 10.0, 3.0, 4.0, 0.5, 0.5, 2.0);
    auto uncropped = mask(30, 20, 6, 0, 0, 0, 0.5, 0.5, 2.0);
    for (std::size_t z = 0; z < 4; ++z)
        for (std::size_t y = 0; y < 5; ++y)
            for (std::size_t x = 0; x < 5; ++x) {
                set(*cropped, x, y, z, 7);
                set(*uncropped, x + 20, y + 6, z + 2);
            }
    IntraSliceInputs a{reference, full, nullptr, cropped, nullptr};
    IntraSliceInputs b{reference, full, nullptr, uncropped, nullptr};
    const IntraSliceResults ra = runAll(a), rb = runAll(b);
    for (int axis = 0; axis < 3; ++axis) {
        ASSERT_EQ(ra.slices[axis].size(), rb.slices[axis].size()) << axis;
        for (const auto& [slice, result] : rb.slices[axis]) {
            const SliceDistanceResult* other = ra.find(axis, slice);
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->points, result.points);
        }
    }
    // XY slices 2 to 4 hold both boxes: x gap from 7.5 to 19.5 voxels = 6 mm.
    ASSERT_NE(ra.find(2, 2), nullptr);
    EXPECT_NEAR(ra.find(2, 2)->distance, 6.0, 1e-12);
    // Slice 1 has only the input: no result, so "not available" is shown.
    EXPECT_EQ(ra.find(2, 1), nullptr);
    EXPECT_NEAR(ra.minimum[2].distance, 6.0, 1e-12);
    EXPECT_EQ(ra.minimum[2].slice, 2);
}

TEST(IntraSliceDistance, TouchingSlicesNeverCountAndNothingCarriesOverBetweenRuns)
{
    auto reference = mask(12, 12, 4);
    auto a = mask(12, 12, 4), apart = mask(12, 12, 4), touching = mask(12, 12, 4);
    for (std::size_t z = 0; z < 4; ++z)
        for (std::size_t y = 2; y < 6; ++y) {
            for (std::size_t x = 1; x < 4; ++x)
                set(*a, x, y, z);
            // Apart in slices 0 and 1 (gap 3 and 4), touching in 2 and 3.
            const std::size_t start = z < 2 ? 7 + z : 4;
            for (std::size_t x = start; x < 11; ++x)
                (z < 2 ? *apart : *touching, set(z < 2 ? *apart : *touching, x, y, z));
        }
    IntraSliceResults r;
    // The touching target first gives only zero distances: no minimum.
    IntraSliceInputs touchingOnly{reference, a, nullptr, touching, nullptr};
    r = runAll(touchingOnly);
    ASSERT_NE(r.find(2, 2), nullptr);
    EXPECT_TRUE(isFuzzyZero(r.find(2, 2)->distance));
    EXPECT_TRUE(r.minimum[2].points.empty());
    EXPECT_TRUE(r.maximum[2].points.empty());
    IntraSliceInputs both{reference, a, nullptr, apart, nullptr};
    r = runAll(both);
    EXPECT_EQ(r.minimum[2].slice, 0);
    EXPECT_NEAR(r.minimum[2].distance, 3.0, 1e-12);
    EXPECT_EQ(r.maximum[2].slice, 1);
    EXPECT_NEAR(r.maximum[2].distance, 4.0, 1e-12);
    // A later run without a qualifying slice keeps none of these.
    r = runAll(touchingOnly);
    EXPECT_TRUE(r.minimum[2].points.empty());
    EXPECT_EQ(r.minimum[2].slice, 0);

    EXPECT_FALSE(isFuzzyZero(1e-9));
    EXPECT_TRUE(isFuzzyZero(1.4916681462400413e-154));
    EXPECT_TRUE(isFuzzyZero(0.0));
}

TEST(IntraSliceDistance, MissingOrEmptySidesGiveNoResultsAndAStopKeepsNothing)
{
    auto reference = mask(16, 16, 8);
    auto a = mask(16, 16, 8);
    cylinder(*a, 5, 8, 3);
    auto emptyMask = mask(16, 16, 8);
    auto zeroSize = vorl::makeDataset<Mask>();
    // Placed where no voxel index reaches.
    auto farAway = mask(16, 16, 8, 5.0e12, 0, 0);
    cylinder(*farAway, 5, 8, 3);
    struct Case {
        const char* name;
        IntraSliceInputs in;
    };
    const Case cases[] = {
        {"no target", {reference, a, nullptr, nullptr, nullptr}},
        {"zero-size target", {reference, a, nullptr, zeroSize, nullptr}},
        {"target without voxels set", {reference, a, nullptr, emptyMask, nullptr}},
        {"no reference", {nullptr, a, nullptr, a, nullptr}},
        {"input without voxels set", {reference, emptyMask, nullptr, a, nullptr}},
        {"target beyond every index", {reference, a, nullptr, farAway, nullptr}},
        {"input beyond every index", {reference, farAway, nullptr, a, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IntraSliceResults r = runAll(c.in);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_TRUE(r.slices[axis].empty());
            EXPECT_TRUE(r.minimum[axis].points.empty());
        }
    }
    // A raised stop: false and nothing kept; thread counts do not matter.
    auto b = mask(16, 16, 8);
    cylinder(*b, 12, 8, 2);
    IntraSliceInputs in{reference, a, nullptr, b, nullptr};
    std::atomic<bool> stop{true};
    IntraSliceResults r;
    EXPECT_FALSE(computeIntraSliceDistances(in, r, &stop, {}, 3));
    EXPECT_TRUE(r.slices[2].empty());
    const IntraSliceResults one = runAll(in, 1), three = runAll(in, 3);
    for (int axis = 0; axis < 3; ++axis) {
        ASSERT_EQ(one.slices[axis].size(), three.slices[axis].size());
        for (const auto& [slice, result] : one.slices[axis])
            EXPECT_EQ(three.find(axis, slice)->points, result.points);
    }
}

TEST(IntraSliceDistanceThread, PublishesOnlyWhenFinishedAndRefusesInputsWhileRunning)
{
    analysistest::EventLoopApp app;
    auto reference = mask(160, 160, 160);
    auto a = mask(160, 160, 160), b = mask(160, 160, 160);
    cylinder(*a, 50, 80, 30);
    cylinder(*b, 120, 80, 30);
    IntraSliceDistanceThread thread;
    std::vector<int> percents;
    std::vector<IntraSliceDistanceThread::Outcome> outcomes;
    QObject::connect(&thread, &IntraSliceDistanceThread::progressBarChanged, [&](int p) { percents.push_back(p); });
    QObject::connect(&thread, &IntraSliceDistanceThread::finished,
                     [&](const IntraSliceDistanceThread::Outcome& o) { outcomes.push_back(o); });
    ASSERT_TRUE(thread.start({{reference, a, nullptr, b, nullptr}}));
    EXPECT_FALSE(thread.start({{reference, b, nullptr, a, nullptr}}));
    // A cancel raised at once ends the run quickly and publishes nothing.
    thread.cancel();
    ASSERT_TRUE(thread.wait(5000));
    ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::milliseconds(5000), [&] { return outcomes.size(); },
                                         std::size_t(1)));
    EXPECT_TRUE(outcomes[0].cancelled);
    EXPECT_TRUE(outcomes[0].results.slices[2].empty());
    // The next start clears the cancel; a whole run publishes its results.
    auto small = mask(20, 20, 4), c = mask(20, 20, 4), d = mask(20, 20, 4);
    cylinder(*c, 5, 10, 3);
    cylinder(*d, 15, 10, 3);
    ASSERT_TRUE(thread.start({{small, c, nullptr, d, nullptr}}));
    ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::milliseconds(20000), [&] { return outcomes.size(); },
                                         std::size_t(2)));
    EXPECT_FALSE(outcomes[1].cancelled);
    ASSERT_NE(outcomes[1].results.find(2, 0), nullptr);
    EXPECT_NEAR(outcomes[1].results.find(2, 0)->distance, 3.0, 1e-12);
}

}  // namespace
