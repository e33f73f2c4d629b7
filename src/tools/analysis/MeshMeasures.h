#pragma once

#include <atomic>
#include <mutex>
#include <vector>

class vtkPolyData;

// The mesh measures of the structure analysis, each a list of values of a
// surface mesh in world millimetres. Every measure that runs a VTK filter
// gives it a mesh object of its own over the input's arrays (a shallow copy:
// the filter's pipeline, cell map and links go there), so that all of them
// may run at the same time on one input that nobody writes; the bounds
// measure takes bounds computed beforehand, and the barycentre and the
// diameters read the input's points into buffers of their own.
//
// Gate: measures given the same gate hold it while a mesh-sized working set
// of theirs lives (the edges' table of point ids, the curvature's filter output, a
// triangulated copy, the diameters' octree), so that of all the measures
// running together only one holds such a set at a time.
//
// Cancel: a set flag makes a measure that has not started its work yet
// return at once, and stops the edge count, a triangulation and the
// diameter search where they are (within a tenth of their work); the mass
// properties and the curvature, which never look, are over in under a
// second at two million triangles. The values are then void.
namespace StructureAnalysisKernels {

struct MeshRun {
    std::mutex* copyGate = nullptr;
    const std::atomic<bool>* cancelFlag = nullptr;
};

// The number of line cells VTK's edge extraction gives (distinct pairs of
// point ids along the polygons' sides and the strips' outlines), counted
// without building its output.
int countMeshEdges(vtkPolyData* mesh, const MeshRun& run = {});
std::vector<int> meshEdgeCount(vtkPolyData* mesh, const MeshRun& run = {});
// Enclosed volume by VTK's mass properties, mm³. Quads, other polygons and
// strips are measured on a triangulated copy (the mass properties take only
// triangles and give 0 otherwise).
std::vector<double> meshVolume(vtkPolyData* mesh, const MeshRun& run = {});
// Surface area (mm², triangulated as above), then that area divided by the
// number of polygons and strips of the mesh (inf without any).
std::vector<double> meshSurfaceArea(vtkPolyData* mesh, const MeshRun& run = {});
inline std::vector<double> meshSurfaceAreas(vtkPolyData* mesh, const MeshRun& run = {})
{
    return meshSurfaceArea(mesh, run);
}
// Extent x, y, z, then centre x, y, z of bounds given as xmin, xmax, ymin,
// ymax, zmin, zmax.
std::vector<double> meshBoundsExtentAndCenter(const double bounds[6]);
// The same over the bounds of the cells (points no cell uses do not count,
// as up to VTK 9.0). Computes a cache in the mesh: call it where nothing
// else reads the mesh, or pass bounds from meshCellBounds.
std::vector<double> meshBoundsExtentAndCenter(vtkPolyData* mesh);
inline std::vector<double> meshBoundingBox(vtkPolyData* mesh)
{
    return meshBoundsExtentAndCenter(mesh);
}
// The cell bounds of the mesh (xmin, xmax, ...); writes the mesh's cache.
void meshCellBounds(vtkPolyData* mesh, double bounds[6]);
// Mean of all points, inf, inf, inf without a point.
std::vector<double> meshBarycenter(vtkPolyData* mesh, const MeshRun& run = {});
// Mean of VTK's mean curvature over the points; 0 without a scalar array,
// inf without a tuple.
std::vector<double> meshMeanCurvature(vtkPolyData* mesh, const MeshRun& run = {});
// L1, L2, L3, P1, Q1 over the mesh's points (non-finite points left out);
// -1, -1, -1 without a mesh or a point, inf, inf, inf when no point is finite.
std::vector<double> meshDiameters(vtkPolyData* mesh, const MeshRun& run = {});

// Whether the plane through `origin` with normal `normal` cuts the mesh
// (the cut has a point). Runs a VTK cutter on the mesh: pass a shallow copy
// where other threads read the mesh.
bool meshSliceHasContent(vtkPolyData* mesh, const double origin[3], const double normal[3]);

}  // namespace StructureAnalysisKernels
