#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/framework/ToolResult.h"
#include "tools/irg/AlgorithmWorker.h"
#include "tools/irg/InteractiveRegionGrowingController.h"
#include "tools/irg/ui/InteractiveRegionGrowingParameterWidget.h"
#include "tools/irg/ui/InteractiveRegionGrowingTool.h"
#include "tools/irg/ui/InteractiveRegionGrowingToolView.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include <vtkActor.h>

#include "viewport/SceneHandle.h"
#include "volumerender/ui/Material.h"

namespace {

void ensureApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "test_tools_irg_ui";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        registerToolResultTypes();
    }
}

using Volume = vorl::TImageDataset<std::int16_t, 3>;
using Tool = InteractiveRegionGrowingTool;

// 1 everywhere but diagonal walls of 0 open at x = 0.
vorl::DatasetPtr<Volume> walls(int n = 12)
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

bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

std::int64_t reached(const Tool::WaveMask* m)
{
    return m ? std::count_if(m->blocks[0].voxels.begin(), m->blocks[0].voxels.end(), [](auto v) { return v != 0; }) : 0;
}

// The headless growth from (0, 0, 0) to the end, as wave labels.
std::vector<std::uint16_t> headlessWaves(const Volume* input, int criterion, double lower, double upper,
                                         std::uint16_t* maxWave)
{
    IRGA a(input);
    IRGAH::GrowingParameters p;
    p.criterion = criterion;
    p.seeds.push_back(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    p.homogeneity[0] = {lower, upper};
    a.setParameters(p);
    while (!a.isFinished())
        a.growWaves(1);
    *maxWave = a.getMaxWave();
    const auto& w = a.getWaveDataset()->blocks[0].voxels;
    return {w.begin(), w.end()};
}

// A tool with its panel on an input, thresholds answered as the histogram
// would answer them.
struct Rig {
    explicit Rig(const Volume* input, double lower = 1, double upper = 1)
    {
        ensureApp();
        panel.reset(static_cast<InteractiveRegionGrowingParameterWidget*>(tool.createWidget(nullptr)));
        QObject::connect(&tool, &SegmentationTool::queryHistogramThresholds,
                         [lower, upper](double* lo, double* up, bool* available) {
                             *lo = lower;
                             *up = upper;
                             *available = true;
                         });
        tool.setInputDataset(input);
        QObject::connect(&tool, &Tool::overlayAdded, [this](const vorl::ImageDataset*, QMap<int, QColor> c, double) {
            colours = c;
        });
        QObject::connect(tool.getController(), &InteractiveRegionGrowingController::finishedComputation,
                         [this] { ++finished; });
    }
    bool runToEnd(int runs = 1)
    {
        return waitFor([&] { return finished >= runs; });
    }
    // A growth without animation from a seed at (0, 0, 0) to its end, with
    // as many waves as the headless one, whose labels go to `want`.
    testing::AssertionResult growFromCorner(const Volume* input, std::vector<std::uint16_t>& want)
    {
        std::uint16_t maxWave = 0;
        want = headlessWaves(input, IRGAH::Threshold, 1, 1, &maxWave);
        panel->animatedBox()->setChecked(false);
        tool.handleClick(vorl::WorldCoordinates(0, 0, 0, 0), true, false);
        tool.startComputation();
        if (!runToEnd())
            return testing::AssertionFailure() << "the growth did not end";
        if (tool.getController()->getMaxWave() != maxWave)
            return testing::AssertionFailure() << tool.getController()->getMaxWave() << " waves, not " << maxWave;
        return testing::AssertionSuccess();
    }
    Tool tool;
    std::unique_ptr<InteractiveRegionGrowingParameterWidget> panel;
    QMap<int, QColor> colours;
    int finished = 0;
};

TEST(InteractiveRegionGrowingTool, ShiftClickStartsAnAnimatedGrowthWhoseApplyEqualsAHeadlessRun)
{
    auto input = walls();
    std::uint16_t max = 0;
    const auto waves = headlessWaves(input.get(), 0, 1, 1, &max);
    ASSERT_GT(max, 3);

    Rig r(input.get());
    r.panel->startOnSeedBox()->setChecked(true);
    int handles = 0;
    QObject::connect(&r.tool, &Tool::newSceneHandle, [&](krv::SceneHandle*) { ++handles; });
    std::vector<std::int64_t> frames;
    std::vector<int> shown;
    QObject::connect(r.tool.getController(), &InteractiveRegionGrowingController::intermediateStepFinished, [&] {
        frames.push_back(reached(r.tool.waveLabels()));
        shown.push_back(r.tool.displayedWave());
    });
    r.tool.handleClick(vorl::WorldCoordinates(0, 0, 0, 0), true, false);
    EXPECT_EQ(handles, 1);
    EXPECT_EQ(r.panel->run()->text(), "Pause");
    EXPECT_FALSE(r.panel->resetControl()->isEnabled());
    ASSERT_TRUE(r.runToEnd());

    // Every wave was shown, the region only ever grew.
    EXPECT_EQ(int(frames.size()), max + 1);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(frames.front(), frames.back());
    EXPECT_EQ(r.tool.displayedWave(), max);
    EXPECT_EQ(r.colours.value(max), QColor(255, 127, 0));
    EXPECT_EQ(r.panel->run()->text(), "Run");
    EXPECT_TRUE(r.panel->resetControl()->isEnabled());
    EXPECT_EQ(r.panel->slider()->value(), 100);

    // A second Shift-click outside the region makes no second handle.
    r.tool.getController()->getParameters().seeds.clear();
    r.tool.handleClick(vorl::WorldCoordinates(11, 11, 11, 0), true, false);
    EXPECT_EQ(handles, 1);

    // Apply at every shown wave equals the headless labels cut there.
    for (int d : {int(max), 2, 0}) {
        SCOPED_TRACE(d);
        r.tool.getController()->getDisplayedWave() = std::uint16_t(d);
        const QList<ToolResult> res = r.tool.results();
        ASSERT_EQ(res.size(), 1);
        const auto* mask = r.tool.getSegmentation();
        ASSERT_NE(mask, nullptr);
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < waves.size(); ++i)
            mismatches += bool(mask->blocks[0].voxels[i]) != (waves[i] > 0 && waves[i] <= d);
        EXPECT_EQ(mismatches, 0u);
        }
}

