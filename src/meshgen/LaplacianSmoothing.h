#pragma once

#include <atomic>
#include <functional>

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace krv {

// The Laplacian smoothing of vtkSmoothPolyDataFilter with feature-edge and
// boundary smoothing off, no source surface and convergence 0, for meshes of
// triangles only: the same points, bit for bit, from a network built in a
// few linear passes instead of one cell-link query per edge, and the points
// moved in VTK's order from plain arrays.
class LaplacianSmoothing {
public:
    int iterations = 10;
    double relaxationFactor = 0.001;
    // Called every few iterations with the fraction done; false stops the
    // run, which keeps the points moved so far, as an aborted VTK filter
    // does.
    std::function<bool(double)> report;

    // True when `smooth` takes the mesh: float or double points, no
    // vertices, lines or strips, and triangles of three different valid
    // points (at least one).
    static bool handles(vtkPolyData* mesh);
    // The smoothed copy (new points, the input's cells and attributes), or
    // null when `handles` is false.
    vtkSmartPointer<vtkPolyData> smooth(vtkPolyData* mesh) const;
};

}  // namespace krv
