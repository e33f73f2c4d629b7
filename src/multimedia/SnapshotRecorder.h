#pragma once

#include "multimedia/ExportParameters.h"
#include "multimedia/FrameWriters.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace krv {

// What the picture and video export needs of the project's snapshots: their
// list, an internal snapshot to bring the view back, and recording the chosen
// snapshots into a frame queue on the GUI thread. The snapshot module
// implements it; the export knows nothing else of snapshots.
class SnapshotRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SnapshotRecorder() override;

    // The user's snapshots (not the internal ones), in the order the
    // snapshot bar lists them; positions count from 0.
    virtual int snapshotCount() const = 0;
    virtual QString snapshotName(int position) const = 0;
    virtual QImage snapshotThumbnail(int position) const = 0;

    // Neither playing nor recording.
    virtual bool isIdle() const = 0;
    // An internal snapshot of the current views; its id.
    virtual int createInternalSnapshot() = 0;
    virtual void deleteSnapshot(int id) = 0;
    // Shows the snapshot at once, without animation; announce tells the
    // snapshot list that it changed.
    virtual void restoreSnapImmediate(int id, bool announce) = 0;

    // Both start a recording when idle (false otherwise): the chosen
    // snapshots are shown in turn and rendered into the queue at the record's
    // size and stereo composition; at the end the queue is closed and
    // recordingFinished follows. Pictures: one per snapshot. Video: the
    // snapshots played over durationMs at frameRate, one frame per step.
    virtual bool recordSnapshots(const std::shared_ptr<FrameQueue>& queue, const PictureExportParameters& parameters,
                                 bool startWithCurrentView) = 0;
    virtual bool recordVideo(const std::shared_ptr<FrameQueue>& queue, const VideoExportParameters& parameters) = 0;
    // Ends a running recording early: the queue is closed and
    // recordingFinished follows. Nothing when not recording.
    virtual void stopRecording() = 0;

signals:
    void recordingBecameAbortable();
    void recordingFinished();
    void snapshotCreated();
};

}  // namespace krv
