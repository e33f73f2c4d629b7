/*
 * Runs the playback control through plain plays, mesh animations, picture recordings and video
 * recordings, and reads the outcome from the stage's log, the host and the frame queue. Timed work
 * goes on in the event loop: a test starts it, spins until the control is idle or
 * finishedRecording has come, then checks. Transitions on the fake stage take no time, so tests
 * compare the durations that were asked for, not the time that passed.
 */
#include "SnapshotFakes.h"

#include "snapshots/SnapshotPlaybackControl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using krv::SnapshotPlaybackControl;
using krv::SnapshotState;
using namespace snapshottest;

namespace {

// The layout number marks the state, and zoom follows it, so states with different layouts can be
// told apart. Layout 0 names viewport 3 as focused, the others use -1.
SnapshotState stateWithLayout(int layout)
{
    SnapshotState state;
    state.viewportLayout = layout;
    state.focusedViewport = layout == 0 ? 3 : -1;
    state.viewportStates.resize(4);
    state.viewportStates[3].zoom = 1.0 + layout;
    return state;
}

QList<SnapshotState> threeStates()
{
    return {stateWithLayout(1), stateWithLayout(2), stateWithLayout(3)};
}

class PlaybackTest : public ::testing::Test {
protected:
    FakeHost host;
    FakeStage stage;
    SnapshotPlaybackControl control{&host, &stage};
    std::shared_ptr<krv::SnapshotFrameQueue> queue = std::make_shared<krv::SnapshotFrameQueue>(100000);

    bool idle() { return control.state() == SnapshotPlaybackControl::Idle; }
};

// With a step of 0 the two earlier states are skipped, and the whole play, from Playing to Idle,
// is over without the event loop.
TEST_F(PlaybackTest, ImmediatePlayShowsOnlyTheLastStateBeforeReturning)
{
    QSignalSpy states(&control, &SnapshotPlaybackControl::stateChanged);
    ASSERT_TRUE(control.play(threeStates(), {0, {}}));
    EXPECT_TRUE(idle());
    ASSERT_EQ(host.appliedOptions.size(), 1u);
    EXPECT_EQ(host.appliedOptions[0].viewportLayout, 3);
    ASSERT_EQ(stage.transitions.size(), 1u);
    EXPECT_EQ(stage.transitions[0].states.duration, 0);
    EXPECT_EQ(stage.transitions[0].layout.duration, 0);
    EXPECT_EQ(stage.layouts.back(), std::make_pair(3, -1));
    EXPECT_EQ(states.count(), 2);  // Playing, then Idle
}

TEST_F(PlaybackTest, AnimatedPlayStepsAtLeast600MsWithA300MsLayoutAndHoldsTheRequestedLocks)
{
    // A request of 1 ms animates over the minimum; 1000 ms steps as asked.
    for (int asked : {1, 1000}) {
        stage.transitions.clear();
        ASSERT_TRUE(control.play(threeStates(), {asked, {QStringLiteral("LeftSidePanel")}}));
        EXPECT_EQ(control.state(), SnapshotPlaybackControl::Playing);
        EXPECT_TRUE(control.locks()->isLocked(QStringLiteral("LeftSidePanel")));
        ASSERT_TRUE(spinUntil([this] { return idle(); }));
        EXPECT_FALSE(control.locks()->isLocked(QStringLiteral("LeftSidePanel")));
        ASSERT_EQ(stage.transitions.size(), 3u) << asked;
        for (const auto& t : stage.transitions) {
            EXPECT_EQ(t.states.mode, 0);
            // 1 becomes 600 and 1000 stays, while the layout part takes 300 in both runs.
            EXPECT_EQ(t.states.duration, std::max(asked, 600));
            EXPECT_EQ(t.layout.duration, 300);
            EXPECT_FALSE(t.force);
        }
        EXPECT_EQ(stage.layouts.back().first, 3);
    }
}

TEST_F(PlaybackTest, StartsAreRefusedUnlessIdleAndForEmptyListsOrSteps)
{
    EXPECT_FALSE(control.play({}, {1000, {}}));
    EXPECT_FALSE(control.startMeshAnimation(threeStates(), 0));
    EXPECT_FALSE(control.startMeshAnimation({}, 100));
    // The recording stays under way until the event loop runs, which makes the control busy for
    // the three starts after it.
    ASSERT_TRUE(control.startRecordingPictures({}, threeStates(), queue, false));
    EXPECT_FALSE(control.play(threeStates(), {1000, {}}));
    EXPECT_FALSE(control.startMeshAnimation(threeStates(), 100));
    EXPECT_FALSE(control.startRecordingVideo({}, threeStates(), queue));
    ASSERT_TRUE(spinUntil([this] { return idle(); }));
    control.abortRecording();  // outside a recording: nothing
    EXPECT_TRUE(idle());
}

// The two states are shown in turn without end. Only mesh appearances reach the host: the
// annotation in a and the view options must not be applied.
TEST_F(PlaybackTest, MeshAnimationAlternatesWorldMatricesOpaquelyUntilStopped)
{
    SnapshotState a, b;
    a.structureAppearances.insert("m", meshAt("m", 1.0, QColor(10, 20, 30, 100)));
    b.structureAppearances.insert("m", meshAt("m", 2.0, QColor(40, 50, 60, 100)));
    a.annotationAppearances.insert("x", {});
    ASSERT_TRUE(control.startMeshAnimation({a, b}, 250));
    EXPECT_TRUE(control.locks()->isLocked(QStringLiteral("SnapshotCreation")));
    std::vector<double> seen;
    ASSERT_TRUE(spinUntil([&] {
        // Notes a matrix only when it changes, so polling the same step many times counts once.
        if (seen.empty() || seen.back() != host.structures["m"].worldMatrix[3])
            seen.push_back(host.structures["m"].worldMatrix[3]);
        return seen.size() >= 5;
    }));
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 1, 2, 1}));
    for (const krv::Interpolation& i : stage.appearanceTransitions)
        EXPECT_EQ(i.duration, 250);
    EXPECT_GT(host.movedMeshes, 0);
    EXPECT_EQ(host.annotationApplications, 0);
    EXPECT_TRUE(host.appliedOptions.empty());
    // With no states left to alternate between, the animation ends by itself, which also gives up
    // its lock.
    control.clearPendingStates();
    ASSERT_TRUE(spinUntil([this] { return idle(); }));
    EXPECT_FALSE(control.locks()->isLocked(QStringLiteral("SnapshotCreation")));
}

