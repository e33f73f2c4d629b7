#include "mainwindow/SideBarResizing.h"

#include <QApplication>
#include <QPainter>

#include "mainwindow/MainMenuBar.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/MainWindowForm.h"
#include "mainwindow/RightControlPanel.h"
#include "mainwindow/SliceViewContainer.h"
#include "renderwidget/RenderWidget.h"
#include "mainwindow/TopToolBar.h"

namespace krv {

OverlayResize::ActivationFilter* installSideBarResizing(MainWindow* window)
{
    MainWindowForm* form = window ? window->form() : nullptr;
    if (!form || !form->leftControlsPanel || !window->toolSideBar())
        return nullptr;
    auto* filter = new OverlayResize::ActivationFilter(window);
    QWidget* left = form->leftControlsPanel;
    QWidget* right = window->toolSideBar();
    filter->setEdges({{left, leftSideBarMinimumWidth, 2}, {right, rightSideBarMinimumWidth, 1}});
    // While the window is taken down it is no MainWindow any more: the
    // filter then asks nothing of it.
    QWidget* widget = window;
    filter->setGrowthLimit([widget] {
        const MainWindow* w = qobject_cast<const MainWindow*>(widget);
        const QWidget* bar = w ? w->topToolBar() : nullptr;
        return bar && bar->isVisible() ? bar->width() - 72 : 65535;
    });
    filter->setActivationCondition([widget] {
        const MainWindow* w = qobject_cast<const MainWindow*>(widget);
        return w && (!w->mainMenuBar() || !w->mainMenuBar()->isAnyMenuOpen());
    });
    // The views do not follow the line while it moves: a still of them stands in.
    filter->setOverlayInitializer([widget, left, right](OverlayResize* overlay) {
        MainWindow* window = qobject_cast<MainWindow*>(widget);
        if (!window)
            return;
        const QPoint from = left->isVisible() ? left->mapTo(window, QPoint(left->width(), 0)) : QPoint(0, 0);
        const int to = right->isVisible() ? right->mapTo(window, QPoint(0, 0)).x() : window->width();
        const QRect area(from.x(), from.y(), to - from.x(), left->height());
        if (!area.isValid())
            return;
        QImage still = window->grab(area).toImage();
        // The views are drawn in a native GL window, which a widget grab
        // does not see and which would lie over the overlay.
        RenderWidget* views = window->viewContainer() ? window->viewContainer()->renderWidget() : nullptr;
        if (views && views->isVisible()) {
            const double dpr = views->devicePixelRatioF();
            const QImage frame = views->grabFrame(int(views->width() * dpr), int(views->height() * dpr));
            QPainter(&still).drawImage(QRect(views->mapTo(window, QPoint(0, 0)) - area.topLeft(), views->size()),
                                       frame);
            views->setFrameWindowHidden(true);
            QObject::connect(overlay, &QObject::destroyed, views, [views] { views->setFrameWindowHidden(false); });
        }
        overlay->setPicture(still, area.topLeft());
    });
    qApp->installEventFilter(filter);
    return filter;
}

}  // namespace krv
