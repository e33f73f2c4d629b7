#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/irg/AlgorithmWorker.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/regiongrowing/RegionGrowing.h"

namespace {

void ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_tools_irg";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
}

using Volume = vorl::TImageDataset<std::int16_t, 3>;

// 1 everywhere but diagonal walls of 0 open at x = 0, and a sealed cell of 1
// at the far corner that the growth never reaches.
vorl::DatasetPtr<Volume> walls()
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

std::vector<std::uint16_t> voxelsOf(const vorl::TImageDataset<std::uint16_t, 3>* d)
{
    return {d->blocks[0].voxels.begin(), d->blocks[0].voxels.end()};
}

// Counts the emissions of a signal whose arguments are not registered types.
template <typename Signal>
std::shared_ptr<int> counter(InteractiveRegionGrowingController* c, Signal signal)
{
    auto n = std::make_shared<int>(0);
    QObject::connect(c, signal, [n](auto&&...) { ++*n; });
    return n;
}

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

TEST(InteractiveRegionGrowingController, RunsEqualAHeadlessGrowthWithEveryWaveShownWhenAnimated)
{
    ensureApp();
    auto input = walls();
    IRGA headless(input.get());
    IRGAH::GrowingParameters p;
    p.seeds.push_back(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    p.homogeneity[0] = {1, 1};
    headless.setParameters(p);
    int waves = 0;
    while (!headless.isFinished()) {
        headless.growWaves(1);
        ++waves;
    }

    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        InteractiveRegionGrowingController c;
        c.setInputDataset(input.get());
        c.getParameters() = p;
        c.setAnimatedGrowing(animated);
        auto masks = counter(&c, &InteractiveRegionGrowingController::newWaveMask);
        auto steps = counter(&c, &InteractiveRegionGrowingController::intermediateStepFinished);
        auto components = counter(&c, &InteractiveRegionGrowingController::newComponentMask);
        auto finished = counter(&c, &InteractiveRegionGrowingController::finishedComputation);
        std::vector<std::int64_t> grown;  // voxels reached at each shown wave
        QObject::connect(&c, &InteractiveRegionGrowingController::newWaveMask, [&](auto* mask) {
            std::int64_t n = 0;
            for (auto v : mask->blocks[0].voxels)
                n += v != 0;
            grown.push_back(n);
        });
        EXPECT_TRUE(c.start());
        ASSERT_TRUE(waitFor([&] { return *finished == 1; }));
        EXPECT_EQ(*masks, animated ? waves + 1 : 1);
        EXPECT_EQ(*steps, *masks);
        EXPECT_EQ(*components, 1);
        EXPECT_TRUE(std::is_sorted(grown.begin(), grown.end()));
        EXPECT_EQ(voxelsOf(c.getWaveMask()), voxelsOf(headless.getWaveDataset()));
        EXPECT_EQ(c.getMaxWave(), headless.getMaxWave());
        EXPECT_NE(c.getComponentMask(), nullptr);
        EXPECT_GE(c.getHighestComponent(), 1);
    }
}

