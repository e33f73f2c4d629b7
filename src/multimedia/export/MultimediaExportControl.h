#pragma once

#include "multimedia/ExportParameters.h"
#include "multimedia/FrameWriters.h"
#include "multimedia/SnapshotRecorder.h"

#include "app/services/Stereo3DParameters.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class ApplicationState;
class KRV_Task;
class KRV_TaskManager;
class ThreadProgress;

namespace krv {

// Runs one export of the snapshots at a time: a frame writer in a background
// task empties the queue that the snapshot recording fills on the GUI thread.
// The view and the stereo settings come back when both have ended. The
// output is written beside its names and takes their place only after a
// complete export: a failure or a stop leaves the files under those names
// as they were and removes what the export wrote.
class MultimediaExportControl : public QObject {
    Q_OBJECT
public:
    // state: where the stereo settings live; none takes the application's.
    MultimediaExportControl(SnapshotRecorder* snapshots, KRV_TaskManager* tasks, QObject* parent,
                            ApplicationState* state = nullptr);
    ~MultimediaExportControl() override;

    SnapshotRecorder* snapshotRecorder() const { return m_snapshots; }
    KRV_TaskManager* taskManager() const { return m_tasks; }

    // False when nothing was started: busy, declined, or refused with a
    // message through showErrorMessage.
    bool exportPictures(const PictureExportParameters& parameters);
    bool exportVideo(const VideoExportParameters& parameters);
    bool isExportRunning() const { return bool(m_frameQueue); }

signals:
    void videoCaptureStarted();
    void videoCaptureEnded();
    void showErrorMessage(QString errStr);
    // At the end of every started export: what was written and where, or
    // that a failure or a stop wrote nothing (a failure has had its message).
    void exportOutcome(QString text);
    void exportRunningStateChanged(bool isRunning);

public slots:
    void stopExport();

private:
    // False, with a message, when a position names no snapshot of the list.
    bool snapshotsExist(const QList<int>& positions);
    bool beginExport();
    void abandonStart();
    void applyStereoFormat(krv::StereoExportFormat format);
    void launch(std::function<void(ThreadProgress*)> work, const QString& name, std::function<bool()> startRecording);
    void taskEnded(bool terminated);
    void recordingEnded();
    void complete();

    QPointer<SnapshotRecorder> m_snapshots;
    KRV_TaskManager* m_tasks;
    QPointer<ApplicationState> m_state;
    bool m_viewSnapshotTaken = false;
    int m_viewSnapshotId = 0;
    Stereo3DParameters m_savedStereo;
    bool m_stereoChanged = false;
    std::shared_ptr<FrameQueue> m_frameQueue;
    bool m_taskDone = true;
    bool m_recordingDone = true;
    bool m_recordingStarted = false;
    bool m_failed = false;
    // Stopped by the user or the task framework, not by an error.
    bool m_stopped = false;
    bool m_errorShown = false;
    // The writer's files, committed at a successful end, else discarded.
    std::function<ExportFileSet*()> m_output;
    std::function<bool(QString&)> m_errorQuery;
    // What the end tells the user: after a success, a stop (true) or a failure (false).
    std::function<QString()> m_successText;
    std::function<QString(bool stopped)> m_failureText;
    QMetaObject::Connection m_finishedConnection;
    QMetaObject::Connection m_abortableConnection;
};

}  // namespace krv
