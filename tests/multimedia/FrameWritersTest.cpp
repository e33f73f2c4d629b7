/*
 * Runs the screenshot and video writers on a queue of pictures and checks files, progress,
 * cancelling and errors. The recording side pushes pictures and closes the queue when no more
 * follow; run takes them out, either on the test's own thread or on a worker. Finished files get
 * their final names when files().commit() is called. A writer that fails cancels the progress and
 * closes the queue, so the next push returns false and the recording can stop.
 */
#include "multimedia/FrameWriters.h"

#include "core/Progress.h"
#include "support/DisplayRequirement.h"
#include "support/WriteFailures.h"

#include "VideoDecoding.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A progress that a test thread may cancel while the writer reads it.
class RecordingProgress : public vorl::Progress {
public:
    // Reports may come from the worker thread. The tests read the values without the lock, but
    // after run has returned or the worker has been joined.
    void report(double fraction) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        values.push_back(fraction);
    }
    // The writer calls this as well when it gives up, so canceled() also shows whether a failure
    // was passed on.
    void cancel() override { cancelled = true; }
    bool canceled() const override { return cancelled; }

    std::mutex mutex;
    std::vector<double> values;
    std::atomic<bool> cancelled{false};
};

// The queue is filled before a writer reads from it, so the pictures must fit into it at once; the
// largest set here has 30. Closing it lets run end on the calling thread.
std::shared_ptr<FrameQueue> filledQueue(const QVector<QImage>& pictures)
{
    auto queue = std::make_shared<FrameQueue>();
    for (const QImage& p : pictures)
        queue->push(p);
    queue->close();
    return queue;
}

}  // namespace

TEST(NumberedFileNames, PatternAndNames)
{
    const QPair<QString, QString> p = numberedFileNamePattern(QStringLiteral("/tmp/out/Picture.png"));
    EXPECT_EQ(p.first, QStringLiteral("/tmp/out/Picture%1.png"));
    EXPECT_EQ(p.second, QStringLiteral("png"));
    EXPECT_EQ(p.first.arg(10), QStringLiteral("/tmp/out/Picture10.png"));
    // The last dot starts the extension, so an earlier dot stays in the name and the number goes
    // behind it.
    EXPECT_EQ(numberedFileNamePattern(QStringLiteral("/a/b.c.jpg")).first, QStringLiteral("/a/b.c%1.jpg"));
}

TEST(ScreenshotWriter, WritesEveryQueuedPictureUnderItsNumber)
{
    QTemporaryDir dir;
    const QVector<QImage> pictures{testPicture(40, 30, 0), testPicture(40, 30, 1), testPicture(40, 30, 2)};
    RecordingProgress progress;
    krv::ScreenshotWriter writer;
    writer.setProgress(&progress);
    writer.setPath(dir.filePath(QStringLiteral("Picture.png")));
    const auto queue = filledQueue(pictures);
    writer.setQueue(queue);
    writer.setCount(3);
    writer.run();
    EXPECT_FALSE(writer.hasError());
    // Beside their names until the owner commits them.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    // The files are read under their final names below, so a failed commit has to end the test
    // here.
    ASSERT_TRUE(writer.files().commit());
    EXPECT_EQ(writer.files().committedCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // File numbers start at 1, so the first picture is in Picture1.png.
        const QImage read(dir.filePath(QStringLiteral("Picture%1.png").arg(i + 1)));
        // PNG keeps the pixels exactly, so equality can be demanded. The conversion is needed
        // because images of different formats do not compare as equal.
        EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), pictures[i]) << i;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Picture4.png"))));
    // Three pictures give steps of a third from 0 to 1, and 1 is reported once more at the end.
    EXPECT_EQ(progress.values, (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1, 1}));
    EXPECT_FALSE(progress.canceled());
}

TEST(ScreenshotWriter, UnwritableFolderIsReportedOnceAndStopsTheQueue)
{
    QTemporaryDir dir;
    // The queue stays open, so the writer cannot rely on its end to stop and has to return because
    // of the error.
    auto queue = std::make_shared<FrameQueue>();
    queue->push(testPicture(16, 16, 0));
    queue->push(testPicture(16, 16, 1));
    RecordingProgress progress;
    krv::ScreenshotWriter writer;
    writer.setProgress(&progress);
    const QString path = dir.filePath(QStringLiteral("missing/Picture.png"));
    writer.setPath(path);
    writer.setQueue(queue);
    writer.setCount(2);
    writer.run();  // returns although the queue was never closed
    // The message names the numbered file that failed, not the path that was set.
    EXPECT_EQ(writer.errorString(),
              QStringLiteral("Can not write to file '%1'.").arg(numberedFileNamePattern(path).first.arg(1)));
    EXPECT_TRUE(progress.canceled());
    EXPECT_FALSE(queue->isOpen());
    // The second picture is thrown away, since nobody would take it out any more.
    EXPECT_EQ(queue->size(), 0);
    EXPECT_FALSE(queue->push(testPicture(16, 16, 2)));  // the recording learns to stop
}

