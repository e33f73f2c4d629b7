#include "renderwidget/RenderWidget.h"
#include "renderwidget/ViewportLayoutAnimationControl.h"
#include "viewport/KRVViewport.h"
#include "views/InteractorStyleCommon.h"
#include "views/RenderWindow.h"
#include "views/ViewWidgetBase.h"

#include <QOpenGLWindow>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <vtkRenderer.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "RenderWidgetFrames.h"
#include "RenderWidgetTestApp.h"

namespace {

// The widget with its four viewports, shown at 800 x 600.
struct Rig {
    QApplication* application = renderwidgettest::app();
    std::unique_ptr<krv::RenderWidget> widget = std::make_unique<krv::RenderWidget>();

    Rig()
    {
        widget->resize(800, 600);
        widget->show();
        (void)QTest::qWaitForWindowExposed(widget.get());
        for (int i = 0; i < 4; ++i)
            widget->setViewport(i, new krv::KRVViewport(i));
    }
    krv::KRVViewport* vp(int i) const { return widget->viewport(i); }
};

#define NEEDS_GL()                                                                                 \
    do {                                                                                           \
        renderwidgettest::app();                                                                   \
        VORL_NEEDS_DISPLAY(vorl::test::haveDisplay(), "the render widget needs an X display");    \
    } while (0)

// What the display shows where the widget lies, read from the X server's
// root window: the native GL window's swapped pixels, or whatever lies over
// them (a window's own image leaves out its children and its covers).
QImage screenImage(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()
        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Each frame reaches the screen with one swap: Qt's update timer must not
// repaint a frame already shown. The window system's own repaints still
// show it: after the widget was hidden and shown, resized, or uncovered by
// a window lying over it, the screen shows every view in its colour.
TEST(RenderWidget, AFrameIsSwappedOnceAndShownAgainWhenUncovered)
{
    NEEDS_GL();
    Rig rig;
    renderwidgettest::colourViews(rig.widget.get());
    const QColor* colours = renderwidgettest::viewColours;
    rig.widget->layoutAnimationControl()->setViewportLayout(3, 0, krv::LayoutTransition{0, 0});
    QOpenGLWindow* window = rig.widget->frameWindow();
    ASSERT_TRUE(window);
    int swaps = 0;
    QObject::connect(window, &QOpenGLWindow::frameSwapped, [&swaps] { ++swaps; });
    const auto settle = [] { QTest::qWait(150); };
    // The screen at each viewport's centre shows its colour.
    const auto showsEveryView = [&](const char* what) {
        const QImage shown = screenImage(rig.widget.get());
        for (int i = 0; i < 4; ++i) {
            const QPoint at = rig.vp(i)->geometry().center();
            EXPECT_TRUE(renderwidgettest::nearColour(shown.pixel(at), colours[i]))
                << what << ": view " << i << " at " << at.x() << "," << at.y() << ": " << std::hex << shown.pixel(at);
        }
    };
    renderwidgettest::drawRequestedFrame(rig.widget.get());
    settle();
    for (int frame = 0; frame < 3; ++frame) {
        const int before = swaps;
        renderwidgettest::drawRequestedFrame(rig.widget.get());
        settle();
        EXPECT_EQ(swaps - before, 1) << "frame " << frame;
    }
    showsEveryView("drawn");

    QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setAutoFillBackground(true);
    QPalette magenta = cover.palette();
    magenta.setColor(QPalette::Window, Qt::magenta);
    cover.setPalette(magenta);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"hidden and shown", [&] {
             rig.widget->hide();
             settle();
             rig.widget->show();
             (void)QTest::qWaitForWindowExposed(rig.widget.get());
         }},
        {"resized", [&] { rig.widget->resize(700, 520); }},
        {"uncovered", [&] {
             cover.setGeometry(QRect(rig.widget->mapToGlobal(QPoint(0, 0)), rig.widget->size()));
             cover.show();
             (void)QTest::qWaitForWindowExposed(&cover);
             settle();
             const QImage covered = screenImage(rig.widget.get());
             const QPoint centre = rig.vp(3)->geometry().center();
             EXPECT_TRUE(renderwidgettest::nearColour(covered.pixel(centre), Qt::magenta))
                 << "the cover lies over the views";
             cover.move(cover.pos() + QPoint(rig.widget->width() + 50, 0));
         }},
        {"uncovered by a hidden window", [&] {
             cover.move(rig.widget->mapToGlobal(QPoint(0, 0)));
             settle();
             cover.hide();
         }},
    };
    for (const Case& c : cases) {
        c.act();
        settle();
        showsEveryView(c.what);
    }
}

}  // namespace
