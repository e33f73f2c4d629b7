/*
 * Lets a test drive a 2D view without a main window: the constructor wires view, render window and
 * crosshair together, show() feeds a dataset to both, and the event helpers replay Qt events
 * through the view's interactor. Positions come in with y up and are flipped just for the Qt
 * event. Rendering is left to the caller.
 */
#pragma once

#include <cmath>
#include <cstdlib>
#include <string>

#include <QMouseEvent>
#include <QVTKInteractor.h>
#include <QWheelEvent>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "ViewsTestApp.h"
#include "support/HeldDataset.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "vtkAddons/MaskOverlayList.h"
#include "vtkAddons/VORLImageActor.h"

namespace viewstest {

// A 2D view in an off-screen window of its own (its three renderers in the
// order the render widget adds them), with a crosshair over its input.
struct View2DHost {
    vtkNew<vtkRenderWindow> window;
    // The view is given this object's address, so it is declared first: members die in reverse
    // order, and the host's reference to the view goes before the crosshair does.
    krv::Crosshair crosshair;
    vtkSmartPointer<krv::View2D> view;
    // Size at construction, also used to flip y in events; a later setViewportGeometry() on the
    // view does not update it.
    int width, height;

    explicit View2DHost(int w = 200, int h = 200) : width(w), height(h)
    {
        app();
        // Take() adopts the reference New() returns; a plain assignment would add a second one and
        // leak the view.
        view = vtkSmartPointer<krv::View2D>::Take(krv::View2D::New());
        window->SetOffScreenRendering(1);
        window->SetMultiSamples(0);
        window->SetSize(w, h);
        window->SetNumberOfLayers(2);
        window->AddRenderer(view->renderer());
        window->AddRenderer(view->maskRendererOf());
        window->AddRenderer(view->overlayRenderer());
        view->getInteractor()->SetRenderWindow(window);
        view->getInteractor()->SetSize(w, h);
        const double rect[4] = {0, 0, double(w), double(h)}, size[2] = {double(w), double(h)};
        view->setViewportGeometry(rect, size);
        view->setCrosshair(&crosshair);
    }
    ~View2DHost()
    {
        // Runs while the view and its renderers still exist, as members are destroyed after this
        // body.
        window->Finalize();
    }

    // The crosshair takes the dataset's box (centred), then the view its input.
    void show(vorl::ImageDataset* d, bool resetWindowLevel = true)
    {
        const std::size_t* dims = d->dimensions();
        // Box corners are inclusive voxel indices: a 16 x 12 x 8 volume ends at (15, 11, 7).
        crosshair.setDataset(d->worldEmbedding,
                             vorl::DatasetBoundingBox(vorl::DatasetCoordinates(0, 0, 0, 0, 0),
                                                      vorl::DatasetCoordinates(int(dims[0]) - 1, int(dims[1]) - 1,
                                                                               int(dims[2]) - 1, 0, 0)),
                             true);
        view->setInput(d, resetWindowLevel);
    }

    // Interactor events as the interaction filter sends them: the Qt event as
    // call data, positions in VTK display coordinates (y up).
    void mouse(unsigned long vtkEvent, int x, int y, bool ctrl = false)
    {
        QVTKInteractor* i = view->getInteractor();
        i->SetEventInformation(x, y, ctrl ? 1 : 0, 0);
        // Anything but a move or a left or right release goes out as a press.
        const QEvent::Type type = vtkEvent == vtkCommand::MouseMoveEvent ? QEvent::MouseMove
                                  : (vtkEvent == vtkCommand::LeftButtonReleaseEvent ||
                                     vtkEvent == vtkCommand::RightButtonReleaseEvent)
                                      ? QEvent::MouseButtonRelease
                                      : QEvent::MouseButtonPress;
        const Qt::MouseButton button =
            (vtkEvent == vtkCommand::RightButtonPressEvent || vtkEvent == vtkCommand::RightButtonReleaseEvent)
                ? Qt::RightButton
                : Qt::LeftButton;
        // Qt counts y downwards, so at height 200 a y of 0 becomes 199. The held buttons are those
        // after the event: none for a release, and none for a move either.
        QMouseEvent e(type, QPointF(x, height - 1 - y), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton,
                      ctrl ? Qt::ControlModifier : Qt::NoModifier);
        i->InvokeEvent(vtkEvent, &e);
    }
    // The display pixel nearest to a world point.
    void displayOf(double x, double y, double z, int& px, int& py)
    {
        vtkRenderer* r = view->renderer();
        r->SetWorldPoint(x, y, z, 1);
        r->WorldToDisplay();
        double d[3];
        r->GetDisplayPoint(d);
        // Rounds to nearest, where a bare cast would cut 99.7 to 99.
        px = int(std::lround(d[0]));
        py = int(std::lround(d[1]));
    }
    void wheel(bool forward, int x, int y)
    {
        QVTKInteractor* i = view->getInteractor();
        i->SetEventInformation(x, y, 0, 0);
        // An angle delta of 120 is one notch of a common wheel.
        QWheelEvent e(QPointF(x, height - 1 - y), QPointF(x, height - 1 - y), QPoint(), QPoint(0, forward ? 120 : -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        i->InvokeEvent(forward ? vtkCommand::MouseWheelForwardEvent : vtkCommand::MouseWheelBackwardEvent, &e);
    }
};

inline std::string screenshotPath(const char* name)
{
    const char* dir = std::getenv("QV_SCREENSHOT_DIR");
    // An unset variable gives an empty path; with "out" set, "view2d.png" becomes
    // "out/view2d.png".
    return dir ? std::string(dir) + "/" + name : std::string();
}

}  // namespace viewstest
