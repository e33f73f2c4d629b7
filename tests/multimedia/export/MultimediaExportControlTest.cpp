/*
 * Runs whole picture and video exports through the export control, with a fake recorder and real
 * files in a temporary folder, and checks the files, the signals, the closing message and the
 * state that is put back. The fixture builds valid requests which each test then changes. Since
 * the recorder works from a timer, a started export moves on only while finished() or waitUntil
 * runs the event loop. Later tests make writing fail or cancel midway and check that no new file
 * is left and that earlier files keep their contents.
 */
#include "multimedia/export/MultimediaExportControl.h"
#include "multimedia/VideoExportFormats.h"

#include "FakeSnapshotRecorder.h"
#include "VideoDecoding.h"

#include "app/ApplicationState.h"
#include "tasks/KRV_TaskManager.h"
#include "support/DisplayRequirement.h"
#include "support/WriteFailures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty folder, zero
// counters and ids from 101.
class ExportControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Stereo3DParameters start;
        start.setStereoType(Stereo3DParameters::RedBlueAnaglyph);
        state.setStereo3DParameter(start);
        // Read back from the state rather than taken from start, so later comparisons use what the
        // state really holds.
        before = state.stereo3DParameters();
    }
    // A failed ASSERT leaves a test early. Waiting here keeps the members from being destroyed
    // while an export still uses them.
    void TearDown() override { EXPECT_TRUE(waitUntil([this] { return !control.isExportRunning(); })); }

    PictureExportParameters pictures(QList<int> snapshots = {0, 1, 2}) const
    {
        PictureExportParameters p;
        p.size = QSize(64, 48);
        p.snapshots = snapshots;
        p.name = QStringLiteral("Picture");
        p.directory = dir.path();
        p.format = QStringLiteral("PNG");
        return p;
    }
    // The default {0, 0} is MPEG 1 in an AVI file; 1000 ms at 25 frames a second makes 25 frames.
    VideoExportParameters video(krv::VideoExportFormat format = {0, 0}) const
    {
        VideoExportParameters p;
        p.size = QSize(64, 48);
        p.snapshots = {0, 1};
        p.name = QStringLiteral("Video");
        p.directory = dir.path();
        p.format = format;
        p.durationMs = 1000;
        p.frameRate = 25;
        return p;
    }
    bool finished() { return waitUntil([this] { return !control.isExportRunning(); }); }
    // The view, the stereo settings and the snapshot list as before the export.
    void expectViewBack()
    {
        EXPECT_EQ(recorder.internalSnapshots, 0);
        // The list must hold exactly one id, the newest internal snapshot's. A test that runs
        // several exports has to clear restored before each if it calls this.
        EXPECT_EQ(recorder.restored, QList<int>{recorder.lastInternalId});
        EXPECT_TRUE(recorder.restoredAnnounced);
        EXPECT_EQ(state.stereo3DParameters(), before);
        EXPECT_EQ(recorder.snapshotCount(), 3);
    }

    QTemporaryDir dir;
    ApplicationState state;
    Stereo3DParameters before;
    FakeSnapshotRecorder recorder;
    KRV_TaskManager tasks;
    // The control gets pointers to the recorder, the task manager and the state, so these are
    // declared above it: they are built earlier and destroyed later. The spies stand below it for
    // the same reason.
    krv::MultimediaExportControl control{&recorder, &tasks, nullptr, &state};
    QSignalSpy errors{&control, &krv::MultimediaExportControl::showErrorMessage};
    QSignalSpy running{&control, &krv::MultimediaExportControl::exportRunningStateChanged};
    QSignalSpy captureEnded{&control, &krv::MultimediaExportControl::videoCaptureEnded};
    QSignalSpy outcomes{&control, &krv::MultimediaExportControl::exportOutcome};
    // The last export's outcome; "(none)" when none was told.
    QString lastOutcome() const
    {
        return outcomes.isEmpty() ? QStringLiteral("(none)") : outcomes.last().at(0).toString();
    }
};

