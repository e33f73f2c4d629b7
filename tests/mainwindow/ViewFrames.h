#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLWindow>
#include <QPoint>
#include <QRect>
#include <QScreen>

#include <vtkRenderer.h>

#include "mainwindow/SliceViewContainer.h"
#include "renderwidget/RenderWidget.h"
#include "support/EventLoopWait.h"
#include "views/RenderWindow.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "views/VolumeRendering.h"

namespace mainwindowtest {

// The slice view showing a perspective (0 axial, 1 sagittal, 2 coronal);
// the View menu places them in its own order. Null when none does.
inline krv::View2D* viewShowing(SliceViewContainer* views, int perspective)
{
    for (int i = 0; i < SliceViewContainer::viewCount; ++i)
        if (krv::View2D* view = views->view(i); view && view->viewPerspective() == perspective)
            return view;
    return nullptr;
}

// What the display shows of a widget and what lies over it, read from the
// X server's root window: the GL window's last swapped frame, not one
// rendered for the test.
inline QImage onScreen(QWidget* widget)
{
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return widget->screen()
        ->grabWindow(0, at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Where one renderer of the view area lies on the screen (its viewport as
// of the last frame), in the screen's coordinates.
inline QRect screenRectOf(SliceViewContainer* views, vtkRenderer* renderer)
{
    QWidget* area = views->renderWidget();
    const int* origin = renderer->GetOrigin();
    const int* size = renderer->GetSize();
    return QRect(area->mapToGlobal(QPoint(origin[0], area->height() - origin[1] - size[1])), QSize(size[0], size[1]));
}

// The pixels one renderer of the view area shows on the screen, as the
// window last drew them (its viewport as of that frame).
inline QImage shownFrame(SliceViewContainer* views, vtkRenderer* renderer)
{
    const QImage whole = onScreen(views->renderWidget());
    const int* origin = renderer->GetOrigin();
    const int* size = renderer->GetSize();
    return whole.copy(origin[0], whole.height() - origin[1] - size[1], size[0], size[1]);
}

// Waits until the views have drawn what the last step made them draw:
// for `quietMs` (at most `limitMs`) no frame rendered or swapped to the
// screen and no 3D volume being made. Nothing is rendered here; a view
// that does not redraw stays as it was.
inline void settleViews(SliceViewContainer* views, int quietMs = 400, int limitMs = 20000)
{
    QOpenGLWindow* frame = views->renderWidget()->frameWindow();
    krv::RenderWindow* render = views->renderWidget()->renderWindow();
    if (!frame || !render)
        return;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    const QMetaObject::Connection swapped =
        QObject::connect(frame, &QOpenGLWindow::frameSwapped, [&] { last = clock.elapsed(); });
    // The 3D view's volume is made in the background, started by the step
    // itself, and asks for its frame when it comes: a volume being made
    // and a frame rendered (shown a moment later) keep the views busy as a
    // frame swapped does, so quiet counts from the last of them.
    const auto computing = [views] {
        krv::View3D* view = views->view3D();
        krv::VolumeRendering* volume = view ? view->volumeRendering() : nullptr;
        return volume && volume->isComputing();
    };
    int renders = render->renderCount();
    vorl::test::becomesTrue(std::chrono::milliseconds(limitMs), [&] {
        const qint64 now = clock.elapsed();
        if (render->renderCount() != renders || computing()) {
            renders = render->renderCount();
            last = now;
        }
        return now - last >= quietMs;
    });
    QObject::disconnect(swapped);
}

// Resizes a shown window so that its view area is taller than wide (each
// view of the grid narrow), whatever the panels and bars around it take on
// this screen. Before a file is open the views are hidden and their panel
// holds the background in their place.
inline ::testing::AssertionResult makeViewsNarrow(QWidget* window, SliceViewContainer* views)
{
    QWidget* area = views->isVisible() ? static_cast<QWidget*>(views->renderWidget()) : views->parentWidget();
    const QSize around = window->frameGeometry().size() - area->size();
    const int height = std::min(900, window->screen()->availableGeometry().height() - around.height());
    window->resize(window->size() - area->size() + QSize(height * 2 / 3, height));
    if (vorl::test::becomesTrue(std::chrono::milliseconds(5000), [area] { return area->height() > area->width(); }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the view area stays " << area->width() << "x" << area->height();
}

// The pixels one renderer draws in the view area's render widget, freshly
// rendered: what the view would show now, to compare the frame on the
// screen with (a view that did not redraw shows an old one). Only such
// checks of whether the shown frame is current use it; what the user sees
// is read with shownFrame.
inline QImage rendererFrame(SliceViewContainer* views, vtkRenderer* renderer)
{
    views->renderAll();
    krv::RenderWidget* widget = views->renderWidget();
    const double dpr = widget->devicePixelRatioF();
    const QImage whole = widget->grabFrame(int(widget->width() * dpr), int(widget->height() * dpr));
    const int* origin = renderer->GetOrigin();
    const int* size = renderer->GetSize();
    return whole.copy(origin[0], whole.height() - origin[1] - size[1], size[0], size[1]);
}

// The renderer's size in pixels: the extent its camera fits.
inline QSize rendererSize(vtkRenderer* renderer)
{
    const int* size = renderer->GetSize();
    return QSize(size[0], size[1]);
}

// The share of pixels of two frames of one size that differ by more than
// the tolerance in some channel (1 for frames of different sizes).
inline double shareOfPixelsDiffering(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    long long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differing += std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance ||
                         std::abs(qBlue(p) - qBlue(q)) > tolerance;
        }
    return double(differing) / (double(a.width()) * a.height());
}

// Where a world point lands in a frame of the renderer.
inline QPoint framePixelOf(vtkRenderer* renderer, const double world[3])
{
    renderer->SetWorldPoint(world[0], world[1], world[2], 1);
    renderer->WorldToDisplay();
    double d[3];
    renderer->GetDisplayPoint(d);
    const int* origin = renderer->GetOrigin();
    const int* size = renderer->GetSize();
    return QPoint(int(std::lround(d[0])) - origin[0], size[1] - 1 - (int(std::lround(d[1])) - origin[1]));
}

}  // namespace mainwindowtest
