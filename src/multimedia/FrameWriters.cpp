/*
 * Empties a frame queue on a worker thread, either into numbered picture files or into one video.
 * Both writers hold the queue weakly until run locks it and wait for pictures in short steps so
 * that a cancel is noticed. On a cancel they close and clear the queue, which also releases a
 * recorder waiting in push. Output goes to temporary files of an ExportFileSet, which the owner
 * commits or discards after run returns, so the setters come before run and files() after it.
 */
#include "multimedia/FrameWriters.h"

#include "core/Progress.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

// How long a writer waits for the next picture before it looks at its
// progress again: a cancel never waits longer than this.
constexpr int pollMs = 50;

// Stands in when the caller gave no progress.
class LocalProgress : public vorl::Progress {
public:
    void report(double) override {}
};

}  // namespace

QPair<QString, QString> numberedFileNamePattern(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    // The complete base name keeps inner dots: "/out/shot.v2.png" gives "/out/shot.v2%1.png" and
    // the suffix "png".
    const QString pattern = info.absolutePath() + QDir::separator() + info.completeBaseName() + QStringLiteral("%1.")
                            + suffix;
    return qMakePair(pattern, suffix);
}

namespace krv {

void ScreenshotWriter::run()
{
    // The locked pointer keeps the queue alive for the whole run, even if the owner drops its own.
    // If the queue is already gone, nothing is written and no error is set.
    const std::shared_ptr<FrameQueue> queue = m_queue.lock();
    if (!queue)
        return;
    LocalProgress fallback;
    vorl::Progress& progress = m_progress ? *m_progress : fallback;
    const QPair<QString, QString> pattern = numberedFileNamePattern(m_path);
    const QByteArray format = pattern.second.toUpper().toLatin1();

    QStringList names;
    for (int i = 1; i <= m_count; ++i)
        names.append(QDir::toNativeSeparators(pattern.first.arg(i)));
    m_files->sweep(names);

    progress.report(0);
    int n = 1;
    // A queue is finished once closed and empty, so pictures pushed before the close are still
    // written. A take without a picture is a timeout and leads back to these checks.
    while (!progress.canceled() && !queue->finished()) {
        QImage picture;
        if (!queue->take(picture, pollMs))
            continue;
        const QString name = QDir::toNativeSeparators(pattern.first.arg(n));
        const QString temporary = m_files->add(name);
        // The format is given: the temporary's name ends in no picture suffix.
        if (temporary.isEmpty() || !picture.save(temporary, format.constData()) || !m_files->finishLast()) {
            m_errorString = tr("Can not write to file '%1'.").arg(name);
            // Takes the same way out as a cancel by the user, so the queue is closed below and the
            // recorder stops pushing.
            progress.cancel();
            break;
        }
        if (m_count > 0)
            progress.report(double(n) / m_count);
        ++n;
    }
    progress.report(1);
    if (progress.canceled()) {
        // Closed before it is cleared: clear wakes a waiting push, which would add another picture
        // to an open queue.
        queue->close();
        queue->clear();
    }
    if (hasError())
        m_files->discard();
}

VideoWriter::VideoWriter() : m_configuration(std::make_shared<FFmpeg::Configuration>()) {}

void VideoWriter::setFormat(const krv::VideoExportFormat& format)
{
    m_configuration->codec = format.codec;
    m_configuration->container = format.container;
}

void VideoWriter::setFrameRate(double requested)
{
    // The rates depend on the codec, so setFormat has to come before setFrameRate.
    const krv::VideoExportFormat format{m_configuration->codec, m_configuration->container};
    // Only the offered rates: the encoder also lists rates (5, 10, 12, 15 for
    // MPEG-1) that it refuses to open with.
    const QList<double> offered = videoExportFrameRates(format);
    if (offered.isEmpty())
        return;
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // falls back to the default.
    if (!(requested > 0) || !std::isfinite(requested))
        requested = defaultVideoFrameRate();
    double best = offered.first();
    // The strict comparison keeps the earlier, lower rate on a tie: with 24 and 25 offered, 24.5
    // gives 24.
    for (double rate : offered)
        if (std::abs(rate - requested) < std::abs(best - requested))
            best = rate;
    for (const FFmpeg::Rational& rate : FFmpeg::supportedFrameRates(format.codec)) {
        // Goes back from the rounded table value to the encoder's exact fraction: 30000/1001 is
        // about 29.97003 and so matches 29.97 within the tolerance.
        if (std::abs(rate.value() - best) < 1e-4) {
            m_configuration->frameRate = rate;
            return;
        }
    }
}

void VideoWriter::fail(const QString& message)
{
    m_errorString = message;
    // Released before the files are discarded, because the destructor still writes the trailer
    // into the file.
    m_video.reset();
    if (m_progress)
        m_progress->cancel();
    // No half-written video stays behind; a file under its name stays.
    m_files->discard();
}

void VideoWriter::run(bool waitForFrames)
{
    m_framesWritten = 0;
    const std::shared_ptr<FrameQueue> queue = m_queue.lock();
    if (!queue)
        return;
    LocalProgress fallback;
    vorl::Progress& progress = m_progress ? *m_progress : fallback;

    QImage first;
    // Only looks at the first picture to learn the size; encodeQueued takes the same picture again
    // as the first frame.
    while (!queue->peek(first, pollMs)) {
        if (queue->finished() || progress.canceled()) {
            // Nothing came: no file, no error.
            progress.cancel();
            queue->close();
            queue->clear();
            return;
        }
    }
    m_configuration->width = first.width();
    m_configuration->height = first.height();
    try {
        m_files->sweep({m_path});
        // The muxer is chosen by the configuration, not by the name.
        const QString temporary = m_files->add(m_path);
        if (temporary.isEmpty())
            throw FFmpeg::Video::Error(7, FFmpeg::Video::Error::tr("Failed to open file for writing"));
        m_video = std::make_shared<FFmpeg::Video>(temporary, *m_configuration);
        m_video->open();
        progress.report(0);
        encodeQueued(*queue, waitForFrames);
        if (m_video)
            m_video->finish();
        // Comes after finish, when the trailer is in the file.
        if (!m_files->finishLast())
            throw FFmpeg::Video::Error(7, FFmpeg::Video::Error::tr("Failed to write video frame"));
    } catch (const FFmpeg::Video::Error& error) {
        fail(error.message());
    }
    if (progress.canceled()) {
        // Also tells the recording to stop pushing.
        queue->close();
        queue->clear();
    }
    m_video.reset();
}

// Encodes until a cancel or until the queue is finished. Without waitForFrames the first wait that
// brings no picture ends it too. With 50 frames announced, the 25th reports a progress of 0.5.
void VideoWriter::encodeQueued(FrameQueue& queue, bool waitForFrames)
{
    vorl::Progress* progress = m_progress;
    while (!(progress && progress->canceled())) {
        QImage picture;
        if (queue.take(picture, pollMs)) {
            m_video->encodeFrame(picture);
            if (m_frameCount > 0) {
                ++m_framesWritten;
                if (progress)
                    progress->report(double(m_framesWritten) / m_frameCount);
            }
            continue;
        }
        if (!waitForFrames || queue.finished())
            break;
    }
}

}  // namespace krv