TEST_F(ExportControl, ThreeSnapshotsBecomeNumberedPicturesEqualToTheirFrames)
{
    QSignalSpy captureStarted(&control, &krv::MultimediaExportControl::videoCaptureStarted);
    ASSERT_TRUE(control.exportPictures(pictures()));
    EXPECT_TRUE(control.isExportRunning());
    // The refusal must be silent and leave the first export alone: further down no error and just
    // one outcome are counted.
    EXPECT_FALSE(control.exportPictures(pictures())) << "a second export while one runs";
    ASSERT_TRUE(finished());

    for (int i = 0; i < 3; ++i) {
        const QImage written(dir.filePath(QStringLiteral("Picture%1.png").arg(i + 1)));
        ASSERT_FALSE(written.isNull()) << i;
        // PNG keeps every pixel and render gives the same picture for the same index, so the
        // comparison can be exact. The conversion evens out the pixel format the file was loaded
        // in. Files count from 1, positions from 0.
        EXPECT_EQ(written.convertToFormat(QImage::Format_RGB32), recorder.render(i, QSize(64, 48))) << i;
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Picture4.png"))));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(captureStarted.count(), 1);
    EXPECT_EQ(captureEnded.count(), 1);
    ASSERT_EQ(outcomes.count(), 1) << "told once, at the end";
    EXPECT_EQ(lastOutcome(), QStringLiteral("3 pictures saved in ") + QDir::toNativeSeparators(dir.path()));
    // One change to true at the start and one to false at the end.
    ASSERT_EQ(running.count(), 2);
    EXPECT_TRUE(running.at(0).at(0).toBool());
    EXPECT_FALSE(running.at(1).at(0).toBool());
    expectViewBack();
}

TEST_F(ExportControl, StereoFormatHoldsWhileRecordingAndReturnsAfter)
{
    struct Case {
        krv::StereoExportFormat format;
        bool enabled;
        Stereo3DParameters::StereoType type;
    };
    // Deactivated and SideBySide keep the type that SetUp chose, RedBlueAnaglyph, and differ in
    // whether stereo is enabled. The other formats bring a type of their own.
    const Case cases[] = {
        {krv::StereoExportFormat::Deactivated, false, Stereo3DParameters::RedBlueAnaglyph},
        {krv::StereoExportFormat::SideBySide, true, Stereo3DParameters::RedBlueAnaglyph},
        {krv::StereoExportFormat::Interlaced, true, Stereo3DParameters::Interlaced},
        {krv::StereoExportFormat::RedCyanAnaglyph, true, Stereo3DParameters::RedCyanAnaglyph},
        {krv::StereoExportFormat::GreenMagentaAnaglyph, true, Stereo3DParameters::GreenMagentaAnaglyph},
    };
    for (const Case& c : cases) {
        Stereo3DParameters during;
        // Copies the settings at the moment the recording begins. The function refers to this
        // round's variable, so each round must set it anew before exporting.
        recorder.onStart = [&] { during = state.stereo3DParameters(); };
        PictureExportParameters p = pictures({1});
        p.stereo = c.format;
        ASSERT_TRUE(control.exportPictures(p));
        ASSERT_TRUE(finished());
        EXPECT_EQ(during.isEnabled(), c.enabled) << int(c.format);
        EXPECT_EQ(during.stereoType(), c.type) << int(c.format);
        EXPECT_EQ(state.stereo3DParameters(), before) << int(c.format);
    }
}

TEST_F(ExportControl, PathFollowsTheFormatAndADeclinedOverwriteStartsNothing)
{
    struct Case {
        QString name;
        QString format;
        QString expected;
    };
    // A fitting extension is kept as typed, whatever its case. One that does not fit stays part of
    // the name and the right one is added in lower case, so Picture.jpg as PNG becomes
    // Picture.jpg.png.
    const Case cases[] = {
        {"Picture.PNG", "PNG", "Picture.PNG"},
        {"Picture.jpg", "PNG", "Picture.jpg.png"},
        {"Picture", "BMP", "Picture.bmp"},
    };
    for (const Case& c : cases) {
        PictureExportParameters p = pictures();
        p.name = c.name;
        p.format = c.format;
        QString asked;
        int count = 0;
        // Returning false declines the overwrite. The function is asked with the path before
        // numbering and with the number of pictures, here 3.
        p.confirmOverwrite = [&](const QString& path, int n) {
            asked = path;
            count = n;
            return false;
        };
        EXPECT_FALSE(control.exportPictures(p));
        EXPECT_EQ(asked, dir.path() + QDir::separator() + c.expected);
        EXPECT_EQ(count, 3);
    }
    VideoExportParameters v = video({1, 1});
    v.name = QStringLiteral("Film.TS");
    QString asked;
    v.confirmOverwrite = [&](const QString& path) {
        asked = path;
        return false;
    };
    EXPECT_FALSE(control.exportVideo(v));
    EXPECT_EQ(asked, dir.path() + QDir::separator() + "Film.TS");

    EXPECT_FALSE(control.isExportRunning());
    // The question comes before anything is touched: no snapshot taken, no view restored, no
    // signal sent and no task queued.
    EXPECT_EQ(recorder.internalSnapshots, 0);
    EXPECT_TRUE(recorder.restored.isEmpty());
    EXPECT_EQ(running.count(), 0);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(tasks.hasTasks(), false);
}

TEST_F(ExportControl, VideoIsRecordedAtTheAlignedSizeAndChosenRate)
{
    // Each frame has its own block position and tint, so a lost or swapped frame would show in the
    // comparison with testPicture(i) below.
    recorder.render = [](int index, QSize size) { return testPicture(size.width(), size.height(), index); };
    VideoExportParameters p = video({1, 1});
    // Each side is rounded up to a multiple of 8: 321 becomes 328 and 235 becomes 240. The
    // recorder must get the aligned size, so that frames are drawn at it rather than scaled.
    p.size = QSize(321, 235);
    // Halfway between the rates 24 and 25. The recording must get 24, which makes 24 frames in
    // 1000 ms.
    p.frameRate = 24.5;
    ASSERT_TRUE(control.exportVideo(p));
    ASSERT_TRUE(finished());
    EXPECT_EQ(recorder.videoRecord.size, QSize(328, 240));
    EXPECT_EQ(recorder.videoRecord.frameRate, 24.0);
    EXPECT_EQ(recorder.videoRecord.durationMs, 1000);
    EXPECT_EQ(errors.count(), 0);

    const DecodedVideo decoded = decodeVideo(dir.filePath(QStringLiteral("Video.ts")));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.codecName, QStringLiteral("mpeg2video"));
    ASSERT_EQ(decoded.frames.size(), recorder.pushed);
    EXPECT_EQ(recorder.pushed, 24);
    for (int i = 0; i < decoded.frames.size(); ++i) {
        EXPECT_EQ(decoded.frames[i].size(), QSize(328, 240));
        // The codec is lossy, so a minimum likeness is asked for instead of equality; 30 dB is a
        // mean squared error of about 65.
        EXPECT_GE(psnr(decoded.frames[i], testPicture(328, 240, i)), 30.0) << i;
    }
    expectViewBack();
}