TEST(InteractiveRegionGrowingTool, HistoryStepsBeforeAndAfterARun)
{
    auto input = walls();
    Rig r(input.get());
    QSignalSpy relative(&r.tool, &Tool::relativeTimeStepChanged);
    QSignalSpy steps(&r.tool, &Tool::timeStepChanged);
    // No waves yet: every button reports position 0 and nothing breaks.
    for (int b = 0; b < 6; ++b)
        r.panel->historyButton(b)->click();
    EXPECT_EQ(steps.count(), 6);
    for (const auto& args : relative)
        EXPECT_EQ(args.at(0).toInt(), 0);

    r.panel->animatedBox()->setChecked(false);
    r.tool.handleClick(vorl::WorldCoordinates(0, 0, 0, 0), true, false);
    r.panel->run()->click();
    ASSERT_TRUE(r.runToEnd());
    const int max = r.tool.getController()->getMaxWave();
    ASSERT_GT(max, 5);
    QSignalSpy thresholds(&r.tool, &Tool::thresholdChanged);
    struct Case {
        int from;
        void (Tool::*step)();
        int to;
    };
    const Case cases[] = {
        {max, &Tool::oneStepForward, max},       {0, &Tool::oneStepBackward, 0},
        {3, &Tool::oneStepBackward, 2},          {3, &Tool::tenStepsBackward, 0},
        {0, &Tool::tenStepsForward, std::min(10, max)}, {max, &Tool::tenStepsForward, max},
        {0, &Tool::twentyPercentForward, max / 5}, {1, &Tool::twentyPercentBackward, 0},
    };
    for (const Case& c : cases) {
        r.tool.getController()->getDisplayedWave() = std::uint16_t(c.from);
        relative.clear();
        thresholds.clear();
        (r.tool.*c.step)();
        EXPECT_EQ(r.tool.displayedWave(), c.to) << c.from;
        ASSERT_EQ(relative.count(), 1);
        EXPECT_EQ(relative.at(0).at(0).toInt(), c.to * 100 / max);
        EXPECT_EQ(r.panel->slider()->value(), c.to * 100 / max);
        EXPECT_EQ(thresholds.count(), 1);  // the parameters used for that wave
    }
    // The slider goes to value * max / 100 without echoing a position back.
    relative.clear();
    r.panel->slider()->setValue(50);
    EXPECT_EQ(r.tool.displayedWave(), 50 * max / 100);
    EXPECT_EQ(relative.count(), 0);
    // At wave 0 the overlay goes and the preview is transparent.
    r.tool.getController()->getDisplayedWave() = 1;
    r.tool.oneStepBackward();
    EXPECT_EQ(r.tool.shownOverlay(), nullptr);
    ASSERT_NE(r.tool.previewFunction(), nullptr);
}

