#pragma once

#include <vtkSmartPointer.h>

class vtkClipClosedSurface;
class vtkCommand;
class vtkPolyData;
class vtkPolyDataNormals;

namespace krv {

// What the 3D view draws of a mesh that no clipping plane cuts: the mesh
// through the view's closed-surface clip and its normals stage. Orienting
// the normals walks the whole surface; for millions of triangles that takes
// tens of seconds, so the work that makes such a mesh computes this once on
// its worker thread and remembers it, and the view takes the remembered
// geometry instead of computing it on the GUI thread.
//
// The memory is process-wide and thread-safe. An entry holds its mesh
// weakly: it is dropped when the mesh is deleted, and it is not used once
// the mesh has changed since it was computed.
class MeshDisplayGeometry {
public:
    // The settings of the view's two stages; the view takes them from here.
    static void setUpClip(vtkClipClosedSurface* clip);
    static void setUpNormals(vtkPolyDataNormals* normals);

    // The geometry the view draws of the mesh while no plane cuts it. The
    // observer, when given, watches the ProgressEvent of the normals stage
    // and may abort it; an aborted computation gives null. The stage looks
    // at its abort flag only between its passes: the orientation runs to its
    // end.
    static vtkSmartPointer<vtkPolyData> compute(vtkPolyData* mesh, vtkCommand* progress = nullptr);
    // Computes and remembers the geometry of the mesh; false when aborted
    // (nothing is remembered then).
    static bool prepare(vtkPolyData* mesh, vtkCommand* progress = nullptr);

    // Remembers a geometry for the mesh as it is now.
    static void remember(vtkPolyData* mesh, vtkPolyData* geometry);
    // The remembered geometry, or null when there is none or the mesh has
    // changed since.
    static vtkSmartPointer<vtkPolyData> find(vtkPolyData* mesh);
};

}  // namespace krv
