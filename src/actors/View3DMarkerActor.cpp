/*
 * Shows a marker as a sphere with a text label, both drawn in the overlay pass. refresh() copies
 * the marker's state into the sphere source, the label and its anchor. The label's place also
 * depends on the view, so RenderOverlay() moves the anchor again at each draw. Picking compares
 * display positions and uses a size separate from the sphere's drawn radius.
 */
#include "actors/View3DMarkerActor.h"

#include <cmath>

#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include "actors/MeasurementLabels.h"
#include "actors/ViewportMath.h"
#include "vtkAddons/vtkKrvTextActor.h"

namespace krv {

vtkStandardNewMacro(View3DMarkerActor);

View3DMarkerActor::View3DMarkerActor()
{
    sphereSource = vtkSmartPointer<vtkSphereSource>::New();
    sphereSource->SetRadius(1);
    sphereSource->SetThetaResolution(30);
    sphereSource->SetPhiResolution(30);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphereSource->GetOutputPort());
    sphere = vtkSmartPointer<vtkActor>::New();
    sphere->SetMapper(mapper);
    sphere->GetProperty()->SetColor(0, 1, 0);

    anchor = vtkSmartPointer<vtkCoordinate>::New();
    anchor->SetCoordinateSystemToWorld();
    labelText = vtkSmartPointer<vtkKrvTextActor>::New();
    // The label sits at offset (0, 0) from the anchor, so moving the anchor's world point is
    // enough to move the text.
    labelText->GetPositionCoordinate()->SetReferenceCoordinate(anchor);
    labelText->GetPositionCoordinate()->SetCoordinateSystemToViewport();
    labelText->GetPositionCoordinate()->SetValue(0, 0);
    labelText->SetInput(text.c_str());
    vtkTextProperty* tp = labelText->GetTextProperty();
    tp->SetFontFamilyToArial();
    tp->SetFontSize(14);
    tp->SetJustificationToLeft();
    tp->SetVerticalJustificationToBottom();
    tp->SetLineOffset(4);
    tp->SetColor(0, 1, 0);
    // Must come last, as it uses the sphere source, the anchor and the label created above.
    refresh();
}

View3DMarkerActor::~View3DMarkerActor() = default;

vtkKrvTextActor* View3DMarkerActor::labelActor() const
{
    return labelText;
}

void View3DMarkerActor::refresh()
{
    sphereSource->SetRadius(sphereRadius);
    sphereSource->SetCenter(position);
    labelText->GetTextProperty()->SetFontSize(fontSize);
    labelText->SetInput(drawnLabel(text).c_str());
    // This is the bare marker position; lifting the label needs a viewport and waits for
    // RenderOverlay().
    anchor->SetValue(position[0], position[1], position[2]);
}

void View3DMarkerActor::setColor(double r, double g, double b)
{
    labelText->GetTextProperty()->SetColor(r, g, b);
    sphere->GetProperty()->SetColor(r, g, b);
}

bool View3DMarkerActor::hitTest(const double p[3], vtkViewport* viewport)
{
    if (!viewport)
        return false;
    double m[3], q[3];
    worldToDisplay(viewport, position, m);
    worldToDisplay(viewport, p, q);
    const double dx = m[0] - q[0], dy = m[1] - q[1], dz = m[2] - q[2];
    // The limit is in pixels and exclusive: with size 10, a point 6 across and 8 up gives 100 <
    // 100 and misses. Depth adds at most 1 between two points inside the clipping range.
    return dx * dx + dy * dy + dz * dz < size * size;
}

void View3DMarkerActor::setSize(double s)
{
    if (s == size)
        return;
    size = s;
    Modified();
}

double* View3DMarkerActor::GetBounds()
{
    // Only the sphere counts towards the bounds; the label does not widen them.
    sphere->GetBounds(Bounds);
    return Bounds;
}

int View3DMarkerActor::RenderOverlay(vtkViewport* viewport)
{
    double d[3];
    worldToDisplay(viewport, position, d);
    // Whole pixels plus one font height, at the marker's own depth: display (100.7, 50.2) with
    // font size 14 becomes (100, 64).
    const double lifted[3] = {double(int(d[0])), double(int(d[1])) + fontSize, d[2]};
    double a[3];
    displayToWorld(viewport, lifted, a);
    anchor->SetValue(a);

    double view[3];
    worldToView(viewport, position, view);
    if (!depthOnSlice(view[2]))
        return 0;
    // An actor draws itself in the opaque or the translucent pass depending on its opacity, so
    // both are called to cover either case.
    int count = sphere->RenderOpaqueGeometry(viewport);
    count += sphere->RenderTranslucentPolygonalGeometry(viewport);
    if (!text.empty()) {
        count += labelText->RenderOpaqueGeometry(viewport);
        count += labelText->RenderOverlay(viewport);
    }
    return count;
}

void View3DMarkerActor::ReleaseGraphicsResources(vtkWindow* window)
{
    sphere->ReleaseGraphicsResources(window);
    labelText->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
