/*
 * Runs a picture or video export from request to outcome. After its checks it keeps the current
 * view in an internal snapshot and adds a writer task, whose start sets off the recording into a
 * queue that the writer empties. The task and the recording end in either order; each end sets its
 * flag and calls complete, which acts once both flags are set. It then restores the view, commits
 * or discards the writer's files and reports the outcome. m_failed decides between commit and
 * discard, and m_stopped only affects the wording.
 */
#include "multimedia/export/MultimediaExportControl.h"

#include "multimedia/FFmpegVideo.h"
#include "multimedia/SnapshotRecorder.h"

#include "app/ProgramParts.h"
#include "app/ApplicationState.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <climits>
#include <cmath>
#include <cstring>

#include <unistd.h>

namespace krv {

namespace {

QString outputPath(const QString& directory, const QString& name, const QString& extension)
{
    // The extension is added unless the name already ends in it, whatever the case: "a.PNG" stays
    // for "png", while "shot.v2" becomes "shot.v2.png".
    QString path = directory + QDir::separator() + name;
    if (QFileInfo(name).suffix().compare(extension, Qt::CaseInsensitive) != 0)
        path += QLatin1Char('.') + extension.toLower();
    return path;
}

}  // namespace

MultimediaExportControl::MultimediaExportControl(SnapshotRecorder* snapshots, KRV_TaskManager* tasks, QObject* parent,
                                                 ApplicationState* state)
    : QObject(parent), m_snapshots(snapshots), m_tasks(tasks), m_state(state)
{
    if (!m_state)
        m_state = krv::program::applicationState();
}

MultimediaExportControl::~MultimediaExportControl()
{
    // Applies just to a recording that was started and has not reported its end.
    if (m_snapshots && !m_recordingDone && m_recordingStarted)
        m_snapshots->stopRecording();
    // recordingEnded clears the flag when it restores the settings, so this acts only if that has
    // not happened yet.
    if (m_stereoChanged && m_state)
        m_state->setStereo3DParameter(m_savedStereo);
    // A writer still running ends with what it has.
    if (m_frameQueue)
        m_frameQueue->close();
    // The callbacks share ownership of the writer; the task's work holds its own reference, so a
    // running writer outlives them.
    m_output = nullptr;
    m_errorQuery = nullptr;
    m_frameQueue.reset();
}

bool MultimediaExportControl::snapshotsExist(const QList<int>& positions)
{
    // Without a recorder the count is 0 and every position is refused. An empty list passes, so
    // the callers check the number of snapshots first.
    const int count = m_snapshots ? m_snapshots->snapshotCount() : 0;
    for (int position : positions)
        if (position < 0 || position >= count) {
            emit showErrorMessage(tr("The chosen snapshots are no longer in the project."));
            return false;
        }
    return true;
}

bool MultimediaExportControl::beginExport()
{
    // Refuses without a message. Once this returns true, the caller must either launch or call
    // abandonStart, or the internal snapshot would stay in the project.
    if (!m_snapshots || !m_tasks || isExportRunning() || !m_snapshots->isIdle())
        return false;
    m_viewSnapshotId = m_snapshots->createInternalSnapshot();
    m_viewSnapshotTaken = true;
    m_failed = false;
    m_stopped = false;
    m_errorShown = false;
    m_frameQueue.reset();
    return true;
}

// Undoes beginExport when the export does not go ahead. The view needs no restoring, because no
// recording has changed it yet.
void MultimediaExportControl::abandonStart()
{
    if (m_viewSnapshotTaken && m_snapshots)
        m_snapshots->deleteSnapshot(m_viewSnapshotId);
    m_viewSnapshotTaken = false;
}

bool MultimediaExportControl::exportPictures(const PictureExportParameters& parameters)
{
    if (parameters.snapshots.isEmpty()) {
        emit showErrorMessage(tr("Choose at least one snapshot to export as pictures."));
        return false;
    }
    if (!snapshotsExist(parameters.snapshots))
        return false;
    // At 4 bytes per pixel the picture must fit an int, computed in 64 bits so that the product
    // itself cannot overflow. 23170 x 23170 needs 2147395600 bytes and passes; 23171 x 23171 does
    // not.
    if (parameters.size.width() < 1 || parameters.size.height() < 1
        || qint64(parameters.size.width()) * parameters.size.height() * 4 > INT_MAX) {
        emit showErrorMessage(tr("Pictures of %1 x %2 pixels cannot be exported.")
                                  .arg(parameters.size.width())
                                  .arg(parameters.size.height()));
        return false;
    }
    if (!beginExport())
        return false;
    const QString path = outputPath(parameters.directory, parameters.name, parameters.format);
    const int count = parameters.snapshots.size();
    // Without a question to ask, the export goes ahead. The count goes along because the pictures
    // get numbered names made from this path.
    if (parameters.confirmOverwrite && !parameters.confirmOverwrite(path, count)) {
        abandonStart();
        return false;
    }

    m_frameQueue = std::make_shared<FrameQueue>();
    auto writer = std::make_shared<ScreenshotWriter>();
    writer->setPath(path);
    writer->setQueue(m_frameQueue);
    writer->setCount(count);

    applyStereoFormat(parameters.stereo);
    // The captured writer keeps its file set alive until complete has committed or discarded it.
    m_output = [writer] { return &writer->files(); };
    m_errorQuery = [writer](QString& message) {
        message = writer->errorString();
        return writer->hasError();
    };
    const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    // Evaluated in complete after the commit, when the number of committed pictures is final.
    m_successText = [writer, folder] {
        return tr("%1 pictures saved in %2").arg(writer->files().committedCount()).arg(folder);
    };
    m_failureText = [writer, folder, count](bool stopped) {
        if (stopped)
            return tr("Picture export cancelled, nothing written to %1").arg(folder);
        // Pictures moved into place before a later one failed stay there.
        const int saved = writer->files().committedCount();
        if (saved > 0)
            return tr("Picture export failed: %1 of %2 pictures saved in %3").arg(saved).arg(count).arg(folder);
        return tr("Picture export failed, nothing written to %1").arg(folder);
    };
    // Held weakly so that the start handler does not keep the queue alive; if the queue is gone,
    // the start counts as failed.
    const std::weak_ptr<FrameQueue> queue = m_frameQueue;
    // The recording has no use for the question, which may outlive its asker.
    PictureExportParameters recording = parameters;
    recording.confirmOverwrite = nullptr;
    // Comes last, so that the callbacks for the end of the export are in place however soon the
    // task starts or ends.
    launch(
        [writer](ThreadProgress* progress) {
            writer->setProgress(progress);
            writer->run();
        },
        tr("Exporting Screenshots ..."),
        [this, queue, recording] {
            const std::shared_ptr<FrameQueue> q = queue.lock();
            return q && m_snapshots && m_snapshots->recordSnapshots(q, recording, false);
        });
    return true;
}

bool MultimediaExportControl::exportVideo(const VideoExportParameters& parameters)
{
    if (parameters.snapshots.size() < 2) {
        emit showErrorMessage(tr("Choose at least two snapshots to export as a video."));
        return false;
    }
    if (!snapshotsExist(parameters.snapshots))
        return false;
    if (parameters.durationMs <= 0) {
        emit showErrorMessage(tr("The video must last longer than 0 seconds."));
        return false;
    }
    // The encoder's offered rates; none means FFmpeg lacks the encoder, and
    // nothing is started rather than failing half-way.
    if (videoExportFrameRates(parameters.format).isEmpty()) {
        emit showErrorMessage(
            tr("No video encoder is available for %1.").arg(videoExportFormatName(parameters.format)));
        return false;
    }
    const QSize frameSize =
        videoExportFrameSize(parameters.format, parameters.size.width(), parameters.size.height());
    // The limit is checked against the rounded size, which is what gets encoded: a width of 1921
    // counts as 1928. The message names the size that was asked for.
    const int maximum = FFmpeg::Video::maximumSide(parameters.format.codec);
    if (frameSize.width() > maximum || frameSize.height() > maximum) {
        emit showErrorMessage(
            tr("A video of %1 x %2 pixels cannot be exported; at most %3 pixels per side are possible.")
                                  .arg(parameters.size.width())
                                  .arg(parameters.size.height())
                                  .arg(maximum));
        return false;
    }
    auto writer = std::make_shared<VideoWriter>();
    writer->setFormat(parameters.format);
    // The extension comes from the writer's configuration, so setFormat has to be called before
    // this.
    const QString path = outputPath(parameters.directory, parameters.name, writer->fileExtension());
    // Looked at before a frame is drawn: the encoder opens its file only
    // after the first frames, which may take the whole recording.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // Creating a file in a folder takes both write and search permission on it.
    if (!folder.isDir() || ::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) != 0) {
        emit showErrorMessage(
            tr("The video cannot be saved as %1: its folder does not exist or cannot be written.").arg(path));
        return false;
    }
    if (!beginExport())
        return false;