TEST_F(ExportControl, FrameRateZeroTakesTheLowestOfferedRate)
{
    VideoExportParameters p = video();
    p.frameRate = 0;
    ASSERT_TRUE(control.exportVideo(p));
    ASSERT_TRUE(finished());
    // The exact fraction behind the rate listed as 23.976, hence the narrow tolerance.
    EXPECT_NEAR(recorder.videoRecord.frameRate, 24000.0 / 1001.0, 1e-9);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Video.avi"))));
    EXPECT_EQ(lastOutcome(), QStringLiteral("Video saved as ") + QDir::toNativeSeparators(dir.filePath("Video.avi")));
}

TEST_F(ExportControl, StopRemovesTheOutputWithoutAMessage)
{
    recorder.intervalMs = 5;
    VideoExportParameters p = video();
    // 20000 ms at 25 frames a second are 500 frames. At 5 ms each they take at least 2.5 seconds,
    // so a stop after the fifth comes long before the end.
    p.durationMs = 20000;
    ASSERT_TRUE(control.exportVideo(p));
    ASSERT_TRUE(waitUntil([this] { return recorder.pushed >= 5; }));
    control.stopExport();
    ASSERT_TRUE(finished());
    EXPECT_LT(recorder.pushed, 100);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Video.avi"))));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(lastOutcome(), "Video export cancelled, nothing written to " + dir.filePath("Video.avi"));
    EXPECT_EQ(captureEnded.count(), 1);
    ASSERT_EQ(running.count(), 2);
    EXPECT_FALSE(running.at(1).at(0).toBool());
    expectViewBack();
}

