// The distance worker on masks, meshes and points: known gaps, touching,
// insides and enclosures (also under a mirroring embedding), nothing found
// for empty structures, and cancels that reach a run.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkReverseSense.h>
#include <vtkSphereSource.h>

#include "core/TransformationMatrix.h"
#include "core/Vector3D.h"
#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/analysis/DistanceAnalysisThread.h"
#include "../AnalysisRuns.h"

namespace {

using vorl::test::HeldDataset;
using T = DistanceAnalysisThread;

// Balls of radius r voxels centred at voxel x positions along the grid's
// middle row; value 1.
HeldDataset balls(std::initializer_list<std::pair<double, double>> centresAndRadii, bool mirrored = false,
                  std::size_t nx = 40, std::size_t n = 16)
{
    auto* m = vorl::test::volume<std::uint8_t>(nx, n, n);
    const double c = (n - 1) / 2.0;
    for (std::size_t z = 0; z < n; ++z)
        for (std::size_t y = 0; y < n; ++y)
            for (std::size_t x = 0; x < nx; ++x)
                for (auto [cx, r] : centresAndRadii) {
                    const double dx = x - cx, dy = y - c, dz = z - c;
                    if (dx * dx + dy * dy + dz * dz <= r * r)
                        m->blocks[0].voxels[x + nx * (y + n * z)] = 1;
                }
    HeldDataset held(m);
    held->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 0.5, 0));
    if (mirrored) {
        vorl::TransformationMatrix flip;
        flip.makeScaling(vorl::Vector3D(-1, 1, 1));
        held->worldEmbedding.setOrientation(flip);
    }
    return held;
}

vtkSmartPointer<vtkPolyData> sphere(double z, double r, bool inward = false, int resolution = 24)
{
    vtkNew<vtkSphereSource> s;
    s->SetCenter(0, 0, z);
    s->SetRadius(r);
    s->SetThetaResolution(resolution);
    s->SetPhiResolution(resolution);
    s->Update();
    vtkSmartPointer<vtkPolyData> out = s->GetOutput();
    if (inward) {
        vtkNew<vtkReverseSense> flip;
        flip->SetInputData(out);
        flip->Update();
        out = flip->GetOutput();
    }
    return out;
}

// The worker with its structures and the result shown, kept as the tool
// keeps them.
struct Probe {
    T worker;
    T::Structures s;
    T::Result result;

    void run(bool conversion, int kind, const vorl::ImageDataset* dataset = nullptr)
    {
        const T::Outcome o = analysistest::runToEnd(
            worker, {conversion, kind, vorl::ConstImageDatasetPtr::share(dataset), s}, std::chrono::milliseconds(30000));
        if (o.evaluated)
            result = o.result;
    }
};

struct Measured {
    bool result;
    double distance;
    bool nothing;
};

Measured maskToMask(const HeldDataset& input, const HeldDataset& target)
{
    Probe t;
    t.s.inputMask = input;
    t.run(true, T::Mask, input.get());
    t.s.targetMask = target;
    t.run(false, T::Mask, input.get());
    return {t.result.hasResult(), t.result.distance, t.result.nothingFound};
}

TEST(DistanceAnalysisThread, MaskPairs)
{
    analysistest::EventLoopApp app;
    // The balls' middle rows lie half a voxel off the grid's centre: A
    // holds x 5 to 11, B 23 to 29, so the faces 11.5 and 22.5 are 11 voxels
    // of 0.5 mm apart; with B at 16 of radius 5 (12 to 20) they touch.
    struct Case {
        const char* name;
        HeldDataset input, target;
        double distance;
        double tolerance;
    };
    const Case cases[] = {
        {"gap", balls({{8, 4}}), balls({{26, 4}}), 5.5, 0.5},
        {"touching", balls({{8, 4}}), balls({{16, 5}}), 0.0, 0.0},
        {"overlapping", balls({{8, 4}}), balls({{14, 5}}), 0.0, 0.0},
        {"gap mirrored", balls({{8, 4}}, true), balls({{26, 4}}, true), 5.5, 0.5},
        {"enclosed in", balls({{20, 3}}), balls({{20, 7.4}}), -2.0, 0.5},
        {"enclosing", balls({{20, 7.4}}), balls({{20, 3}}), -2.0, 0.5},
        {"enclosed mirrored", balls({{20, 3}}, true), balls({{20, 7.4}}, true), -2.0, 0.5},
    };
    for (const Case& c : cases) {
        const Measured m = maskToMask(c.input, c.target);
        ASSERT_TRUE(m.result) << c.name;
        EXPECT_NEAR(m.distance, c.distance, c.tolerance + 1e-12) << c.name;
    }
}

TEST(DistanceAnalysisThread, MeshPairsAreExact)
{
    analysistest::EventLoopApp app;
    struct Case {
        const char* name;
        vtkSmartPointer<vtkPolyData> input, target;
        double distance;
    };
    const Case cases[] = {
        {"gap", sphere(0, 2), sphere(5.25, 2), 1.25},
        {"gap reversed winding", sphere(0, 2, true), sphere(5.25, 2, true), 1.25},
        {"enclosed", sphere(0, 1, false, 10), sphere(0, 3, false, 10), -2.0},
        {"enclosed reversed winding", sphere(0, 1, true, 10), sphere(0, 3, true, 10), -2.0},
        {"enclosing", sphere(0, 3, false, 10), sphere(0, 1, false, 10), -2.0},
    };
    for (const Case& c : cases) {
        Probe t;
        t.s.inputMesh = c.input;
        t.run(true, T::Mesh);
        t.s.targetMesh = c.target;
        t.run(false, T::Mesh);
        ASSERT_TRUE(t.result.hasResult()) << c.name;
        // Enclosed spheres are closest between pole vertices only for the gap.
        EXPECT_NEAR(t.result.distance, c.distance, std::fabs(c.distance) == 2.0 ? 0.15 : 1e-6) << c.name;
    }
}