TEST(InteractiveRegionGrowingTool, HistoryButtonsBeforeARunKeepTheChosenRange)
{
    auto input = walls();
    Rig r(input.get());
    QSignalSpy thresholds(&r.tool, &Tool::thresholdChanged);
    for (int b = 0; b < 6; ++b)
        r.panel->historyButton(b)->click();
    r.panel->slider()->setValue(40);
    EXPECT_EQ(thresholds.count(), 0);
    // After a reset there are no waves either.
    r.tool.reset();
    thresholds.clear();
    r.panel->historyButton(2)->click();
    EXPECT_EQ(thresholds.count(), 0);
}

TEST(InteractiveRegionGrowingTool, ValueDistanceModeGrowsWithItsSpinBox)
{
    // A ramp along x: steps of 2 between neighbours in x, 0 in y and z.
    vorl::DatasetPtr<Volume> ramp(new Volume());
    const std::size_t e[3] = {8, 4, 4};
    ramp->setDimensions(e);
    for (std::size_t i = 0; i < 8 * 4 * 4; ++i)
        ramp->blocks[0].voxels[i] = std::int16_t(2 * (i % 8));
    struct Case {
        int distance;
        std::int64_t region;
    } cases[] = {{1, 16}, {2, 128}};
    for (const Case& c : cases) {
        // The histogram says -200..-100, which would accept nothing.
        Rig r(ramp.get(), -200, -100);
        r.panel->animatedBox()->setChecked(false);
        r.panel->criterionBox()->setCurrentIndex(1);
        EXPECT_TRUE(r.panel->valueDistanceBox()->isEnabled());
        r.panel->valueDistanceBox()->setValue(c.distance);
        r.tool.handleClick(vorl::WorldCoordinates(0, 0, 0, 0), true, false);
        r.tool.startComputation();
        ASSERT_TRUE(r.runToEnd());
        EXPECT_EQ(reached(r.tool.waveLabels()), c.region) << c.distance;
        r.panel->criterionBox()->setCurrentIndex(0);
        EXPECT_FALSE(r.panel->valueDistanceBox()->isEnabled());
    }
}

TEST(InteractiveRegionGrowingTool, BarriersGetAPreviewLabelNoWaveHas)
{
    auto input = walls();
    Rig r(input.get());
    r.panel->animatedBox()->setChecked(false);
    r.tool.handleClick(vorl::WorldCoordinates(0, 0, 0, 0), true, false);
    r.tool.startComputation();
    ASSERT_TRUE(r.runToEnd());
    const int max = r.tool.getController()->getMaxWave();
    // A Shift-click on a reached voxel of wave 3 places a barrier there.
    const auto* w = r.tool.waveLabels();
    std::size_t at = 0;
    while (w->blocks[0].voxels[at] != 3)
        ++at;
    const int x = int(at % 12), y = int(at / 12 % 12), z = int(at / 144);
    r.tool.handleClick(vorl::WorldCoordinates(x, y, z, 0), true, false);
    ASSERT_NE(r.tool.barrierLabels(), nullptr);
    const auto& p = r.tool.preview()->blocks[0].voxels;
    EXPECT_EQ(p[at], Tool::barrierValue);
    EXPECT_GT(int(Tool::barrierValue), max);
    // Growing again stops at the barrier: fewer voxels, the rest unchanged.
    const std::int64_t before = reached(r.tool.waveLabels());
    r.tool.getController()->getDisplayedWave() = 2;
    r.tool.startComputation();
    ASSERT_TRUE(r.runToEnd(2));
    EXPECT_LT(reached(r.tool.waveLabels()), before);
}

