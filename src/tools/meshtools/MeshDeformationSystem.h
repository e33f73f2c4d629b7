#pragma once

// The half-edge mesh and the Laplacian systems behind MeshDeformation, for
// the code that works on them directly.
#include <memory>
#include <string>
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
    // The divisors normalize used per row.
    std::vector<double> rowMass;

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
// ids to matrix indices (-1 outside region and ring); rowScale receives the
// masses the region rows were divided by (M's diagonal as normalize used it).
Eigen::SparseMatrix<double> buildDeformationMatrix(DeformMesh& mesh, const std::vector<int>& region, int degree,
                                                   std::vector<int>& indexOf, std::vector<double>& rowScale);

// Factorises and solves a deformation system A X = B. With L and M
// symmetric, the region block of A scaled by the masses, diag(m) A_rr =
// (L (M^-1 L)^(degree-1))_rr, is symmetric and, for a Laplacian that is
// semidefinite, definite once the ring is fixed: it takes a sparse LDLT
// with a fill-reducing ordering. A block that is not symmetric (mesh
// borders) or whose LDLT is not definite goes to the general sparse LU.
class DeformationSolver {
public:
    DeformationSolver();
    ~DeformationSolver();
    DeformationSolver(const DeformationSolver&) = delete;
    DeformationSolver& operator=(const DeformationSolver&) = delete;

    // regionCount leading rows are region rows scaled by rowScale (one per
    // region row); the rest are identity rows. False when the system is
    // singular (error says why).
    bool factorize(const Eigen::SparseMatrix<double>& A, int regionCount, const std::vector<double>& rowScale);
    // Only after a successful factorize; B has A.rows() rows.
    Eigen::MatrixXd solve(const Eigen::MatrixXd& B) const;
    // Whether the last factorize took the symmetric path.
    bool symmetric() const;
    const std::string& lastError() const { return error; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
    std::string error;
};

}  // namespace krv

// The sparse solver is built once, in MeshDeformation.cpp; code solving the
// same systems (the tests' reference solves) links that copy.
extern template class Eigen::internal::SparseLUImpl<double, int>;
extern template class Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>>;
