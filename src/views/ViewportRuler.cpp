/*
 * Measures how many millimetres the viewport's height spans in the world, picks a round bar length
 * from that and draws it with two axis actors laid over each other: one with labels and title, one
 * with the fine ticks. Both render passes go through layOut, which sets the axes again only when
 * the length, the intervals or the pixels of the ends differ from what is applied. The axes' ends
 * refer to offset and offset to anchor, so that a layout only has to set half a length up and
 * down. reach repeats the arithmetic without touching the axes.
 */
#include "views/ViewportRuler.h"

#include <algorithm>
#include <cmath>

#include <vtkCoordinate.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkProperty2D.h>
#include <vtkSmartPointer.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>

#include "vtkAddons/vtkKrvAxisActor2D.h"

namespace krv {

vtkStandardNewMacro(ViewportRuler);

ViewportRuler::ViewportRuler()
{
    axisProperty = vtkSmartPointer<vtkProperty2D>::New();
    textProperty = vtkSmartPointer<vtkTextProperty>::New();
    top = vtkSmartPointer<vtkCoordinate>::New();
    bottom = vtkSmartPointer<vtkCoordinate>::New();
    anchor = vtkSmartPointer<vtkCoordinate>::New();
    offset = vtkSmartPointer<vtkCoordinate>::New();
    top->SetCoordinateSystemToNormalizedViewport();
    // The two ends of the viewport's right edge; their distance in the world is the height that
    // layoutFor takes.
    top->SetValue(1, 1);
    bottom->SetCoordinateSystemToNormalizedViewport();
    bottom->SetValue(1, 0);
    anchor->SetCoordinateSystemToNormalizedViewport();
    anchor->SetValue(1, 0.5);
    offset->SetCoordinateSystemToViewport();
    // In pixels from the anchor, so the gap to the right edge stays the same at any viewport size.
    // reach repeats this 20.
    offset->SetValue(-20, 0);
    offset->SetReferenceCoordinate(anchor);
    // Set up like the ends of the axes, so it resolves to the same pixels without changing the
    // axes' own coordinates.
    probe = vtkSmartPointer<vtkCoordinate>::New();
    probe->SetCoordinateSystemToNormalizedViewport();
    probe->SetReferenceCoordinate(offset);
}

void ViewportRuler::makeAxes() const
{
    // Both axes are made together, so testing one covers the other.
    if (scale)
        return;
    scale = vtkSmartPointer<vtkKrvAxisActor2D>::New();
    ticks = vtkSmartPointer<vtkKrvAxisActor2D>::New();
    for (vtkKrvAxisActor2D* axis : {scale.Get(), ticks.Get()}) {
        axis->GetPositionCoordinate()->SetCoordinateSystemToNormalizedViewport();
        // Both ends refer to offset, not the second to the first, so +half and -half centre the
        // bar on it.
        axis->GetPositionCoordinate()->SetReferenceCoordinate(offset);
        axis->GetPosition2Coordinate()->SetCoordinateSystemToNormalizedViewport();
        axis->GetPosition2Coordinate()->SetReferenceCoordinate(offset);
        axis->SetProperty(axisProperty);
        axis->SetTitleTextProperty(textProperty);
        axis->SetLabelTextProperty(textProperty);
        axis->SetFontScalingMode(4);
    }
}

ViewportRuler::~ViewportRuler() = default;

void ViewportRuler::SetVisibility(vtkTypeBool on)
{
    // Reduced to 0 or 1, so that two different non-zero values do not count as a change.
    const int v = on ? 1 : 0;
    if (v != visible) {
        visible = v;
        Modified();
    }
}

vtkMTimeType ViewportRuler::GetMTime()
{
    // The axes are null until makeAxes has run, hence the test of each part.
    vtkMTimeType t = vtkActor2D::GetMTime();
    for (vtkObject* part : {static_cast<vtkObject*>(scale), static_cast<vtkObject*>(ticks),
                            static_cast<vtkObject*>(axisProperty), static_cast<vtkObject*>(textProperty)})
        if (part)
            t = std::max(t, part->GetMTime());
    return t;
}

ViewportRuler::Layout ViewportRuler::layoutFor(double H)
{
    Layout l;
    // The negated comparison also turns away NaN, and log10 below needs a positive value.
    if (!(H > 0.0) || !std::isfinite(H))
        return l;
    // For H = 400, b is 280, unit 100 and f 2: a bar of 200 mm with labels every 50 mm and ticks
    // every 5 mm.
    const double b = 0.7 * H;
    const double unit = std::pow(10.0, std::floor(std::log10(b)));
    int f = int(b / unit);
    // Rounding in log10 and pow can land just beside a power of ten.
    if (f < 1)
        f = 1;
    if (f > 9)
        f = 9;
    l.length = f * unit;
    // In each case tickIntervals must be a multiple of labelIntervals, because layOut divides one
    // by the other to get the minor ticks.
    switch (f) {
    case 1:
        l.labelIntervals = 5;
        l.tickIntervals = 10;
        break;
    case 2:
        l.labelIntervals = 4;
        l.tickIntervals = 40;
        break;
    case 3:
        l.labelIntervals = 6;
        l.tickIntervals = 12;
        break;
    default:
        l.labelIntervals = f;
        l.tickIntervals = 2 * f;
        break;
    }
    l.valid = true;
    return l;
}

// Returns whether there is a bar to draw. Both render passes call it, so neither relies on the
// other having run first.
bool ViewportRuler::layOut(vtkViewport* viewport)
{
    double a[3], b[3];
    {
        const double* w = top->GetComputedWorldValue(viewport);
        a[0] = w[0];
        a[1] = w[1];
        a[2] = w[2];
        w = bottom->GetComputedWorldValue(viewport);
        b[0] = w[0];
        b[1] = w[1];
        b[2] = w[2];
    }
    const double H = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    const Layout l = layoutFor(H);
    if (!l.valid) {
        // Keeping the invalid layout makes the next valid one set the axes again.
        applied = l;
        return false;
    }
    // Must come before landsOnSamePixels, which reads the scale axis.
    makeAxes();
    // A fraction of the viewport height: 200 mm of 400 gives 0.25, so the bar runs from 0.25 to
    // 0.75 of the height.
    const double half = l.length / H * 0.5;
    // An equal length is not enough: going from H = 400 to 390 keeps 200 mm but moves half from
    // 0.25 to about 0.256.
    if (applied.valid && l.length == applied.length && l.labelIntervals == applied.labelIntervals
        && l.tickIntervals == applied.tickIntervals && landsOnSamePixels(viewport, half))
        return true;
    applied = l;
    for (vtkKrvAxisActor2D* axis : {scale.Get(), ticks.Get()}) {
        axis->GetPositionCoordinate()->SetValue(0, half);
        axis->GetPosition2Coordinate()->SetValue(0, -half);
        // The first end is the upper one, so 0 sits at the bottom. With label adjustment off, VTK
        // keeps this range and the label count as given.
        axis->SetRange(l.length, 0);
        axis->AdjustLabelsOff();
        axis->SizeFontRelativeToAxisOn();
        axis->AxisVisibilityOn();
    }
    // Both ends carry a label: 4 intervals need 5 labels, 200, 150, 100, 50 and 0.
    scale->SetNumberOfLabels(l.labelIntervals + 1);
    scale->SetLabelFormat("%2g");
    textProperty->BoldOff();
    textProperty->ItalicOff();
    scale->SetLabelFactor(1.0);
    scale->SetFontFactor(0.6);
    scale->SetTickLength(12);
    scale->SetTitle("mm ");
    scale->TitleVisibilityOn();
    scale->LabelVisibilityOn();
    scale->SetNumberOfMinorTicks(0);

    // VTK caps an axis at 25 labels, fewer than the 41 ticks of a 2 x 10^e
    // bar: the tick axis draws its ticks as minor ticks between the labels'.
    ticks->SetNumberOfLabels(l.labelIntervals + 1);
    // For 40 ticks over 4 labels this is 9 between neighbours: 4 x 9 minor ticks and 5 major ones
    // make 41.
    ticks->SetNumberOfMinorTicks(l.tickIntervals / l.labelIntervals - 1);
    ticks->LabelVisibilityOff();
    ticks->SetLabelFormat("");
    ticks->SetTickLength(5);
    ticks->SetMinorTickLength(5);
    ticks->TitleVisibilityOff();
    return true;
}

// Asks only the scale axis, since layOut gives the tick axis the same ends.
bool ViewportRuler::landsOnSamePixels(vtkViewport* viewport, double half)
{
    // The axes place their ends on whole pixels: a bar whose ends land where
    // they are (a perspective view's near plane moves with every change of
    // the scene's bounds) draws the same picture.
    probe->SetValue(0, half);
    const int* wanted = probe->GetComputedViewportValue(viewport);
    // The returned array belongs to probe and is overwritten by its next computation, so the first
    // end is copied before the second is asked for.
    const int wantedTop[2] = {wanted[0], wanted[1]};
    probe->SetValue(0, -half);
    wanted = probe->GetComputedViewportValue(viewport);
    const int wantedBottom[2] = {wanted[0], wanted[1]};
    const int* shownTop = scale->GetPositionCoordinate()->GetComputedViewportValue(viewport);
    if (shownTop[0] != wantedTop[0] || shownTop[1] != wantedTop[1])
        return false;
    const int* shownBottom = scale->GetPosition2Coordinate()->GetComputedViewportValue(viewport);
    return shownBottom[0] == wantedBottom[0] && shownBottom[1] == wantedBottom[1];
}

// Appends to boxes without clearing them, and makes no axes, so it can be asked before the first
// render.
void ViewportRuler::reach(vtkViewport* viewport, std::vector<std::array<int, 4>>& boxes) const
{
    const int* size = viewport ? viewport->GetSize() : nullptr;
    if (!visible || !size || size[0] < 1 || size[1] < 1)
        return;
    // The bar as the next render lays it out (layOut's arithmetic).
    double a[3], b[3];
    const double* w = top->GetComputedWorldValue(viewport);
    std::copy(w, w + 3, a);
    w = bottom->GetComputedWorldValue(viewport);
    std::copy(w, w + 3, b);
    const double mm = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    const Layout l = layoutFor(mm);
    if (!l.valid)
        return;
    const int width = size[0], height = size[1];
    const double half = l.length / mm * 0.5;
    // With a height of 600 and half = 0.25 the bar runs from pixel 150 to 450.
    const int low = int(std::floor(height * (0.5 - half))), high = int(std::ceil(height * (0.5 + half)));
    // The labels' font follows the height as the axes size it; a digit is
    // taken as 0.65 of it wide, the title "mm " as two of it.
    const int font = std::clamp(int(height * 0.03), 10, 16);
    const int halfLabel = int(std::ceil(font * 0.6));
    const int bar = width - 20;
    // The 12 is the scale's tick length from layOut and has to follow it; 2 more pixels are spare.
    const int ticks = bar - 12 - 2;
    int digits = 1;
    // 200 goes to 20 and then 2, which gives 3 digits; a length below 10 counts as one.
    for (double v = l.length; v >= 10; v /= 10)
        ++digits;
    // The lower end carries the label "0" alone; the title sits half-way up.
    boxes.push_back({ticks - int(std::ceil(font * 0.65)) - 2, bar + 2, low - halfLabel, low + halfLabel});
    boxes.push_back({ticks - int(std::ceil(digits * font * 0.65)) - 2 - 2 * font - 2, bar + 2, low + halfLabel,
                     high + halfLabel});
}

int ViewportRuler::RenderOpaqueGeometry(vtkViewport* viewport)
{
    if (!visible || !layOut(viewport))
        return 0;
    return ticks->RenderOpaqueGeometry(viewport) + scale->RenderOpaqueGeometry(viewport);
}

int ViewportRuler::RenderOverlay(vtkViewport* viewport)
{
    if (!visible || !layOut(viewport))
        return 0;
    return ticks->RenderOverlay(viewport) + scale->RenderOverlay(viewport);
}

void ViewportRuler::ReleaseGraphicsResources(vtkWindow* window)
{
    // Axes that were never made hold no resources, and they are not made just to be released.
    if (scale) {
        scale->ReleaseGraphicsResources(window);
        ticks->ReleaseGraphicsResources(window);
    }
    vtkActor2D::ReleaseGraphicsResources(window);
}

vtkTextProperty* ViewportRuler::GetTextProperty()
{
    return textProperty;
}

vtkProperty2D* ViewportRuler::GetProperty2D()
{
    return axisProperty;
}

// Makes the axes if needed, so the result is not null; the ruler keeps ownership. The ends and
// range are set only by layOut.
vtkKrvAxisActor2D* ViewportRuler::scaleAxis() const
{
    makeAxes();
    return scale;
}

vtkKrvAxisActor2D* ViewportRuler::tickAxis() const
{
    makeAxes();
    return ticks;
}

}  // namespace krv