TEST(InteractiveRegionGrowingTool, ThreeDClicksSnapToAGrownVoxelAtMostTwoAway)
{
    // The region is the block x <= 5, y <= 5 of a 12^3 volume.
    vorl::DatasetPtr<Volume> block(new Volume());
    const std::size_t e[3] = {12, 12, 12};
    block->setDimensions(e);
    for (std::size_t i = 0; i < 12 * 12 * 12; ++i)
        block->blocks[0].voxels[i] = std::int16_t(i % 12 <= 5 && i / 12 % 12 <= 5 ? 1 : 0);
    Rig r(block.get());
    // A click that reaches the controller places a barrier or, on one,
    // jumps to its wave.
    int barriers = 0;
    QObject::connect(r.tool.getController(), &InteractiveRegionGrowingController::barrierChange,
                     [&](auto*) { ++barriers; });
    QObject::connect(r.tool.getController(), &InteractiveRegionGrowingController::jumpToWaveNumber,
                     [&](std::uint16_t) { ++barriers; });
    r.tool.handleClick3D(vorl::WorldCoordinates(5, 5, 5, 0), true, false);  // no run yet: nothing
    EXPECT_EQ(barriers, 0);
    r.panel->animatedBox()->setChecked(false);
    r.tool.handleClick(vorl::WorldCoordinates(0, 0, 0, 0), true, false);
    r.tool.startComputation();
    ASSERT_TRUE(r.runToEnd());
    struct Case {
        int x, y, z;
        int barriers;
    } cases[] = {
        {7, 6, 5, 0},  // nearest grown voxel at offset (-2, -1, 0): not searched
        {7, 7, 5, 0},  // at (-2, -2, 0)
        {7, 5, 5, 1},  // two along x
        {6, 6, 6, 2},  // a corner
    };
    for (const Case& c : cases) {
        r.tool.handleClick3D(vorl::WorldCoordinates(c.x, c.y, c.z, 0), true, false);
        EXPECT_EQ(barriers, c.barriers) << c.x << c.y << c.z;
    }
}

TEST(InteractiveRegionGrowingTool, ResetOrClosingDuringAnAnimatedRunStopsIt)
{
    auto input = walls(24);
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        auto r = std::make_unique<Rig>(input.get());
        int removed = 0;
        QObject::connect(&r->tool, &Tool::sceneHandleRemoved, [&](krv::SceneHandle*) { ++removed; });
        r->tool.handleClick(vorl::WorldCoordinates(0, 0, 0, 0), true, false);
        r->tool.startComputation();
        // Let a few waves through, then leave one waiting for its hand-over.
        waitFor([&] { return r->tool.displayedWave() >= 2; });
        if (variant == 0) {
            r->tool.reset();
            EXPECT_EQ(removed, 1);
            EXPECT_TRUE(r->tool.seedHandles().isEmpty());
            EXPECT_TRUE(r->tool.results().isEmpty());
            EXPECT_EQ(r->tool.preview(), nullptr);
            EXPECT_FALSE(r->panel->run()->isEnabled());
        } else if (variant == 1) {
            r->tool.setInputDataset(input.get());
        }
        r.reset();  // closing the tool joins the workers
    }
}