    if (parameters.confirmOverwrite && !parameters.confirmOverwrite(path)) {
        abandonStart();
        return false;
    }
    try {
        // NaN is handled apart because std::max would return it unchanged here. setFrameRate asks
        // FFmpeg for the encoder's rates and can throw, and the internal snapshot must then go
        // again.
        writer->setFrameRate(std::isnan(parameters.frameRate) ? 1.0 : std::max(parameters.frameRate, 1.0));
    } catch (const FFmpeg::Video::Error& error) {
        abandonStart();
        emit showErrorMessage(error.message());
        return false;
    }
    m_frameQueue = std::make_shared<FrameQueue>();
    writer->setPath(path);
    writer->setQueue(m_frameQueue);
    // Needs the rate chosen above, not the requested one. Rounded up: 1500 ms at 25 frames per
    // second are 37.5 and count as 38 frames.
    writer->setFrameCount(int(std::ceil(writer->frameRate() * parameters.durationMs / 1000.0)));

    applyStereoFormat(parameters.stereo);
    VideoExportParameters recording = parameters;
    // The recording gets the rounded size and the chosen rate, so that its frames fit what the
    // writer encodes.
    recording.size = frameSize;
    recording.frameRate = writer->frameRate();
    recording.confirmOverwrite = nullptr;