TEST_F(ExportControl, TaskCancelledByTheFrameworkStillCompletes)
{
    recorder.intervalMs = 5;
    for (bool picturesToo : {false, true}) {
        // The picture export has only three frames, so a slow timer leaves time to cancel after
        // the first. The video has 500 and can run fast.
        recorder.intervalMs = picturesToo ? 200 : 5;
        if (picturesToo)
            ASSERT_TRUE(control.exportPictures(pictures()));
        else
            ASSERT_TRUE(control.exportVideo([&] {
                VideoExportParameters p = video();
                p.durationMs = 20000;
                return p;
            }()));
        ASSERT_TRUE(waitUntil([this] { return recorder.pushed >= 1; }));
        // This goes past control.stopExport(): the control has to learn of the cancelled task by
        // itself, stop the recorder and report the outcome.
        tasks.cancelAllTasks();
        ASSERT_TRUE(finished()) << picturesToo;
        EXPECT_TRUE(recorder.isIdle());
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Video.avi"))));
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Picture1.png"))));
        EXPECT_EQ(errors.count(), 0);
        // The message names the folder for pictures and the file for a video.
        const QString unwritten = picturesToo ? dir.path() : dir.filePath("Video.avi");
        const QString kind = picturesToo ? "Picture" : "Video";
        EXPECT_EQ(lastOutcome(), kind + " export cancelled, nothing written to " + unwritten);
        EXPECT_EQ(recorder.internalSnapshots, 0);
    }
    // And the next export runs.
    recorder.intervalMs = 0;
    // A cancelled export must not leave the control or the recorder blocked for the next one.
    ASSERT_TRUE(control.exportPictures(pictures({0})));
    ASSERT_TRUE(finished());
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Picture1.png"))));
}

TEST_F(ExportControl, WriterErrorIsShownOnceStopsTheRecordingAndRemovesTheOutput)
{
    // This folder is never created. The picture export is still accepted and fails when it writes,
    // and it must not make the folder itself, as checked at the end of each round.
    const QString missing = dir.filePath(QStringLiteral("gone"));
    recorder.intervalMs = 5;
    for (int kind = 0; kind < 2; ++kind) {
        errors.clear();
        outcomes.clear();
        // The recorder counts stops over both rounds, so the check needs the number from before
        // this one.
        const int stopsBefore = recorder.stopCalls;
        if (kind == 0) {
            PictureExportParameters p = pictures();
            p.directory = missing;
            ASSERT_TRUE(control.exportPictures(p));
        } else {
            // A missing folder is refused before the recording starts: here
            // the encoder meets a target it cannot open, a folder of its name.
            VideoExportParameters p = video();
            ASSERT_TRUE(QDir().mkpath(dir.filePath("Video." + videoExportFormatExtension(p.format))));
            p.durationMs = 20000;
            ASSERT_TRUE(control.exportVideo(p));
        }
        ASSERT_TRUE(finished()) << kind;
        ASSERT_EQ(errors.count(), 1) << kind;
        EXPECT_FALSE(errors.at(0).at(0).toString().isEmpty());
        EXPECT_EQ(outcomes.count(), 1) << kind;
        EXPECT_TRUE(lastOutcome().startsWith(kind == 0 ? "Picture export failed, nothing written to "
                                                       : "Video export failed, nothing written to "))
            << lastOutcome().toStdString();
        // The three pictures may all be pushed before the error gets back, so the early stop is
        // checked for the video alone: fewer than 100 of its 500 frames.
        if (kind == 1) {
            EXPECT_GT(recorder.stopCalls, stopsBefore);
            EXPECT_LT(recorder.pushed, 100) << "the recording played on";
        }
        EXPECT_FALSE(QDir(missing).exists());
        EXPECT_EQ(recorder.internalSnapshots, 0);
        EXPECT_EQ(state.stereo3DParameters(), before);
    }
}

