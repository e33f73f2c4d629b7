#pragma once

// The half-edge mesh and the Laplacian systems behind MeshDeformation, for
// the code that works on them directly.
#include <vector>

#include <Eigen/Sparse>
#include <OpenMesh/Core/Mesh/PolyMesh_ArrayKernelT.hh>

#include "tools/meshtools/MeshDeformation.h"

namespace krv {

// The discrete Laplacian of one region: rows and columns 0..n-1 are the
// region vertices in region order, n..n+m-1 the ring vertices around them.
class MeshLaplacian {
public:
    Eigen::SparseMatrix<double> L;
    Eigen::SparseMatrix<double> M;
    bool normalised = false;

    void buildUniform(DeformMesh& mesh, const std::vector<int>& region, std::vector<int>& ring);
    void buildCotangent(DeformMesh& mesh, const std::vector<int>& region, std::vector<int>& ring);
    // L := M^-1 L. A row whose mass is not positive (all its triangles
    // degenerate) keeps its unscaled weights instead of turning into
    // infinities; answers false when that happened.
    bool normalize();

private:
    enum class Rule { Uniform, Cotangent };
    void assemble(DeformMesh& mesh, const std::vector<int>& region, Rule rule, std::vector<int>& ring);
};

// The deformation system of a region: region rows hold (M^-1 L)^degree over
// region and ring columns, ring rows are identity rows. indexOf maps vertex
// ids to matrix indices (-1 outside region and ring).
Eigen::SparseMatrix<double> buildDeformationMatrix(DeformMesh& mesh, const std::vector<int>& region, int degree,
                                                   std::vector<int>& indexOf);

}  // namespace krv

// The sparse solver is built once, in MeshDeformation.cpp; code solving the
// same systems (the tests' reference solves) links that copy.
extern template class Eigen::internal::SparseLUImpl<double, int>;
extern template class Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>>;