struct PictureCase {
    int states;
    bool withCurrentView;
    int pictures;
};

TEST_F(PlaybackTest, PictureRecordingsPushOnePicturePerStateAndTheCurrentViewWhenAsked)
{
    // One picture per state, plus one if the current view is wanted: 3 + 1 = 4. Without any state
    // one picture is taken even when the current view was not asked for, so a recording is not
    // left empty.
    const PictureCase cases[] = {{3, true, 4}, {3, false, 3}, {0, false, 1}, {1, true, 2}};
    for (const PictureCase& c : cases) {
        // A finished recording closes its queue, so each case needs a new one.
        queue = std::make_shared<krv::SnapshotFrameQueue>(1000);
        QList<SnapshotState> states = threeStates().mid(0, c.states);
        QSignalSpy finished(&control, &SnapshotPlaybackControl::finishedRecording);
        krv::RecordingSettings settings;
        settings.frameSize = QSize(32, 24);
        settings.stereoMode = 2;
        ASSERT_TRUE(control.startRecordingPictures(settings, states, queue, c.withCurrentView));
        EXPECT_EQ(control.locks()->isLocked(QStringLiteral("LeftSidePanel")), c.states > 0);
        ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
        EXPECT_TRUE(idle());
        EXPECT_EQ(queue->size(), c.pictures) << c.states << c.withCurrentView;
        EXPECT_FALSE(queue->isOpen());
        QImage first;
        ASSERT_TRUE(queue->take(first, 0));
        EXPECT_EQ(first.size(), QSize(32, 24));
        EXPECT_EQ(QColor(first.pixel(0, 0)).green(), 2);  // stereo mode reached the grab
        // Mode 1 with 0 frames jumps to the state and reports the end without a frame signal.
        for (const auto& t : stage.transitions)
            EXPECT_TRUE(t.force && t.states.mode == 1 && t.states.duration == 0);
        stage.transitions.clear();
    }
}

// A picture too large for memory ends the recording with empty pictures,
// which fail the export with its message, instead of ending the program.
TEST_F(PlaybackTest, APictureTooLargeForMemoryIsAnEmptyPictureNotAnEnd)
{
    stage.outOfMemory = true;
    queue = std::make_shared<krv::SnapshotFrameQueue>(1000);
    QSignalSpy finished(&control, &SnapshotPlaybackControl::finishedRecording);
    krv::RecordingSettings settings;
    settings.frameSize = QSize(7000, 7000);
    ASSERT_TRUE(control.startRecordingPictures(settings, threeStates(), queue, true));
    ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
    EXPECT_TRUE(idle());
    // Three states and the current view: each failed grab still pushes a picture, so the count is
    // that of a normal recording.
    ASSERT_EQ(queue->size(), 4);
    QImage picture;
    ASSERT_TRUE(queue->take(picture, 0));
    EXPECT_TRUE(picture.isNull());
    stage.outOfMemory = false;
}

struct VideoCase {
    const char* name;
    int states;
    int totalMs;
    double fps;
    std::vector<int> stateFrames;  // frames asked of each recorded transition
    // The 300 ms layout change in frames, rounded: 7.5 gives 8 at 25 fps, and 10 fps gives 3.
    int layoutFrames;
    int frames;
};

