#pragma once

#include "multimedia/ThreadSafeQueue.h"
#include "snapshots/ControlLocks.h"
#include "snapshots/SnapshotState.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

namespace krv {

class SnapshotStage;
class SnapshotViewHost;

using SnapshotFrameQueue = ThreadSafeQueue<QImage>;

// Brings snapshot states onto the screen: animated or immediate playback, the
// endless mesh animation, and recordings of pictures and video frames into
// the export's queue. Each step goes on from the event loop when the views
// report their transition finished. GUI thread only.
class SnapshotPlaybackControl : public QObject {
    Q_OBJECT
public:
    enum State { Idle = 0, Recording = 1, Playing = 2, MeshAnimation = 3 };
    Q_ENUM(State)

    SnapshotPlaybackControl(SnapshotViewHost* host, SnapshotStage* stage, QObject* parent = nullptr);
    ~SnapshotPlaybackControl() override;

    bool play(const QList<SnapshotState>& states, const PlaybackRequest& request);
    bool startMeshAnimation(const QList<SnapshotState>& states, int stepDurationMs);
    bool startRecordingPictures(const RecordingSettings& settings, const QList<SnapshotState>& states,
                                const std::shared_ptr<SnapshotFrameQueue>& queue, bool withCurrentView);
    // A single state is held for the whole duration, so the video is never
    // empty. False for a frame rate that is no positive number or an empty
    // frame size.
    bool startRecordingVideo(const RecordingSettings& settings, const QList<SnapshotState>& states,
                             const std::shared_ptr<SnapshotFrameQueue>& queue);
    void clearPendingStates() { m_pending.clear(); }
    void abortRecording();
    QImage renderPicture(const RecordingSettings& settings);
    State state() const { return m_state; }
    // The groups this control holds disabled while it runs.
    ControlLocks* locks() { return &m_locks; }

signals:
    void stateChanged(krv::SnapshotPlaybackControl::State newState);
    void viewUpdateRequested();
    void refreshVolumeRenderer(krv::VisibilityApplicationContext3D context);
    void finishedRecording();

private:
    void setState(State state);
    QFuture<void> prepareStep(const SnapshotState& state, bool animated);
    void startTransitions(const Interpolation& transition, const Interpolation& layout, bool force);
    void onStructureAppearances(const StructureAppearances& appearances);
    void onAnnotationAppearances(const AnnotationAppearances& appearances);
    void disconnectStep();
    bool beginRecording(const QList<SnapshotState>& states, const std::shared_ptr<SnapshotFrameQueue>& queue);
    void finishRecording();
    void pushPicture(const QImage& picture);

    void nextPlayStep();
    void startAnimatedStep();
    void nextMeshStep();
    void nextPictureStep();
    void capturePicture();
    void nextVideoStep();
    void captureVideoFrame();
    void holdLastFrame();

    SnapshotViewHost* m_host;
    QPointer<SnapshotStage> m_stage;
    ControlLocks m_locks;
    QList<SnapshotState> m_pending;
    SnapshotState m_current;
    AnnotationAppearances m_annotationsFrom, m_annotationsTo;
    StructureAppearances m_structuresFrom, m_structuresTo;
    std::weak_ptr<SnapshotFrameQueue> m_queue;
    RecordingSettings m_pictureSettings, m_videoSettings;
    int m_totalDurationMs = 0;
    double m_framesPerSecond = 25.0;
    int m_stepDurationMs = 600;
    bool m_animated = false;
    int m_meshStepMs = 1000;
    int m_stepCounter = 0;
    int m_framesWritten = 0;
    QSet<QString> m_requestLocks;
    QFutureWatcher<void> m_volumeWatcher;
    State m_state = Idle;
    bool m_pictureWanted = false;
    bool m_firstVideoStep = false;
    bool m_aborted = false;
    QMetaObject::Connection m_stepConnection;
    QMetaObject::Connection m_frameConnection;
    QMetaObject::Connection m_meshConnection;
    QMetaObject::Connection m_watcherConnection;
};

}  // namespace krv

Q_DECLARE_METATYPE(krv::SnapshotPlaybackControl::State)
