/*
 * Steps the view through a list of snapshot states for one activity at a time: playback, a looping
 * mesh animation, or a recording of pictures or video. In playback and recordings, a step takes
 * the next state from m_pending, lets prepareStep read the start values and set up the host, and
 * then hands start and target to the stage. Interpolated appearances come back from the stage
 * through two slots and are applied to the host, and the stage's end signal triggers the next
 * step. Recordings also grab pictures from the stage and push them into a frame queue that is held
 * weakly and closed at the end. An activity starts only from Idle, and the shared step members
 * belong to it until it returns there.
 */
#include "snapshots/SnapshotPlaybackControl.h"

#include "renderwidget/AppearanceTransitionControl.h"
#include "snapshots/SnapshotStage.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <new>

namespace krv {

namespace {

const QString kLockReason = QStringLiteral("SnapshotPlayback");
constexpr int kMinimumStepMs = 600;
constexpr int kLayoutStepMs = 300;
constexpr int kFirstVideoStepMs = 600;

// The first field selects the unit of the second: 0 for milliseconds, 1 for a number of frames.
Interpolation timed(int ms)
{
    return Interpolation{0, ms};
}

Interpolation frames(int count)
{
    return Interpolation{1, count};
}

}  // namespace

SnapshotPlaybackControl::SnapshotPlaybackControl(SnapshotViewHost* host, SnapshotStage* stage, QObject* parent)
    : QObject(parent), m_host(host), m_stage(stage)
{
    // Registered under both spellings because Qt looks up a queued argument by the type name as
    // written in the signal or slot.
    qRegisterMetaType<krv::SnapshotPlaybackControl::State>("SnapshotPlaybackControl::State");
    qRegisterMetaType<krv::SnapshotPlaybackControl::State>("krv::SnapshotPlaybackControl::State");
    if (m_stage) {
        connect(m_stage, &SnapshotStage::structureAppearancesInterpolated, this,
                &SnapshotPlaybackControl::onStructureAppearances);
        connect(m_stage, &SnapshotStage::annotationAppearancesInterpolated, this,
                &SnapshotPlaybackControl::onAnnotationAppearances);
    }
}

SnapshotPlaybackControl::~SnapshotPlaybackControl()
{
    // Closes the queue of a recording still under way, so its reader is told that no more pictures
    // follow.
    if (auto queue = m_queue.lock())
        queue->close();
}

void SnapshotPlaybackControl::setState(State state)
{
    // Setting the same state again neither touches the locks nor emits stateChanged.
    if (state == m_state)
        return;
    // The old state's locks all carry this one reason, so they go together before the new state
    // takes its own. Idle takes none. For Playing, m_requestLocks must be filled before the call.
    m_locks.releaseReason(kLockReason);
    m_state = state;
    QStringList groups;
    if (state == Recording)
        groups << SnapshotGroups::LeftPanel;
    else if (state == Playing)
        groups = m_requestLocks.values();
    else if (state == MeshAnimation)
        groups << SnapshotGroups::Creation << SnapshotGroups::Export << SnapshotGroups::Playback
               << SnapshotGroups::RestoreLast;
    for (const QString& group : groups)
        m_locks.setLocked(group, kLockReason, true);
    emit stateChanged(state);
}

// Captures what the host shows now as the start and the state's appearances as the target, then
// puts the host at position 0.0 between them. It must run before startTransitions, which reads
// these members. The result is the future of the volume computation, and it counts as finished
// when no receiver supplied one.
QFuture<void> SnapshotPlaybackControl::prepareStep(const SnapshotState& state, bool animated)
{
    m_annotationsFrom = m_host ? m_host->annotationAppearances() : AnnotationAppearances();
    m_annotationsTo = state.annotationAppearances;
    m_structuresFrom = m_host ? m_host->structureAppearances() : StructureAppearances();
    m_structuresTo = state.structureAppearances;
    if (m_host) {
        m_host->applyViewOptions(state);
        m_host->applyStructureAppearances(interpolateStructures(m_structuresFrom, m_structuresTo, 0.0), false);
        m_host->applyAnnotationAppearances(interpolateAnnotations(m_annotationsFrom, m_annotationsTo, 0.0));
    }
    QFuture<void> pending;
    VisibilityApplicationContext3D context;
    context.blocking = !animated;
    // Points at a local variable, so a receiver has to fill it in during the emit; a queued
    // receiver would come too late.
    context.pendingComputation = &pending;
    emit refreshVolumeRenderer(context);
    return pending;
}

// Relies on m_current and on the start and target appearances left by prepareStep. The layout has
// its own timing because it may finish before the rest of the transition.
void SnapshotPlaybackControl::startTransitions(const Interpolation& transition, const Interpolation& layout,
                                               bool force)
{
    if (!m_stage)
        return;
    m_stage->startAppearanceTransition(m_structuresFrom, m_structuresTo, m_annotationsFrom, m_annotationsTo,
                                       transition);
    m_stage->applyViewportStates(m_current.viewportStates, transition);
    m_stage->animateLayout(m_current.viewportLayout, m_current.focusedViewport, layout, force);
}

void SnapshotPlaybackControl::onStructureAppearances(const StructureAppearances& appearances)
{
    if (m_host)
        m_host->applyStructureAppearances(appearances, m_state == MeshAnimation);
}

void SnapshotPlaybackControl::onAnnotationAppearances(const AnnotationAppearances& appearances)
{
    // The mesh animation passes empty annotation appearances to the stage, so applying what comes
    // back would overwrite the annotations on screen.
    if (m_host && m_state != MeshAnimation)
        m_host->applyAnnotationAppearances(appearances);
}

void SnapshotPlaybackControl::disconnectStep()
{
    disconnect(m_stepConnection);
    disconnect(m_frameConnection);
}

// Playback.

bool SnapshotPlaybackControl::play(const QList<SnapshotState>& states, const PlaybackRequest& request)
{
    if (m_state != Idle || states.isEmpty())
        return false;
    m_requestLocks = request.lockedGroups;
    m_animated = request.durationMs > 0;
    // Without a duration only the last state matters, since the ones before it would be replaced
    // at once: three states with duration 0 jump straight to the third.
    m_pending = m_animated ? states : QList<SnapshotState>{states.last()};
    // Short animated requests are stretched: 250 ms becomes 600, while 1000 ms stays as it is.
    m_stepDurationMs = std::max(request.durationMs, kMinimumStepMs);
    setState(Playing);
    nextPlayStep();
    return true;
}

void SnapshotPlaybackControl::nextPlayStep()
{
    if (m_pending.isEmpty()) {
        setState(Idle);
        return;
    }
    m_current = m_pending.takeFirst();
    QFuture<void> volume = prepareStep(m_current, m_animated);
    // The list holds a single state here, so the nested call finds it empty and sets Idle. An
    // immediate restore is therefore over before play returns.
    if (!m_animated) {
        startTransitions(timed(0), timed(0), false);
        nextPlayStep();
        return;
    }
    // The volume renderer computes the target in the background; the
    // transition waits for it rather than stutter.
    if (volume.isFinished()) {
        // Queued, so the step starts from the event loop in this case too and not inside play.
        QMetaObject::invokeMethod(this, &SnapshotPlaybackControl::startAnimatedStep, Qt::QueuedConnection);
        return;
    }
    // Connected before setFuture, so that a computation finishing in between is not missed.
    m_watcherConnection = connect(&m_volumeWatcher, &QFutureWatcher<void>::finished, this,
                                  &SnapshotPlaybackControl::startAnimatedStep);
    m_volumeWatcher.setFuture(volume);
}

void SnapshotPlaybackControl::startAnimatedStep()
{
    // Each waiting step makes a new connection; leaving the old one would start later steps twice.
    disconnect(m_watcherConnection);
    if (m_state != Playing || !m_stage) {
        setState(Idle);
        return;
    }
    // Connected before the transition starts and queued, so an end reported immediately still
    // arrives, but only after the stage has returned from its own call. The connection serves one
    // step and removes itself.
    m_stepConnection = connect(
        m_stage, &SnapshotStage::viewStateAnimationFinished, this,
        [this] {
            disconnect(m_stepConnection);
            nextPlayStep();
        },
        Qt::QueuedConnection);
    startTransitions(timed(m_stepDurationMs), timed(kLayoutStepMs), false);
    emit viewUpdateRequested();
}

// Mesh animation.

bool SnapshotPlaybackControl::startMeshAnimation(const QList<SnapshotState>& states, int stepDurationMs)
{
    if (m_state != Idle || states.isEmpty() || stepDurationMs < 1 || !m_stage)
        return false;
    m_pending = states;
    m_meshStepMs = stepDurationMs;
    m_stepCounter = 0;
    // Unlike the connections of the other activities, this one lasts for the whole animation and
    // is removed when it ends.
    m_meshConnection = connect(m_stage, &SnapshotStage::appearanceStepFinished, this,
                               &SnapshotPlaybackControl::nextMeshStep, Qt::QueuedConnection);
    setState(MeshAnimation);
    nextMeshStep();
    return true;
}

void SnapshotPlaybackControl::nextMeshStep()
{
    // A queued call can still arrive after the animation has ended and must not start another
    // step.
    if (m_state != MeshAnimation)
        return;
    if (m_pending.isEmpty() || m_meshStepMs < 1 || !m_stage) {
        disconnect(m_meshConnection);
        setState(Idle);
        return;
    }
    // States are read in turn and not removed, so the animation loops: three states give 0, 1, 2,
    // 0, 1 and so on, until m_pending is empty or the step duration drops below 1.
    const SnapshotState& state = m_pending[m_stepCounter % m_pending.size()];
    ++m_stepCounter;
    m_structuresFrom = m_host ? m_host->structureAppearances() : StructureAppearances();
    m_structuresTo = state.structureAppearances;
    m_stage->startAppearanceTransition(m_structuresFrom, m_structuresTo, {}, {}, timed(m_meshStepMs));
}

// Recordings.

bool SnapshotPlaybackControl::beginRecording(const QList<SnapshotState>& states,
                                             const std::shared_ptr<SnapshotFrameQueue>& queue)
{
    if (m_state != Idle || !m_stage)
        return false;
    m_firstVideoStep = true;
    m_aborted = false;
    // Only a weak reference is kept: once the owner drops the queue, pushes do nothing and video
    // frames are no longer rendered.
    m_queue = queue;
    m_pending = states;
    setState(Recording);
    return true;
}

void SnapshotPlaybackControl::pushPicture(const QImage& picture)
{
    if (auto queue = m_queue.lock())
        queue->push(picture);
}

QImage SnapshotPlaybackControl::renderPicture(const RecordingSettings& settings)
{
    if (!m_stage || settings.frameSize.isEmpty())
        return QImage();
    // A picture of the size asked for may not fit in memory: an empty one
    // fails the export with its message instead of ending the program.
    try {
        return m_stage->grabFrame(settings.frameSize, settings.stereoMode);
    } catch (const std::bad_alloc&) {
        return QImage();
    }
}

bool SnapshotPlaybackControl::startRecordingPictures(const RecordingSettings& settings,
                                                     const QList<SnapshotState>& states,
                                                     const std::shared_ptr<SnapshotFrameQueue>& queue,
                                                     bool withCurrentView)
{
    if (!beginRecording(states, queue))
        return false;
    m_pictureSettings = settings;
    // The current view comes first, so three states with it give four pictures. An empty list
    // still gives one, and the recording then finishes before this method returns.
    if (withCurrentView || states.isEmpty())
        pushPicture(renderPicture(m_pictureSettings));
    nextPictureStep();
    return true;
}

void SnapshotPlaybackControl::nextPictureStep()
{
    if (m_pending.isEmpty() || m_aborted) {
        finishRecording();
        return;
    }
    m_current = m_pending.takeFirst();
    m_pictureWanted = false;
    // The refresh is requested as blocking, so the returned future is not waited for.
    prepareStep(m_current, false);
    // capturePicture clears this again, so a step delivers at most one picture.
    m_pictureWanted = true;
    m_stepConnection = connect(m_stage, &SnapshotStage::viewStateAnimationFinished, this,
                               &SnapshotPlaybackControl::capturePicture, Qt::QueuedConnection);
    startTransitions(frames(0), frames(0), true);
}

void SnapshotPlaybackControl::capturePicture()
{
    disconnect(m_stepConnection);
    if (m_state != Recording)
        return;
    if (m_pictureWanted && !m_aborted)
        pushPicture(renderPicture(m_pictureSettings));
    m_pictureWanted = false;
    nextPictureStep();
}

bool SnapshotPlaybackControl::startRecordingVideo(const RecordingSettings& settings,
                                                  const QList<SnapshotState>& states,
                                                  const std::shared_ptr<SnapshotFrameQueue>& queue)
{
    // The finite check is needed because NaN would pass the comparison with zero.
    if (!std::isfinite(settings.framesPerSecond) || settings.framesPerSecond <= 0 || settings.frameSize.isEmpty())
        return false;
    if (!beginRecording(states, queue))
        return false;
    m_videoSettings = settings;
    // The number of indices divides the duration into steps, so an empty list gets one entry per
    // state.
    if (m_videoSettings.snapshotIndices.isEmpty())
        for (int i = 0; i < states.size(); ++i)
            m_videoSettings.snapshotIndices.append(i);
    m_totalDurationMs = std::max(0, settings.totalDurationMs);
    m_framesPerSecond = settings.framesPerSecond;
    m_stepCounter = 0;
    m_framesWritten = 0;
    nextVideoStep();
    return true;
}

void SnapshotPlaybackControl::nextVideoStep()
{
    disconnectStep();
    if (m_state != Recording)
        return;
    if (m_pending.isEmpty() || m_aborted) {
        if (!m_aborted)
            holdLastFrame();
        finishRecording();
        return;
    }
    m_current = m_pending.takeFirst();
    ++m_stepCounter;
    prepareStep(m_current, false);
    m_stepConnection = connect(m_stage, &SnapshotStage::viewStateAnimationFinished, this,
                               &SnapshotPlaybackControl::nextVideoStep, Qt::QueuedConnection);
    if (m_firstVideoStep) {
        // The way to the first snapshot is not part of the video.
        m_firstVideoStep = false;
        startTransitions(timed(kFirstVideoStepMs), timed(0), false);
        return;
    }
    // Direct, so the picture is taken while the stage still stands at that frame. Connecting only
    // after the first step keeps the approach out of the video.
    m_frameConnection = connect(m_stage, &SnapshotStage::viewStateFrameReady, this,
                                &SnapshotPlaybackControl::captureVideoFrame, Qt::DirectConnection);
    const int n = m_videoSettings.snapshotIndices.size();
    // Snapshots are the end points of steps: three in 4000 ms make two steps of 2000 ms. One or
    // two snapshots divide by 1.
    const int stepMs = m_totalDurationMs / (n - 1 > 1 ? n - 1 : 1);
    const int layoutFrames = int(std::floor(std::min(stepMs, kLayoutStepMs) * m_framesPerSecond / 1000.0 + 0.5));
    const long long elapsedMs = (long long)(m_stepCounter - 1) * stepMs;
    // The target counts from the start of the video, so a surplus or rounding in one step is
    // evened out in the next. With 2000 ms steps at 25 frames per second, the third snapshot is
    // due at frame 100; if 51 frames exist, 49 are requested.
    const int targetFrame = int(std::floor(double(elapsedMs) * m_framesPerSecond / 1000.0 + 0.5));
    const int missing = targetFrame - m_framesWritten;
    if (missing > 0)
        captureVideoFrame();
    startTransitions(frames(std::max(missing, 0)), frames(layoutFrames), true);
}

void SnapshotPlaybackControl::holdLastFrame()
{
    // A video whose transitions wrote nothing (a single snapshot) shows
    // the reached view for the whole duration instead of ending empty.
    if (m_framesWritten > 0)
        return;
    // Rounded to the nearest frame and at least one: 4000 ms at 25 frames per second gives 100, a
    // duration of 0 gives 1. The view is rendered once and pushed repeatedly.
    const int count =
        std::max(1, int(std::floor(double(m_totalDurationMs) * m_framesPerSecond / 1000.0 + 0.5)));
    const QImage frame = renderPicture(m_videoSettings);
    for (int i = 0; i < count && !m_queue.expired(); ++i) {
        pushPicture(frame);
        ++m_framesWritten;
    }
}

void SnapshotPlaybackControl::captureVideoFrame()
{
    if (m_state != Recording || m_aborted)
        return;
    if (m_queue.expired())
        return;
    pushPicture(renderPicture(m_videoSettings));
    // An empty picture from a failed render counts as well, which keeps the frame count in line
    // with the timing.
    ++m_framesWritten;
}

void SnapshotPlaybackControl::finishRecording()
{
    disconnectStep();
    if (auto queue = m_queue.lock())
        queue->close();
    // Dropped before the state changes, so listeners to stateChanged already find the recording
    // detached from its queue.
    m_queue.reset();
    setState(Idle);
    emit finishedRecording();
}

void SnapshotPlaybackControl::abortRecording()
{
    if (m_state != Recording)
        return;
    // List and flag are set before the stage is stopped, so a step triggered by the stop finishes
    // the recording and takes no further picture.
    m_pending.clear();
    m_aborted = true;
    if (auto queue = m_queue.lock())
        queue->close();
    if (m_stage) {
        m_stage->stopLayoutAnimation();
        m_stage->stopViewportTransitions();
    }
    // The stopped transition reports its end to the waiting step; when no
    // step waits, the recording ends from here.
    QTimer::singleShot(0, this, [this] {
        // If the waiting step has already finished the recording, the state is no longer Recording
        // and the end is not announced twice.
        if (m_state == Recording)
            finishRecording();
    });
}

}  // namespace krv

#include "moc_SnapshotPlaybackControl.cpp"
