/*
 * Answers a sketch's geometric questions by forwarding them to the viewport it was given: the
 * renderer turns display points into world points, a 3D view supplies box corners and the sample
 * distance, a 2D view picks voxels. The view's type is tested at each call, so a question that
 * does not fit the current view gets false or a default.
 */
#include "tools/sketch/ViewportSketchGeometry.h"

#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>

#include "tools/framework/SceneEvents.h"
#include "views/View2D.h"
#include "views/View3D.h"
#include "volumerender/ui/View3DVolumeRendering.h"
#include "volumerender/VolumeRenderModule.h"

int ViewportSketchGeometry::viewKind() const
{
    return viewport ? viewport->viewType() : 0;
}

bool ViewportSketchGeometry::displayToWorld(const double display[2], double depth, double world[3]) const
{
    vtkRenderer* renderer = viewport ? viewport->mainRenderer() : nullptr;
    if (!renderer)
        return false;
    renderer->SetDisplayPoint(display[0], display[1], depth);
    renderer->DisplayToWorld();
    double w[4];
    renderer->GetWorldPoint(w);
    // The world point is homogeneous: a fourth component of 0 has no finite position to divide
    // out, and world stays unwritten.
    if (w[3] == 0)
        return false;
    for (int i = 0; i < 3; ++i)
        world[i] = w[i] / w[3];
    return true;
}

bool ViewportSketchGeometry::clippingBoxCorners(double corners[8][3]) const
{
    auto* view = viewport ? dynamic_cast<krv::View3D*>(viewport->view()) : nullptr;
    if (!view || !view->clippingBoxRepresentation())
        return false;
    vtkNew<vtkPolyData> box;
    view->clippingBoxPolyData(box);
    // The copy below reads points 0 to 7 unconditionally.
    if (!box->GetPoints() || box->GetNumberOfPoints() < 8)
        return false;
    for (int i = 0; i < 8; ++i)
        box->GetPoint(i, corners[i]);
    return true;
}

bool ViewportSketchGeometry::pickVoxel(const double display[2], int voxel[3]) const
{
    auto* view = viewport ? dynamic_cast<krv::View2D*>(viewport->view()) : nullptr;
    if (!view)
        return false;
    double world[3];
    // Picks on the slice shown at the moment of the call; the world position is dropped.
    return view->pickVoxel(display, view->currentSlice(), world, voxel);
}

double ViewportSketchGeometry::sampleDistance() const
{
    auto* view = viewport ? dynamic_cast<krv::View3D*>(viewport->view()) : nullptr;
    auto* rendering = view ? dynamic_cast<krv::View3DVolumeRendering*>(view->volumeRendering()) : nullptr;
    if (rendering && rendering->module())
        return rendering->module()->sampleDistance();
    // Fallback without a viewport, a 3D view or a volume rendering module.
    return 1.0;
}