// The empty preview a reset shows belongs to the tool that showed it: two
// tools show two masks, a reset of one leaves the other's as it is (say a
// view drew into it), and each reset shows an all-clear one again.
TEST(InteractiveRegionGrowingTool, EachResetShowsAnEmptyPreviewOfItsOwn)
{
    ensureApp();
    using Mask = vorl::TImageDataset<bool, 3>;
    Tool first, second;
    Mask* shown[2] = {nullptr, nullptr};
    Tool* tools[2] = {&first, &second};
    for (int t = 0; t < 2; ++t)
        QObject::connect(tools[t], &SegmentationTool::previewMaskChanged,
                         [&shown, t](vorl::ImageDataset* m, double, double, double) {
                             shown[t] = dynamic_cast<Mask*>(m);
                         });
    const auto clear = [](const Mask* m) {
        return m && m->dimensions()[0] == 2 && m->dimensions()[1] == 2 && m->dimensions()[2] == 2 &&
               std::none_of(m->blocks[0].voxels.begin(), m->blocks[0].voxels.end(), [](bool v) { return v; });
    };
    first.reset();
    second.reset();
    ASSERT_TRUE(clear(shown[0]));
    ASSERT_TRUE(clear(shown[1]));
    EXPECT_NE(shown[0], shown[1]);
    shown[0]->blocks[0].voxels[3] = true;
    second.reset();
    EXPECT_TRUE(shown[0]->blocks[0].voxels[3]) << "another tool's reset wrote this tool's preview";
    EXPECT_TRUE(clear(shown[1]));
    first.reset();
    EXPECT_TRUE(clear(shown[0]));
    EXPECT_NE(shown[0], shown[1]);
}

TEST(InteractiveRegionGrowingPanel, RunButtonFollowsTheRunAndSliderMovesByCodeStaySilent)
{
    ensureApp();
    Tool tool;
    std::unique_ptr<InteractiveRegionGrowingParameterWidget> panel(
        static_cast<InteractiveRegionGrowingParameterWidget*>(tool.createWidget(nullptr)));
    EXPECT_FALSE(panel->run()->isEnabled());
    EXPECT_FALSE(panel->startOnSeedBox()->isChecked());
    EXPECT_FALSE(tool.startsOnSeed());
    EXPECT_TRUE(panel->animatedBox()->isChecked());
    EXPECT_FALSE(panel->slider()->isEnabled());
    EXPECT_FALSE(panel->valueDistanceBox()->isEnabled());
    EXPECT_EQ(panel->valueDistanceBox()->minimum(), -9999);
    EXPECT_EQ(panel->criterionBox()->itemData(1).toInt(), 1);

    QSignalSpy started(tool.getController(), &InteractiveRegionGrowingController::startedComputation);
    QSignalSpy stopped(tool.getController(), &InteractiveRegionGrowingController::startPostProcessing);
    panel->processRunningComputation();
    panel->run()->setEnabled(true);
    panel->run()->click();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(started.count(), 0);
    EXPECT_EQ(panel->run()->text(), " ");
    EXPECT_FALSE(panel->run()->isEnabled());
    panel->processFinishedComputation();
    EXPECT_EQ(panel->run()->text(), "Run");
    EXPECT_TRUE(panel->historyButton(0)->isEnabled());

    QSignalSpy waves(&tool, &Tool::timeStepChanged);
    panel->processTimeStepChange(40);
    EXPECT_EQ(panel->slider()->value(), 40);
    EXPECT_EQ(waves.count(), 0);
    if (const char* dir = std::getenv("QV_SCREENSHOT_DIR")) {
        panel->resize(300, 520);
        panel->grab().save(QString(dir) + "/irg_panel.png");
    }
    panel->processRunningComputation();
    panel->retranslateButtons();
    EXPECT_EQ(panel->run()->text(), "Run");
}