TEST(ScreenshotWriter, FullDiskRemovesThePicturesAlreadyWritten)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // The function runs in a child process, where failed expectations would not be counted by this
    // test. It therefore combines its checks into one result that comes back as the outcome.
    const auto outcome = vorl::test::runWithWriteFailure(vorl::test::WriteFailure::FullDisk, folder, [&] {
        // The first picture fits the 64 KiB disk, the second does not.
        QImage noise(400, 400, QImage::Format_RGB32);
        // Irregular pixels hardly compress: 400 x 400 with three bytes each are 480000 bytes, far
        // more than the disk holds.
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, qRgb((x * 7919 + y * 104729) % 251, (x * y * 31) % 253, (x ^ y) * 13 % 256));
        RecordingProgress progress;
        krv::ScreenshotWriter writer;
        writer.setProgress(&progress);
        const QString path = dir.filePath(QStringLiteral("Picture.png"));
        writer.setPath(path);
        const auto queue = filledQueue({testPicture(16, 16, 0), noise, testPicture(16, 16, 2)});
        writer.setQueue(queue);
        writer.setCount(3);
        writer.run();
        const QString pattern = numberedFileNamePattern(path).first;
        // The error must name the second file, and the folder must be empty, so the first picture
        // is removed although it was written in full.
        return writer.errorString() == QStringLiteral("Can not write to file '%1'.").arg(pattern.arg(2))
               && QDir(dir.path()).entryList(QDir::Files).isEmpty();
    });
    // This comes first so that a machine that cannot set up the small disk is told apart from a
    // failed run.
    VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "no private mount namespace here");
    EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
}

TEST(VideoWriter, FrameRateIsTheNearestOfferedRate)
{
    struct Case {
        int codec;
        double requested, chosen;
    };
    // 24.5 is equally far from 24 and 25, and the lower rate wins. Requests beyond the ends of the
    // list get its last or first rate, as 1000 gives 60 and 5 gives 23.976. Zero and negative
    // requests are no rates at all and give 25, although 23.976 would be nearer.
    for (const Case& c : {Case{0, 24.5, 24}, Case{0, 1000, 60}, Case{0, 5, 23.976}, Case{0, 0, 25},
                          Case{0, -3, 25}, Case{1, 29.9, 29.97}, Case{1, 1000, videoExportFrameRates({1, 0}).last()}}) {
        krv::VideoWriter writer;
        // The format goes first because the offered rates depend on the codec.
        writer.setFormat({c.codec, 0});
        writer.setFrameRate(c.requested);
        EXPECT_NEAR(writer.frameRate(), c.chosen, 1e-3) << c.codec << " " << c.requested;
    }
    krv::VideoWriter ts;
    ts.setFormat({1, 1});
    EXPECT_EQ(ts.fileExtension(), QStringLiteral("ts"));
}

TEST(VideoWriter, EncodesEveryPictureOfASlowQueueInEachFormat)
{
    struct Case {
        int codec, container;
        const char* codecName;
        const char* containerName;
    };
    QTemporaryDir dir;
    const int frames = 45;  // more than the queue holds
    for (const Case& c : {Case{0, 0, "mpeg1video", "avi"}, Case{1, 0, "mpeg2video", "avi"},
                          Case{0, 1, "mpeg1video", "mpegts"}, Case{1, 1, "mpeg2video", "mpegts"}}) {
        auto queue = std::make_shared<FrameQueue>();
        RecordingProgress progress;
        krv::VideoWriter writer;
        writer.setProgress(&progress);
        writer.setFormat({c.codec, c.container});
        writer.setFrameRate(24);
        writer.setFrameCount(frames);
        const QString path = dir.filePath(QStringLiteral("v%1%2.%3").arg(c.codec).arg(c.container).arg(
            writer.fileExtension()));
        writer.setPath(path);
        writer.setQueue(queue);
        // The writer needs its own thread because the pictures are pushed while it encodes, and
        // together they exceed what the queue can hold.
        std::thread worker([&] { writer.run(true); });
        int largest = 0;
        for (int i = 0; i < frames; ++i) {
            ASSERT_TRUE(queue->push(testPicture(160, 120, i)));
            largest = std::max(largest, queue->size());
        }
        queue->close();  // pictures pushed just before closing are still encoded
        worker.join();
        // The queue was never longer than 32 although 45 pictures passed through and each push
        // succeeded, so a fast producer has to wait instead of losing pictures.
        EXPECT_LE(largest, 32);
        EXPECT_FALSE(writer.hasError()) << writer.errorString().toStdString();
        EXPECT_EQ(writer.framesWritten(), frames);
        EXPECT_FALSE(QFile::exists(path)) << "beside its name until committed";
        // The decoder opens the final path, which does not exist before this call.
        ASSERT_TRUE(writer.files().commit());
        const DecodedVideo decoded = decodeVideo(path);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.codecName, QLatin1String(c.codecName));
        EXPECT_EQ(decoded.containerName, QLatin1String(c.containerName));
        ASSERT_EQ(decoded.frames.size(), frames);
        for (int i = 0; i < frames; ++i)
            EXPECT_GE(psnr(decoded.frames[i], testPicture(160, 120, i)), 30.0) << c.codecName << " frame " << i;
        // However the steps in between fall, the last report must say that the work is complete.
        EXPECT_EQ(progress.values.back(), 1.0);
    }
}

