// The similarity worker: one comparison on the grid spanning both masks,
// its record published when the run ends and marked invalid when the run
// was cancelled or refused, a cancel given before the start kept, and a
// stop within a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "core/WorldCoordinates.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tasks/ThreadProgress.h"
#include "tools/similarity/SimilarityAnalysisThread.h"
#include "tools/similarity/SimilarityMeasures.h"
#include "../AnalysisRuns.h"

namespace {

using Results = SimilarityAnalysisThread::SimilarityResults;
using analysistest::EventLoopApp;

template <typename T>
vorl::ImageDatasetPtr box(std::size_t n, vorl::WorldCoordinates origin, vorl::WorldCoordinates spacing,
                          T value = T(1))
{
    auto* mask = new vorl::TImageDataset<T, 3>;
    const std::size_t dims[3] = {n, n, n};
    mask->setDimensions(dims);
    std::fill(mask->blocks[0].voxels.begin(), mask->blocks[0].voxels.end(), value);
    mask->worldEmbedding.setVoxelSpacing(spacing);
    mask->worldEmbedding.setDatasetOrigin(origin);
    return vorl::ImageDatasetPtr(mask);
}

struct Worker {
    ThreadProgress progress;
    SimilarityMeasures measures{&progress};
    SimilarityAnalysisThread thread;
    std::atomic<int> impossible{0};
    Results record;
    int records = 0;
    Worker()
    {
        QObject::connect(&thread, &SimilarityAnalysisThread::analysisImpossible, &thread, [this] { ++impossible; },
                         Qt::DirectConnection);
        QObject::connect(&thread, &SimilarityAnalysisThread::finished, &thread, [this](const Results& r) {
            record = r;
            ++records;
        });
    }
    // As the tool starts a run; a cancel right after the start is kept.
    void start(vorl::ImageDatasetPtr a, vorl::ImageDatasetPtr b, bool cancelFirst = false)
    {
        EXPECT_TRUE(thread.start({std::move(a), std::move(b), &measures}));
        if (cancelFirst)
            thread.cancel();
    }
    // The record finished() brings, on this (the owner's) thread.
    const Results& finish()
    {
        EXPECT_TRUE(vorl::test::becomesEqual(std::chrono::milliseconds(60000), [&] { return records; }, 1));
        return record;
    }
};

}  // namespace

TEST(SimilarityThread, ComparesOnTheGridSpanningBothMasks)
{
    EventLoopApp app;
    // Two 4^3 cubes with spacing 0.5, the second moved by one voxel in x:
    // a 5 x 4 x 4 grid of 80 voxels, 48 in both, 16 in each alone.
    const vorl::WorldCoordinates s(0.5, 0.5, 0.5, 1);
    Worker w;
    w.start(box<unsigned char>(4, {0, 0, 0, 0}, s), box<unsigned char>(4, {0.5, 0, 0, 0}, s));
    const Results& r = w.finish();
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(w.impossible, 0);
    EXPECT_EQ(r.commonGridVoxels, 80u);
    EXPECT_DOUBLE_EQ(r.tanimotoCoefficient, 48.0 / (48.0 + 2 * 32.0));
    EXPECT_DOUBLE_EQ(r.diceCoefficient, 96.0 / 128.0);
    EXPECT_DOUBLE_EQ(r.overallVolumeDifferenceAbsolute, 32 * 0.125);
    EXPECT_DOUBLE_EQ(r.positiveVolumeDifferenceAbsolute, 16 * 0.125);
    EXPECT_DOUBLE_EQ(r.negativeVolumeDifferenceAbsolute, 16 * 0.125);
    EXPECT_DOUBLE_EQ(r.overallVolumeDifferenceRelative, 32 * 100.0 / 80);
    EXPECT_DOUBLE_EQ(r.positiveVolumeDifferenceRelative, 16 * 100.0 / 64);
    EXPECT_DOUBLE_EQ(r.negativeVolumeDifferenceRelative, 16 * 100.0 / 64);
    // Every voxel of a 4^3 cube's faces finds the other cube's border within
    // one voxel step; the x = 0 face of the first lies 0.5 from the second.
    EXPECT_DOUBLE_EQ(r.hausdorffDistance, 0.5);
    EXPECT_GT(r.borderDistance, 0.0);
    EXPECT_LT(r.borderDistance, 0.5);
}

