#pragma once

#include "multimedia/ExportFileSet.h"
#include "multimedia/FFmpegVideo.h"
#include "multimedia/ThreadSafeQueue.h"
#include "multimedia/VideoExportFormats.h"

#include <QCoreApplication>
#include <QImage>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

namespace vorl {
class Progress;
}

using FrameQueue = ThreadSafeQueue<QImage>;

// The numbered-name pattern for a path: ("<abs dir>/<base>%1.<suffix>", suffix).
QPair<QString, QString> numberedFileNamePattern(const QString& path);

namespace krv {

// Writes the queued pictures as numbered picture files on the calling
// (worker) thread, each beside its name until the owner commits them
// (files()); after an error the pictures written so far are removed and the
// files under their names stay as they were.
class ScreenshotWriter {
    Q_DECLARE_TR_FUNCTIONS(krv::ScreenshotWriter)
public:
    void setProgress(vorl::Progress* progress) { m_progress = progress; }
    void setPath(const QString& path) { m_path = path; }
    void setQueue(const std::shared_ptr<FrameQueue>& queue) { m_queue = queue; }
    void setCount(int count) { m_count = count; }

    void run();

    bool hasError() const { return !m_errorString.isEmpty(); }
    QString errorString() const { return m_errorString; }
    // The numbered names of the pictures written, in order.
    QStringList writtenFiles() const { return m_files->targets(); }
    // What run wrote, for the owner to commit or discard after run.
    ExportFileSet& files() { return *m_files; }

private:
    vorl::Progress* m_progress = nullptr;
    std::weak_ptr<FrameQueue> m_queue;
    QString m_path;
    int m_count = 0;
    QString m_errorString;
    std::unique_ptr<ExportFileSet> m_files = std::make_unique<ExportFileSet>();
};

// Encodes the queued pictures into one video file on the calling (worker)
// thread; the first picture fixes the size. The video is written beside its
// name until the owner commits it (files()); after an error the partial file
// is removed and a file under the name stays as it was.
class VideoWriter {
public:
    VideoWriter();

    void setProgress(vorl::Progress* progress) { m_progress = progress; }
    void setPath(const QString& path) { m_path = path; }
    void setQueue(const std::shared_ptr<FrameQueue>& queue) { m_queue = queue; }
    void setFormat(const krv::VideoExportFormat& format);
    // The nearest rate the export offers for the codec (ties: the lower); the
    // default 25 when the encoder offers none.
    void setFrameRate(double requested);
    double frameRate() const { return m_configuration->frameRate.value(); }
    void setFrameCount(int count) { m_frameCount = count; }
    QString fileExtension() const { return m_configuration->fileExtension().mid(1); }

    void run(bool waitForFrames = true);

    bool hasError() const { return !m_errorString.isEmpty(); }
    QString errorString() const { return m_errorString; }
    int framesWritten() const { return m_framesWritten; }
    // What run wrote, for the owner to commit or discard after run.
    ExportFileSet& files() { return *m_files; }

private:
    void fail(const QString& message);
    void encodeQueued(FrameQueue& queue, bool waitForFrames);

    vorl::Progress* m_progress = nullptr;
    std::weak_ptr<FrameQueue> m_queue;
    std::shared_ptr<FFmpeg::Configuration> m_configuration;
    std::shared_ptr<FFmpeg::Video> m_video;
    QString m_path;
    std::atomic<int> m_framesWritten{0};  // read by the owner while encoding runs
    int m_frameCount = 0;
    QString m_errorString;
    std::unique_ptr<ExportFileSet> m_files = std::make_unique<ExportFileSet>();
};

}  // namespace krv
