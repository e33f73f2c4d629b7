/*
 * Checks the lookups for video and stereo export formats: names, keys, extensions, frame rates and
 * frame sizes, for known numbers and for numbers outside the tables. An unknown number must give
 * an empty part and leave the other part as it is.
 */
#include "multimedia/VideoExportFormats.h"

#include <gtest/gtest.h>

TEST(VideoExportFormats, UnknownNumbersGiveEmptyPartsAndDefaultsMatchTheEncoder)
{
    // The first number picks the codec and the second the container. Here the codec is known and
    // container 5 is not, so nothing stands before the bracket; the next line has it the other way
    // round.
    EXPECT_EQ(videoExportFormatName({0, 5}), QStringLiteral(" (MPEG 1)"));
    EXPECT_EQ(videoExportFormatKey({7, 1}), QStringLiteral("mpegts:"));
    EXPECT_EQ(videoExportFormatExtension({0, 9}), QString());
    EXPECT_EQ(defaultVideoExportFormat(), (krv::VideoExportFormat{0, 0}));
    EXPECT_EQ(defaultVideoFrameRate(), 25.0);
    EXPECT_EQ(videoExportFormats().size(), 4);
    // Each side is rounded up to a multiple of 8: 1366 becomes 1368 and 767 becomes 768. The
    // unknown codec 42 below is aligned the same way.
    EXPECT_EQ(videoExportFrameSize({0, 0}, 1366, 767), QSize(1368, 768));
    EXPECT_EQ(videoExportFrameSize({1, 1}, 4, 4), QSize(8, 8));
    EXPECT_EQ(videoExportFrameSize({42, 0}, 9, 17), QSize(16, 24));
}

TEST(VideoExportFormats, OfferedRatesFollowTheEncoderAndLeaveOutTheUnlisted)
{
    // The MPEG-1 encoder lists nothing above 60, so 120 is not offered.
    const QList<double> mpeg1 = videoExportFrameRates({0, 1});
    EXPECT_EQ(mpeg1, (QList<double>{23.976, 24, 25, 29.97, 30, 50, 59.9401, 60}));
    EXPECT_TRUE(std::is_sorted(mpeg1.begin(), mpeg1.end()));
}

TEST(VideoExportFormats, StereoNamesAndKeys)
{
    struct Case {
        int value;
        const char* key;
        const char* name;
    };
    for (const Case& c : {Case{0, "Deactivated", "Inactive"}, Case{1, "On-Top-Of-Each-Other", "Stacked"},
                          Case{2, "Side-By-Side", "Side-by-Side"}, Case{3, "Interlaced", "Interlaced"},
                          Case{4, "Red-Blue-Anaglyph", "Red Blue Anaglyph"},
                          Case{5, "Red-Cyan-Anaglyph", "Red Cyan Anaglyph"},
                          Case{6, "Green-Magenta-Anaglyph", "Green Magenta Anaglyph"}, Case{7, "", ""},
                          Case{-1, "", ""}}) {
        const auto format = krv::StereoExportFormat(c.value);
        EXPECT_EQ(stereoExportFormatKey(format), QString::fromLatin1(c.key)) << c.value;
        EXPECT_EQ(stereoExportFormatName(format), QString::fromLatin1(c.name)) << c.value;
    }
    // The type must be known to Qt's meta-type system under exactly this name.
    EXPECT_NE(QMetaType::type("krv::StereoExportFormat"), int(QMetaType::UnknownType));
}