TEST(InteractiveRegionGrowingView, SeedCopiesAndPreviewOverlayWithoutAViewport)
{
    ensureApp();
    Tool tool;
    InteractiveRegionGrowingToolView view(&tool);
    QSignalSpy added(&view, &ToolView::overlayAdded);
    QSignalSpy withdrawn(&view, &ToolView::overlayRemoved);
    vorl::DatasetPtr<Volume> mask(new Volume());
    view.changePreviewMask(mask.get(), 1, 0, 0);
    EXPECT_EQ(view.shownPreview(), mask.get());
    view.changePreviewMask(nullptr);
    EXPECT_EQ(added.count(), 1);
    EXPECT_EQ(withdrawn.count(), 1);
    EXPECT_EQ(view.shownPreview(), nullptr);
    // Without a 2D viewport no copy is made, and removing an unknown handle
    // changes nothing.
    emit tool.newSceneHandle(nullptr);
    view.removeSeedPoint(nullptr);
    EXPECT_EQ(view.seedCopyCount(), 0);
}

// A user goes back through the history and starts again: the way back of a
// large region runs on the worker, so neither the start nor the slider moves
// during the run hold the window for longer than a frame, and the regrown
// region is the one a growth without the window makes.
TEST(InteractiveRegionGrowingTool, GoingBackAndMovingTheSliderNeverHoldTheWindow)
{
    auto input = walls(96);
    std::vector<std::uint16_t> want;
    Rig r(input.get());
    ASSERT_TRUE(r.growFromCorner(input.get(), want));

    // A frame at 20 Hz, generous for a checked build on a busy machine; a
    // way back to the first third of this region takes far longer there.
    constexpr qint64 frameMs = 50;
    QElapsedTimer clock;
    qint64 longest = 0;
    r.panel->slider()->setValue(33);
    clock.start();
    r.tool.startComputation();
    longest = std::max(longest, clock.elapsed());
    // Slider moves while the run goes back and grows.
    for (int i = 0; i < 20 && r.finished < 2; ++i) {
        clock.restart();
        r.panel->slider()->setValue(10 + 4 * i);
        longest = std::max(longest, clock.elapsed());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_LT(longest, frameMs);
    ASSERT_TRUE(r.runToEnd(2));
    const auto& got = r.tool.waveLabels()->blocks[0].voxels;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
}

// The longest turn of the GUI thread's event loop while it lives: a timer
// that fires every 5 ms notes how late it comes, so a call that holds the
// thread (a slot, a start, a click) shows as the gap it leaves.
class StallProbe {
public:
    StallProbe()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, clock.restart());
        });
        clock.start();
        timer.start();
    }
    qint64 longestMs() const { return std::max(longest, clock.elapsed()); }

private:
    QTimer timer;
    QElapsedTimer clock;
    qint64 longest = 0;
};