TEST(DistanceAnalysisThread, PointTargets)
{
    analysistest::EventLoopApp app;
    struct Case {
        const char* name;
        bool mirrored;
        double x;  // world x of the target point on the ball's row
        double sign;
    };
    // The ball at voxel 8 of radius 4: faces at world x (8 +- 4.5) * 0.5, or mirrored -(...).
    const Case cases[] = {
        {"outside", false, 10.0, 1},
        {"inside", false, 4.0, -1},
        {"inside mirrored", true, -4.0, -1},
        {"outside mirrored", true, 10.0, 1},
    };
    for (const Case& c : cases) {
        Probe t;
        HeldDataset mask = balls({{8, 4}}, c.mirrored);
        t.s.inputMask = mask;
        t.run(true, T::Mask, mask.get());
        t.s.targetPoint = vorl::WorldCoordinates(c.x, 3.75, 3.75, 0);
        t.run(false, T::Point, mask.get());
        ASSERT_TRUE(t.result.hasResult()) << c.name;
        EXPECT_EQ(t.result.distance < 0 ? -1 : 1, c.sign) << c.name;
    }
    // A point inside a closed mesh, either winding.
    for (bool inward : {false, true}) {
        Probe t;
        t.s.inputMesh = sphere(0, 2, inward);
        t.run(true, T::Mesh);
        t.s.targetPoint = vorl::WorldCoordinates(0, 0, 0.5, 0);
        t.run(false, T::Point);
        ASSERT_TRUE(t.result.hasResult());
        EXPECT_LT(t.result.distance, -1.0);
    }
    // A mesh with a hole (half a sphere): a distance all the same.
    {
        vtkNew<vtkSphereSource> half;
        half->SetRadius(2);
        half->SetEndTheta(180);
        half->Update();
        Probe open;
        open.s.inputMesh = half->GetOutput();
        open.run(true, T::Mesh);
        open.s.targetPoint = vorl::WorldCoordinates(0, -5, 0, 0);
        open.run(false, T::Point);
        ASSERT_TRUE(open.result.hasResult());
        EXPECT_TRUE(std::isfinite(open.result.distance));
        EXPECT_GT(std::fabs(open.result.distance), 2.9);
    }
    // A point input is never inside anything: equal points give 0.
    Probe t;
    t.s.inputPoint = vorl::WorldCoordinates(1, 2, 3, 0);
    t.run(true, T::Point);
    t.s.targetPoint = t.s.inputPoint;
    t.run(false, T::Point);
    ASSERT_TRUE(t.result.hasResult());
    EXPECT_EQ(t.result.distance, 0.0);
    t.s.targetMesh = sphere(10, 1);
    t.run(false, T::Mesh);
    EXPECT_GT(t.result.distance, 0.0);
}

TEST(DistanceAnalysisThread, EmptyStructuresFindNothing)
{
    analysistest::EventLoopApp app;
    HeldDataset empty(vorl::test::volume<std::uint8_t>(8, 8, 8));
    HeldDataset ball = balls({{8, 4}});
    const Measured toEmpty = maskToMask(ball, empty);
    EXPECT_FALSE(toEmpty.result);
    EXPECT_TRUE(toEmpty.nothing);
    EXPECT_EQ(toEmpty.distance, -1.0);
    const Measured fromEmpty = maskToMask(empty, ball);
    EXPECT_FALSE(fromEmpty.result);
    EXPECT_TRUE(fromEmpty.nothing);

    Probe t;
    t.s.inputMesh = vtkSmartPointer<vtkPolyData>::New();
    t.run(true, T::Mesh);
    EXPECT_FALSE(t.worker.inputTreeReady(T::Mesh));
    t.s.targetPoint = vorl::WorldCoordinates(1, 1, 1, 0);
    t.run(false, T::Point);
    EXPECT_FALSE(t.result.hasResult());
    EXPECT_TRUE(t.result.nothingFound);
}

TEST(DistanceAnalysisThread, CancelReachesTheRunAndStartClearsIt)
{
    analysistest::EventLoopApp app;
    HeldDataset big = balls({{60, 50}}, false, 128, 112);
    Probe t;
    t.s.inputMask = big;
    T::Outcome o;
    int ends = 0;
    QObject::connect(&t.worker, &T::finished, [&](const T::Outcome& r) {
        o = r;
        ++ends;
    });
    ASSERT_TRUE(t.worker.start({true, T::Mask, big, t.s}));
    // A second start while running changes nothing.
    EXPECT_FALSE(t.worker.start({true, T::Point, big, t.s}));
    t.worker.cancel();
    ASSERT_TRUE(t.worker.wait(5000));
    ASSERT_TRUE(vorl::test::becomesEqual(std::chrono::milliseconds(5000), [&] { return ends; }, 1));
    EXPECT_TRUE(o.cancelled);
    EXPECT_FALSE(o.evaluated);
    EXPECT_FALSE(t.worker.inputTreeReady(T::Mask));
    // The next run starts afresh.
    t.run(true, T::Mask, big.get());
    EXPECT_TRUE(t.worker.inputTreeReady(T::Mask));
}

}  // namespace
