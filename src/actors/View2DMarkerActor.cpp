/*
 * Draws one point of a slice view as a cross of fixed pixel size with its text beside it.
 * RenderOverlay leads: it stores the viewport, lets refresh reset the text and its world anchor,
 * pushes that anchor to the right in display pixels, then places the cross in viewport pixels and
 * draws both. Setters may reach refresh before any render; no viewport is known then, and the
 * anchor is simply the position.
 */
#include "actors/View2DMarkerActor.h"

#include <cmath>

#include <vtkActor2D.h>
#include <vtkCoordinate.h>
#include <vtkGlyphSource2D.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include "actors/MeasurementLabels.h"
#include "actors/ScreenGlyph.h"
#include "actors/ViewportMath.h"

namespace krv {

vtkStandardNewMacro(View2DMarkerActor);

View2DMarkerActor::View2DMarkerActor()
{
    anchor = vtkSmartPointer<vtkCoordinate>::New();
    anchor->SetCoordinateSystemToWorld();
    labelText = vtkSmartPointer<vtkTextActor>::New();
    labelText->SetInput(text.c_str());
    vtkTextProperty* tp = labelText->GetTextProperty();
    tp->SetFontFamilyToArial();
    tp->SetFontSize(fontSize);
    tp->SetJustificationToCentered();
    tp->SetVerticalJustificationToBottom();
    tp->SetLineOffset(4);
    tp->SetColor(0, 1, 0);
    // The label sits at pixel offset (0, 0) from the projected anchor, so moving the anchor is
    // enough to move the text.
    labelText->GetPositionCoordinate()->SetReferenceCoordinate(anchor);
    labelText->GetPositionCoordinate()->SetCoordinateSystemToViewport();
    labelText->GetPositionCoordinate()->SetValue(0, 0);

    source = vtkSmartPointer<vtkGlyphSource2D>::New();
    source->SetGlyphTypeToCross();
    source->SetScale(10);
    source->CrossOff();
    source->FilledOn();

    glyph = std::make_unique<ScreenGlyph>();
    vtkNew<vtkPolyDataMapper2D> mapper;
    // The mapper stays bound to this one output; RenderOverlay only has it refilled through place.
    mapper->SetInputData(glyph->output());
    glyphs = vtkSmartPointer<vtkActor2D>::New();
    glyphs->SetMapper(mapper);
    glyphs->GetProperty()->SetColor(0, 1, 0);
    refresh();
}

View2DMarkerActor::~View2DMarkerActor()
{
}

void View2DMarkerActor::refresh()
{
    // A text actor draws its text anew after every SetInput, same or not.
    const std::string drawn = drawnLabel(text);
    const char* now = labelText->GetInput();
    if (!now || drawn != now)
        labelText->SetInput(drawn.c_str());
    double a[3] = {position[0], position[1], position[2]};
    if (lastViewport) {
        double d[3];
        worldToDisplay(lastViewport, position, d);
        const double half = glyphs->GetProperty()->GetLineWidth() / 2.0;
        // Half the line width up and right, in pixels; d[2] goes back unchanged.
        d[0] += half;
        d[1] += half;
        displayToWorld(lastViewport, d, a);
    }
    labelText->GetTextProperty()->SetJustificationToLeft();
    labelText->GetTextProperty()->SetVerticalJustificationToCentered();
    anchor->SetValue(a);
}

void View2DMarkerActor::setColor(double r, double g, double b)
{
    labelText->GetTextProperty()->SetColor(r, g, b);
    glyphs->GetProperty()->SetColor(r, g, b);
}

// Compares display x and y only, so depth plays no part, and the limit itself misses: with size
// 10, an offset of (6, 7) is 9.2 and hits, (6, 8) is 10 and does not.
bool View2DMarkerActor::hitTest(const double p[3], vtkViewport* viewport)
{
    if (!viewport)
        return false;
    double m[3], q[3];
    worldToDisplay(viewport, position, m);
    worldToDisplay(viewport, p, q);
    return std::hypot(m[0] - q[0], m[1] - q[1]) < size;
}

void View2DMarkerActor::setLineWidth(unsigned int width)
{
    glyphs->GetProperty()->SetLineWidth(float(width));
    // The cross grows with its line: width 1 gives scale 5, width 3 gives 11.
    source->SetScale(3.0 * width + 2.0);
    source->Update();
    refresh();
}

void View2DMarkerActor::setSize(double s)
{
    if (s == size)
        return;
    size = s;
    Modified();
}

double* View2DMarkerActor::GetBounds()
{
    for (int i = 0; i < 3; ++i) {
        Bounds[2 * i] = position[i] - size;
        Bounds[2 * i + 1] = position[i] + size;
    }
    return Bounds;
}

int View2DMarkerActor::RenderOverlay(vtkViewport* viewport)
{
    lastViewport = viewport;
    // Resets the anchor from the position, otherwise the shift below would add up from frame to
    // frame. With line width 2 the text ends 1 + 8 = 9 pixels right of the point and 1 above it.
    refresh();
    labelText->SetOrientation(0);

    double a[3], d[3];
    anchor->GetValue(a);
    worldToDisplay(viewport, a, d);
    d[0] += 4.0 * glyphs->GetProperty()->GetLineWidth();
    displayToWorld(viewport, d, a);
    anchor->SetValue(a);

    double view[3];
    worldToView(viewport, position, view);
    if (std::isnan(view[2]))
        return 0;
    // Only the cross fades; the label keeps its opacity.
    glyphs->GetProperty()->SetOpacity(depthOnSlice(view[2]) ? 1.0 : offSliceOpacity);

    double v[3];
    worldToDisplay(viewport, position, v);
    // The mapper has no transform coordinate and takes its points as viewport pixels, which differ
    // from display pixels when the viewport does not start at the window's corner.
    viewport->DisplayToNormalizedDisplay(v[0], v[1]);
    viewport->NormalizedDisplayToViewport(v[0], v[1]);
    const double unturned[2] = {0, 0};
    // GetOutput does not run the source, so a changed scale needs this Update first.
    source->Update();
    glyph->place(source->GetOutput(), v, unturned);
    int count = glyphs->RenderOverlay(viewport);
    const int* s = viewport->GetSize();
    if (s[0] >= 2 && s[1] >= 2 && !text.empty()) {
        count += labelText->RenderOpaqueGeometry(viewport);
        count += labelText->RenderOverlay(viewport);
    }
    return count;
}

void View2DMarkerActor::ReleaseGraphicsResources(vtkWindow* window)
{
    glyphs->ReleaseGraphicsResources(window);
    labelText->ReleaseGraphicsResources(window);
    Superclass::ReleaseGraphicsResources(window);
}

}  // namespace krv
