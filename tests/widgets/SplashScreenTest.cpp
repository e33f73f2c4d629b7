/*
 * Tests the splash screen largely by its picture: the widget is grabbed, and pixels of a given
 * colour are counted or located in rectangles that match its 567 x 310 layout. Places that depend
 * on the font are worked out from QFontMetrics on the splash's own fonts, so that they follow the
 * machine's fonts. The remaining tests call the static text and position helpers directly, or send
 * keys and clicks and expect the window to close.
 */
#include "ScreenshotSaver.h"
#include "WidgetTestEnvironment.h"
#include "support/ModalAnswer.h"
#include "widgets/SplashScreen.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Pixels of the region that pass the test.
int pixelsWhere(const QImage& image, const QRect& region, const std::function<bool(const QColor&)>& test)
{
    int n = 0;
    // Clipping keeps pixelColor() inside the image. A region wholly outside gives an empty
    // rectangle, whose bottom() lies above its top(), so the loops do not run and the count is 0.
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixelColor(x, y));
    return n;
}

// Green has to lead both other channels by more than 40, so greys such as (132, 130, 119) do not
// pass.
bool greenish(const QColor& c)
{
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}

// Saddle brown (139, 69, 19) and its blends with the light background.
bool brownish(const QColor& c)
{
    // Saddle brown passes with 139 > 109 and 69 > 44. Mixed half and half with white it is about
    // (197, 162, 137), where red leads by only 35, so just the stronger blends count.
    return c.red() > c.green() + 40 && c.green() > c.blue() + 25;
}

// Text is drawn smoothed: its darkest pixel is the pen's colour, within a
// little of the blending with the background.
QColor darkest(const QImage& image, const QRect& region)
{
    // White is as light as a colour can be, so a region that is empty or has no ink returns white,
    // which then fails the comparison with the text's grey.
    QColor best(Qt::white);
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y).lightness() < best.lightness())
                best = image.pixelColor(x, y);
    return best;
}

// Each channel is held to the tolerance by itself; differences in several channels do not add up.
bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

TEST(SplashScreen, SpanHelpersWrapInOneClassedSpan)
{
    // The text goes in as it is: the bare "<" is kept, so a caller may pass markup and has to
    // escape plain text itself.
    EXPECT_EQ(krv::SplashScreen::spanText("a<b", "error").toStdString(), "<span class=\"error\">a<b</span>");
    EXPECT_EQ(krv::SplashScreen::successText("OK").toStdString(), "<span class=\"success\">OK</span>");
    EXPECT_EQ(krv::SplashScreen::warningText("w").toStdString(), "<span class=\"warning\">w</span>");
    EXPECT_EQ(krv::SplashScreen::versionText().left(9).toStdString(), "Version: ");
    EXPECT_TRUE(krv::SplashScreen::versionText().contains("(Revision: "));
    EXPECT_EQ(krv::SplashScreen::noticeText().toStdString(), "This edition is not a certified medical device.");
    // section() cuts out the first line of the style sheet; 64, 62, 55 is 403e37 in hexadecimal.
    EXPECT_EQ(krv::SplashScreen::messageStyleSheet(11, QColor(64, 62, 55)).section('\n', 0, 0).toStdString(),
              "* {font-size:11px; color:#403e37; font-family:Arial,Helvetica}");
}

