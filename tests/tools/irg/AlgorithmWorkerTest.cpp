#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/RegionGrowing.h"
#include "tools/irg/AlgorithmWorker.h"

namespace {

QCoreApplication* app()
{
    static QCoreApplication* instance = nullptr;
    if (!instance) {
        static int argc = 1;
        static char name[] = "test_tools_irg";
        static char* argv[] = {name, nullptr};
        instance = new QCoreApplication(argc, argv);
    }
    return instance;
}

using Volume = vorl::TImageDataset<std::int16_t, 3>;

// A 12 x 12 x 12 block of 1 cut by diagonal walls of 0 that leave the x = 0
// face open: from the corner seed the region spreads over many waves.
vorl::DatasetPtr<Volume> block()
{
    vorl::DatasetPtr<Volume> v(new Volume());
    const std::size_t e[3] = {12, 12, 12};
    v->setDimensions(e);
    std::size_t i = 0;
    for (int z = 0; z < 12; ++z)
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                v->blocks[0].voxels[i++] = std::int16_t((x + y + z) % 5 == 4 && x > 0 ? 0 : 1);
    return v;
}

void prepare(IRGA& a, bool seeded)
{
    IRGAH::GrowingParameters p;
    if (seeded)
        p.seeds.push_back(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    p.homogeneity[0] = {1, 1};
    a.setParameters(p);
}

std::vector<std::uint16_t> waves(const IRGA& a)
{
    const auto& w = a.getWaveDataset()->blocks[0].voxels;
    return {w.begin(), w.end()};
}

// The worker on a thread of its own, as the controller keeps it; the owner
// joins the thread.
struct WorkerRun {
    AlgorithmWorker worker;
    QThread thread;
    int intermediate = 0;
    int finished = 0;
    bool aheadOfController = false;
    std::vector<std::uint16_t> seenWaves;

    WorkerRun()
    {
        app();
        worker.moveToThread(&thread);
        thread.start();
    }
    ~WorkerRun()
    {
        worker.stop();
        worker.handOver();
        thread.quit();
        thread.wait();
    }

    // Runs one computation; each published wave is copied on this thread and
    // the lock handed back, as the controller does. `onWave` may stop it.
    void compute(IRGA& a, const std::function<void(int)>& onWave = {})
    {
        QObject::connect(&worker, &AlgorithmWorker::intermediateStepFinished, app(), [&] {
            ++intermediate;
            // The worker waits for us: it keeps the lock.
            aheadOfController = aheadOfController || worker.stepLockFree();
            seenWaves.push_back(a.getCurrentWave());
            if (onWave)
                onWave(intermediate);
            // A worker stopped meanwhile has let itself go already.
            worker.handOver();
        }, Qt::QueuedConnection);
        QObject::connect(&worker, &AlgorithmWorker::finishedComputation, app(), [&] { ++finished; },
                         Qt::QueuedConnection);
        worker.setIrga(&a);
        worker.clearStop();
        QMetaObject::invokeMethod(&worker, "doComputation", Qt::QueuedConnection);
        QElapsedTimer clock;
        clock.start();
        while (finished == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        QObject::disconnect(&worker, nullptr, app(), nullptr);
    }
};

TEST(AlgorithmWorker, AnimatedRunPublishesEveryWaveAndEqualsAHeadlessRun)
{
    auto input = block();
    IRGA headless(input.get());
    prepare(headless, true);
    int waveCount = 0;
    while (!headless.isFinished()) {
        headless.growWaves(1);
        ++waveCount;
    }
    ASSERT_GT(waveCount, 3);

    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        IRGA a(input.get());
        prepare(a, true);
        WorkerRun run;
        run.worker.setAnimated(animated);
        run.compute(a);
        EXPECT_EQ(run.finished, 1);
        EXPECT_EQ(run.intermediate, animated ? waveCount : 0);
        EXPECT_FALSE(run.aheadOfController);
        // At most one wave per hand-over: the worker never runs ahead.
        for (std::size_t i = 1; i < run.seenWaves.size(); ++i) {
            EXPECT_GE(run.seenWaves[i], run.seenWaves[i - 1]);
            EXPECT_LE(run.seenWaves[i], run.seenWaves[i - 1] + 1);
        }
        EXPECT_EQ(waves(a), waves(headless));
        EXPECT_TRUE(run.worker.stepLockFree());
        EXPECT_TRUE(run.worker.isFinish());
    }
}

TEST(AlgorithmWorker, EndsAtOnceWithoutSeedsOrWhenStoppedBeforeTheStart)
{
    auto input = block();
    {
        IRGA a(input.get());
        prepare(a, false);
        WorkerRun run;
        run.compute(a);
        EXPECT_EQ(run.intermediate, 0);
        EXPECT_EQ(run.finished, 1);
    }
    {
        IRGA a(input.get());
        prepare(a, true);
        WorkerRun run;
        QObject::connect(&run.worker, &AlgorithmWorker::finishedComputation, [] {});
        run.worker.setIrga(&a);
        run.worker.stop();
        // doComputation directly: the stop flag set before it ends the loop.
        run.worker.doComputation();
        EXPECT_EQ(a.getCurrentWave(), 0);
        EXPECT_FALSE(a.isFinished());
        EXPECT_TRUE(run.worker.stepLockFree());
    }
}

TEST(AlgorithmWorker, StopDuringAHandOverGrowsAtMostOneMoreWave)
{
    auto input = block();
    IRGA a(input.get());
    prepare(a, true);
    WorkerRun run;
    run.compute(a, [&](int n) {
        if (n == 2)
            run.worker.stop();
    });
    EXPECT_EQ(run.finished, 1);
    EXPECT_GE(run.intermediate, 2);
    EXPECT_LE(run.intermediate, 3);
    EXPECT_FALSE(a.isFinished());
    EXPECT_TRUE(run.worker.stepLockFree());
}

}  // namespace
