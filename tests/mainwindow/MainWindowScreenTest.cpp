// The view area as the X server shows it: the window's own pixels, read back
// from the display, not the render window's buffer. Each layout chosen in the
// View menu shows every viewport in its own region.
#include "LayoutRegions.h"
#include "MainWindowTestApp.h"
#include "ShownBlocks.h"

#include "mainwindow/MainMenuBar.h"
#include "mainwindow/ViewMenu.h"
#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "support/DisplayRequirement.h"

#include <QAction>
#include <QPixmap>
#include <QScreen>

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
