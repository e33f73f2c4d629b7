#pragma once

#include <memory>
#include <string>
#include <vector>

#include <vtkSmartPointer.h>

#include "core/WorldCoordinates.h"

class vtkKdTree;
class vtkPolyData;

// The half-edge mesh and the sparse algebra stay out of this header: the
// tools' panels and views include it, and those libraries' headers cost
// seconds per unit. Their definitions come with MeshDeformationSystem.h.
namespace OpenMesh {
struct DefaultTraits;
template <class Traits>
class PolyMesh_ArrayKernelT;
}  // namespace OpenMesh
namespace Eigen {
template <typename Scalar, int Options, typename StorageIndex>
class SparseMatrix;
template <typename Scalar, int Rows, int Cols, int Options, int MaxRows, int MaxCols>
class Matrix;
}  // namespace Eigen

namespace krv {

// Half-edge copy of a surface mesh; vertex i is point id i of the working polydata.
using DeformMesh = OpenMesh::PolyMesh_ArrayKernelT<OpenMesh::DefaultTraits>;
// Eigen::SparseMatrix<double> and Eigen::VectorXd spelled out.
using DeformMatrix = Eigen::SparseMatrix<double, 0, int>;
using DeformVector = Eigen::Matrix<double, -1, 1, 0, -1, 1>;

// Local deformation of a surface: a picked vertex (the handle) is dragged
// and the vertices closer than the radius follow, rigidly (degree 0) or by
// a vanishing power of the cotangent Laplacian of the displacement (degree
// 1..4); the ring around the region stays put. Also smooths a region by a
// uniform Laplacian. The only right-hand side is the handle's displacement,
// so the system is solved once per press for a unit displacement and every
// drag step scales that response: a step costs one pass over the region.
// Single-threaded: everything runs on the caller's thread.
class MeshDeformation {
public:
    MeshDeformation();
    ~MeshDeformation();
    MeshDeformation(const MeshDeformation&) = delete;
    MeshDeformation& operator=(const MeshDeformation&) = delete;

    // Copies the mesh. Every cell of the input is kept in the working
    // polydata (so applying writes back all of them); polygons and strips
    // go into the half-edge mesh as far as it accepts them. Answers the
    // number of faces it refused (non-manifold, repeated or bad ids).
    int load(vtkPolyData* input);
    vtkPolyData* polyData() const { return working; }
    const DeformMesh& halfEdgeMesh() const;
    int rejectedFaces() const { return rejected; }

    double radius = 5.0;
    int degree = 3;
    // Regions whose system would pass this many unknowns are moved rigidly:
    // the fill-in of high Laplacian powers over a whole large mesh can
    // exhaust memory, and the press blocks the user while it factorises
    // (about 3 s and 200 MB for 20,000 unknowns at degree 3).
    int maxSystemSize = 40000;

    std::vector<int> computeRegion(int handle);
    std::vector<int> beginDeformation(int handle);
    void moveHandle(const double target[3]);
    void finishDeformation();
    void smoothRegion(int centre);
    void vertexPointAndNormal(int vertex, double point[3], double normal[3]) const;

    // Picking. The locator follows the positions of the load and of the
    // last finished drag.
    bool findClosestVertex(const double point[3], int& vertex) const;
    bool findClosestContourVertex(const double point[3], const std::vector<std::vector<int>>& contours,
                                  int& vertex) const;
    std::vector<vorl::WorldCoordinates> vertexPositions(const std::vector<int>& ids) const;
    // The closed curves where the plane through slicePoint normal to axis
    // (0..2) cuts the half-edge mesh: per curve, one vertex per crossed edge
    // (ids into contourIds, positions returned).
    std::vector<std::vector<vorl::WorldCoordinates>> sliceContours(const vorl::WorldCoordinates& slicePoint, int axis,
                                                                   std::vector<std::vector<int>>& contourIds);

    const std::vector<int>& region() const { return regionIds; }
    int handle() const { return handleId; }
    // True while a factorised system serves moveHandle; false after a
    // refused or failed one (moves are then rigid translations).
    bool systemReady() const { return ready; }
    // Why the last beginDeformation or moveHandle fell back to a rigid move
    // (empty when it did not).
    const std::string& lastError() const { return error; }

    const DeformMatrix& systemMatrix() const;
    int handleIndex() const { return handleRow; }
    // The masses the system's region rows were divided by (region order).
    const std::vector<double>& systemRowScale() const;
    // Each vertex's share of the handle's displacement (system order).
    const DeformVector& response() const;

private:
    std::vector<int> traceSliceContour(int startHalfedge, float plane, int axis);
    void rebuildLocator();
    void place(int vertex, const double start[3], const double offset[3]);
    void translateRigidly(const double delta[3]);

    // The half-edge mesh, the factorised system and its unit response.
    struct Core;
    std::unique_ptr<Core> core;
    vtkSmartPointer<vtkPolyData> working;
    vtkSmartPointer<vtkKdTree> locator;
    int rejected = 0;
    int handleId = -1;
    double handleStart[3] = {0, 0, 0};
    std::vector<int> regionIds;
    std::vector<double> regionStart;  // three per region vertex
    int handleRow = -1;
    bool ready = false;
    std::string error;
};

}  // namespace krv
