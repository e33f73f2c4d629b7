// The view area as the X server shows it: the window's own pixels, read back
// from the display, not the render window's buffer. Each layout chosen in the
// View menu shows every viewport in its own region.
#include "LayoutRegions.h"
#include "MainWindowTestApp.h"
#include "ShownBlocks.h"

#include "mainwindow/MainMenuBar.h"
#include "mainwindow/ViewMenu.h"
#include "app/services/Stereo3DParameters.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/StereoObserver.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "support/DisplayRequirement.h"

#include <QAction>
#include <QExposeEvent>
#include <QOpenGLWindow>
#include <QPixmap>
#include <QScreen>

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

using namespace view3dtest;

// A shown window that has finished its start (its first paint and the idle
// GL warm-up, made at its size of 1200x800), the swaps of the views' frame
// window counted from then on.
struct StartedWindow {
    QTemporaryDir tmp;
    MainWindow window;
    krv::RenderWidget* widget = nullptr;
    QOpenGLWindow* frame = nullptr;
    int swaps = 0;

    bool start()
    {
        window.show();
        window.resize(1200, 800);
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        SliceViewContainer* views = window.viewContainer();
        if (!QTest::qWaitFor([&] { return views->isGLWarmUpEnded(); }, 20000))
            return false;
        widget = views->renderWidget();
        frame = widget->frameWindow();
        QObject::connect(frame, &QOpenGLWindow::frameSwapped, [this] { ++swaps; });
        return true;
    }
    // The blocks opened, their first frame swapped and the window settled.
    bool openBlocksAndSettle()
    {
        if (!openBlocks(window, QDir(tmp.path())) || !QTest::qWaitFor([&] { return swaps > 0; }, 15000))
            return false;
        QTest::qWait(300);
        return true;
    }
    QRect viewArea() const
    {
        const double dpr = widget->devicePixelRatioF();
        return QRect(widget->mapTo(&window, QPoint(0, 0)) * dpr, widget->size() * dpr);
    }
    QImage screenOfViews() const { return window.screen()->grabWindow(window.winId()).toImage().copy(viewArea()); }
    void exposeAgain()
    {
        QExposeEvent again(QRegion(QRect(QPoint(), frame->size())));
        QCoreApplication::sendEvent(frame, &again);
    }
};

// A file opened in a shown, started window: X exposes the views' newly
// mapped window twice at once, yet their first frame goes to the display
// once; the views' area on screen is not left blank, and a later expose
// paints the window again.
TEST(MainWindowScreen, TheViewsFirstFrameGoesToTheDisplayOnce)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    StartedWindow started;
    ASSERT_TRUE(started.start());
    ASSERT_TRUE(started.openBlocksAndSettle());
    EXPECT_EQ(started.swaps, 1) << "the first frame went to the display more than once";
    const QImage screen = started.screenOfViews();
    ASSERT_FALSE(screen.isNull());
    bool varied = false;
    for (int y = 0; y < screen.height() && !varied; y += 7)
        for (int x = 0; x < screen.width() && !varied; x += 7)
            varied = screen.pixel(x, y) != screen.pixel(0, 0);
    EXPECT_TRUE(varied) << "the views' area on screen is one colour";
    const int before = started.swaps;
    started.exposeAgain();
    EXPECT_EQ(started.swaps, before + 1) << "a later expose was not painted";
}

// A file opened in a shown, started window, resized after the GL warm-up:
// the views show at another size than the one their GL was warmed at. The
// first frame on screen is the frame a repaint shows (not moved down under
// a black band, its bottom cut), and the 3D view's top left corner shows
// that view's background.
TEST(MainWindowScreen, TheViewsFirstFrameOnScreenIsTheSettledFrameInPlace)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    StartedWindow started;
    ASSERT_TRUE(started.start());
    started.window.resize(1100, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.window.size() == QSize(1100, 700); }, 5000));
    QTest::qWait(100);
    ASSERT_TRUE(started.openBlocksAndSettle());
    // The 3D view's volume is made in the background and drawn as soon as it
    // is ready: the first frame looked at is the one on screen once no new
    // frame has come for half a second.
    for (int seen = -1, waited = 0; seen != started.swaps && waited < 15000; waited += 500) {
        seen = started.swaps;
        QTest::qWait(500);
    }
    ASSERT_LT(started.viewArea().height(), 700 * started.widget->devicePixelRatioF());
    const QImage first = started.screenOfViews();
    ASSERT_EQ(first.size(), started.viewArea().size());
    saveShot(first, "screen_first_frame.png");

    const int before = started.swaps;
    started.exposeAgain();
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.swaps > before; }, 15000));
    QTest::qWait(300);
    const QImage settled = started.screenOfViews();
    ASSERT_EQ(settled.size(), first.size());

    // Rows that differ, and the first of them from the top and the bottom.
    int rows = 0, top = -1, bottom = -1;
    for (int y = 0; y < first.height(); ++y) {
        bool differs = false;
        for (int x = 0; x < first.width() && !differs; ++x)
            differs = first.pixel(x, y) != settled.pixel(x, y);
        if (differs) {
            ++rows;
            bottom = y;
            if (top < 0)
                top = y;
        }
    }
    EXPECT_EQ(rows, 0) << "the first frame on screen differs from the settled one in rows " << top << " to "
                       << bottom << " of " << first.height();

    // The 3D view fills the left of the area and draws first: its background
    // shows in its top left corner on the first frame.
    double bg[3] = {0, 0, 0};
    // A gradient's top colour stands in the top left corner.
    vtkRenderer* threeD = started.window.getView3D()->renderer();
    if (threeD->GetGradientBackground())
        threeD->GetBackground2(bg);
    else
        threeD->GetBackground(bg);
    const QColor want = QColor::fromRgbF(bg[0], bg[1], bg[2]);
    const QPoint corner(8, 8);
    const QColor seen = first.pixelColor(corner);
    EXPECT_LT(std::abs(seen.red() - want.red()) + std::abs(seen.green() - want.green()) +
                  std::abs(seen.blue() - want.blue()),
              12)
        << "the 3D view's top left corner shows " << seen.name().toStdString() << ", its background is "
        << want.name().toStdString();
}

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