    m_output = [writer] { return &writer->files(); };
    m_errorQuery = [writer](QString& message) {
        message = writer->errorString();
        return writer->hasError();
    };
    const QString shown = QDir::toNativeSeparators(path);
    m_successText = [shown] { return tr("Video saved as %1").arg(shown); };
    m_failureText = [shown](bool stopped) {
        return stopped ? tr("Video export cancelled, nothing written to %1").arg(shown)
                       : tr("Video export failed, nothing written to %1").arg(shown);
    };
    const std::weak_ptr<FrameQueue> queue = m_frameQueue;
    launch(
        [writer](ThreadProgress* progress) {
            writer->setProgress(progress);
            // Waits for more frames when the queue runs empty, since drawing may be slower than
            // encoding; closing the queue ends the run.
            writer->run(true);
        },
        tr("Exporting Video ..."),
        [this, queue, recording] {
            const std::shared_ptr<FrameQueue> q = queue.lock();
            return q && m_snapshots && m_snapshots->recordVideo(q, recording);
        });
    return true;
}

void MultimediaExportControl::applyStereoFormat(krv::StereoExportFormat format)
{
    if (!m_state)
        return;
    // The whole set is kept, so that recordingEnded or the destructor can put back both the
    // enabled state and the type.
    m_savedStereo = m_state->stereo3DParameters();
    Stereo3DParameters working = m_savedStereo;
    working.setEnabled(format != StereoExportFormat::Deactivated);
    switch (format) {
    case StereoExportFormat::Interlaced:
        working.setStereoType(Stereo3DParameters::Interlaced);
        break;
    case StereoExportFormat::RedBlueAnaglyph:
        working.setStereoType(Stereo3DParameters::RedBlueAnaglyph);
        break;
    case StereoExportFormat::RedCyanAnaglyph:
        working.setStereoType(Stereo3DParameters::RedCyanAnaglyph);
        break;
    case StereoExportFormat::GreenMagentaAnaglyph:
        working.setStereoType(Stereo3DParameters::GreenMagentaAnaglyph);
        break;
    // The stacked and side-by-side formats only switch stereo on here and leave the type alone;
    // their composition is left to the recording, which receives the format with its parameters.
    default:
        break;
    }
    m_stereoChanged = true;
    m_state->setStereo3DParameter(working);
}

void MultimediaExportControl::launch(std::function<void(ThreadProgress*)> work, const QString& name,
                                     std::function<bool()> startRecording)
{
    // Cleared before the signals are connected and the task is added, since the handlers decide by
    // these flags.
    m_taskDone = false;
    m_recordingDone = false;
    m_recordingStarted = false;
    // Kept so that recordingEnded can disconnect it. Otherwise each export would add one more
    // connection, and a later recording would reach this handler several times.
    m_finishedConnection =
        connect(m_snapshots, &SnapshotRecorder::recordingFinished, this, &MultimediaExportControl::recordingEnded);
    m_abortableConnection =
        connect(m_snapshots, &SnapshotRecorder::recordingBecameAbortable, this,
                &MultimediaExportControl::videoCaptureStarted);

    auto* task = new KRV_TaskSingle(std::move(work), 1);
    task->setName(name);
    // The recording starts with the writer's task: while another task holds
    // the task manager, nobody would empty the bounded queue and the
    // recording would wait for room on the GUI thread.
    connect(task, &KRV_Task::taskStarted, this, [this, startRecording] {
        // A stop while the task was waiting has already ended the recording, which must not start
        // now.
        if (m_recordingDone || m_recordingStarted)
            return;
        m_recordingStarted = true;
        if (!startRecording()) {
            emit showErrorMessage(tr("The snapshots could not be recorded."));
            m_failed = true;
            // Makes the outcome read as a failure even if the task is terminated afterwards.
            m_errorShown = true;
            if (m_frameQueue)
                m_frameQueue->close();
            // Called by hand because a recording that did not start sends no recordingFinished.
            // The closed queue lets the writer return, and its end then completes the export.
            recordingEnded();
        }
    });
    connect(task, &KRV_Task::taskFinished, this, [this] { taskEnded(false); });
    connect(task, &KRV_Task::taskTerminated, this, [this] { taskEnded(true); });
    m_tasks->addTask(task, true);
    emit exportRunningStateChanged(true);
}

