/*
 * Draws a text label at a world position with an optional point marker, a flat disc in 2D views
 * and a sphere in 3D views. The shared base keeps the point, the label position and the text; the
 * setters for these and the font size call update(), through which the derived class refreshes
 * what it draws. Work that depends on the camera waits for RenderOverlay(), which moves the
 * label's anchor, gives up if the annotation is off the slice, then draws marker and label itself.
 */
#include <algorithm>
#include <cmath>
#include <sstream>

#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkGlyphSource2D.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkSphereSource.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include "actors/MeasurementLabels.h"
#include "actors/ScreenGlyph.h"
#include "actors/View2DTextActor.h"
#include "actors/View3DTextActor.h"
#include "actors/ViewportMath.h"
#include "vtkAddons/vtkKrvTextActor.h"

namespace krv {

// The label's position is a pixel offset of (0, 0) from the world-space anchor, so moving the
// anchor moves the text. update() is left to the derived constructors, because the marker parts do
// not exist yet here.
ViewTextActor::ViewTextActor()
{
    anchor = vtkSmartPointer<vtkCoordinate>::New();
    anchor->SetCoordinateSystemToWorld();
    label = vtkSmartPointer<vtkKrvTextActor>::New();
    label->SetInput(labelText.c_str());
    vtkTextProperty* tp = label->GetTextProperty();
    tp->SetFontFamilyToArial();
    tp->SetFontSize(fontSize);
    tp->SetJustificationToCentered();
    tp->SetVerticalJustificationToBottom();
    tp->SetLineOffset(4);
    label->GetProperty()->SetColor(0, 1, 0);
    label->GetPositionCoordinate()->SetReferenceCoordinate(anchor);
    label->GetPositionCoordinate()->SetCoordinateSystemToViewport();
    label->GetPositionCoordinate()->SetValue(0, 0);
}

ViewTextActor::~ViewTextActor()
{
}

void ViewTextActor::setColor(double r, double g, double b)
{
    setLabelColor(r, g, b);
    setMarkerColor(r, g, b);
}

int ViewTextActor::addPoint(double x, double y, double z)
{
    setStartPoint(x, y, z);
    return 1;
}

void ViewTextActor::setText(std::string text)
{
    labelText = std::move(text);
    // The drawn form is worked out once here, while RenderOverlay() tests labelText itself to
    // decide whether to draw a label.
    drawnText = drawnLabel(labelText);
    update();
}

void ViewTextActor::setStartPoint(double x, double y, double z)
{
    point[0] = x;
    point[1] = y;
    point[2] = z;
    // Until setEndPoint() has been called the label follows the point; after that, moving the
    // point leaves the label where it was put.
    if (!labelPositionSet)
        std::copy_n(point, 3, labelPosition);
    update();
}

void ViewTextActor::setEndPoint(double x, double y, double z)
{
    labelPosition[0] = x;
    labelPosition[1] = y;
    labelPosition[2] = z;
    labelPositionSet = true;
    update();
}

void ViewTextActor::setOpacity(double opacity)
{
    label->GetTextProperty()->SetOpacity(opacity);
    setMarkerOpacity(opacity);
}

void ViewTextActor::setLabelColor(double r, double g, double b)
{
    label->GetTextProperty()->SetColor(r, g, b);
    label->GetProperty()->SetColor(r, g, b);
}

void ViewTextActor::setFontSize(int size)
{
    if (size <= 0)
        return;
    fontSize = size;
    update();
}

void ViewTextActor::updateLabel()
{
    label->GetTextProperty()->SetFontSize(fontSize);
    label->SetInput(drawnText.c_str());
    anchor->SetValue(labelPosition);
}

// Lifts the label by one font size in point mode. With size 14, display (100.7, 50.2) becomes
// (100, 64), and the depth is kept for the way back to world. Each call starts from labelPosition,
// not from the anchor, so the lift does not add up over frames.
void ViewTextActor::updateLabelPosition(vtkViewport* viewport)
{
    if (!pointMode)
        return;
    double d[3];
    worldToDisplay(viewport, labelPosition, d);
    const double lifted[3] = {std::floor(d[0]), std::floor(d[1]) + fontSize, d[2]};
    double w[3];
    displayToWorld(viewport, lifted, w);
    anchor->SetValue(w);
}

bool ViewTextActor::offSlice(vtkViewport* viewport)
{
    double v[3];
    double depths[2];
    worldToView(viewport, point, v);
    depths[0] = v[2];
    worldToView(viewport, labelPosition, v);
    depths[1] = v[2];
    return allOffOnOneSide(depths, 2);
}

// With point x 4 and label x 1 the x range is 1 to 4. Marker and text size are not included.
double* ViewTextActor::GetBounds()
{
    for (int i = 0; i < 3; ++i) {
        Bounds[2 * i] = std::min(point[i], labelPosition[i]);
        Bounds[2 * i + 1] = std::max(point[i], labelPosition[i]);
    }
    return Bounds;
}

void ViewTextActor::ReleaseGraphicsResources(vtkWindow* window)
{
    label->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

vtkStandardNewMacro(View2DTextActor);

View2DTextActor::View2DTextActor()
{
    source = vtkSmartPointer<vtkGlyphSource2D>::New();
    source->SetGlyphTypeToCircle();
    source->SetScale(3);
    source->FilledOn();
    source->CrossOff();
    glyph = std::make_unique<ScreenGlyph>();
    vtkNew<vtkPolyDataMapper2D> mapper;
    // The glyph keeps one output object for life, so the mapper is connected once and place()
    // changes the data behind it.
    mapper->SetInputData(glyph->output());
    marker = vtkSmartPointer<vtkActor2D>::New();
    marker->SetMapper(mapper);
    marker->GetProperty()->SetColor(0, 1, 0);
    update();
}

View2DTextActor::~View2DTextActor()
{
}

const double* View2DTextActor::markerColor()
{
    return marker->GetProperty()->GetColor();
}

void View2DTextActor::setMarkerColor(double r, double g, double b)
{
    marker->GetProperty()->SetColor(r, g, b);
}

void View2DTextActor::setMarkerOpacity(double opacity)
{
    marker->GetProperty()->SetOpacity(opacity);
}

void View2DTextActor::update()
{
    updateLabel();
}

int View2DTextActor::RenderOverlay(vtkViewport* viewport)
{
    updateLabelPosition(viewport);
    if (offSlice(viewport))
        return 0;
    int count = 0;
    if (pointMode) {
        double v[3];
        worldToDisplay(viewport, point, v);
        // The 2D mapper expects pixels relative to the viewport, not the window: in a viewport
        // starting at x 400, display x 450 becomes about 50.
        viewport->DisplayToNormalizedDisplay(v[0], v[1]);
        viewport->NormalizedDisplayToViewport(v[0], v[1]);
        const double unturned[2] = {0, 0};
        // No pipeline links the source to the mapper, so it must be updated by hand before its
        // output is read.
        source->Update();
        glyph->place(source->GetOutput(), v, unturned);
        count += marker->RenderOpaqueGeometry(viewport);
        count += marker->RenderOverlay(viewport);
    }
    if (!labelText.empty()) {
        count += label->RenderOpaqueGeometry(viewport);
        count += label->RenderOverlay(viewport);
    }
    return count;
}

void View2DTextActor::ReleaseGraphicsResources(vtkWindow* window)
{
    marker->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

vtkStandardNewMacro(View3DTextActor);

View3DTextActor::View3DTextActor()
{
    sphere = vtkSmartPointer<vtkSphereSource>::New();
    sphere->SetRadius(1);
    sphere->SetThetaResolution(30);
    sphere->SetPhiResolution(30);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    marker = vtkSmartPointer<vtkActor>::New();
    marker->SetMapper(mapper);
    marker->GetProperty()->SetColor(0, 1, 0);
    update();
}

View3DTextActor::~View3DTextActor()
{
}

const double* View3DTextActor::markerColor()
{
    return marker->GetProperty()->GetColor();
}

void View3DTextActor::setMarkerColor(double r, double g, double b)
{
    marker->GetProperty()->SetColor(r, g, b);
}

void View3DTextActor::setMarkerOpacity(double opacity)
{
    marker->GetProperty()->SetOpacity(opacity);
}

void View3DTextActor::update()
{
    sphere->SetRadius(markerRadius);
    sphere->SetCenter(point);
    updateLabel();
}

int View3DTextActor::RenderOverlay(vtkViewport* viewport)
{
    updateLabelPosition(viewport);
    if (offSlice(viewport))
        return 0;
    int count = 0;
    if (pointMode) {
        // vtkActor draws in either the opaque or the translucent pass, depending on its opacity,
        // so both are called and the sphere is drawn once.
        count += marker->RenderOpaqueGeometry(viewport);
        count += marker->RenderTranslucentPolygonalGeometry(viewport);
    }
    if (!labelText.empty()) {
        count += label->RenderOpaqueGeometry(viewport);
        count += label->RenderOverlay(viewport);
    }
    return count;
}

// Appends both parts whatever pointMode and the text say; the actor keeps its own references to
// them.
void View3DTextActor::drawnParts(std::vector<vtkProp*>& parts)
{
    parts.push_back(marker);
    parts.push_back(label);
}

void View3DTextActor::ReleaseGraphicsResources(vtkWindow* window)
{
    marker->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
