/*
 * Stands in for the program's viewports so that tool views can be tested in real render windows. A
 * test attaches its tool view to a HostViewport and connects the view's actor signals to the
 * host's renderers with routeActors.
 */
#pragma once

#include <QVTKInteractor.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include "View3DHost.h"
#include "ViewsTestApp.h"
#include "tools/framework/SceneEvents.h"
#include "tools/framework/ToolView.h"
#include "views/Crosshair.h"
#include "views/View2D.h"
#include "views/View3D.h"

namespace meshviewtest {

constexpr int side = 240;

class HostViewport : public krv::ToolViewport {
public:
    HostViewport(int kind, krv::ViewWidgetBase* view) : kind(kind), host(view) {}
    int viewType() const override { return kind; }
    krv::ViewWidgetBase* view() const override { return host; }
    QRect rect() const override { return QRect(0, 0, side, side); }
    // Picks on the current slice of a 2D view. With a 3D view or a null host the cast yields null,
    // and the result is false with world left untouched.
    bool worldPositionAt(const double display[2], double world[3]) override
    {
        auto* v2 = dynamic_cast<krv::View2D*>(host);
        return v2 && v2->pickWorld(display, v2->currentSlice(), world, nullptr);
    }
    void toggleToolDisplays(bool) override {}

private:
    int kind;
    krv::ViewWidgetBase* host;
};

struct View3DHost : viewstest::View3DHost {
    // Projects through the renderer's current camera, so set the camera first; the depth is
    // dropped.
    void displayOf(const double w[3], double d[2])
    {
        vtkRenderer* r = view->renderer();
        r->SetWorldPoint(w[0], w[1], w[2], 1);
        r->WorldToDisplay();
        double p[3];
        r->GetDisplayPoint(p);
        d[0] = p[0];
        d[1] = p[1];
    }
};

// What a viewport does with a tool view's actors: layer 0 into the scene
// renderer, layer 1 into the overlay.
inline void routeActors(ToolView* view, vtkRenderer* layer0, vtkRenderer* layer1)
{
    QObject::connect(view, &ToolView::actorAdded, [layer0, layer1](vtkProp* p, int layer) {
        (layer == 0 ? layer0 : layer1)->AddViewProp(p);
    });
    // The removal signal carries no layer, so the prop is taken out of both renderers; the one
    // that lacks it ignores the call.
    QObject::connect(view, &ToolView::actorRemoved, [layer0, layer1](vtkProp* p) {
        layer0->RemoveViewProp(p);
        layer1->RemoveViewProp(p);
    });
}

}  // namespace meshviewtest