TEST(InteractiveRegionGrowingController, ClicksThresholdsAndHistory)
{
    ensureApp();
    auto input = walls();
    InteractiveRegionGrowingController c;
    c.setInputDataset(input.get());
    c.getParameters().seeds.push_back(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    c.setThreshold(1, 1, 0);
    c.setThreshold(5, 6, 3);
    c.setThreshold(2, 2, 1);  // drops wave 3
    EXPECT_EQ(c.getParameters().homogeneity.count(3), 0u);
    EXPECT_EQ(c.getThreshold(1).lower, 2);
    EXPECT_EQ(c.getThreshold(7).upper, 0);  // a missing wave reads (0, 0)
    c.setThreshold(1, 1, 1);
    c.getParameters().homogeneity.erase(7);
    c.setAnimatedGrowing(false);
    auto finished = counter(&c, &InteractiveRegionGrowingController::finishedComputation);
    c.start();
    ASSERT_TRUE(waitFor([&] { return *finished == 1; }));


    auto seeds = counter(&c, &InteractiveRegionGrowingController::newSeedPoint);
    auto barriers = counter(&c, &InteractiveRegionGrowingController::barrierChange);
    const std::size_t before = c.getParameters().seeds.size();
    c.handleClick(vorl::DatasetCoordinates(5, 5, 5, 0, 0), false, false, 0);  // no Shift: nothing
    c.handleClick(vorl::DatasetCoordinates(40, 0, 0, 0, 0), true, false, 0);  // outside the volume
    EXPECT_EQ(*seeds, 0);
    EXPECT_EQ(*barriers, 0);
    // A reached voxel above the shown wave takes no barrier.
    c.getDisplayedWave() = 0;
    c.handleClick(vorl::DatasetCoordinates(1, 0, 0, 0, 0), true, false, 0);
    EXPECT_EQ(*barriers, 0);
    EXPECT_EQ(*seeds, 0);
    // The wall voxel (4, 0, 0) is outside the region: a new seed.
    c.handleClick(vorl::DatasetCoordinates(4, 0, 0, 0, 0), true, false, 0);
    EXPECT_EQ(*seeds + *barriers, 1);
    EXPECT_GE(c.getParameters().seeds.size(), before);

    // Going back in the history needs no lock wait once the run is over.
    c.setStateByHistoryPoint(50);
    c.setStateByHistoryPoint(0);
}

// The controller copies the barriers only when they changed: a barrier
// placed, then removed by a click that hands over the algorithm's own
// dataset, must not linger in the copy the next run collects.
TEST(InteractiveRegionGrowingController, BarrierMaskFollowsPlacedAndRemovedBarriersAcrossRuns)
{
    ensureApp();
    auto input = walls();
    InteractiveRegionGrowingController c;
    c.setInputDataset(input.get());
    c.getParameters().seeds.push_back(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    c.setThreshold(1, 1, 0);
    c.setAnimatedGrowing(false);
    auto finished = counter(&c, &InteractiveRegionGrowingController::finishedComputation);
    const auto marked = [&] {
        int n = 0;
        for (std::uint8_t m : c.getBarrierMask()->blocks[0].voxels)
            n += m != 0;
        return n;
    };
    const vorl::DatasetCoordinates reached(1, 0, 0, 0, 0);
    for (int run = 0; run < 2; ++run) {
        c.start();
        ASSERT_TRUE(waitFor([&] { return *finished == 2 * run + 1; }));
        ASSERT_NE(c.getBarrierMask(), nullptr);
        EXPECT_EQ(marked(), 0) << "run " << run;
        c.getDisplayedWave() = c.getMaxWave();
        c.handleClick(reached, true, false, 0);
        EXPECT_GT(marked(), 0) << "run " << run;
        // Grown again, the barrier stays in the copy.
        c.start();
        ASSERT_TRUE(waitFor([&] { return *finished == 2 * run + 2; }));
        EXPECT_GT(marked(), 0) << "run " << run;
        c.handleClick(reached, true, true, 0);
    }
}

// A 64^3 block of 0 with a branching tube of 1 in it: its waves are small
// enough for the hand-over to pass only the labels each one wrote.
vorl::DatasetPtr<Volume> tubes()
{
    vorl::DatasetPtr<Volume> v(new Volume());
    const std::size_t e[3] = {64, 64, 64};
    v->setDimensions(e);
    std::size_t i = 0;
    for (int z = 0; z < 64; ++z)
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool trunk = x >= 30 && x < 34 && y >= 30 && y < 34;
                const bool branch = z >= 20 && z < 24 && y >= 30 && y < 34 && x >= 10;
                v->blocks[0].voxels[i++] = std::int16_t(trunk || branch ? 1 : 0);
            }
    return v;
}

// A growth from `seed` over the voxels of value 1.
IRGAH::GrowingParameters onesFrom(const vorl::DatasetCoordinates& seed)
{
    IRGAH::GrowingParameters p;
    p.seeds.push_back(seed);
    p.homogeneity[0] = {1, 1};
    return p;
}

// The labels of a headless growth after each wave, the first entry before any.
std::vector<std::vector<std::uint16_t>> headlessWaves(const Volume* input, const IRGAH::GrowingParameters& p)
{
    IRGA a(input);
    a.setParameters(p);
    std::vector<std::vector<std::uint16_t>> waves{voxelsOf(a.getWaveDataset())};
    while (!a.isFinished()) {
        a.growWaves(1);
        waves.push_back(voxelsOf(a.getWaveDataset()));
    }
    return waves;
}

// Every wave an animated run shows equals a headless growth to some wave,
// also when the shown copy is behind the algorithm (history steps back and
// forth asked for during a run, which take effect once the worker lets go
// of the lock; a stop) or stems from an earlier run (history steps between
// runs, a reset, a run without animation): the copy is then brought up to
// date from the labels written since or taken whole, never patched from a
// wrong base.
TEST(InteractiveRegionGrowingController, EveryShownWaveEqualsAHeadlessGrowthToAWave)
{
    ensureApp();
    auto input = tubes();
    const IRGAH::GrowingParameters p = onesFrom(vorl::DatasetCoordinates(31, 31, 0, 0, 0));
    const auto reference = headlessWaves(input.get(), p);
    ASSERT_GT(reference.size(), 15u);
    const auto waveOf = [&](const std::vector<std::uint16_t>& mask) {
        const auto it = std::find(reference.begin(), reference.end(), mask);
        return it == reference.end() ? -1 : int(it - reference.begin());
    };
    using C = InteractiveRegionGrowingController;
    struct Case {
        const char* name;
        int at;                              // the shown wave at which `during` acts, 0 never
        std::function<void(C&)> during;      // on the GUI thread within the run
        std::function<void(C&)> between;     // after the first run, before a second one; null none
    };
    const Case cases[] = {
        {"plain", 0, nullptr, nullptr},
        {"history back during the run", 6, [](C& c) { c.setStateByWave(2); }, [](C&) {}},
        {"history back and forth during the run", 8,
         [](C& c) {
             c.setStateByHistoryPoint(20);
             c.setStateByWave(7);
             c.setStateByWave(3);
         },
         [](C&) {}},
        {"animation off during the run, on for the next after history steps", 5,
         [](C& c) { c.setAnimatedGrowing(false); },
         [](C& c) {
             c.setStateByWave(3);
             c.setAnimatedGrowing(true);
         }},
        {"stopped, then run on", 5, [](C& c) { c.stop(); },
         [](C& c) {
             c.setAnimatedGrowing(true);
         }},
        {"history back and forth between runs", 0, nullptr,
         [](C& c) {
             c.setStateByWave(4);
             c.setStateByWave(9);
             c.setStateByHistoryPoint(50);
             c.setStateByWave(2);
         }},
        {"reset between runs", 0, nullptr,
         [&](C& c) {
             c.reset();
             c.setInputDataset(input.get());
             c.getParameters() = p;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        C c;
        c.setInputDataset(input.get());
        c.getParameters() = p;
        c.setAnimatedGrowing(true);
        std::vector<int> shown;
        bool acted = false;
        QObject::connect(&c, &C::newWaveMask, [&](auto* mask) { shown.push_back(waveOf(voxelsOf(mask))); });
        // After the result lock is free again, as the tool's own slots run.
        QObject::connect(&c, &C::intermediateStepFinished, [&] {
            if (k.during && !acted && int(shown.size()) >= k.at) {
                acted = true;
                k.during(c);
            }
        });
        auto finished = counter(&c, &C::finishedComputation);
        c.start();
        ASSERT_TRUE(waitFor([&] { return *finished == 1; }));
        if (k.between) {
            k.between(c);
            c.start();
            ASSERT_TRUE(waitFor([&] { return *finished == 2; }));
        }
        ASSERT_FALSE(shown.empty());
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_GE(shown[i], 0) << "shown mask " << i << " equals no headless wave";
        EXPECT_EQ(shown.back(), int(reference.size()) - 1) << "the last one is the whole growth";
        EXPECT_EQ(voxelsOf(c.getWaveMask()), reference.back());
    }
}

// A solid cube grows in shells from its corner: the small first and last
// waves hand over their labels, the large ones between write more labels
// than the log keeps and are copied whole; so is a history step back over
// many of them before a second run.
TEST(InteractiveRegionGrowingController, WavesPastTheLogsLimitAreCopiedWholeAndTheLogTakesOverAgain)
{
    ensureApp();
    vorl::DatasetPtr<Volume> cube(new Volume());
    const std::size_t e[3] = {48, 48, 48};
    cube->setDimensions(e);
    std::fill(cube->blocks[0].voxels.begin(), cube->blocks[0].voxels.end(), std::int16_t(1));
    const IRGAH::GrowingParameters p = onesFrom(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    const auto reference = headlessWaves(cube.get(), p);
    std::vector<std::size_t> written;  // labels each wave writes
    for (std::size_t w = 1; w < reference.size(); ++w) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < reference[w].size(); ++i)
            n += reference[w][i] != reference[w - 1][i];
        written.push_back(n);
    }
    ASSERT_GT(*std::max_element(written.begin(), written.end()), 4096u);
    ASSERT_LT(written.front(), 4096u);
    ASSERT_LT(written.back(), 4096u);
    using C = InteractiveRegionGrowingController;
    C c;
    c.setInputDataset(cube.get());
    c.getParameters() = p;
    c.setAnimatedGrowing(true);
    std::vector<int> shown;
    QObject::connect(&c, &C::newWaveMask, [&](auto* mask) {
        const auto it = std::find(reference.begin(), reference.end(), voxelsOf(mask));
        shown.push_back(it == reference.end() ? -1 : int(it - reference.begin()));
    });
    auto finished = counter(&c, &C::finishedComputation);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        if (run == 1)
            c.setStateByWave(std::uint16_t(reference.size() / 3));
        shown.clear();
        c.start();
        ASSERT_TRUE(waitFor([&] { return *finished == run + 1; }));
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(std::count(shown.begin(), shown.end(), -1), 0);
        EXPECT_EQ(shown.back(), int(reference.size()) - 1);
        EXPECT_EQ(voxelsOf(c.getWaveMask()), reference.back());
    }
}

// The labels of a wave are written into the shown copy after the worker
// has been let go; a copy someone else still holds (a view, the branch
// extraction of the last run) must not change under them meanwhile.
TEST(InteractiveRegionGrowingController, AMaskHeldElsewhereStaysAsItWasWhileTheNextRunIsShown)
{
    ensureApp();
    auto input = tubes();
    const IRGAH::GrowingParameters p = onesFrom(vorl::DatasetCoordinates(31, 31, 0, 0, 0));
    const auto reference = headlessWaves(input.get(), p);
    using C = InteractiveRegionGrowingController;
    C c;
    c.setInputDataset(input.get());
    c.getParameters() = p;
    c.setAnimatedGrowing(true);
    auto finished = counter(&c, &C::finishedComputation);
    // The first run stopped early: what it left differs from every later wave.
    int steps = 0;
    QObject::connect(&c, &C::intermediateStepFinished, [&] {
        if (++steps == 5)
            c.stop();
    });
    c.start();
    ASSERT_TRUE(waitFor([&] { return *finished == 1; }));
    auto kept = vorl::DatasetPtr<C::WaveMask>::share(c.getWaveMask());
    const std::vector<std::uint16_t> stopped = voxelsOf(kept.get());
    ASSERT_NE(stopped, reference.back());
    std::vector<bool> shownWasExact, keptUnchanged;
    QObject::connect(&c, &C::newWaveMask, [&](auto* mask) {
        shownWasExact.push_back(std::find(reference.begin(), reference.end(), voxelsOf(mask)) != reference.end());
        keptUnchanged.push_back(voxelsOf(kept.get()) == stopped);
    });
    c.start();
    ASSERT_TRUE(waitFor([&] { return *finished == 2; }));
    ASSERT_GT(shownWasExact.size(), 3u);
    EXPECT_EQ(std::count(shownWasExact.begin(), shownWasExact.end(), false), 0);
    EXPECT_EQ(std::count(keptUnchanged.begin(), keptUnchanged.end(), false), 0);
    EXPECT_EQ(voxelsOf(c.getWaveMask()), reference.back());
}

// Watches a call on the GUI thread: one that has not returned within ten
// seconds is let out (a waiting wave handed over, the step freed, until it
// returns), so a deadlock fails the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(AlgorithmWorker* worker)
        : guard([this, worker] {
              std::unique_lock<std::mutex> lock(mutex);
              if (changed.wait_for(lock, std::chrono::seconds(10), [&] { return returned; }))
                  return;
              fired = true;
              while (!returned) {
                  lock.unlock();
                  worker->handOver();
                  worker->freeStep();
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  lock.lock();
              }
          })
    {
    }
    // True when the call returned in time.
    bool done()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            returned = true;
        }
        changed.notify_all();
        guard.join();
        return !fired;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
    bool fired = false;
    std::thread guard;
};

