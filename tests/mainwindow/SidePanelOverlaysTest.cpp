// Side bars resized by dragging their inner edge: the reach of the handles,
// the least widths and growth limit, the overlay line, and the end of a
// drag when the window is left.

#include "MainWindowTestApp.h"

#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/SidePanelOverlays.h"
#include "mainwindow/SliceViewContainer.h"
#include "renderwidget/RenderWidget.h"
#include "viewport/KRVViewport.h"

#include "ToolWindow.h"
#include "support/DisplayRequirement.h"

#include <QOpenGLWindow>
#include <cstdlib>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>

namespace sidepanels {

using Edge = krv::OverlayResize::ResizeEdge;

// A window with a 400 px bar at each side and a view between them.
struct BarsWindow : mainwindowtest::AppFirst {
    QWidget window;
    QWidget* left = new QWidget;
    QWidget* middle = new QWidget;
    QWidget* right = new QWidget;
    krv::OverlayResize::ActivationFilter* filter = new krv::OverlayResize::ActivationFilter(&window);

    BarsWindow()
    {
        auto* layout = new QHBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        left->setFixedWidth(400);
        right->setFixedWidth(400);
        for (QWidget* w : {left, middle, right})
            layout->addWidget(w);
        window.resize(1200, 500);
        filter->setEdges({{left, 290, 2}, {right, 280, 1}});
        qApp->installEventFilter(filter);
        window.show();
        window.activateWindow();
        active = QTest::qWaitForWindowActive(&window);
    }
    ~BarsWindow() { qApp->removeEventFilter(filter); }
    // Mouse events at a window position, through the application as real ones are.
    void send(QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window.childAt(at) ? window.childAt(at) : &window, &event);
    }
    // Press at one x, move to another, release there; the bar's width after.
    int drag(QWidget* bar, int fromX, int toX, int y = 250)
    {
        send(QEvent::MouseButtonPress, {fromX, y});
        send(QEvent::MouseMove, {toX, y});
        send(QEvent::MouseButtonRelease, {toX, y});
        QCoreApplication::processEvents();
        return bar->width();
    }
    bool active = false;
};

// A left-button mouse event at a global position, to the window's widget
// there, through the application as real ones are.
inline void sendAt(QWidget& window, QEvent::Type type, QPoint global)
{
    const QPoint at = window.mapFromGlobal(global);
    QWidget* target = window.childAt(at) ? window.childAt(at) : &window;
    QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

}  // namespace sidepanels

TEST(SidePanelOverlays, HandlesReachAndLimitsOfADrag)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    struct Case {
        const char* name;
        int fromX, toX, y;
        bool rightBar;
        int growth;
        int width;
        bool grabbed;
    } cases[] = {
        {"4 px beside the edge grabs it", 404, 380, 250, false, 0, 380, true},
        {"5 px beside does not", 405, 380, 250, false, 0, 400, false},
        {"the top row does not", 400, 380, 0, false, 0, 400, false},
        {"the bottom row does", 400, 380, 499, false, 0, 380, true},
        {"far left stops at 290", 400, 5, 250, false, 0, 290, true},
        {"no growth without a limit", 400, 700, 250, false, 0, 400, true},
        {"a limit of 100 grows by 100 at most", 400, 700, 250, false, 100, 500, true},
        {"the right bar stops at 280", 800, 1190, 250, true, 0, 280, true},
        {"the right bar grows within its limit", 800, 760, 250, true, 100, 440, true},
    };
    for (const Case& c : cases) {
        sidepanels::BarsWindow w;
        ASSERT_TRUE(w.active) << c.name;
        w.filter->setGrowthLimit([&] { return c.growth; });
        QSignalSpy resized(w.filter, &krv::OverlayResize::ActivationFilter::widgetResized);
        QWidget* bar = c.rightBar ? w.right : w.left;
        EXPECT_EQ(w.drag(bar, c.fromX, c.toX, c.y), c.width) << c.name;
        EXPECT_EQ(resized.count(), c.grabbed ? 1 : 0) << c.name;
        EXPECT_FALSE(w.filter->overlay()) << c.name << ": the overlay goes on release";
    }
}

TEST(SidePanelOverlays, TheLineShowsMidDragAndLeavingTheWindowEndsIt)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    sidepanels::BarsWindow w;
    ASSERT_TRUE(w.active);
    // A still of the view under the line, as the window gives its render view.
    QImage still(w.middle->size(), QImage::Format_RGB32);
    {
        QPainter painter(&still);
        for (int x = 0; x < still.width(); ++x) {
            painter.setPen(QColor(x % 256, x % 256, 128));
            painter.drawLine(x, 0, x, still.height());
        }
    }
    w.filter->setOverlayInitializer([&](krv::OverlayResize* overlay) { overlay->setPicture(still, w.middle->pos()); });
    w.send(QEvent::MouseButtonPress, {400, 250});
    w.send(QEvent::MouseMove, {350, 250});
    ASSERT_TRUE(w.filter->dragging());
    krv::OverlayResize* overlay = w.filter->overlay();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->geometry(), w.window.rect()) << "the overlay covers the window";
    EXPECT_EQ(overlay->line(), 350);
    const QImage frame = w.window.grab().toImage();
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        frame.save(QString("%1/side-bar-drag.png").arg(shots));
    // The dashed green line at 350, over the still in the middle.
    int green = 0;
    for (int y = 0; y < frame.height(); ++y)
        green += frame.pixelColor(350, y) == QColor(Qt::green);
    EXPECT_GT(green, frame.height() / 3);
    EXPECT_LT(green, frame.height()) << "dashed";
    EXPECT_EQ(frame.pixelColor(600, 100), still.pixelColor(600 - 400, 100)) << "the still shows under the line";

    // Another window becomes active: the drag ends, nothing changes.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(w.filter->dragging());
    EXPECT_FALSE(w.filter->overlay());
    EXPECT_EQ(w.left->width(), 400);
}

