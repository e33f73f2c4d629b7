/*
 * Sets up a krv::View3D that tests can render and drive without a visible window. The constructor
 * joins the view's two renderers and its interactor to one window of w by h pixels, then attaches
 * the crosshair. The destructor lets go of the view while window and crosshair still exist, and
 * finalizes the window last.
 */
#pragma once

#include <QVTKInteractor.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "ViewsTestApp.h"
#include "views/Crosshair.h"
#include "views/View3D.h"

namespace viewstest {

// A 3D view in an off-screen window of its own, with a crosshair.
struct View3DHost {
    vtkNew<vtkRenderWindow> window;
    krv::Crosshair crosshair;
    vtkSmartPointer<krv::View3D> view;

    explicit View3DHost(int w = 240, int h = 240)
    {
        app();
        // Take adopts the reference that New returned, so none is left over.
        view = vtkSmartPointer<krv::View3D>::Take(krv::View3D::New());
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(w, h);
        window->SetNumberOfLayers(2);
        window->AddRenderer(view->renderer());
        window->AddRenderer(view->overlayRenderer());
        view->getInteractor()->SetRenderWindow(window);
        view->getInteractor()->SetSize(w, h);
        const double rect[4] = {0, 0, double(w), double(h)}, size[2] = {double(w), double(h)};
        view->setViewportGeometry(rect, size);
        view->setCrosshair(&crosshair);
    }
    ~View3DHost()
    {
        view = nullptr;
        window->Finalize();
    }
};

}  // namespace viewstest