TEST_F(PlaybackTest, VideoRecordingsSpreadFramesOverTheDurationAndNeverEndEmpty)
{
    // Case three moves twice: 50 frames and a held one make 51, so 49 more reach target 100, and a
    // last held one gives 101. Case two is 10 + 1. With one state, 4 s at 25 fps hold 100 frames;
    // with no time at all one frame remains.
    const VideoCase cases[] = {
        // 2000 ms per step at 25 fps: targets 50 and 100; one held frame each.
        {"three", 3, 4000, 25, {50, 49}, 8, 101},
        {"two", 2, 1000, 10, {10}, 3, 11},
        // Nothing to move to: the only state is held for the whole time.
        {"one", 1, 4000, 25, {}, 0, 100},
        {"one, no time", 1, 0, 25, {}, 0, 1},
    };
    for (const VideoCase& c : cases) {
        queue = std::make_shared<krv::SnapshotFrameQueue>(100000);
        stage.transitions.clear();
        krv::RecordingSettings settings;
        settings.frameSize = QSize(16, 16);
        settings.totalDurationMs = c.totalMs;
        settings.framesPerSecond = c.fps;
        for (int i = 0; i < c.states; ++i)
            settings.snapshotIndices << i;
        QSignalSpy finished(&control, &SnapshotPlaybackControl::finishedRecording);
        ASSERT_TRUE(control.startRecordingVideo(settings, threeStates().mid(0, c.states), queue)) << c.name;
        ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; })) << c.name;
        // The extra transition brings the views to the first state before any frame is recorded;
        // it runs in time, mode 0, and not in frames.
        ASSERT_EQ(stage.transitions.size(), c.stateFrames.size() + 1) << c.name;
        EXPECT_EQ(stage.transitions[0].states.mode, 0) << c.name;
        EXPECT_EQ(stage.transitions[0].states.duration, 600) << c.name;
        for (std::size_t i = 0; i < c.stateFrames.size(); ++i) {
            const auto& t = stage.transitions[i + 1];
            EXPECT_EQ(t.states.mode, 1) << c.name;
            EXPECT_EQ(t.states.duration, c.stateFrames[i]) << c.name << " step " << i;
            EXPECT_EQ(t.layout.duration, c.layoutFrames) << c.name;
            EXPECT_TRUE(t.force);
        }
        EXPECT_EQ(queue->size(), c.frames) << c.name;
    }
}

TEST_F(PlaybackTest, VideoSettingsWithoutFramesAreRefused)
{
    krv::RecordingSettings settings;
    settings.totalDurationMs = 1000;
    // NaN compares false with every number, so a test for fps at or below zero alone would let it
    // through.
    for (double fps : {0.0, -5.0, std::nan("")}) {
        settings.framesPerSecond = fps;
        EXPECT_FALSE(control.startRecordingVideo(settings, threeStates(), queue)) << fps;
    }
    settings.framesPerSecond = 25;
    // The frame rate is valid by now, so the empty size alone must cause the refusal.
    settings.frameSize = QSize(0, 0);
    EXPECT_FALSE(control.startRecordingVideo(settings, threeStates(), queue));
    EXPECT_TRUE(idle());
}

// Aborted before the event loop runs, so only the opening transition to the first state exists and
// no frame has been pushed.
TEST_F(PlaybackTest, AbortStopsFramesAtOnceAndStillReportsTheEnd)
{
    krv::RecordingSettings settings;
    settings.frameSize = QSize(8, 8);
    settings.totalDurationMs = 4000;
    settings.framesPerSecond = 25;
    settings.snapshotIndices = {0, 1, 2};
    QSignalSpy finished(&control, &SnapshotPlaybackControl::finishedRecording);
    ASSERT_TRUE(control.startRecordingVideo(settings, threeStates(), queue));
    control.abortRecording();
    EXPECT_EQ(stage.layoutStops, 1);
    ASSERT_TRUE(spinUntil([&] { return finished.count() >= 1; }));
    // One more round of events would bring out a second finishedRecording.
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(idle());
    EXPECT_EQ(queue->size(), 0);
    EXPECT_EQ(stage.transitions.size(), 1u);
}

// The queue is let go before the event loop runs. The recording still visits all three states and
// reports its end once.
TEST_F(PlaybackTest, RecordingSkipsPicturesWhenTheExportDroppedItsQueue)
{
    QSignalSpy finished(&control, &SnapshotPlaybackControl::finishedRecording);
    ASSERT_TRUE(control.startRecordingPictures({}, threeStates(), queue, true));
    queue.reset();
    ASSERT_TRUE(spinUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(host.appliedOptions.size(), 3u);
}

}  // namespace
