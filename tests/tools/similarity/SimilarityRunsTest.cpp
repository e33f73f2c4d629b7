// The similarity worker in the table every analysis worker passes
// (tests/tools/AnalysisRuns.h).

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../AnalysisRuns.h"
#include "tasks/ThreadProgress.h"
#include "tools/similarity/SimilarityAnalysisThread.h"
#include "tools/similarity/SimilarityMeasures.h"

namespace {

using namespace analysistest;

// The kernels outlive the worker, as the tool's do.
struct SimilarityRunner : RunnerOf<SimilarityAnalysisThread> {
    ThreadProgress progress;
    SimilarityMeasures measures{&progress};
    // The worker belongs to the base class, whose members are destroyed after those of this
    // struct. Without the reset, the measures and the progress would be gone while a worker that
    // uses them still existed.
    ~SimilarityRunner() override { worker.reset(); }
};

std::unique_ptr<Runner> similarityRunner()
{
    using W = SimilarityAnalysisThread;
    auto r = std::make_unique<SimilarityRunner>();
    // The upper bound is left out: from 1 to 4 sets the coordinates 1, 2 and 3 on each axis.
    const auto box = [](std::size_t n, double from, double to) {
        return maskWhere(n, n, n, [=](double x, double y, double z) {
            return x >= from && x < to && y >= from && y < to && z >= from && z < to;
        });
    };
    r->longRun = {ballMask(160, 70, 80, 80, 60), ballMask(160, 90, 80, 80, 60), &r->measures};
    // A 3³ cube in both masks: the same voxels.
    r->smallRun = {box(6, 1, 4), box(6, 1, 4), &r->measures};
    // Validity comes first, since the values of an invalid record mean nothing. Identical cubes of
    // 27 voxels give a Dice of 2 * 27 / (2 * 27) = 1 and a volume difference of 0, both without
    // rounding.
    r->known = [](const W::Outcome& o) {
        if (!o.valid)
            return ::testing::AssertionFailure() << "not valid";
        if (::testing::AssertionResult dice = near(o.diceCoefficient, 1.0, 0.0, "dice"); !dice)
            return dice;
        return near(o.overallVolumeDifferenceAbsolute, 0.0, 0.0, "volume difference");
    };
    r->cancelledOf = [](const W::Outcome& o) { return o.cancelled; };
    r->showsNothing = [](const W::Outcome& o) { return !o.valid; };
    return r;
}

// Holds the function, not a runner, so a runner is made only when a test calls it.
const std::vector<Row> rows = {
    {"similarity", similarityRunner},
};

TEST(SimilarityRuns, ACancelMidRunEndsWithinASecondAndShowsNothing)
{
    EventLoopApp app;
    expectCancelMidRunEndsSoonShowingNothing(rows);
}

TEST(SimilarityRuns, EachBringsBackItsKnownResult)
{
    EventLoopApp app;
    expectKnownResults(rows);
}

TEST(SimilarityRuns, DestroyedMidRunReturnsWithinASecond)
{
    EventLoopApp app;
    expectDestroyMidRunReturnsSoon(rows);
}

}  // namespace