// Acts by stage. With the recording over, the flags alone make complete discard the files once the
// writer returns. A running recording is told to stop and reports its end by signal. Before the
// start, both steps are done here.
void MultimediaExportControl::stopExport()
{
    if (!isExportRunning())
        return;
    m_failed = true;
    m_stopped = true;
    if (m_recordingDone)
        return;
    if (m_recordingStarted) {
        if (m_snapshots)
            m_snapshots->stopRecording();
        return;
    }
    // The task still waits for its turn: no recording to stop.
    m_frameQueue->close();
    // The export is not over yet: complete still waits for the task, which will find its queue
    // closed and empty.
    recordingEnded();
}

void MultimediaExportControl::taskEnded(bool terminated)
{
    if (m_taskDone)
        return;
    // A task ended by the task framework never reports taskFinished: its end
    // counts here, as a stop.
    m_taskDone = true;
    if (terminated) {
        m_failed = true;
        m_stopped = true;
    }
    QString message;
    // Asked before the recording is looked at, because a writer error sets m_failed and so decides
    // below whether the recording is stopped.
    if (m_errorQuery && m_errorQuery(message)) {
        emit showErrorMessage(message);
        m_failed = true;
        m_errorShown = true;
    }
    // After a task that ended without an error the recording is left alone: its own signal is
    // still to come and completes the export. A recording that was never started sends none, so
    // its end is entered by hand.
    if (!m_recordingDone) {
        if (!m_recordingStarted) {
            recordingEnded();
        } else if (m_failed && m_snapshots) {
            // Nobody takes frames any more: the recording ends now instead of
            // playing on into a closed queue.
            m_snapshots->stopRecording();
        }
    }
    // Has no effect if the calls above already led to complete, which drops the queue on its first
    // full pass.
    complete();
}

void MultimediaExportControl::recordingEnded()
{
    // The end can come from the signal, a stop, a failed start or the end of the task; the first
    // one counts.
    if (m_recordingDone)
        return;
    m_recordingDone = true;
    // Put back before complete restores the view, so that the view appears with the user's own
    // stereo settings.
    if (m_stereoChanged && m_state)
        m_state->setStereo3DParameter(m_savedStereo);
    m_stereoChanged = false;
    disconnect(m_finishedConnection);
    disconnect(m_abortableConnection);
    complete();
}

void MultimediaExportControl::complete()
{
    // The queue also marks an export that is not wrapped up yet, which limits the rest to one pass
    // per export.
    if (!m_taskDone || !m_recordingDone || !m_frameQueue)
        return;
    // Dropped first, so that a call arriving while the view is restored or a message is shown
    // returns at once.
    m_frameQueue.reset();
    if (m_viewSnapshotTaken && m_snapshots) {
        // Restored before it is deleted, as the id is needed for both.
        m_snapshots->restoreSnapImmediate(m_viewSnapshotId, true);
        m_snapshots->deleteSnapshot(m_viewSnapshotId);
    }
    m_viewSnapshotTaken = false;
    // The writer has returned: its files are the control's now.
    if (ExportFileSet* output = m_output ? m_output() : nullptr) {
        QString target;
        int error = 0;
        if (m_failed) {
            // Covers stops as well as errors, since both set m_failed.
            output->discard();
        } else if (!output->commit(&target, &error)) {
            // The commit hands back the file it failed on and the system's error number, which
            // becomes readable text here.
            const QString reason = QString::fromLocal8Bit(std::strerror(error));
            emit showErrorMessage(tr("%1 could not be saved: %2").arg(QDir::toNativeSeparators(target), reason));
            m_failed = true;
            m_errorShown = true;
        }
    }
    m_output = nullptr;
    m_errorQuery = nullptr;
    QString outcome;
    // A stop after an error was shown is reported as a failure, not as a cancel. The texts run
    // after the commit because the picture texts read the committed count.
    if (!m_failed && m_successText)
        outcome = m_successText();
    else if (m_failed && m_failureText)
        outcome = m_failureText(m_stopped && !m_errorShown);
    // Cleared before the signals, so that a receiver which starts the next export does not lose
    // its new callbacks. This also drops the last references held here to the writer.
    m_successText = nullptr;
    m_failureText = nullptr;
    emit exportOutcome(outcome);
    emit videoCaptureEnded();
    emit exportRunningStateChanged(false);
}

}  // namespace krv

#include "moc_MultimediaExportControl.cpp"