TEST(VideoWriter, NoPictureBeforeCloseOrCancelWritesNothingAndReturns)
{
    QTemporaryDir dir;
    for (bool cancelInstead : {false, true}) {
        auto queue = std::make_shared<FrameQueue>();
        RecordingProgress progress;
        krv::VideoWriter writer;
        writer.setProgress(&progress);
        const QString path = dir.filePath(QStringLiteral("empty.avi"));
        writer.setPath(path);
        writer.setQueue(queue);
        std::thread worker([&] { writer.run(true); });
        // The pause gives the worker time to reach its wait for the first picture, which is the
        // state that closing or cancelling has to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (cancelInstead)
            progress.cancel();  // the task framework's stop, while waiting for the first picture
        else
            queue->close();
        worker.join();
        EXPECT_FALSE(writer.hasError());
        // A queue closed without a single picture also counts as cancelled, though not as an
        // error, so the owner can tell that there is no film.
        EXPECT_TRUE(progress.canceled());
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST(VideoWriter, CancelInTheMiddleStillFinishesTheFile)
{
    QTemporaryDir dir;
    auto queue = std::make_shared<FrameQueue>();
    RecordingProgress progress;
    krv::VideoWriter writer;
    writer.setProgress(&progress);
    const QString path = dir.filePath(QStringLiteral("cut.ts"));
    writer.setFormat({1, 1});
    writer.setPath(path);
    writer.setQueue(queue);
    // Far more frames are announced than the 10 pushed, and the queue is never closed, so the
    // writer would go on waiting if nobody cancelled.
    writer.setFrameCount(100);
    std::thread worker([&] { writer.run(true); });
    for (int i = 0; i < 10; ++i)
        queue->push(testPicture(64, 48, i));
    // The second condition ends the wait if the writer gives up early; the count would then never
    // reach 5.
    while (writer.framesWritten() < 5 && !progress.canceled())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    progress.cancel();
    worker.join();
    EXPECT_FALSE(writer.hasError());
    EXPECT_FALSE(queue->isOpen());
    EXPECT_EQ(queue->size(), 0);
    // Cancelling is no failure: what was encoded so far forms a complete film that can be
    // committed.
    ASSERT_TRUE(writer.files().commit());
    const DecodedVideo decoded = decodeVideo(path);
    ASSERT_TRUE(decoded.ok);
    // The worker may encode more pictures between the last look at the counter and the cancel, so
    // 5 is a lower limit.
    EXPECT_GE(decoded.frames.size(), 5);
    // Each frame counted as written must be decodable, including those the encoder still held back
    // when it was stopped.
    EXPECT_EQ(decoded.frames.size(), writer.framesWritten());
}

TEST(VideoWriter, WriteErrorsAreReportedOnceAndLeaveNoFile)
{
    QTemporaryDir dir;
    {
        auto queue = std::make_shared<FrameQueue>();
        queue->push(testPicture(64, 48, 0));
        RecordingProgress progress;
        krv::VideoWriter writer;
        writer.setProgress(&progress);
        writer.setPath(dir.filePath(QStringLiteral("missing/film.avi")));
        writer.setQueue(queue);
        writer.run(true);  // returns although the queue was never closed
        // The text is that of the encoder's own error, passed on unchanged. The folder is missing,
        // so opening the file fails.
        EXPECT_EQ(writer.errorString(), QStringLiteral("Failed to open file for writing"));
        EXPECT_TRUE(progress.canceled());
        EXPECT_FALSE(queue->push(testPicture(64, 48, 1)));  // the recording learns to stop
    }
    const std::string folder = dir.path().toStdString();
    const auto outcome = vorl::test::runWithWriteFailure(vorl::test::WriteFailure::FullDisk, folder, [&] {
        // The pictures stay below the queue's limit of 32 because they are all pushed before the
        // writer starts.
        QVector<QImage> pictures;
        for (int i = 0; i < 30; ++i)
            pictures.append(testPicture(640, 480, i));
        krv::VideoWriter writer;
        RecordingProgress progress;
        writer.setProgress(&progress);
        const QString path = dir.filePath(QStringLiteral("film.avi"));
        writer.setPath(path);
        const auto queue = filledQueue(pictures);
        writer.setQueue(queue);
        writer.run(true);
        // Besides the error and the cancelled progress, no part of the film may appear under its
        // final name.
        return writer.hasError() && progress.canceled() && !QFile::exists(path);
    });
    VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "no private mount namespace here");
    EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
}
