/*
 * Builds the outline of an ellipse, rectangle or polygon area and draws it with its handles and
 * label in the overlay pass. rebuild picks the plane source that matches the current type and
 * feeds it both to the mapper inherited from the base class and to the clipping outline.
 * RenderOverlay then works from the base class's points, handles and label, and first tests
 * whether the shape's depth range touches the slice at all. Colour and width setters go straight
 * to the outline, so they need no rebuild.
 */
#include "actors/View2DAreaMeasurementActor.h"

#include <vtkObjectFactory.h>
#include <vtkPolyDataMapper.h>
#include <vtkViewport.h>

#include "actors/View2DPolyDataClippingActor.h"
#include "actors/ViewportMath.h"
#include "actors/vtkMovePoint2D.h"
#include "vtkAddons/vtkEllipsePlaneSource.h"
#include "vtkAddons/vtkKrvTextActor.h"
#include "vtkAddons/vtkPolygonPlaneSource.h"
#include "vtkAddons/vtkRectanglePlaneSource.h"

namespace krv {

vtkStandardNewMacro(View2DAreaMeasurementActor);

View2DAreaMeasurementActor::View2DAreaMeasurementActor()
    : outline(vtkSmartPointer<View2DPolyDataClippingActor>::New())
{
    outline->setInsideVisible(true);
    outline->setWholeVisible(false);
    outline->setFrontVisible(true);
    outline->setBehindVisible(true);
    outline->setOutsideOpacity(0.2);
    outline->setOutsideStipplePattern(0xFFFF);
    // A virtual call inside a constructor resolves to this class's own rebuild, so an override in
    // a subclass would not run here.
    rebuild();
}

View2DAreaMeasurementActor::~View2DAreaMeasurementActor() = default;

vtkSmartPointer<vtkMovePoint> View2DAreaMeasurementActor::createHandle()
{
    return vtkSmartPointer<vtkMovePoint2D>::New();
}

void View2DAreaMeasurementActor::setColor(double r, double g, double b)
{
    outline->setInsideColor(r, g, b);
    outline->setOutsideColor(r, g, b);
    setLabelColor(r, g, b, true);
}

void View2DAreaMeasurementActor::setLineWidth(unsigned int width)
{
    outline->setLineWidth(float(width));
}

void View2DAreaMeasurementActor::rebuild()
{
    Superclass::rebuild();
    // A borrowed pointer: the smart pointer stored in the matching array keeps the source alive
    // after this method returns.
    vtkPolyDataAlgorithm* source = nullptr;
    if (type == Ellipse) {
        ellipse[0] = vtkSmartPointer<vtkEllipsePlaneSource>::New();
        ellipse[0]->SetNormal(planeNormal);
        ellipse[0]->SetCenter(planeOrigin);
        ellipse[0]->SetGenerateLines(1);
        source = ellipse[0];
    } else if (type == Rectangle) {
        rectangle[0] = vtkSmartPointer<vtkRectanglePlaneSource>::New();
        rectangle[0]->SetNormal(planeNormal);
        rectangle[0]->SetCenter(planeOrigin);
        rectangle[0]->SetGenerateLines(1);
        source = rectangle[0];
    } else if (type == Polygon) {
        polygon[0] = vtkSmartPointer<vtkPolygonPlaneSource>::New();
        polygon[0]->SetNormal(planeNormal);
        polygon[0]->SetCenter(planeOrigin);
        polygon[0]->SetGenerateLines(1);
        source = polygon[0];
    }
    // A type without a source clears both inputs, so the previous shape does not stay on screen.
    if (!source) {
        shapeMapper->SetInputConnection(nullptr);
        outline->setInputData(nullptr);
        return;
    }
    // The outline receives the data object and not an output port, so the source has to run before
    // its output is handed over.
    source->Update();
    shapeMapper->SetInputConnection(source->GetOutputPort());
    outline->setInputData(source->GetOutput());
}

int View2DAreaMeasurementActor::RenderOverlay(vtkViewport* viewport)
{
    double b[6];
    if (!shapeBounds(b) || !pointsFinite())
        return 0;
    const double low[3] = {b[0], b[2], b[4]}, high[3] = {b[1], b[3], b[5]};
    double v0[3], v1[3];
    worldToView(viewport, low, v0);
    worldToView(viewport, high, v1);
    // Two opposite corners of the bounding box stand for the depth range of the whole shape.
    const double depths[2] = {v0[2], v1[2]};
    if (allOffOnOneSide(depths, 2))
        return 0;
    int count = 0;
    if (numberOfPoints() >= 2)
        count += outline->RenderOverlay(viewport);
    if (showHandles)
        for (auto& h : handles) {
            count += h->RenderOverlay(viewport);
            count += h->RenderOpaqueGeometry(viewport);
            count += h->RenderTranslucentPolygonalGeometry(viewport);
        }
    // The label depends on how many handles exist, not on showHandles, so hiding the handles keeps
    // the label.
    if (handles.size() >= 2) {
        count += labelActor->RenderOpaqueGeometry(viewport);
        count += labelActor->RenderOverlay(viewport);
    }
    return count;
}

void View2DAreaMeasurementActor::ReleaseGraphicsResources(vtkWindow* window)
{
    outline->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