TEST_F(ExportControl, RecordingThatDoesNotStartIsReportedAndTheExportEnds)
{
    // The recorder still reports itself idle, so the export is accepted and returns true; the
    // failure shows only when the recording is asked for.
    recorder.refuse = true;
    ASSERT_TRUE(control.exportVideo(video()));
    ASSERT_TRUE(finished());
    EXPECT_EQ(errors.count(), 1);
    EXPECT_EQ(lastOutcome(), "Video export failed, nothing written to " + dir.filePath("Video.avi"));
    EXPECT_EQ(captureEnded.count(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Video.avi"))));
    EXPECT_EQ(recorder.internalSnapshots, 0);
    EXPECT_EQ(state.stereo3DParameters(), before);
}

TEST_F(ExportControl, FullDiskIsShownOnceAndLeavesNoFile)
{
    recorder.render = [](int index, QSize size) { return testPicture(size.width(), size.height(), index); };
    const std::string folder = dir.path().toStdString();
    // The export runs in a child process, which reports back only whether this function returned
    // true. All conditions are therefore joined into one result instead of separate expectations.
    const auto outcome = vorl::test::runWithWriteFailure(vorl::test::WriteFailure::FullDisk, folder, [&] {
        VideoExportParameters p = video();
        p.size = QSize(640, 480);
        p.durationMs = 4000;
        // The order counts: exportVideo starts the export, finished() runs it to its end, and only
        // then do the message, the folder and the restored state mean anything.
        return control.exportVideo(p) && finished() && errors.count() == 1
               && lastOutcome().startsWith("Video export failed")
               && recorder.internalSnapshots == 0
               && QDir(dir.path()).entryList(QDir::Files).isEmpty() && state.stereo3DParameters() == before;
    });
    // A system that does not allow the full disk to be set up is told apart from an export that
    // behaved wrongly.
    VORL_NEEDS(outcome != vorl::test::ChildOutcome::Unavailable, "no private mount namespace here");
    EXPECT_EQ(outcome, vorl::test::ChildOutcome::Passed);
}

// Writes past a few KiB fail with EFBIG in this process while it lives.
class FileSizeLimit {
public:
    FileSizeLimit()
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. With the signal ignored, the write call returns an
        // error that the exporter can handle.
        handler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard limit keeps its old value, because a process
        // without privileges could not raise it again in the destructor.
        const rlimit small{4096, saved.rlim_max};
        set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    // The limit is lifted before the old handler returns, so the signal is ignored for as long as
    // the small limit holds.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, handler);
    }
    // False when the limit could not be set; the test checks this before it relies on writes
    // failing.
    bool set = false;

private:
    rlimit saved{};
    void (*handler)(int) = SIG_DFL;
};

// A noise picture that no picture format squeezes under the size limit.
QImage noise(int index, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // Each index starts its own sequence, and unsigned arithmetic wraps at 32 bits, so noise(i)
    // can be made again later and compared with the file.
    quint32 seed = 2654435761u * quint32(index + 1);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The shift drops the low 8 bits, the least random ones of such a generator, and
            // leaves 24 bits of colour.
            image.setPixel(x, y, seed >> 8);
        }
    return image;
}