// A call on the GUI thread while an animated wave waits for its hand-over
// (no event processed, so only the call itself can collect it): one that
// resets or takes a new input stops the run, the others collect the wave
// and the run grows on to the headless end. None waits for the worker.
TEST(InteractiveRegionGrowingController, CallsWhileAWaveAwaitsItsHandOverReturnWithoutDeadlock)
{
    ensureApp();
    auto input = walls();
    const IRGAH::GrowingParameters p = onesFrom(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    const std::vector<std::uint16_t> grown = headlessWaves(input.get(), p).back();
    using C = InteractiveRegionGrowingController;
    struct Case {
        const char* name;
        bool stops;
        bool dropsSeeds;
        std::function<void(C&)> call;
    };
    const Case cases[] = {
        {"reset", true, true, [](C& c) { c.reset(); }},
        {"new input", true, false, [&](C& c) { c.setInputDataset(input.get()); }},
        {"history step", false, false, [](C& c) { c.setStateByWave(1); }},
        {"history point", false, false, [](C& c) { c.setStateByHistoryPoint(100); }},
        {"click", false, false,
         [](C& c) { c.handleClick(vorl::DatasetCoordinates(4, 0, 0, 0, 0), true, false, 0); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        C c;
        c.setInputDataset(input.get());
        c.getParameters() = p;
        auto finished = counter(&c, &C::finishedComputation);
        c.start();
        QElapsedTimer clock;
        clock.start();
        while (!c.worker()->awaitingHandOver() && clock.elapsed() < 10000)
            QThread::msleep(1);
        ASSERT_TRUE(c.worker()->awaitingHandOver());
        Watchdog watchdog(c.worker());
        k.call(c);
        // Read before any event: the run's end, taken from the event queue,
        // stops the worker as well.
        const bool stoppedByTheCall = c.worker()->stopRequested();
        EXPECT_TRUE(watchdog.done()) << "the GUI thread waited for a worker that waited for it";
        EXPECT_EQ(c.getParameters().seeds.empty(), k.dropsSeeds);
        // The queued signals of a stopped run come in stale and are dropped.
        auto masks = counter(&c, &C::newWaveMask);
        QCoreApplication::processEvents();
        waitFor([&] { return !c.worker()->awaitingHandOver(); });
        EXPECT_EQ(stoppedByTheCall, k.stops);
        if (!k.stops) {
            ASSERT_TRUE(waitFor([&] { return *finished == 1; }));
            EXPECT_GT(*masks, 0);
            EXPECT_EQ(voxelsOf(c.getWaveMask()), grown);
        }
    }
}

// A run whose every wave takes 100 ms, for well over a second; a Shift-click on a reached voxel
// while it grows, animated or not, returns within a frame, far less than a
// wave (the worker applies it after its wave, or it is applied at once
// when a wave waits for its hand-over), and places its barrier once.
TEST(InteractiveRegionGrowingController, AClickDuringALongGrowthNeverWaitsForAWaveAndIsAppliedOnce)
{
    ensureApp();
    auto input = tubes();
    const IRGAH::GrowingParameters p = onesFrom(vorl::DatasetCoordinates(31, 31, 0, 0, 0));
    ASSERT_GT(headlessWaves(input.get(), p).size(), 15u);
    constexpr int waveMs = 100;
    const vorl::DatasetCoordinates clicked(31, 31, 1, 0, 0);  // reached by the second wave
    const std::size_t at = (std::size_t(1) * 64 + 31) * 64 + 31;
    for (bool animated : {true, false}) {
        SCOPED_TRACE(animated);
        using C = InteractiveRegionGrowingController;
        C c;
        c.setInputDataset(input.get());
        c.getParameters() = p;
        c.setAnimatedGrowing(animated);
        c.getDisplayedWave() = 1000;
        std::atomic<int> grown{0};
        c.worker()->setAfterWave([&] {
            ++grown;
            std::this_thread::sleep_for(std::chrono::milliseconds(waveMs));
        });
        auto finished = counter(&c, &C::finishedComputation);
        auto barriers = counter(&c, &C::barrierChange);
        c.start();
        ASSERT_TRUE(waitFor([&] { return grown >= 4; }));
        ASSERT_EQ(*finished, 0);
        QElapsedTimer inside;
        inside.start();
        c.handleClick(clicked, true, false, 0);
        const qint64 blocked = inside.elapsed();
        RecordProperty(animated ? "blocked_ms_animated" : "blocked_ms", int(blocked));
        // A frame under a checked build on a loaded machine; below one wave.
        EXPECT_LT(blocked, 40) << "the GUI thread was blocked " << blocked << " ms";
        EXPECT_TRUE(waitFor([&] { return *barriers == 1; })) << "the click was lost";
        ASSERT_TRUE(waitFor([&] { return *finished == 1; }));
        EXPECT_EQ(*barriers, 1) << "the click was applied again";
        ASSERT_NE(c.getBarrierMask(), nullptr);
        EXPECT_NE(c.getBarrierMask()->blocks[0].voxels[at], 0);
    }
}

TEST(InteractiveRegionGrowingController, HistoryButtonsBeforeAnyRunAreHarmless)
{
    ensureApp();
    InteractiveRegionGrowingController c;
    c.setStateByHistoryPoint(50);
    c.setStateByWave(3);
    c.handleClick(vorl::DatasetCoordinates(0, 0, 0, 0, 0), true, false, 1);
    c.reset();
    EXPECT_EQ(c.getWaveMask(), nullptr);
}

}  // namespace
