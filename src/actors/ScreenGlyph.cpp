#include "actors/ScreenGlyph.h"

#include <algorithm>
#include <cmath>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace krv {

ScreenGlyph::ScreenGlyph() : out(vtkSmartPointer<vtkPolyData>::New())
{
    vtkNew<vtkPoints> points;
    out->SetPoints(points);
}

ScreenGlyph::~ScreenGlyph() = default;

bool ScreenGlyph::place(vtkPolyData* shape, const double at[2], const double direction[2])
{
    const double key[4] = {at[0], at[1], direction[0], direction[1]};
    const bool shapeChanged = shape != lastShape || (shape && shape->GetMTime() != shapeTime);
    // NaN never equals itself: such a glyph is rebuilt each time, which is
    // harmless as nothing draws it.
    if (!shapeChanged && key[0] == last[0] && key[1] == last[1] && key[2] == last[2] && key[3] == last[3])
        return false;
    std::copy(key, key + 4, last);

    vtkPoints* points = out->GetPoints();
    vtkPoints* from = shape ? shape->GetPoints() : nullptr;
    const vtkIdType n = from ? from->GetNumberOfPoints() : 0;
    if (shapeChanged) {
        lastShape = shape;
        shapeTime = shape ? shape->GetMTime() : 0;
        // The shape's cells are only read: sharing them costs nothing.
        out->SetVerts(shape ? shape->GetVerts() : nullptr);
        out->SetLines(shape ? shape->GetLines() : nullptr);
        out->SetPolys(shape ? shape->GetPolys() : nullptr);
        out->SetStrips(shape ? shape->GetStrips() : nullptr);
        points->SetNumberOfPoints(n);
    }
    // vtkGlyph2D's turn: atan2 of the direction, none for a zero direction.
    double c = 1, s = 0;
    if (direction[0] != 0 || direction[1] != 0) {
        const double theta = std::atan2(direction[1], direction[0]);
        c = std::cos(theta);
        s = std::sin(theta);
    }
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        from->GetPoint(i, p);
        points->SetPoint(i, at[0] + c * p[0] - s * p[1], at[1] + s * p[0] + c * p[1], 0.0);
    }
    points->Modified();
    out->Modified();
    return true;
}

}  // namespace krv
