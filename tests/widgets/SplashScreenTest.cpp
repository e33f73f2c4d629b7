#include "ScreenshotSaver.h"
#include "WidgetTestEnvironment.h"
#include "support/ModalAnswer.h"
#include "widgets/SplashScreen.h"

#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// Pixels of the region that pass the test.
int pixelsWhere(const QImage& image, const QRect& region, const std::function<bool(const QColor&)>& test)
{
    int n = 0;
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += test(image.pixelColor(x, y));
    return n;
}

bool greenish(const QColor& c)
{
    return c.green() > c.red() + 40 && c.green() > c.blue() + 40;
}

// Saddle brown (139, 69, 19) and its blends with the light background.
bool brownish(const QColor& c)
{
    return c.red() > c.green() + 40 && c.green() > c.blue() + 25;
}

// Text is drawn smoothed: its darkest pixel is the pen's colour, within a
// little of the blending with the background.
QColor darkest(const QImage& image, const QRect& region)
{
    QColor best(Qt::white);
    const QRect r = region.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixelColor(x, y).lightness() < best.lightness())
                best = image.pixelColor(x, y);
    return best;
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

}  // namespace

TEST(SplashScreen, SpanHelpersWrapInOneClassedSpan)
{
    EXPECT_EQ(krv::SplashScreen::spanText("a<b", "error").toStdString(), "<span class=\"error\">a<b</span>");
    EXPECT_EQ(krv::SplashScreen::successText("OK").toStdString(), "<span class=\"success\">OK</span>");
    EXPECT_EQ(krv::SplashScreen::warningText("w").toStdString(), "<span class=\"warning\">w</span>");
    EXPECT_EQ(krv::SplashScreen::versionText().left(9).toStdString(), "Version: ");
    EXPECT_TRUE(krv::SplashScreen::versionText().contains("(Revision: "));
    EXPECT_EQ(krv::SplashScreen::noticeText().toStdString(), "This edition is not a certified medical device.");
    EXPECT_EQ(krv::SplashScreen::messageStyleSheet(11, QColor(64, 62, 55)).section('\n', 0, 0).toStdString(),
              "* {font-size:11px; color:#403e37; font-family:Arial,Helvetica}");
}

TEST(SplashScreen, BannerPlaceFollowsTheMeasuredWidth)
{
    struct Case {
        int width, ascent;
        QPoint expected;
    };
    const Case cases[] = {
        {120, 12, {404, 76}}, {119, 12, {420, 76}}, {150, 11, {390, 76}}, {60, 16, {449, 78}}, {0, 10, {479, 75}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(krv::SplashScreen::bannerPosition(c.width, c.ascent), c.expected) << c.width << " " << c.ascent;

    // The picture follows the title as this machine's fonts measure it.
    krv::SplashScreen splash;
    const int width = QFontMetrics(splash.titleFont()).horizontalAdvance(krv::SplashScreen::bannerTitle());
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
    EXPECT_GT(pixelsWhere(image, messageArea, greenish), 5) << "the success span is green";
    EXPECT_GT(pixelsWhere(image, messageArea, brownish), 5) << "the warning span is brown";
    EXPECT_GT(pixelsWhere(image, messageArea, [](const QColor& c) { return near(c, QColor(64, 62, 55), 16); }), 3)
        << "plain message text";
    const int ascent = QFontMetrics(splash.lineFont()).ascent();
    const QColor grey(132, 130, 119);
    const QRect versionLine(245, 253 - ascent, 300, ascent + 2);
    const QRect noticeLine(245, 271 - ascent, 300, ascent + 2);
    EXPECT_TRUE(near(darkest(image, versionLine), grey, 12)) << darkest(image, versionLine).name().toStdString();
    EXPECT_TRUE(near(darkest(image, noticeLine), grey, 12)) << darkest(image, noticeLine).name().toStdString();
    EXPECT_EQ(pixelsWhere(image, QRect(0, 0, 230, 310), greenish), 0) << "nothing left of the texts";
}

TEST(SplashScreen, MissingPictureStillDrawsTheTexts)
{
    krv::SplashScreen splash;
    EXPECT_FALSE(splash.setBackground(":/images/no-such-picture.png"));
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
    const std::function<void(QWidget*)> inputs[] = {
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); },
        [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); },
        [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(10, 10)); },
        [](QWidget* w) { QTest::mouseClick(w, Qt::RightButton, {}, QPoint(300, 200)); },
    };
    for (const auto& input : inputs) {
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
    answers.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); });
    about.exec();
    EXPECT_EQ(answers.answered(), 1);
    EXPECT_FALSE(about.isVisible());
}