TEST(SimilarityThread, RefusedAndDegenerateComparisons)
{
    EventLoopApp app;
    const vorl::WorldCoordinates s(1, 1, 1, 1);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        vorl::ImageDatasetPtr a, b;
        bool valid;
        double dice, tanimoto, hausdorff, positiveRelative;
    } cases[] = {
        // Masks of any voxel type compare as set or not: label masks read
        // from files are bool; 256 in 16 bits and 0.5 are set too.
        {"int8 input", box<signed char>(3, {0, 0, 0, 0}, s, -1), box<unsigned char>(3, {0, 0, 0, 0}, s), true, 1.0,
         1.0, 0.0, 0.0},
        {"float target", box<unsigned char>(3, {0, 0, 0, 0}, s), box<float>(3, {0, 0, 0, 0}, s, 0.5f), true, 1.0, 1.0,
         0.0, 0.0},
        {"bool input", box<bool>(3, {0, 0, 0, 0}, s, true), box<unsigned char>(3, {0, 0, 0, 0}, s), true, 1.0, 1.0,
         0.0, 0.0},
        {"16-bit target of 256", box<unsigned char>(3, {0, 0, 0, 0}, s), box<std::uint16_t>(3, {0, 0, 0, 0}, s, 256),
         true, 1.0, 1.0, 0.0, 0.0},
        {"empty bool target", box<unsigned char>(3, {0, 0, 0, 0}, s), box<bool>(3, {0, 0, 0, 0}, s, false), true,
         0.0, 0.0, nan, nan},
        // Only masks with similar embeddings go onto one grid.
        {"other spacing", box<unsigned char>(3, {0, 0, 0, 0}, s), box<unsigned char>(3, {0, 0, 0, 0}, {1, 1, 2, 1}),
         false, nan, nan, nan, nan},
        {"identical", box<unsigned char>(3, {0, 0, 0, 0}, s), box<unsigned char>(3, {0, 0, 0, 0}, s), true, 1.0, 1.0,
         0.0, 0.0},
        // Empty masks: no border to measure, coefficients of zero counts NaN.
        {"both empty", box<unsigned char>(3, {0, 0, 0, 0}, s, 0), box<unsigned char>(3, {0, 0, 0, 0}, s, 0), true,
         nan, 1.0, nan, nan},
        {"empty target", box<unsigned char>(3, {0, 0, 0, 0}, s), box<unsigned char>(3, {0, 0, 0, 0}, s, 0), true, 0.0,
         0.0, nan, nan},
        // Negative spacing still gives non-negative volumes.
        {"negative spacing", box<unsigned char>(3, {0, 0, 0, 0}, {-1, 1, 1, 1}),
         box<unsigned char>(3, {0, 0, 0, 0}, {-1, 1, 1, 1}, 0), true, 0.0, 0.0, nan, nan},
    };
    for (Case& c : cases) {
        Worker w;
        w.start(c.a, c.b);
        const Results& r = w.finish();
        EXPECT_EQ(r.valid, c.valid) << c.name;
        EXPECT_EQ(w.impossible, c.valid ? 0 : 1) << c.name;
        EXPECT_EQ(r.cancelled, !c.valid) << c.name;
        auto same = [&](double expected, double actual, const char* what) {
            if (std::isnan(expected))
                EXPECT_TRUE(std::isnan(actual)) << c.name << " " << what << " " << actual;
            else
                EXPECT_DOUBLE_EQ(expected, actual) << c.name << " " << what;
        };
        same(c.dice, r.diceCoefficient, "dice");
        same(c.tanimoto, r.tanimotoCoefficient, "tanimoto");
        same(c.hausdorff, r.hausdorffDistance, "hausdorff");
        same(c.positiveRelative, r.positiveVolumeDifferenceRelative, "positive relative");
        if (c.valid)
            EXPECT_GE(r.negativeVolumeDifferenceAbsolute, 0.0) << c.name;
    }
}

TEST(SimilarityThread, AGridBeyondMemoryIsRefusedBeforeAnythingIsAllocated)
{
    EventLoopApp app;
    // Origins 2000 voxels apart on each axis: a union grid of about 8e9
    // voxels, counted in 64 bits, never allocated.
    const vorl::WorldCoordinates s(1, 1, 1, 1);
    Worker w;
    w.start(box<unsigned char>(4, {0, 0, 0, 0}, s), box<unsigned char>(4, {2000, 2000, 2000, 0}, s));
    const Results& r = w.finish();
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.tooLarge);
    EXPECT_EQ(r.commonGridVoxels, 2004ull * 2004ull * 2004ull);
    EXPECT_EQ(w.impossible, 1);
    // A lowered limit refuses an ordinary grid the same way.
    SimilarityAnalysisThread::setMemoryLimitBytes(1000);
    Worker small;
    small.start(box<unsigned char>(10, {0, 0, 0, 0}, s), box<unsigned char>(10, {0, 0, 0, 0}, s));
    EXPECT_TRUE(small.finish().tooLarge);
    SimilarityAnalysisThread::setMemoryLimitBytes(0);
}

TEST(SimilarityThread, CancelsAreKeptAndStopTheWorkerSoon)
{
    EventLoopApp app;
    const vorl::WorldCoordinates s(1, 1, 1, 1);
    // Given right after the start (before run() begins), the cancel holds.
    {
        Worker w;
        w.start(box<unsigned char>(40, {0, 0, 0, 0}, s), box<unsigned char>(40, {3, 0, 0, 0}, s), true);
        const Results& r = w.finish();
        EXPECT_FALSE(r.valid);
        EXPECT_EQ(w.progress.getValue(), 1.0);
    }
    // During a long comparison: the worker ends within a second.
    Worker w;
    w.start(box<unsigned char>(160, {0, 0, 0, 0}, s), box<unsigned char>(160, {7, 5, 3, 0}, s));
    // Into the distance kernels, past the copy onto the common grid.
    const auto started = std::chrono::steady_clock::now();
    while (w.progress.getValue() < 0.1 && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto t0 = std::chrono::steady_clock::now();
    w.thread.cancel();
    ASSERT_TRUE(w.thread.wait(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(1));
    // The record is read once finished() brings it, as the tool reads it.
    const Results& r = w.finish();
    EXPECT_FALSE(r.valid);
    EXPECT_TRUE(r.cancelled);
}
