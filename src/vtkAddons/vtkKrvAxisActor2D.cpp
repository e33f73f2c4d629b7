/*
 * Lays out a 2D axis with ticks, number labels and a title in viewport pixels, and can size the
 * texts from the viewport between a minimum and a maximum. BuildAxis does the work: it returns
 * early when nothing changed, otherwise it refreshes the adjusted range, creates the tick points,
 * puts the labels at the major tick ends and the title beyond them. This order is needed, as the
 * labels read the tick points and the title reads the label size.
 */
#include "vtkAddons/vtkKrvAxisActor2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkCoordinate.h>
#include <vtkObjectFactory.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkViewport.h>
#include <vtkWindow.h>

vtkStandardNewMacro(vtkKrvAxisActor2D);

vtkKrvAxisActor2D::vtkKrvAxisActor2D() = default;
vtkKrvAxisActor2D::~vtkKrvAxisActor2D() = default;

void vtkKrvAxisActor2D::PrintSelf(ostream& os, vtkIndent indent)
{
    vtkAxisActor2D::PrintSelf(os, indent);
    os << indent << "FontScalingMode: " << FontScalingMode << "\n";
    os << indent << "MinimumFontSize: " << MinimumFontSize << "\n";
    os << indent << "MaximumFontSize: " << MaximumFontSize << "\n";
}

void vtkKrvAxisActor2D::SetFontScalingMode(int mode)
{
    // Modified runs only on a real change, so setting the same mode at every frame does not force
    // a rebuild.
    if (mode != FontScalingMode) {
        FontScalingMode = mode;
        Modified();
    }
}

void vtkKrvAxisActor2D::SetMinimumFontSize(int size)
{
    if (size != MinimumFontSize) {
        MinimumFontSize = size;
        Modified();
    }
}

void vtkKrvAxisActor2D::SetMaximumFontSize(int size)
{
    if (size != MaximumFontSize) {
        MaximumFontSize = size;
        Modified();
    }
}

// For a viewport of 800 x 600 the modes 0 to 4 give the diagonal 1000, the shorter side 600, the
// longer side 800, the width 800 and the height 600. Any other mode gives 0 after the message,
// which leaves the text height to the lower limit.
double vtkKrvAxisActor2D::viewportMeasure(int mode, int width, int height)
{
    const double w = width, h = height;
    switch (mode) {
    case 0:
        return std::sqrt(w * w + h * h);
    case 1:
        return std::min(w, h);
    case 2:
        return std::max(w, h);
    case 3:
        return w;
    case 4:
        return h;
    default:
        std::cerr << "found unsupported font scaling feature." << std::endl;
        return 0.0;
    }
}

int vtkKrvAxisActor2D::labelHeightTarget(double fontMeasure) const
{
    // A measure of 50 with a label factor of 0.75 gives 37.5, cut to 37 and then limited. The
    // minimum is applied last, so it wins if it exceeds the maximum.
    return std::max(MinimumFontSize, std::min(int(fontMeasure * LabelFactor), MaximumFontSize));
}