// A user goes back through the history and starts again, again while that
// runs, clicks into the growth, pauses and starts, grows animated, and
// resets during a run. Each wave is made to take longer than a frame, so any wait for the
// worker (for a wave, a way back, a stop) shows: the GUI thread's longest
// turn stays within a frame, later starts replace those not begun, and the
// regrown region is the one a growth without the window makes. The volume
// is small enough for the window's own work to fit a frame on two busy
// cores under the sanitizers.
TEST(InteractiveRegionGrowingTool, NoTurnOfTheWindowWaitsForTheWorker)
{
    auto input = walls(48);
    std::vector<std::uint16_t> want;
    Rig r(input.get());
    ASSERT_TRUE(r.growFromCorner(input.get(), want));
    AlgorithmWorker* worker = r.tool.getController()->worker();
    std::atomic<bool> slowWaves{false};
    worker->setAfterWave([&] {
        if (slowWaves)
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
    });
    // From the end of a run's computation on the worker to the views
    // showing its last wave.
    QElapsedTimer since;
    since.start();
    std::atomic<qint64> endedAt{-1};
    QObject::connect(worker, &AlgorithmWorker::finishedComputation, worker, [&] { endedAt = since.elapsed(); },
                     Qt::DirectConnection);
    qint64 longestLag = 0;
    int shownEnds = 0;
    QObject::connect(&r.tool, &Tool::overlayAdded, [&](const vorl::ImageDataset*, QMap<int, QColor>, double) {
        const qint64 e = endedAt.exchange(-1);
        if (e >= 0) {
            longestLag = std::max(longestLag, since.elapsed() - e);
            ++shownEnds;
        }
    });
    const auto idle = [&] { return waitFor([&] { return !worker->busy(); }); };
    const auto turns = [&](int n) {
        for (int i = 0; i < n; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };

    // A frame under a checked build on a busy machine (Xvfb, sanitizers,
    // other builds beside); a wave here takes longer, a way back to the
    // first third of this region far longer.
    constexpr qint64 frameMs = 40;
    StallProbe probe;
    int started = 0;
    QObject::connect(r.tool.getController(), &InteractiveRegionGrowingController::startedComputation,
                     [&] { ++started; });
    r.panel->slider()->setValue(33);
    r.tool.startComputation();
    // Slider moves while the run goes back and grows.
    for (int i = 0; i < 20 && r.finished < 2; ++i) {
        r.panel->slider()->setValue(10 + 4 * i);
        turns(1);
    }
    ASSERT_TRUE(r.runToEnd(2));
    const auto& got = r.tool.waveLabels()->blocks[0].voxels;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin(), want.end()));
    EXPECT_LE(probe.longestMs(), frameMs) << "going back held the window";

    // Slow waves: starts from further back while a run grows, a click on
    // the growth (Shift and Ctrl: remove a barrier, none there), a pause.
    slowWaves = true;
    const int finishedBefore = r.finished;
    for (int k = 0; k < 3; ++k) {
        r.panel->slider()->setValue(60 - 20 * k);
        r.tool.startComputation();
        turns(4);
    }
    r.tool.handleClick(vorl::WorldCoordinates(1, 0, 0, 0), true, true);
    turns(4);
    r.tool.stopComputation();
    r.tool.startComputation();
    turns(4);
    slowWaves = false;
    ASSERT_TRUE(idle());
    EXPECT_TRUE(waitFor([&] { return r.finished > finishedBefore && !worker->busy(); }));
    turns(20);
    EXPECT_EQ(started, 5);
    // Starts that replaced each other end once, or once each when a run
    // ended between them; never more often than they were asked for.
    EXPECT_LE(r.finished - finishedBefore, 4);
    const auto& regrown = r.tool.waveLabels()->blocks[0].voxels;
    EXPECT_TRUE(std::equal(regrown.begin(), regrown.end(), want.begin(), want.end()));
    EXPECT_EQ(r.tool.displayedWave(), r.tool.getController()->getMaxWave());

    // Animated: every slow wave is handed over and shown, a click while one
    // waits for that is taken at once.
    r.panel->animatedBox()->setChecked(true);
    slowWaves = true;
    const int finishedAnimated = r.finished;
    r.panel->slider()->setValue(70);
    r.tool.startComputation();
    turns(6);
    r.tool.handleClick(vorl::WorldCoordinates(1, 0, 0, 0), true, true);
    turns(6);
    slowWaves = false;
    ASSERT_TRUE(idle());
    EXPECT_TRUE(waitFor([&] { return r.finished > finishedAnimated && !worker->busy(); }));
    const auto& animated = r.tool.waveLabels()->blocks[0].voxels;
    EXPECT_TRUE(std::equal(animated.begin(), animated.end(), want.begin(), want.end()));

    // A reset during a slow run hands the stop and the clearing over.
    slowWaves = true;
    r.panel->slider()->setValue(50);
    r.tool.startComputation();
    turns(4);
    r.tool.reset();
    turns(4);
    slowWaves = false;
    ASSERT_TRUE(idle());
    turns(20);
    EXPECT_EQ(r.tool.getController()->getMaxWave(), 0);
    EXPECT_TRUE(r.tool.results().isEmpty());
    EXPECT_LE(probe.longestMs(), frameMs) << "the GUI thread waited for the worker";
    EXPECT_GE(shownEnds, 2);
    EXPECT_LE(longestLag, frameMs) << "a run's end reached the views late";
    RecordProperty("longest_gui_turn_ms", int(probe.longestMs()));
    RecordProperty("longest_end_to_view_ms", int(longestLag));
}

}  // namespace
