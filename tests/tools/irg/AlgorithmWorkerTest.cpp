#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/irg/AlgorithmWorker.h"
#include "tools/regiongrowing/RegionGrowing.h"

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

// An n x n x n block of 1 cut by diagonal walls of 0 that leave the x = 0
// face open: from the corner seed the region spreads over many waves.
vorl::DatasetPtr<Volume> block(int n = 12)
{
    vorl::DatasetPtr<Volume> v(new Volume());
    const std::size_t e[3] = {std::size_t(n), std::size_t(n), std::size_t(n)};
    v->setDimensions(e);
    std::size_t i = 0;
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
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

    // Starts a computation on the worker's thread; `finished` counts its end.
    void start(IRGA& a)
    {
        QObject::connect(&worker, &AlgorithmWorker::finishedComputation, app(), [this] { ++finished; },
                         Qt::QueuedConnection);
        worker.setIrga(&a);
        worker.clearStop();
        QMetaObject::invokeMethod(&worker, "doComputation", Qt::QueuedConnection);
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
        start(a);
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

// Runs `call` on a thread of its own and says whether it returned within
// ten seconds of its start (the thread's own start is not counted: under
// the race checker it can wait for a report being printed); a call still
// blocked then is let out by `rescue` (so the test fails instead of
// hanging) before the thread is joined.
bool returnsInTime(const std::function<void()>& call, const std::function<void()>& rescue)
{
    std::promise<void> started, done;
    std::future<void> running = started.get_future();
    std::future<void> returned = done.get_future();
    std::thread t([&] {
        started.set_value();
        call();
        done.set_value();
    });
    running.wait();
    const bool inTime = returned.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    while (returned.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        rescue();
    t.join();
    return inTime;
}

// The GUI thread's wait for the step while a wave awaits its hand-over,
// with the run stopped first or not, its hand-over served or not: it never
// waits for the worker (which waits for it), and the worker ends or grows
// on once the step is freed.
TEST(AlgorithmWorker, TakingTheStepWhileAWaveAwaitsItsHandOverNeverDeadlocks)
{
    auto input = block();
    struct Case {
        const char* name;
        bool stop;
        bool serve;  // hands the wave over, as the controller collects it
    };
    const Case cases[] = {{"stop, then served", true, true},
                          {"stop, not served", true, false},
                          {"no stop, served", false, true},
                          {"no stop, not served", false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        IRGA a(input.get());
        prepare(a, true);
        WorkerRun run;
        run.start(a);
        // No event is processed: the first wave waits for its hand-over.
        QElapsedTimer clock;
        clock.start();
        while (!run.worker.awaitingHandOver() && clock.elapsed() < 10000)
            QThread::msleep(1);
        ASSERT_TRUE(run.worker.awaitingHandOver());
        const std::uint16_t waitingAt = a.getCurrentWave();
        int served = 0;
        const bool inTime = returnsInTime(
            [&] {
                if (k.stop)
                    run.worker.stop();
                run.worker.takeStepBetweenWaves([&] {
                    ++served;
                    if (k.serve)
                        run.worker.handOver();
                });
            },
            [&] {
                run.worker.handOver();
                run.worker.freeStep();
            });
        EXPECT_TRUE(inTime) << "the step was waited for while the worker waited for its hand-over";
        EXPECT_FALSE(run.worker.stepLockFree());
        // Held here: no further wave has grown.
        EXPECT_EQ(a.getCurrentWave(), waitingAt);
        EXPECT_LE(served, 1);
        // Let on (connected while the step is held, so no later wave's
        // signal finds no slot), the run ends: stopped at once, or grown to
        // the end with its later waves handed over by the queued signal's
        // slot.
        QObject::connect(&run.worker, &AlgorithmWorker::intermediateStepFinished, app(),
                         [&] { run.worker.handOver(); }, Qt::QueuedConnection);
        run.worker.freeStep();
        clock.restart();
        while (run.finished == 0 && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        EXPECT_EQ(run.finished, 1);
        // Read through the step, so the race checker sees the order too.
        EXPECT_EQ(run.worker.isFinish(), !k.stop);
        EXPECT_TRUE(run.worker.stepLockFree());
        QObject::disconnect(&run.worker, nullptr, app(), nullptr);
    }
}

// A run without animation frees the step after every wave and takes it
// again at once; a GUI thread that wants it meanwhile gets it at the next
// safe point, not after the run, and the run grows on to the same end.
TEST(AlgorithmWorker, AGuiWaitForTheStepEndsAtTheNextSafePointOfARun)
{
    auto input = block(32);
    IRGA headless(input.get());
    prepare(headless, true);
    int waveCount = 0;
    for (; !headless.isFinished(); ++waveCount)
        headless.growWaves(1);
    ASSERT_GT(waveCount, 12);

    IRGA a(input.get());
    prepare(a, true);
    WorkerRun run;
    run.worker.setAnimated(false);
    constexpr int waveMs = 100;
    std::atomic<int> grown{0};
    run.worker.setAfterWave([&] {
        ++grown;
        std::this_thread::sleep_for(std::chrono::milliseconds(waveMs));
    });
    run.start(a);
    QElapsedTimer clock;
    clock.start();
    while (grown < 1 && clock.elapsed() < 10000)
        QThread::msleep(1);
    // Five waits while the run grows, each from the start of a wave: each
    // lasts that wave (with room for a loaded machine), not a second one
    // the run took the step again for, and the run grows on between them.
    qint64 longest = 0;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer inside;
        inside.start();
        const bool inTime = returnsInTime([&] { run.worker.takeStepBetweenWaves([] {}); },
                                          [&] { run.worker.stop(); });
        longest = std::max(longest, inside.elapsed());
        ASSERT_TRUE(inTime) << "the GUI thread waited for the whole run";
        EXPECT_FALSE(a.isFinished());
        // Held: the run starts no wave.
        const int before = grown;
        std::this_thread::sleep_for(std::chrono::milliseconds(2 * waveMs));
        EXPECT_EQ(grown, before);
        run.worker.freeStep();
        clock.restart();
        while (grown < before + 1 && clock.elapsed() < 10000)
            QThread::msleep(1);
    }
    RecordProperty("longest_wait_ms", int(longest));
    EXPECT_LT(longest, 3 * waveMs / 2 + 20) << "longest wait " << longest << " ms";
    clock.restart();
    while (run.finished == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(run.finished, 1);
    EXPECT_TRUE(run.worker.isFinish());  // through the step, as above
    EXPECT_EQ(waves(a), waves(headless));
}

// Work handed over while a slow wave grows: every call returns at once; of
// the moves handed over after the last other work only the latest is done,
// the other work in its order; a growing move replaced by a later one
// still grows the run to the end, and that run reports its end once.
TEST(AlgorithmWorker, HandedOverWorkNeverWaitsAndTheLatestMoveWins)
{
    auto input = block(32);
    IRGA a(input.get());
    prepare(a, true);
    WorkerRun run;
    QObject::connect(&run.worker, &AlgorithmWorker::finishedComputation, app(), [&] { ++run.finished; },
                     Qt::QueuedConnection);
    run.worker.setIrga(&a);
    run.worker.setAnimated(false);
    std::atomic<int> grown{0};
    // The first wave is slow: everything below is handed over during it.
    run.worker.setAfterWave([&] {
        if (grown++ == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    std::vector<std::string> done;  // written under the step only
    const auto job = [&](const char* name) { return [&done, name] { done.push_back(name); }; };
    ASSERT_TRUE(run.worker.requestRun(job("run")));
    QMetaObject::invokeMethod(&run.worker, "doComputation", Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    while (grown < 1 && clock.elapsed() < 10000)
        QThread::msleep(1);
    qint64 longest = 0;
    const auto timed = [&](const std::function<void()>& f) {
        QElapsedTimer t;
        t.start();
        f();
        longest = std::max(longest, t.elapsed());
    };
    timed([&] { EXPECT_FALSE(run.worker.tryTakeStepBetweenWaves([] {})); });
    timed([&] { run.worker.post(job("move 1"), true); });
    timed([&] { EXPECT_FALSE(run.worker.requestRun(job("start 2"))); });
    timed([&] { run.worker.post(job("click"), false); });
    timed([&] { run.worker.post(job("move 3"), true); });
    timed([&] { run.worker.post(job("move 4"), true); });
    EXPECT_LT(longest, 20) << "a hand-over waited for the wave";
    clock.restart();
    while (run.finished == 0 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(run.finished, 1);
    EXPECT_FALSE(run.worker.busy());
    EXPECT_TRUE(a.isFinished());
    EXPECT_EQ(done, (std::vector<std::string>{"run", "start 2", "click", "move 4"}));
}

}  // namespace
