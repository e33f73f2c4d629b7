/*
 * Encodes short videos, decodes them again to compare format, frame count and picture quality, and
 * checks how bad sizes and failed opens are reported. A video is configured, opened and then fed
 * one picture at a time. It has no explicit finishing call here: its destructor completes the
 * file, so decoding starts after its scope has ended. Failures arrive as exceptions with a code
 * and a message.
 */
#include "multimedia/FFmpegVideo.h"

#include "VideoDecoding.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// As the test cases pair them, codec 0 is MPEG-1 and 1 is MPEG-2, while container 0 is AVI and 1
// is MPEG-TS.
FFmpeg::Configuration configuration(int width, int height, int codec, int container)
{
    FFmpeg::Configuration c;
    c.width = width;
    c.height = height;
    c.codec = codec;
    c.container = container;
    return c;
}

}  // namespace

TEST(FFmpegVideo, EveryFormatDecodesToTheQueuedFramesIncludingTheLastOnes)
{
    struct Case {
        int codec, container;
        const char* codecName;
        const char* containerName;
    };
    QTemporaryDir dir;
    const int frames = 15;  // not a multiple of the GOP, so B-frames are left at the end
    for (const Case& c : {Case{0, 0, "mpeg1video", "avi"}, Case{1, 0, "mpeg2video", "avi"},
                          Case{0, 1, "mpeg1video", "mpegts"}, Case{1, 1, "mpeg2video", "mpegts"}}) {
        // The format follows the container number, whatever the path's own extension.
        const QString path = dir.filePath(QStringLiteral("video%1%2.avi").arg(c.codec).arg(c.container));
        {
            // This block ends before the file is decoded, because the frames the encoder still
            // holds are written when the video is destroyed.
            FFmpeg::Video video(path, configuration(160, 120, c.codec, c.container));
            video.open();
            for (int i = 0; i < frames; ++i)
                video.encodeFrame(testPicture(160, 120, i));
        }
        const DecodedVideo decoded = decodeVideo(path);
        ASSERT_TRUE(decoded.ok) << path.toStdString();
        EXPECT_EQ(decoded.codecName, QLatin1String(c.codecName));
        EXPECT_EQ(decoded.containerName, QLatin1String(c.containerName));
        // The count must match before the loop below indexes the decoded frames.
        ASSERT_EQ(decoded.frames.size(), frames) << c.codecName << " in " << c.containerName;
        for (int i = 0; i < frames; ++i)
            EXPECT_GE(psnr(decoded.frames[i], testPicture(160, 120, i)), 30.0) << c.codecName << " frame " << i;
    }
}

TEST(FFmpegVideo, OddSizesAreEvenedAndOtherSizesRefused)
{
    QTemporaryDir dir;
    // The constructor rounds both sides down to even numbers, so 161 x 121 becomes 160 x 120
    // before anything is opened.
    FFmpeg::Video video(dir.filePath(QStringLiteral("odd.avi")), configuration(161, 121, 0, 0));
    EXPECT_EQ(video.configuration().width, 160);
    EXPECT_EQ(video.configuration().height, 120);
    video.open();
    try {
        // The size first asked for no longer fits; pictures must have the size that
        // configuration() reports.
        video.encodeFrame(QImage(161, 121, QImage::Format_RGB32));
        FAIL() << "a picture of another size was encoded";
    } catch (const FFmpeg::Video::Error& e) {
        EXPECT_EQ(e.code(), 4);
        EXPECT_EQ(e.message(), QStringLiteral("Invalid image size (161, 121) != (160, 120)"));
    }
    // Released after the error: the destructor writes nothing more, a later picture is refused.
    EXPECT_THROW(video.encodeFrame(QImage(160, 120, QImage::Format_RGB32)), FFmpeg::Video::Error);
}

TEST(FFmpegVideo, OpenFailuresCarryTheirCodeAndOutliveTheThrower)
{
    QTemporaryDir dir;
    std::unique_ptr<FFmpeg::Video::Error> caught;
    try {
        FFmpeg::Video video(dir.filePath(QStringLiteral("missing/folder/v.ts")), configuration(64, 64, 1, 1));
        video.open();
    } catch (const FFmpeg::Video::Error& e) {
        // The copy is read after the handler has ended and the video has been destroyed, so the
        // error must own its text.
        caught = std::make_unique<FFmpeg::Video::Error>(e);
    }
    ASSERT_TRUE(caught);
    EXPECT_EQ(caught->code(), 7);
    EXPECT_STREQ(caught->what(), "Failed to open file for writing");

    // Sides beyond what MPEG-1 can store are refused before any allocation;
    // their bit rate would overflow 32 bits.
    FFmpeg::Video huge(dir.filePath(QStringLiteral("huge.avi")), configuration(20000, 20000, 0, 0));
    try {
        huge.open();
        FAIL() << "a 20000 x 20000 MPEG-1 video was opened";
    } catch (const FFmpeg::Video::Error& e) {
        EXPECT_EQ(e.code(), 4);
    }
    // The refusal also comes before the file is created, so no empty file is left.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("huge.avi"))));
}

TEST(FFmpegVideo, SupportedRatesAscend)
{
    for (int codec : {0, 1}) {
        const auto rates = FFmpeg::supportedFrameRates(codec);
        // An empty list would let the loop below pass without comparing anything.
        ASSERT_FALSE(rates.empty());
        for (size_t i = 1; i < rates.size(); ++i)
            EXPECT_LE(rates[i - 1].value(), rates[i].value());
    }
}
