#pragma once

#include <vtkSmartPointer.h>
#include <vtkType.h>

class vtkPolyData;

namespace krv {

// One 2D glyph (an arrowhead, a circle, a cross) placed at a point in
// viewport pixels and turned along a direction, as vtkGlyph2D would place
// it, but into a poly data whose arrays live as long as this object. A
// mapper fed from it keeps its vertex buffer: moving the glyph rewrites the
// buffer in place, and a frame where the glyph did not move on the screen
// (a slice step) touches nothing at all. A glyph filter behind a viewport
// transform reruns on every camera change and hands the mapper new arrays
// each time, which is what made a view with many measurements slow.
class ScreenGlyph {
public:
    ScreenGlyph();
    ~ScreenGlyph();
    ScreenGlyph(const ScreenGlyph&) = delete;
    ScreenGlyph& operator=(const ScreenGlyph&) = delete;

    vtkPolyData* output() const { return out; }
    // Places `shape` (points in the xy plane around its origin) at `at`,
    // turned so that its x axis runs along `direction`; a zero direction
    // leaves it unturned. Returns whether the output changed.
    bool place(vtkPolyData* shape, const double at[2], const double direction[2]);

private:
    vtkSmartPointer<vtkPolyData> out;
    vtkPolyData* lastShape = nullptr;
    vtkMTimeType shapeTime = 0;
    double last[4] = {0, 0, 0, 0};
};

}  // namespace krv
