#pragma once

#include <cmath>

#include <QImage>
#include <QPoint>

#include <vtkRenderer.h>

#include "mainwindow/SliceViewContainer.h"
#include "renderwidget/RenderWidget.h"
#include "views/View2D.h"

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

// The pixels one renderer draws in the view area's render widget, freshly
// rendered: the frame of one view as the user sees it.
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

// Where a world point lands in rendererFrame(renderer).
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
