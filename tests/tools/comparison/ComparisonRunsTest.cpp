// The contact/overlap and intra-slice distance workers in the table every
// analysis worker passes (tests/tools/AnalysisRuns.h).

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../AnalysisRuns.h"
#include "tools/comparison/ContactOverlapAnalysisThread.h"
#include "tools/comparison/IntraSliceDistanceThread.h"

namespace {

using namespace analysistest;

// A disc of radius r around (cx, cy), the same in all nz slices. The rim counts: with r = 3 and cx
// = 5 the disc's middle row covers x = 2 to 8.
vorl::ImageDatasetPtr cylinder(std::size_t n, std::size_t nz, double cx, double cy, double r)
{
    return maskWhere(n, n, nz,
                     [=](double x, double y, double) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

vorl::ImageDatasetPtr none(std::size_t n, std::size_t nz)
{
    return maskWhere(n, n, nz, [](double, double, double) { return false; });
}

std::unique_ptr<Runner> contactOverlapRunner()
{
    using W = ContactOverlapAnalysisThread;
    auto r = std::make_unique<RunnerOf<W>>();
    // Two balls of radius 80 with centres 20 voxels apart: they overlap widely, so the run has
    // much to do when the cancel comes.
    r->longRun = {ballMask(200, 90, 100, 100, 80), ballMask(200, 110, 100, 100, 80)};
    // Two 4³ cubes, the second one voxel further along x: 48 voxels shared.
    const auto cube = [](double x0) {
        return maskWhere(8, 8, 8, [=](double x, double y, double z) {
            return x >= x0 && x < x0 + 4 && y >= 2 && y < 6 && z >= 2 && z < 6;
        });
    };
    r->smallRun = {cube(2), cube(3)};
    // The status comes first, since the volumes count only for a complete run. The tolerance is 0:
    // 4 * 4 * 4 = 64 and 3 * 4 * 4 = 48 are exact in double.
    r->known = [](const W::Outcome& o) {
        if (o.status != comparison::ContactOverlapStatus::Complete)
            return ::testing::AssertionFailure() << "not complete";
        if (::testing::AssertionResult input = near(o.result.volumeInput, 64.0, 0.0, "input volume"); !input)
            return input;
        return near(o.result.volumeOverlap, 48.0, 0.0, "overlap");
    };
    r->cancelledOf = [](const W::Outcome& o) { return o.cancelled; };
    r->showsNothing = [](const W::Outcome& o) {
        return o.status != comparison::ContactOverlapStatus::Complete && o.result.volumeInput == 0.0;
    };
    return r;
}

std::unique_ptr<Runner> intraSliceRunner()
{
    using W = IntraSliceDistanceThread;
    auto r = std::make_unique<RunnerOf<W>>();
    r->longRun = {{none(160, 160), cylinder(160, 160, 50, 80, 30), nullptr, cylinder(160, 160, 120, 80, 30), nullptr}};
    // Discs of radius 3 at x 5 and 15: 3 voxels of gap between the outlines.
    r->smallRun = {{none(20, 4), cylinder(20, 4, 5, 10, 3), nullptr, cylinder(20, 4, 15, 10, 3), nullptr}};
    // The outlines lie at x = 5 + 3 = 8 and x = 15 - 3 = 12 and leave 9, 10 and 11 between them,
    // hence 3. The pointer is tested first, as it is null when slice 0 has no result.
    r->known = [](const W::Outcome& o) {
        const comparison::SliceDistanceResult* first = o.results.find(2, 0);
        if (!first)
            return ::testing::AssertionFailure() << "no result in slice 0";
        return near(first->distance, 3.0, 1e-12, "distance in slice 0");
    };
    r->cancelledOf = [](const W::Outcome& o) { return o.cancelled; };
    r->showsNothing = [](const W::Outcome& o) {
        for (int a = 0; a < 3; ++a)
            if (!o.results.slices[a].empty())
                return false;
        return true;
    };
    return r;
}

// Each row pairs a name with the function that builds its runner; a worker added here goes through
// all three tests below.
const std::vector<Row> rows = {
    {"contact/overlap", contactOverlapRunner},
    {"intra-slice distance", intraSliceRunner},
};

TEST(ComparisonRuns, ACancelMidRunEndsWithinASecondAndShowsNothing)
{
    EventLoopApp app;
    expectCancelMidRunEndsSoonShowingNothing(rows);
}

TEST(ComparisonRuns, EachBringsBackItsKnownResult)
{
    EventLoopApp app;
    expectKnownResults(rows);
}

TEST(ComparisonRuns, DestroyedMidRunReturnsWithinASecond)
{
    EventLoopApp app;
    expectDestroyMidRunReturnsSoon(rows);
}

}  // namespace
