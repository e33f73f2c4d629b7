// The distance and cross-section workers in the table every analysis worker
// passes (tests/tools/AnalysisRuns.h).

#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../AnalysisRuns.h"
#include "tools/analysis/DistanceAnalysisThread.h"
#include "tools/analysis/LateralCutThread.h"

namespace {

using namespace analysistest;

// Describes two workers to a shared set of expectations. Each factory fills a RunnerOf with a long
// run to interrupt, a small run whose answer is known, and functions that judge an outcome: right
// result, cancelled, nothing to show. The rows table pairs these factories with names, and each
// test passes the whole table to one expectation, so a further worker needs only a factory and a
// row.
std::unique_ptr<Runner> distanceRunner()
{
    using W = DistanceAnalysisThread;
    auto r = std::make_unique<RunnerOf<W>>();
    const vorl::ImageDatasetPtr big = ballMask(160, 80, 80, 80, 70);
    W::Structures bigInput;
    bigInput.inputMask = big;
    r->longRun = {true, W::Mask, big, bigInput};
    W::Structures points;
    points.inputPoint = vorl::WorldCoordinates(1, 2, 3, 0);
    points.targetPoint = vorl::WorldCoordinates(4, 6, 3, 0);
    // The input point is prepared with the flag true; the small run with the flag false then
    // measures to the target. The points differ by (3, 4, 0), hence the distance 5.
    r->prepare = {{true, W::Point, nullptr, points}};
    r->smallRun = {false, W::Point, nullptr, points};
    r->known = [](const W::Outcome& o) {
        if (!o.evaluated || !o.result.hasResult())
            return ::testing::AssertionFailure() << "no distance";
        return near(o.result.distance, 5.0, 1e-9, "distance");
    };
    r->cancelledOf = [](const W::Outcome& o) { return o.cancelled; };
    // The tool keeps what it showed: a cancelled run brings nothing new.
    r->showsNothing = [](const W::Outcome& o) { return !o.evaluated && !o.result.hasResult(); };
    return r;
}

std::unique_ptr<Runner> crossSectionRunner()
{
    using W = LateralCutThread;
    auto r = std::make_unique<RunnerOf<W>>();
    // Along x the ellipsoid reaches from 5 to 115, so it lies wholly inside the grid of 120.
    const vorl::ImageDatasetPtr big = maskWhere(120, 120, 120, [](double x, double y, double z) {
        const double a = (x - 60) / 55.0, b = (y - 60) / 50.0, c = (z - 60) / 45.0;
        return a * a + b * b + c * c < 1.0;
    });
    r->longRun = {big, big};
    // One voxel of 0.5 x 2 x 3 mm in the middle slice along z.
    const vorl::ImageDatasetPtr one = maskWhere(
        5, 4, 3, [](double x, double y, double z) { return x == 2 && y == 1 && z == 1; },
        vorl::WorldCoordinates(0.5, 2.0, 3.0, 0));
    r->smallRun = {one, one};
    r->known = [](const W::Outcome& o) {
        // Axis 2, slice 1: the single voxel has z = 1.
        const LateralCutRecord* slice = o.record(2, 1);
        if (!slice)
            return ::testing::AssertionFailure() << "no record of the voxel's slice";
        // In-plane spacing 0.5 x 2 gives area 1; the slice thickness of 3 doesn't enter. The first
        // mismatch is returned at once, with its own message.
        if (::testing::AssertionResult area = near(slice->area, 1.0, 1e-12, "area"); !area)
            return area;
        // The diagonal of the voxel's 0.5 x 2 face.
        return near(o.maximumRecord(2).diameter, std::sqrt(0.25 + 4.0), 1e-12, "largest diameter");
    };
    r->cancelledOf = [](const W::Outcome& o) { return o.cancelled; };
    // No extremes: the panel's minimum and maximum stay empty.
    r->showsNothing = [](const W::Outcome& o) {
        for (int a = 0; a < 3; ++a)
            if (!o.minimumRecord(a).endPoints.empty() || !o.maximumRecord(a).endPoints.empty())
                return false;
        return true;
    };
    return r;
}

const std::vector<Row> rows = {
    {"distance", distanceRunner},
    {"cross-section", crossSectionRunner},
};

TEST(AnalysisRuns, ACancelMidRunEndsWithinASecondAndShowsNothing)
{
    EventLoopApp app;
    expectCancelMidRunEndsSoonShowingNothing(rows);
}

TEST(AnalysisRuns, EachBringsBackItsKnownResult)
{
    EventLoopApp app;
    expectKnownResults(rows);
}

TEST(AnalysisRuns, DestroyedMidRunReturnsWithinASecond)
{
    EventLoopApp app;
    expectDestroyMidRunReturnsSoon(rows);
}

}  // namespace
