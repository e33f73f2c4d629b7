#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <cmath>
#include <chrono>
#include <limits>
#include <thread>

#include "meshgen/DecimateSmooth.h"
#include "tasks/ThreadProgress.h"
#include "MeshgenFixtures.h"

namespace {

using meshgenfixture::sphere;

}  // namespace

TEST(DecimateSmooth, CountChangeFollowsTheRelativeTarget)
{
    auto mesh = sphere(60);
    const double n = static_cast<double>(mesh->GetNumberOfPolys());
    struct Case {
        double relative;
        double expectedFactor;  // of n; 0 = the count is kept
    };
    const Case cases[] = {
        {1.0, 1.0},    // exactly 1 changes nothing
        {0.25, 0.25},  // decimation
        {2.0, 2.0},    // one subdivision, then decimation to the target
        {std::numeric_limits<double>::quiet_NaN(), 1.0},  // unknown estimate: kept
        {-0.5, 1.0},
        {0.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        DecimateSmooth worker;
        worker.parameters.decimationOn = true;
        worker.parameters.relativeTarget = c.relative;
        worker.setInput(mesh);
        worker.run();
        ASSERT_NE(worker.output(), nullptr);
        EXPECT_NEAR(worker.output()->GetNumberOfPolys() / n, c.expectedFactor, 0.02);
        EXPECT_NE(worker.output()->GetPointData()->GetNormals(), nullptr);
    }
}

// A pole joined to more triangles than VTK's Loop stencil holds used to
// overrun the stack; such meshes still grow to their target.
TEST(DecimateSmooth, PolesOfManyTrianglesStillSubdivide)
{
    for (int resolution : {256, 300}) {
        SCOPED_TRACE(resolution);
        auto source = vtkSmartPointer<vtkSphereSource>::New();
        source->SetThetaResolution(resolution);
        source->SetPhiResolution(6);
        source->Update();
        const double n = static_cast<double>(source->GetOutput()->GetNumberOfPolys());
        DecimateSmooth worker;
        worker.parameters.decimationOn = true;
        worker.parameters.relativeTarget = 2.0;
        worker.setInput(source->GetOutput());
        worker.run();
        ASSERT_NE(worker.output(), nullptr);
        EXPECT_NEAR(worker.output()->GetNumberOfPolys() / n, 2.0, 0.05);
    }
}

TEST(DecimateSmooth, TinyTargetsStopAtFourTriangles)
{
    // Three triangles: target 4, a negative reduction that VTK clamps.
    auto tiny = vtkSmartPointer<vtkPolyData>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->InsertNextPoint(0, 0, 0);
    points->InsertNextPoint(1, 0, 0);
    points->InsertNextPoint(0, 1, 0);
    points->InsertNextPoint(0, 0, 1);
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    const vtkIdType a[3] = {0, 1, 2}, b[3] = {0, 1, 3}, c[3] = {0, 2, 3};
    polys->InsertNextCell(3, a);
    polys->InsertNextCell(3, b);
    polys->InsertNextCell(3, c);
    tiny->SetPoints(points);
    tiny->SetPolys(polys);
    DecimateSmooth worker;
    worker.parameters.decimationOn = true;
    worker.parameters.relativeTarget = 0.1;
    worker.setInput(tiny);
    worker.run();
    ASSERT_NE(worker.output(), nullptr);
    EXPECT_EQ(worker.output()->GetNumberOfPolys(), 3);

    auto big = sphere(120);
    worker.parameters.relativeTarget = 0.00001;
    worker.setInput(big);
    worker.run();
    ASSERT_NE(worker.output(), nullptr);
    EXPECT_LE(worker.output()->GetNumberOfPolys(), 8);
}

TEST(DecimateSmooth, SubdivisionCountIsSixtyFourBitAndCapped)
{
    struct Case {
        long long n, target;
        int k;
    };
    const Case cases[] = {
        {100000, 200000, 1},
        {100000, 100000, 0},
        {100000, 400001, 2},
        {1, 4, 1},
        {1000, 2000000000LL * 1000, -1},  // a target far above the cap
        {0, 10, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimateSmooth::subdivisionCount(c.n, c.target), c.k) << c.n << " -> " << c.target;

    // A ratio in the thousands (target 2e9 over an estimate of 200) ends
    // below the cap instead of looping or overflowing.
    auto mesh = sphere(12);
    DecimateSmooth worker;
    worker.parameters.decimationOn = true;
    worker.parameters.relativeTarget = 2e9 / 200.0;
    worker.subdivisionLimit = 20000;
    worker.setInput(mesh);
    worker.run();
    ASSERT_NE(worker.output(), nullptr);
    EXPECT_LE(worker.output()->GetNumberOfPolys(), worker.subdivisionLimit);
    EXPECT_GT(worker.output()->GetNumberOfPolys(), mesh->GetNumberOfPolys());
}

TEST(DecimateSmooth, QuadsAndStripsAreTriangulatedBeforeTheCountChanges)
{
    const double lo[3] = {0, 0, 0}, hi[3] = {10, 10, 10};
    auto quads = meshgenfixture::boxMesh(lo, hi, true);
    DecimateSmooth worker;
    worker.parameters.decimationOn = true;
    worker.parameters.relativeTarget = 4.0;
    worker.setInput(quads);
    worker.run();
    ASSERT_NE(worker.output(), nullptr);
    EXPECT_NEAR(worker.output()->GetNumberOfPolys(), 48, 2);
}

TEST(DecimateSmooth, NullInputCancelAndSmoothToSource)
{
    DecimateSmooth empty;
    ThreadProgress progress;
    empty.progress = &progress;
    empty.parameters.decimationOn = true;
    empty.parameters.smoothingOn = true;
    empty.run();
    EXPECT_EQ(empty.output(), nullptr);
    EXPECT_DOUBLE_EQ(progress.getValue(), 1.0);

    auto mesh = sphere(30);
    DecimateSmooth cancelled;
    ThreadProgress stopped;
    stopped.cancel();
    cancelled.progress = &stopped;
    cancelled.parameters.decimationOn = true;
    cancelled.parameters.relativeTarget = 0.5;
    cancelled.setInput(mesh);
    cancelled.run();
    EXPECT_EQ(cancelled.output(), mesh.GetPointer());

    // Heavy smoothing shrinks a sphere; constrained to the source it stays.
    double shrunk = 0.0, kept = 0.0;
    for (bool toSource : {false, true}) {
        DecimateSmooth worker;
        worker.parameters.smoothingOn = true;
        worker.parameters.setSmoothingLevel(100, 100);
        worker.parameters.smoothingFactor = 0.5;
        worker.parameters.smoothingIterations = 200;
        worker.parameters.smoothToSource = toSource;
        worker.setInput(mesh);
        worker.run();
        ASSERT_NE(worker.output(), nullptr);
        double b[6];
        worker.output()->GetBounds(b);
        (toSource ? kept : shrunk) = b[1] - b[0];
    }
    EXPECT_LT(shrunk, 0.95);
    EXPECT_GT(kept, 0.97);
}

// Cancelled while a step runs (the decimation, the subdivision, the
// smoothing), the run stops there and hands back the unprocessed mesh; an
// abort instead keeps what the stopped step made.
TEST(DecimateSmooth, CancelOrAbortWhileAStepRuns)
{
    // Cancels once the run has passed the given share of its progress.
    struct CancelAt : ThreadProgress {
        double at = 0.0;
        void update(double v) override
        {
            ThreadProgress::update(v);
            if (v > at)
                cancel();
        }
    };
    struct Case {
        const char* step;
        bool decimation, smoothing;
        double relative;
    };
    const Case cases[] = {
        {"decimation", true, false, 0.1},
        {"subdivision", true, false, 3.0},
        {"smoothing", false, true, 1.0},
    };
    auto mesh = sphere(70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        CancelAt progress;
        progress.at = 0.02;
        DecimateSmooth worker;
        worker.progress = &progress;
        worker.parameters.decimationOn = c.decimation;
        worker.parameters.relativeTarget = c.relative;
        worker.parameters.smoothingOn = c.smoothing;
        worker.parameters.setSmoothingLevel(100, 100);
        worker.setInput(mesh);
        worker.run();
        EXPECT_TRUE(progress.canceled());
        EXPECT_EQ(worker.output(), mesh.GetPointer());
    }
    // An abort during a long smoothing (once it has reported) keeps the
    // points moved so far.
    ThreadProgress progress;
    DecimateSmooth worker;
    worker.progress = &progress;
    worker.parameters.smoothingOn = true;
    worker.parameters.smoothingIterations = 1000000;
    worker.parameters.smoothingFactor = 0.01;
    worker.setInput(mesh);
    std::thread aborter([&worker, &progress] {
        while (progress.getValue() <= 0.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        worker.abort();
    });
    worker.run();
    aborter.join();
    EXPECT_TRUE(worker.isAborted());
    ASSERT_NE(worker.output(), nullptr);
    EXPECT_NE(worker.output(), mesh.GetPointer());
    EXPECT_NE(worker.output()->GetPoint(5)[0], mesh->GetPoint(5)[0]);
}

// An abort that comes while the subdivision runs ends the run after it: the
// decimation that follows never starts (the pipeline clears a filter's abort
// flag as it starts it), and the run keeps what the subdivision made.
TEST(DecimateSmooth, AbortDuringTheSubdivisionStartsNoDecimation)
{
    auto mesh = sphere(40);
    const vtkIdType n = mesh->GetNumberOfPolys();
    // Aborts once the subdivision has reported, before the decimation starts.
    struct AbortAfterSubdivision : ThreadProgress {
        DecimateSmooth* worker = nullptr;
        void update(double v) override
        {
            ThreadProgress::update(v);
            if (v > 0.2 && !worker->isAborted())
                worker->abort();
        }
    };
    AbortAfterSubdivision progress;
    DecimateSmooth worker;
    progress.worker = &worker;
    worker.progress = &progress;
    worker.parameters.decimationOn = true;
    worker.parameters.relativeTarget = 3.0;
    worker.parameters.smoothingOn = false;
    worker.setInput(mesh);
    worker.run();
    EXPECT_TRUE(worker.isAborted());
    ASSERT_NE(worker.output(), nullptr);
    EXPECT_EQ(worker.output()->GetNumberOfPolys(), 4 * n) << "the subdivided mesh, not decimated to 3 n";
}