void vtkKrvAxisActor2D::BuildAxis(vtkViewport* viewport)
{
    // The text properties are dereferenced further down whenever their text is visible, so a
    // missing one ends the build here.
    if (TitleVisibility && !TitleTextProperty) {
        vtkErrorMacro(<< "Need title text property to render axis actor");
        return;
    }
    if (LabelVisibility && !LabelTextProperty) {
        vtkErrorMacro(<< "Need label text property to render axis actor");
        return;
    }

    int p1[2], p2[2];
    {
        // The coordinate returns a pointer to its own buffer, which a later computation
        // overwrites; the values are therefore copied at once.
        const int* a = PositionCoordinate->GetComputedViewportValue(viewport);
        p1[0] = a[0];
        p1[1] = a[1];
        const int* b = Position2Coordinate->GetComputedViewportValue(viewport);
        p2[0] = b[0];
        p2[1] = b[1];
    }
    const bool positionsChanged = p1[0] != LastPosition[0] || p1[1] != LastPosition[1] ||
                                  p2[0] != LastPosition2[0] || p2[1] != LastPosition2[1];
    const int* size = viewport->GetSize();
    const bool sizeChanged = size[0] != LastSize[0] || size[1] != LastSize[1];
    LastSize[0] = size[0];
    LastSize[1] = size[1];
    // The change check below asks the window for its modification time, and the text mappers need
    // a window to measure text.
    if (!viewport->GetVTKWindow())
        return;
    // BuildTime dates from the end of the last complete build. The viewport, window, actor and the
    // properties of visible texts must all be older than that, with the same end points and size,
    // for the old layout to stand.
    if (!positionsChanged && !sizeChanged && viewport->GetMTime() < BuildTime &&
        viewport->GetVTKWindow()->GetMTime() < BuildTime && GetMTime() < BuildTime &&
        (!LabelVisibility || LabelTextProperty->GetMTime() < BuildTime) &&
        (!TitleVisibility || TitleTextProperty->GetMTime() < BuildTime))
        return;

    Axis->Initialize();
    // The parts share this actor's own property, so its colour and opacity apply to all of them.
    AxisActor->SetProperty(GetProperty());
    TitleActor->SetProperty(GetProperty());
    // Sets AdjustedRange and AdjustedNumberOfLabels, on which the tick count and the label values
    // below depend.
    UpdateAdjustedRange();
    LastPosition[0] = p1[0];
    LastPosition[1] = p1[1];
    LastPosition2[0] = p2[0];
    LastPosition2[1] = p2[1];

    // An 800 x 600 viewport in mode 0 with a font factor of 1 gives 1000 * 0.05 = 50 pixels. The
    // title uses this height directly, the labels use it times their factor.
    const double e =
        SizeFontRelativeToAxis ? viewportMeasure(FontScalingMode, size[0], size[1]) * FontFactor * 0.05 : 0.0;

    // Geometry in viewport pixels: tick i has its base at point 2i and its
    // end at point 2i + 1.
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> lines;
    Axis->SetPoints(points);
    Axis->SetLines(lines);
    const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
    const double theta = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
    // Unit vector to the right of the direction from the first end to the second: an axis running
    // right has its ticks pointing down, one running up has them pointing right. Ends that
    // coincide count as an axis running right.
    const double out[2] = {std::sin(theta), -std::cos(theta)};
    const int perLabel = NumberOfMinorTicks + 1;
    // Five labels with four minor ticks between them make 4 * 5 + 1 = 21 ticks, with the major
    // ones at 0, 5, 10, 15 and 20. At least one tick remains, so the axis line below has a valid
    // point.
    const int ticks = std::max(1, (AdjustedNumberOfLabels - 1) * perLabel + 1);
    for (int i = 0; i < ticks; ++i) {
        const double f = ticks > 1 ? double(i) / (ticks - 1) : 0.0;
        const double base[3] = {p1[0] + f * dx, p1[1] + f * dy, 0.0};
        const double length = (i % perLabel == 0) ? TickLength : MinorTickLength;
        // Both points are added even when ticks are hidden, because the axis line and the labels
        // find their places by these indices.
        points->InsertNextPoint(base);
        points->InsertNextPoint(base[0] + length * out[0], base[1] + length * out[1], 0.0);
    }
    BuiltTicks = ticks;
    if (AxisVisibility) {
        // Runs from the base of the first tick to that of the last: with 21 ticks, from point 0 to
        // point 40.
        const vtkIdType ends[2] = {0, 2 * (ticks - 1)};
        lines->InsertNextCell(2, ends);
    }
    if (TickVisibility)
        for (int i = 0; i < ticks; ++i) {
            const vtkIdType tick[2] = {2 * i, 2 * i + 1};
            lines->InsertNextCell(2, tick);
        }

    if (LabelVisibility) {
        // The range carries its own time stamp, so a value later than BuildTime means it was
        // adjusted after the previous build.
        const bool labelsRebuilt = AdjustedRangeBuildTime > BuildTime;
        const bool propertyChanged = LabelTextProperty->GetMTime() > BuildTime;
        bool textChanged = false;
        if (labelsRebuilt) {
            const double step = AdjustedNumberOfLabels > 1
                                    ? (AdjustedRange[1] - AdjustedRange[0]) / (AdjustedNumberOfLabels - 1)
                                    : 0.0;
            for (int i = 0; i < AdjustedNumberOfLabels; ++i) {
                char text[512];
                // The values are spread evenly, both ends included: a range of 0 to 100 with five
                // labels has a step of 25. The format has to suit a double.
                std::snprintf(text, sizeof text, LabelFormat ? LabelFormat : "%g", AdjustedRange[0] + i * step);
                const char* old = LabelMappers[i]->GetInput();
                if (!old || std::string(old) != text)
                    textChanged = true;
                LabelMappers[i]->SetInput(text);
            }
        }
        for (int i = 0; i < AdjustedNumberOfLabels; ++i) {
            LabelActors[i]->SetProperty(GetProperty());
            if (propertyChanged || labelsRebuilt)
                LabelMappers[i]->GetTextProperty()->ShallowCopy(LabelTextProperty);
        }
        if (positionsChanged || sizeChanged || propertyChanged || textChanged) {
            if (SizeFontRelativeToAxis) {
                const int target = labelHeightTarget(e);
                int smallest = 1000, smallestLabel = 0;
                for (int i = 0; i < AdjustedNumberOfLabels; ++i) {
                    // The width limit is far beyond any viewport, so only the target height
                    // restricts the font.
                    const int fontSize = LabelMappers[i]->SetConstrainedFontSize(viewport, 100000000, target);
                    if (fontSize < smallest) {
                        smallest = fontSize;
                        smallestLabel = i;
                    }
                }
                // All labels take the smallest size found, so they look alike and none exceeds the
                // target height. The measuring comes after this, since the text size depends on
                // the font size just set.
                for (int i = 0; i < AdjustedNumberOfLabels; ++i)
                    LabelMappers[i]->GetTextProperty()->SetFontSize(smallest);
                LabelMappers[smallestLabel]->GetSize(viewport, LastMaxLabelSize);
                BuiltLabelFontSize = smallest;
            } else {
                int windowSize[2] = {size[0], size[1]};
                BuiltLabelFontSize = vtkTextMapper::SetMultipleRelativeFontSize(
                    viewport, LabelMappers, AdjustedNumberOfLabels, windowSize, LastMaxLabelSize,
                    float(0.015 * FontFactor * LabelFactor));
            }
        }
        NumberOfLabelsBuilt = AdjustedNumberOfLabels;
        for (int i = 0; i < AdjustedNumberOfLabels; ++i) {
            double end[3];
            // Label i belongs to major tick i * perLabel, and the odd index is that tick's outer
            // end. With four minor ticks, label 2 sits at tick 10, point 21.
            points->GetPoint(2 * (i * perLabel) + 1, end);
            SetOffsetPosition(end, theta, LastMaxLabelSize[0], LastMaxLabelSize[1], TickOffset, LabelActors[i]);
        }
    }

    if (Title && Title[0] && TitleVisibility) {
        TitleMapper->SetInput(Title);
        const bool propertyChanged = TitleTextProperty->GetMTime() > BuildTime;
        if (propertyChanged)
            TitleMapper->GetTextProperty()->ShallowCopy(TitleTextProperty);
        if (positionsChanged || sizeChanged || propertyChanged) {
            if (SizeFontRelativeToAxis) {
                const int target = std::max(MinimumFontSize, std::min(int(e), MaximumFontSize));
                TitleMapper->SetConstrainedFontSize(viewport, 100000000, target);
            } else {
                int windowSize[2] = {size[0], size[1]};
                int stringSize[2];
                vtkTextMapper::SetRelativeFontSize(TitleMapper, viewport, windowSize, stringSize,
                                                   float(0.015 * FontFactor));
            }
        }
        int stringSize[2];
        TitleMapper->GetSize(viewport, stringSize);
        // TitlePosition is a fraction of the axis, so 0.5 means its middle. From there the title
        // moves outwards past the ticks, and the offset below adds room for the labels if they are
        // shown.
        double at[3] = {p1[0] + dx * TitlePosition, p1[1] + dy * TitlePosition, 0.0};
        at[0] += (TickLength + TickOffset) * out[0];
        at[1] += (TickLength + TickOffset) * out[1];
        const int offset =
            LabelVisibility ? int(ComputeStringOffset(LastMaxLabelSize[0], LastMaxLabelSize[1], theta)) : 0;
        SetOffsetPosition(at, theta, stringSize[0], stringSize[1], offset, TitleActor);
    }
    // Stamped last, because the comparisons above need the time of the previous build.
    BuildTime.Modified();
}