TEST_F(ExportControl, ReplacedFilesStayAsTheyWereUnlessTheExportCompletes)
{
    enum End { Stop, Failure, Success };
    struct Case {
        const char* what;
        bool video;
        End end;
    };
    const Case cases[] = {
        {"video stopped", true, Stop},       {"video failed", true, Failure},
        {"video done", true, Success},       {"pictures stopped", false, Stop},
        {"pictures failed", false, Failure}, {"pictures done", false, Success},
    };
    recorder.render = [](int index, QSize size) { return noise(index, size); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir folder;
        // The video's name has a space and letters outside ASCII, so it also tests how the path is
        // passed on to the encoder and to decodeVideo.
        const QStringList names = c.video ? QStringList{"Film \u00f6\u00fc 2.avi"}
                                          : QStringList{"Picture1.bmp", "Picture2.bmp", "Picture3.bmp"};
        QMap<QString, QByteArray> earlier;
        for (const QString& name : names) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Each file gets contents of its own. "the earlier Picture1.bmp" is 24 bytes, so the
            // file has 24000, more than the size limit allows; it has to be written before the
            // limit is set.
            earlier[name] = ("the earlier " + name).toUtf8().repeated(1000);
            file.write(earlier[name]);
        }
        errors.clear();
        outcomes.clear();
        // expectViewBack() wants exactly one restored id, so those of earlier rounds are cleared.
        recorder.restored.clear();
        // A round that is to be stopped needs time for it: 200 ms between three pictures, or 5 ms
        // between 500 video frames. The others run as fast as the event loop turns.
        recorder.intervalMs = c.end == Stop ? (c.video ? 5 : 200) : 0;
        {
            // The limit lives only in this block. finished() is called inside it, so the writer is
            // under the limit to its last byte, and the checks below run without it.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.end == Failure) {
                limit = std::make_unique<FileSizeLimit>();
                ASSERT_TRUE(limit->set);
            }
            if (c.video) {
                VideoExportParameters p = video();
                p.name = names[0];
                p.directory = folder.path();
                // Small enough that Qt converts each frame on this thread:
                // its pool's threads would be missing in a later test's fork.
                p.size = QSize(160, 120);
                p.durationMs = c.end == Stop ? 20000 : 2000;
                ASSERT_TRUE(control.exportVideo(p));
            } else {
                PictureExportParameters p = pictures();
                // Even at 3 bytes a pixel, a BMP of 160 by 120 takes 57600 bytes, far over the
                // limit of 4096.
                p.size = QSize(160, 120);
                p.directory = folder.path();
                // Qt's PNG writer leaks its rows when a write fails.
                p.format = QStringLiteral("BMP");
                ASSERT_TRUE(control.exportPictures(p));
            }
            if (c.end == Stop) {
                // By then the output has begun, so the stop has something to undo.
                ASSERT_TRUE(waitUntil([this] { return recorder.pushed >= (recorder.videoMode ? 5 : 1); }));
                control.stopExport();
            }
            ASSERT_TRUE(finished());
        }
        // The listing includes hidden files and must equal the names exactly, so a leftover under
        // any other name fails here.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), names) << "no temporary is left";
        const QString target = QDir::toNativeSeparators(c.video ? folder.filePath(names[0]) : folder.path());
        const QString kind = c.video ? "Video" : "Picture";
        if (c.end != Success) {
            for (const QString& name : names) {
                QFile file(folder.filePath(name));
                ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                // Compared inside EXPECT_TRUE, so a failure prints the file's name and not
                // thousands of bytes.
                EXPECT_TRUE(file.readAll() == earlier[name]) << name.toStdString();
            }
            EXPECT_EQ(errors.count(), c.end == Failure ? 1 : 0);
            EXPECT_EQ(lastOutcome(), kind + (c.end == Stop ? " export cancelled" : " export failed")
                                         + ", nothing written to " + target);
        } else if (c.video) {
            EXPECT_EQ(errors.count(), 0);
            EXPECT_EQ(lastOutcome(), "Video saved as " + target);
            const DecodedVideo decoded = decodeVideo(folder.filePath(names[0]));
            ASSERT_TRUE(decoded.ok);
            EXPECT_EQ(decoded.frames.size(), recorder.pushed);
        } else {
            EXPECT_EQ(errors.count(), 0);
            EXPECT_EQ(lastOutcome(), "3 pictures saved in " + target);
            // BMP is lossless, so the new pictures must equal the noise exactly, which also proves
            // that the earlier files were replaced.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(QImage(folder.filePath(names[i])).convertToFormat(QImage::Format_RGB32),
                          noise(i, QSize(160, 120)))
                    << i;
        }
        expectViewBack();
    }
}

