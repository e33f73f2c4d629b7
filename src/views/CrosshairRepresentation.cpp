/*
 * Draws the crosshair lines of one slice view and tells whether a point is near one. The
 * perspective gives the axis normal to the view, and the other two axes each have a line. rebuild
 * sorts these lines into a solid and a stippled pipeline by the crosshair's flags, while
 * updateLines alone sets their end points. Both have to run after a change of perspective for the
 * picture to match. An actor without lines has no mapper, and the drawing methods skip it.
 */
#include "views/CrosshairRepresentation.h"

#include <cmath>

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCellData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkShaderProperty.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include "views/Crosshair.h"

namespace krv {

vtkStandardNewMacro(CrosshairRepresentation);
vtkStandardNewMacro(CrosshairRepresentation::LineSource);

CrosshairRepresentation::LineSource::LineSource()
{
    colorArray = vtkSmartPointer<vtkUnsignedCharArray>::New();
    colorArray->SetName("Colors");
    colorArray->SetNumberOfComponents(4);
    colorArray->SetNumberOfTuples(1);
}

CrosshairRepresentation::LineSource::~LineSource() = default;

vtkUnsignedCharArray* CrosshairRepresentation::LineSource::colors()
{
    return colorArray;
}

// The superclass fills the output first, then the colour is attached as cell data. One tuple is
// enough because the source yields a single cell at its default resolution. SetActiveScalars finds
// the array by the name given in the constructor, so the two names must agree.
int CrosshairRepresentation::LineSource::RequestData(vtkInformation* request, vtkInformationVector** inputs,
                                                     vtkInformationVector* output)
{
    const int result = vtkLineSource::RequestData(request, inputs, output);
    vtkPolyData* out = vtkPolyData::GetData(output);
    if (out) {
        out->GetCellData()->AddArray(colorArray);
        out->GetCellData()->SetActiveScalars("Colors");
    }
    return result;
}

// Divides the window into squares of 6 pixels and drops every second one, as on a chessboard.
// Pixel (3, 2) gives 0 + 0 and stays, (8, 2) gives 1 + 0 and is discarded, (8, 9) gives 1 + 1 and
// stays. Horizontal and vertical lines thus both get dashes of 6 pixels, whatever the zoom.
const char* CrosshairRepresentation::dashShaderCode()
{
    return "//VTK::TCoord::Impl\n"
           "  if (int(mod(floor(gl_FragCoord.x / 6.0), 2.0)) + int(mod(floor(gl_FragCoord.y / 6.0), 2.0)) == 1)\n"
           "    discard;\n";
}

CrosshairRepresentation::CrosshairRepresentation()
{
    const unsigned char colours[3][4] = {{255, 0, 0, 200}, {0, 255, 0, 200}, {0, 0, 255, 200}};
    for (int i = 0; i < 3; ++i) {
        lines[i] = vtkSmartPointer<LineSource>::New();
        lines[i]->colors()->SetTypedTuple(0, colours[i]);
    }
    // The colours lie in the cell data, one per line, and their four bytes are used directly as
    // RGBA instead of passing through a lookup table.
    for (vtkPolyDataMapper* mapper : {solidMapper.Get(), stippledMapper.Get()}) {
        mapper->SetScalarModeToUseCellData();
        mapper->SetColorModeToDirectScalars();
    }
    // The replacement runs before VTK's own substitutions. The code therefore starts with the same
    // tag, so that VTK still finds it and can put its own part there.
    stippledActor->GetShaderProperty()->AddFragmentShaderReplacement("//VTK::TCoord::Impl", true, dashShaderCode(),
                                                                     false);
    rebuild();
}

CrosshairRepresentation::~CrosshairRepresentation() = default;

void CrosshairRepresentation::setPerspective(int p)
{
    perspective = p;
    rebuild();
}

void CrosshairRepresentation::setLineWidth(double width)
{
    solidActor->GetProperty()->SetLineWidth(float(width));
    stippledActor->GetProperty()->SetLineWidth(float(width));
}

// The result -1 for an unknown perspective switches the lines off: the methods that use it then
// show, build and place nothing.
int CrosshairRepresentation::normalAxis() const
{
    switch (perspective) {
    case 0:
        return 2;
    case 1:
        return 0;
    case 2:
        return 1;
    default:
        return -1;
    }
}

bool CrosshairRepresentation::isLineShown(int axis) const
{
    const int a = normalAxis();
    return crosshair && a >= 0 && axis >= 0 && axis <= 2 && axis != a &&
           (crosshair->isVisible() || crosshair->isPlaneShown(axis));
}

// Returns 0 when there is a line to show and 1 otherwise. rebuild and both drawing methods use
// this as their gate.
int CrosshairRepresentation::GetInteractionState()
{
    const int a = normalAxis();
    if (crosshair && a >= 0 && (crosshair->isVisible() || crosshair->shownOtherPlanes(a) > 0))
        return 0;
    return 1;
}

// The line of an axis marks a fixed index on that axis and runs along the remaining one. In
// perspective 0 the line of axis 1 runs along axis 0, which is horizontal.
bool CrosshairRepresentation::isHorizontalLine(int axis) const
{
    if (perspective == 0)
        return axis == 1;
    if (perspective == 1 || perspective == 2)
        return axis == 2;
    return false;
}

// Inputs are detached first because AddInputConnection appends, and a repeated call would
// otherwise add the same line again. A shown plane takes precedence over plain visibility, so each
// line lands in at most one pipeline. styles records the outcome: 0 none, 1 solid, 2 stippled.
void CrosshairRepresentation::rebuild()
{
    solidLines->RemoveAllInputs();
    stippledLines->RemoveAllInputs();
    solidMapper->RemoveAllInputConnections(0);
    stippledMapper->RemoveAllInputConnections(0);
    solidActor->SetMapper(nullptr);
    stippledActor->SetMapper(nullptr);
    const int a = normalAxis();
    const bool interactive = GetInteractionState() == 0;
    bool anySolid = false, anyStippled = false;
    for (int i = 0; i < 3; ++i) {
        styles[i] = 0;
        if (!crosshair || a < 0 || i == a || !interactive)
            continue;
        if (crosshair->isPlaneShown(i)) {
            solidLines->AddInputConnection(lines[i]->GetOutputPort());
            styles[i] = 1;
            anySolid = true;
        } else if (crosshair->isVisible()) {
            stippledLines->AddInputConnection(lines[i]->GetOutputPort());
            styles[i] = 2;
            anyStippled = true;
        }
    }
    if (anySolid) {
        solidLines->Update();
        solidMapper->SetInputConnection(solidLines->GetOutputPort());
        solidActor->SetMapper(solidMapper);
    }
    if (anyStippled) {
        stippledLines->Update();
        stippledMapper->SetInputConnection(stippledLines->GetOutputPort());
        stippledActor->SetMapper(stippledMapper);
    }
}

void CrosshairRepresentation::BuildRepresentation()
{
    rebuild();
}

void CrosshairRepresentation::updateLines()
{
    const int a = normalAxis();
    if (!crosshair || a < 0)
        return;
    const vorl::DatasetBoundingBox& box = crosshair->bounds();
    const vorl::DatasetWorldEmbedding& embedding = crosshair->embedding();
    for (int i = 0; i < 3; ++i) {
        if (i == a)
            continue;
        vorl::WorldCoordinates p1(0, 0, 0, 0), p2(0, 0, 0, 0);
        for (int j = 0; j < 3; ++j) {
            // Indices stand for voxel centres, so half a voxel is added at each end. A box from 0
            // to 99 gives -0.5 to 99.5, which covers the outer voxels fully.
            p1[j] = box.lower[j] - 0.5;
            p2[j] = box.upper[j] + 0.5;
        }
        p1[a] = p2[a] = slicePosition;
        p1[i] = p2[i] = crosshair->position(i);
        const vorl::WorldCoordinates w1 = embedding.exactVoxelToWorld(p1);
        const vorl::WorldCoordinates w2 = embedding.exactVoxelToWorld(p2);
        lines[i]->SetPoint1(w1[0], w1[1], w1[2]);
        lines[i]->SetPoint2(w2[0], w2[1], w2[2]);
        lines[i]->Modified();
    }
    solidMapper->Modified();
    stippledMapper->Modified();
}

bool CrosshairRepresentation::isNearLine(vtkRenderer* renderer, const double world[3], int axis,
                                         double tolerance) const
{
    if (!crosshair || !world || !renderer || !isLineShown(axis))
        return false;
    // Goes through the renderer's own world and display point, so their previous values are
    // overwritten.
    auto toDisplay = [renderer](double x, double y, double z, double out[3]) {
        renderer->SetWorldPoint(x, y, z, 1.0);
        renderer->WorldToDisplay();
        renderer->GetDisplayPoint(out);
    };
    double d[3], c[3];
    toDisplay(world[0], world[1], world[2], d);
    const vorl::WorldCoordinates cw = crosshair->worldPosition();
    toDisplay(cw[0], cw[1], cw[2], c);
    // The offset shifts the tolerance range by one pixel. With a tolerance of 4, a point 4 pixels
    // left of the crosshair gives 3 and is near, while one 3 pixels right gives 4 and is not.
    const double dx = std::fabs(d[0] - c[0] + 1.0);
    const double dy = std::fabs(d[1] - c[1] + 0.25);
    switch (perspective) {
    case 0:
        return axis == 1 ? dy < tolerance : axis == 0 ? dx < tolerance : false;
    case 1:
        return axis == 2 ? dy < tolerance : axis == 1 ? dx < tolerance : false;
    case 2:
        return axis == 2 ? dy < tolerance : axis == 0 ? dx < tolerance : false;
    default:
        return false;
    }
}

void CrosshairRepresentation::drawnParts(std::vector<vtkProp*>& parts)
{
    if (GetInteractionState() == 1)
        return;
    for (vtkActor* actor : {solidActor.Get(), stippledActor.Get()})
        if (actor->GetMapper())
            parts.push_back(actor);
}

int CrosshairRepresentation::RenderOverlay(vtkViewport* viewport)
{
    if (GetInteractionState() == 1)
        return 0;
    int count = 0;
    for (vtkActor* actor : {solidActor.Get(), stippledActor.Get()}) {
        if (!actor->GetMapper())
            continue;
        // Both passes are called, so the lines appear whether VTK counts their alpha of 200 as
        // opaque or translucent.
        count += actor->RenderOpaqueGeometry(viewport);
        count += actor->RenderTranslucentPolygonalGeometry(viewport);
    }
    return count;
}

void CrosshairRepresentation::ReleaseGraphicsResources(vtkWindow* window)
{
    solidActor->ReleaseGraphicsResources(window);
    stippledActor->ReleaseGraphicsResources(window);
}

}  // namespace krv