// The window's own side bars: dragged edges stop at 290 (left) and 280
// (right), with the line drawn over a still of the views.
TEST(SidePanelOverlays, TheWindowsSideBarsKeepTheirLeastWidths)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    mainwindowtest::app();
    MainWindow window;
    window.resize(1600, 900);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* left = window.form()->leftControlsPanel;
    QWidget* right = window.toolSideBar();
    ASSERT_TRUE(left->isVisible() && right->isVisible());
    const auto send = [&](QEvent::Type type, QPoint global) { sidepanels::sendAt(window, type, global); };
    const int y = left->mapToGlobal(QPoint(0, left->height() / 2)).y();
    // The left bar's right edge, dragged far to the left.
    const QPoint leftEdge = left->mapToGlobal(QPoint(left->width(), 0));
    send(QEvent::MouseButtonPress, {leftEdge.x(), y});
    send(QEvent::MouseMove, {leftEdge.x() - 1000, y});
    auto* overlay = window.findChild<krv::OverlayResize*>();
    ASSERT_TRUE(overlay) << "the drag shows its overlay";
    EXPECT_EQ(overlay->line(), left->mapTo(&window, QPoint(290, 0)).x());
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        window.grab().save(QString("%1/window-side-bar-drag.png").arg(shots));
    send(QEvent::MouseButtonRelease, {leftEdge.x() - 1000, y});
    QCoreApplication::processEvents();
    EXPECT_EQ(left->width(), 290);
    EXPECT_FALSE(window.findChild<krv::OverlayResize*>());
    // The right control panel's left edge, dragged far to the right.
    const QPoint rightEdge = right->mapToGlobal(QPoint(0, 0));
    send(QEvent::MouseButtonPress, {rightEdge.x(), y});
    send(QEvent::MouseMove, {rightEdge.x() + 1000, y});
    send(QEvent::MouseButtonRelease, {rightEdge.x() + 1000, y});
    QCoreApplication::processEvents();
    EXPECT_EQ(right->width(), 280);
}

// With a volume shown: the views' native GL window steps aside while the
// drag's overlay shows (it would lie over it), the overlay's still holds
// the views' frame, which a widget grab does not see, and the views come
// back on release.
TEST(SidePanelOverlays, TheStillOfTheViewsIsTheirFrame)
{
    VORL_NEEDS_DISPLAY(mainwindowtest::haveDisplay(), "no X display");
    toolresults::ToolWindow w;
    ASSERT_TRUE(w.opened);
    MainWindow& window = w.window;
    window.resize(1600, 900);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget* left = window.form()->leftControlsPanel;
    krv::RenderWidget* views = window.viewContainer()->renderWidget();
    ASSERT_TRUE(views->isVisible() && views->frameWindow() && views->frameWindow()->isVisible());
    const QImage frame = views->grabFrame(views->width(), views->height());
    // The 3D view's background and a slice view's image.
    const QPoint probes[] = {views->viewport(3)->geometry().center(), views->viewport(0)->geometry().center()};
    const auto send = [&](QEvent::Type type, QPoint global) { sidepanels::sendAt(window, type, global); };
    const int y = left->mapToGlobal(QPoint(0, left->height() / 2)).y();
    const QPoint edge = left->mapToGlobal(QPoint(left->width(), 0));
    send(QEvent::MouseButtonPress, {edge.x(), y});
    send(QEvent::MouseMove, {edge.x() + 40, y});
    ASSERT_TRUE(window.findChild<krv::OverlayResize*>()) << "the drag shows its overlay";
    EXPECT_FALSE(views->frameWindow()->isVisible()) << "the native window steps aside for the overlay";
    const QImage shown = window.grab().toImage();
    if (const char* shots = std::getenv("QV_SCREENSHOT_DIR"))
        shown.save(QString("%1/window-side-bar-drag-views.png").arg(shots));
    for (const QPoint& p : probes) {
        const QColor want = frame.pixelColor(p);
        const QColor got = shown.pixelColor(views->mapTo(&window, p));
        EXPECT_LT(std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                      std::abs(got.blue() - want.blue()),
                  12)
            << "the still at " << p.x() << "," << p.y() << ": " << got.name().toStdString() << " for "
            << want.name().toStdString();
    }
    send(QEvent::MouseButtonRelease, {edge.x() + 40, y});
    QCoreApplication::processEvents();
    EXPECT_FALSE(window.findChild<krv::OverlayResize*>());
    EXPECT_TRUE(views->frameWindow()->isVisible()) << "the views show again";
}
