/*
 * Pins down which video formats can be exported and how they are named, stored as keys, sized and
 * timed. A format is a pair of codec and container index, in that order, while its key is written
 * the other way round, as container:codec. The tests take formats to keys and back, feed in keys
 * that do not parse, and compare the frame rates with what the FFmpeg encoder reports.
 */
#include "app/VideoExportFormats.h"

#include <QVariant>

#include <gtest/gtest.h>

TEST(VideoExportFormatsTest, OfferedFormatsNamesKeysAndSuffixes)
{
    const QList<krv::VideoExportFormat> formats = availableVideoFormats();
    ASSERT_EQ(formats.size(), 4);
    const QStringList names{QStringLiteral("AVI (MPEG 1)"), QStringLiteral("AVI (MPEG 2)"),
                            QStringLiteral("MPEG-TS (MPEG 1)"), QStringLiteral("MPEG-TS (MPEG 2)")};
    const QStringList keys{QStringLiteral("avi:mpeg1"), QStringLiteral("avi:mpeg2"), QStringLiteral("mpegts:mpeg1"),
                           QStringLiteral("mpegts:mpeg2")};
    // The codec changes fastest: index 1 is avi with MPEG 2, index 2 is mpegts with MPEG 1.
    for (int i = 0; i < formats.size(); ++i) {
        EXPECT_EQ(videoFormatDisplayName(formats[i]), names[i]);
        EXPECT_EQ(videoFormatKey(formats[i]), keys[i]);
        EXPECT_EQ(parseVideoFormat(keys[i]), formats[i]);  // the stored key round-trips
    }
    EXPECT_EQ(videoFormatFileSuffix({1, 1}), QStringLiteral("ts"));
    EXPECT_EQ(videoFormatFileSuffix({0, 0}), QStringLiteral("avi"));

    // It travels in a QVariant under its registered name.
    EXPECT_NE(QMetaType::type("krv::VideoExportFormat"), int(QMetaType::UnknownType));
    EXPECT_EQ(QVariant::fromValue(krv::VideoExportFormat{1, 1}).value<krv::VideoExportFormat>(),
              (krv::VideoExportFormat{1, 1}));
    EXPECT_EQ(standardVideoFrameRates.size(), 9);
    // Compared exactly: the table holds the rounded 59.9401, not the quotient 60000/1001.
    EXPECT_EQ(standardVideoFrameRates[6], 59.9401);
}

TEST(VideoExportFormatsTest, UnparsableKeysFallBackToKeyZeroPerPart)
{
    struct Case {
        const char* key;
        int codec, container;
    };
    // A key needs exactly two parts, so "mpegts" and "mpegts:mpeg2:x" give 0 and 0. With two parts
    // each is looked up on its own: "mkv:mpeg2" keeps codec 1 and only its container falls back to
    // 0. Upper case does not match.
    for (const Case& c : {Case{"", 0, 0}, Case{"mpegts", 0, 0}, Case{"mpegts:mpeg2:x", 0, 0}, Case{":", 0, 0},
                          Case{"::", 0, 0}, Case{"avi:", 0, 0}, Case{":mpeg2", 1, 0}, Case{"mkv:mpeg2", 1, 0},
                          Case{"mpegts:h264", 0, 1}, Case{"MPEGTS:MPEG2", 0, 0}}) {
        const krv::VideoExportFormat format = parseVideoFormat(QString::fromLatin1(c.key));
        EXPECT_EQ(format.codec, c.codec) << c.key;
        EXPECT_EQ(format.container, c.container) << c.key;
    }
}

TEST(VideoExportFormatsTest, FrameSizesAlignToMultiplesOfEight)
{
    struct Case {
        int in, out;
    };
    // Sizes round up to the next multiple of 8: 1080 is 135 * 8 and stays, 1081 becomes 1088. Zero
    // and negative sizes give the smallest size, 8.
    for (const Case& c : {Case{1, 8}, Case{8, 8}, Case{9, 16}, Case{1080, 1080}, Case{1081, 1088}, Case{0, 8},
                          Case{-5, 8}}) {
        EXPECT_EQ(alignedVideoFrameSize(c.in, c.in), QSize(c.out, c.out)) << c.in;
        EXPECT_EQ(videoFrameSizeFor({1, 0}, c.in, 16), QSize(c.out, 16)) << c.in;
    }
    // Adding to the largest int before rounding would overflow, so the width has to be kept
    // positive.
    EXPECT_GT(alignedVideoFrameSize(2147483647, 8).width(), 0);
}

TEST(VideoExportFormatsTest, FrameRatesAreTheStandardOnesTheEncoderSupports)
{
    // The MPEG-1 encoder lists 24000/1001 ... 60 and the non-standard 15, 5, 10
    // and 12, which have no standard counterpart.
    const QList<double> expected{23.976, 24, 25, 29.97, 30, 50, 59.9401, 60};
    EXPECT_EQ(supportedVideoFrameRates(0), expected);
    // MPEG-2 offers the same and, depending on the FFmpeg build, higher rates.
    EXPECT_EQ(supportedVideoFrameRates(1).mid(0, expected.size()), expected);
    const QList<QPair<int, int>> rates = encoderFrameRates(1);
    ASSERT_FALSE(rates.isEmpty());
    // The rates are fractions and must not descend; equal neighbours are allowed.
    for (int i = 1; i < rates.size(); ++i)
        EXPECT_LE(double(rates[i - 1].first) / rates[i - 1].second, double(rates[i].first) / rates[i].second);
}