TEST(SplashScreen, BannerPlaceFollowsTheMeasuredWidth)
{
    struct Case {
        int width, ascent;
        QPoint expected;
    };
    // The title is centred, around x = 479 when narrower than 120 and around 464.5 from 120 on,
    // and the baseline is 70 + ascent / 2. Halves go to the even number: width 120 gives 404.5 and
    // is expected at 404, width 150 gives 389.5 and is expected at 390, and ascent 11 gives 75.5
    // and is expected at 76.
    const Case cases[] = {
        {120, 12, {404, 76}}, {119, 12, {420, 76}}, {150, 11, {390, 76}}, {60, 16, {449, 78}}, {0, 10, {479, 75}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(krv::SplashScreen::bannerPosition(c.width, c.ascent), c.expected) << c.width << " " << c.ascent;

    // The picture follows the title as this machine's fonts measure it.
    krv::SplashScreen splash;
    const int width = QFontMetrics(splash.titleFont()).horizontalAdvance(krv::SplashScreen::bannerTitle());
    // Compares two truth values, so the check holds on either side of the limit, whichever fonts
    // are installed.
    EXPECT_EQ(splash.backgroundPath().contains("WideBanner"), width >= krv::SplashScreen::wideBannerWidth);
    EXPECT_EQ(splash.size(), QSize(567, 310));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(SplashScreen, DrawsVersionGreyAndMessageClassColours)
{
    krv::SplashScreen splash;
    splash.setMessage("<p>Checking hardware... " + krv::SplashScreen::successText("OK") + "</p><p>"
                      + krv::SplashScreen::warningText("No German catalogue") + "</p>");
    EXPECT_TRUE(splash.message().contains("class=\"success\""));
    const QPixmap grab = splash.grab();
    widgettest::saveScreenshot(grab, "splash_screen");
    const QImage image = grab.toImage();
    // Below the banner's accent line, which shares the message rectangle's top.
    const QRect messageArea(238, 88, 306, 155);
    // A lower bound rather than an exact count, because the number of inked pixels changes with
    // font and smoothing.
    EXPECT_GT(pixelsWhere(image, messageArea, greenish), 5) << "the success span is green";
    EXPECT_GT(pixelsWhere(image, messageArea, brownish), 5) << "the warning span is brown";
    EXPECT_GT(pixelsWhere(image, messageArea, [](const QColor& c) { return near(c, QColor(64, 62, 55), 16); }), 3)
        << "plain message text";
    const int ascent = QFontMetrics(splash.lineFont()).ascent();
    const QColor grey(132, 130, 119);
    // The lines stand on the baselines 253 and 271. Each rectangle reaches one ascent up and a
    // little below the baseline, so it follows the font's height without taking in much of the
    // other line.
    const QRect versionLine(245, 253 - ascent, 300, ascent + 2);
    const QRect noticeLine(245, 271 - ascent, 300, ascent + 2);
    EXPECT_TRUE(near(darkest(image, versionLine), grey, 12)) << darkest(image, versionLine).name().toStdString();
    EXPECT_TRUE(near(darkest(image, noticeLine), grey, 12)) << darkest(image, noticeLine).name().toStdString();
    EXPECT_EQ(pixelsWhere(image, QRect(0, 0, 230, 310), greenish), 0) << "nothing left of the texts";
}

namespace {

// A long title word in the banner's translation context.
class LongTitle : public QTranslator {
public:
    // A QTranslator without a loaded catalogue reports itself empty, and installTranslator()
    // returns false for such a one. The text here comes from code, so the answer has to be given
    // by hand.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // The null string means "no translation here": Qt then asks the other translators and at
        // last uses the source text, so only this one title changes.
        return QByteArray(context) == "Application" && QByteArray(source) == "Quorvane"
                   ? QStringLiteral("Quorvane Forschungsarbeitsplatz")
                   : QString();
    }
};

// Columns of the banner rows that hold title ink (darker than the banner).
std::pair<int, int> inkColumns(const QImage& image, int top, int bottom)
{
    int first = -1, last = -1;
    for (int x = 380; x < 567; ++x)
        for (int y = top; y <= bottom; ++y)
            if (image.pixelColor(x, y).lightness() < 200) {
                // x only grows, so first keeps the first inked column while last is overwritten by
                // each later one. One dark pixel settles a column. Without ink both stay -1, which
                // fails the callers' checks on first.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

}  // namespace

TEST(SplashScreen, BannerTitleIsDrawnWhereTheMetricsPutIt)
{
    {
        krv::SplashScreen splash;
        const QFontMetrics metrics(splash.titleFont());
        const QString title = krv::SplashScreen::bannerTitle();
        const QPoint at = krv::SplashScreen::bannerPosition(metrics.horizontalAdvance(title), metrics.ascent());
        const auto [first, last] = inkColumns(splash.grab().toImage(), at.y() - metrics.ascent(), at.y());
        // Ink begins at the pen position plus the first letter's left bearing, not at the position
        // itself. The tolerances here and below leave room for smoothing and the last letter's own
        // bearing.
        EXPECT_NEAR(first, at.x() + metrics.leftBearing(title.at(0)), 2);
        EXPECT_NEAR(last, at.x() + metrics.horizontalAdvance(title), 3);
    }
    LongTitle translator;
    QCoreApplication::installTranslator(&translator);
    {
        krv::SplashScreen splash;
        const QString title = krv::SplashScreen::bannerTitle();
        // Precondition: a title that fitted into 150 pixels anyway would not show any shrinking.
        ASSERT_GT(QFontMetrics(splash.titleFont()).horizontalAdvance(title), 150);
        EXPECT_TRUE(splash.backgroundPath().contains("WideBanner"));
        const int ascent = QFontMetrics(splash.titleFont()).ascent();
        const int baseline = krv::SplashScreen::bannerPosition(150, ascent).y();
        const auto [first, last] = inkColumns(splash.grab().toImage(), baseline - ascent, baseline);
        widgettest::saveScreenshot(splash.grab(), "splash_screen_long_title");
        // At 150 pixels wide the title starts at 390 and ends at 540; the limits leave one pixel
        // on either side.
        EXPECT_GE(first, 389) << "shrunk into the wide banner";
        EXPECT_LE(last, 541);
    }
    // Later tests in this process need the ordinary title back.
    QCoreApplication::removeTranslator(&translator);
}

TEST(SplashScreen, MissingPictureStillDrawsTheTexts)
{
    krv::SplashScreen splash;
    EXPECT_FALSE(splash.setBackground(":/images/no-such-picture.png"));
    // Sets the size by hand, so that the fixed rectangles below lie inside the grab whatever the
    // failed picture did to the widget's size.
    splash.resize(567, 310);
    splash.setMessage("<p>" + krv::SplashScreen::successText("OK") + "</p>");
    const QImage image = splash.grab().toImage();
    EXPECT_GT(pixelsWhere(image, QRect(238, 83, 306, 160), greenish), 5);
    EXPECT_GT(pixelsWhere(image, QRect(245, 240, 300, 40),
                          [](const QColor& c) { return near(c, QColor(132, 130, 119), 16); }),
              3);
}

TEST(SplashScreen, AnyKeyOrClickCloses)
{
    // The letter shows that more than Escape closes the splash, and the right button that more
    // than a left click does; the two clicks also land in different places.
    const std::function<void(QWidget*)> inputs[] = {
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10)); },
        [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(300, 200)); },
    };
    for (const auto& input : inputs) {
        // A new splash for each input: one already closed by the input before would look closed
        // whether or not this input worked.
        krv::SplashScreen splash;
        splash.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
        input(&splash);
        EXPECT_FALSE(splash.isVisible());
    }
    // As the about box, run modally: a key ends it.
    krv::SplashScreen about;
    about.setMessage("<p>About</p>");
    vorl::test::ModalAnswer answers;
    // Queued before exec(), which blocks until the window closes; a key sent on the line after it
    // would come too late.
    answers.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); });
    about.exec();
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_FALSE(about.isVisible());
}