TEST_F(ExportControl, BadRequestsAreRefusedWithAMessageAndChangeNothing)
{
    struct Case {
        const char* what;
        std::function<bool()> start;
    };
    const Case cases[] = {
        {"no snapshots", [&] { return control.exportPictures(pictures({})); }},
        {"one snapshot for a video",
         [&] {
             VideoExportParameters p = video();
             p.snapshots = {2};
             return control.exportVideo(p);
         }},
        {"duration 0",
         [&] {
             VideoExportParameters p = video();
             p.durationMs = 0;
             return control.exportVideo(p);
         }},
        {"a snapshot no longer listed", [&] { return control.exportPictures(pictures({0, 3})); }},
        {"a negative position for a video",
         [&] {
             VideoExportParameters p = video();
             // Two entries satisfy the minimum for a video, so only the negative position can be
             // the reason for the refusal.
             p.snapshots = {-1, 1};
             return control.exportVideo(p);
         }},
        {"no encoder", [&] { return control.exportVideo(video({7, 0})); }},
        // Refused before a frame is drawn, naming the file.
        {"a video into a folder that is a file",
         [&] {
             const QString file = QDir(dir.path()).filePath("afile");
             QFile(file).open(QIODevice::WriteOnly);
             VideoExportParameters p = video();
             p.directory = file;
             const bool started = control.exportVideo(p);
             // Checked here because the message has to name the path. The count is 1 since errors
             // is cleared before each case.
             EXPECT_TRUE(errors.count() == 1 && errors.last().at(0).toString().contains(file + "/"));
             // Removed again so that the folder is empty for the last check of the test.
             QFile::remove(file);
             return started;
         }},
        {"huge video",
         [&] {
             VideoExportParameters p = video();
             // About 2.8e14 pixels, far more than a 32-bit number holds, so the size check must
             // not overflow.
             p.size = QSize(16777215, 16777215);
             return control.exportVideo(p);
         }},
        {"huge pictures",
         [&] {
             PictureExportParameters p = pictures();
             // 1e10 pixels for one picture, again beyond 32 bits.
             p.size = QSize(100000, 100000);
             return control.exportPictures(p);
         }},
    };
    for (const Case& c : cases) {
        errors.clear();
        EXPECT_FALSE(c.start()) << c.what;
        EXPECT_EQ(errors.count(), 1) << c.what;
        // nextId rises with each internal snapshot, so the value 100 shows that neither this case
        // nor an earlier one took one.
        EXPECT_EQ(recorder.nextId, 100) << c.what << ": an internal snapshot was taken";
    }
    // A busy recorder is a different kind of refusal: exportPictures returns false, but no message
    // is shown.
    recorder.busy = true;
    errors.clear();
    EXPECT_FALSE(control.exportPictures(pictures()));
    EXPECT_EQ(errors.count(), 0);
    EXPECT_FALSE(control.isExportRunning());
    EXPECT_EQ(running.count(), 0);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

}  // namespace
