// The view area as the X server shows it: the window's own pixels, read back
// from the display, not the render window's buffer. Each layout chosen in the
// View menu shows every viewport in its own region.
#include "LayoutRegions.h"
#include "MainWindowTestApp.h"
#include "ShownBlocks.h"

#include "mainwindow/MainMenuBar.h"
#include "mainwindow/ViewMenu.h"
#include "app/Stereo3DParameters.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/StereoObserver.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "support/DisplayRequirement.h"

#include <QAction>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>

#include <gtest/gtest.h>

using namespace view3dtest;

TEST(MainWindowScreen, EveryLayoutChosenInTheMenuShowsEachViewportOnScreen)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    SliceViewContainer* views = shown.window.viewContainer();
    krv::RenderWidget* widget = views->renderWidget();
    krv::ViewportLayoutAnimationControl* layouts = widget->layoutAnimationControl();
    krv::ViewMenu* menu = shown.window.mainMenuBar()->viewMenu();
    layoutregions::paintBackgrounds(views);
    for (const layoutregions::Case& c : layoutregions::cases()) {
        SCOPED_TRACE(c.shot);
        QAction* action = c.mode == 0 && c.focus == 3 ? menu->maximize3DAction() : menu->layoutActions().at(c.mode);
        if (!action->isChecked())
            action->trigger();
        ASSERT_EQ(layouts->targetMode(), c.mode);
        layouts->finishImmediately();
        // Only what the widget paints reaches the screen; no frame is grabbed here.
        views->renderAll();
        const double dpr = widget->devicePixelRatioF();
        const QPoint origin = widget->mapTo(&shown.window, QPoint(0, 0)) * dpr;
        QImage screen;
        mainwindowtest::waitFor(
            [&] {
                screen = shown.window.screen()->grabWindow(shown.window.winId()).toImage();
                return layoutregions::mismatches(screen, origin, widget->size() * dpr, c).empty();
            },
            15000);
        saveShot(screen, (QStringLiteral("screen_") + c.shot).toUtf8().constData());
        layoutregions::expectRegionColours(screen, origin, widget->size() * dpr, c);
    }
    // A layout chosen in the views shows in the menu.
    ASSERT_TRUE(layouts->setViewportLayout(4, -1));
    EXPECT_TRUE(menu->layoutActions().at(4)->isChecked());
}

// Red-cyan stereo in the maximised 3D view, as the display shows it: the
// volume alone on black fringes red on one side and cyan on the other.
TEST(MainWindowScreen, TheRedCyanPictureReachesTheScreen)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    ShownBlocks shown;
    ASSERT_TRUE(shown.open());
    SliceViewContainer* views = shown.window.viewContainer();
    krv::RenderWidget* widget = views->renderWidget();
    ASSERT_TRUE(widget->layoutAnimationControl()->setViewportLayout(0, 3));
    widget->layoutAnimationControl()->finishImmediately();
    ASSERT_TRUE(showVolumeAlone(shown, 1));
    const double dpr = widget->devicePixelRatioF();
    const QRect area(widget->mapTo(&shown.window, QPoint(0, 0)) * dpr, widget->size() * dpr);
    // Pixels of one eye only: red without green, or green and blue without red.
    const auto eyeOnly = [&](const QImage& image, bool red) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); y += 2)
            for (int x = area.left(); x <= area.right(); x += 2) {
                const QRgb c = image.pixel(x, y);
                n += red ? (qRed(c) > 80 && qGreen(c) < 30 && qBlue(c) < 30)
                         : (qRed(c) < 30 && qGreen(c) > 80 && qBlue(c) > 80);
            }
        return n;
    };
    const auto screenWhen = [&](auto done) {
        QImage screen;
        mainwindowtest::waitFor(
            [&] {
                views->renderAll();
                screen = shown.window.screen()->grabWindow(shown.window.winId()).toImage();
                return done(screen);
            },
            15000);
        return screen;
    };
    // The plain picture first: grey volume on black, no eye's colour.
    const QImage plain = screenWhen([&](const QImage& s) {
        return qGray(s.pixel(area.center())) > 100 && s.pixel(area.topLeft() + QPoint(8, 8)) == qRgb(0, 0, 0);
    });
    EXPECT_GT(qGray(plain.pixel(area.center())), 100);
    EXPECT_EQ(eyeOnly(plain, true) + eyeOnly(plain, false), 0);

    Stereo3DParameters stereo;
    stereo.setEnabled(true);
    stereo.setStereoType(Stereo3DParameters::RedCyanAnaglyph);
    widget->stereoObserver()->setStereo3DParameters(stereo);
    const QImage anaglyph =
        screenWhen([&](const QImage& s) { return eyeOnly(s, true) > 50 && eyeOnly(s, false) > 50; });
    saveShot(anaglyph, "screen_redcyan.png");
    EXPECT_GT(eyeOnly(anaglyph, true), 50);
    EXPECT_GT(eyeOnly(anaglyph, false), 50);
    stereo.setEnabled(false);
    widget->stereoObserver()->setStereo3DParameters(stereo);
}
