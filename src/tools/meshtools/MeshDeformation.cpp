/*
 * Deforms a surface mesh by dragging one vertex, smooths patches of it and traces its slice
 * contours. Two copies are kept under the same vertex ids: a half-edge mesh in float for
 * connectivity, and a VTK copy in double whose points follow the drag. beginDeformation collects
 * the region and solves once for a unit move of the handle, moveHandle scales that response in the
 * VTK copy, and finishDeformation carries the result back into the half-edge mesh. Where the solve
 * fails, the region moves rigidly instead.
 */
#include "tools/meshtools/MeshDeformationSystem.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <new>
#include <set>

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkKdTree.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

template class Eigen::internal::SparseLUImpl<double, int>;
template class Eigen::SparseLU<Eigen::SparseMatrix<double>, Eigen::COLAMDOrdering<int>>;

namespace krv {

namespace {

using VH = DeformMesh::VertexHandle;
using HH = DeformMesh::HalfedgeHandle;

// The outgoing half-edges of v, starting with its stored one and stepping
// h -> next(opposite(h)).
void outgoing(const DeformMesh& mesh, VH v, std::vector<HH>& out)
{
    out.clear();
    const HH h0 = mesh.halfedge_handle(v);
    if (!h0.is_valid())
        return;
    HH h = h0;
    // The size test ends the walk on damaged connectivity, where h0 might never come round again.
    do {
        out.push_back(h);
        h = mesh.next_halfedge_handle(mesh.opposite_halfedge_handle(h));
    } while (h != h0 && h.is_valid() && out.size() <= mesh.n_halfedges());
}

// Tags are scratch marks shared by computeRegion and assemble, so both clear them before setting
// their own. Vertex status must already be requested.
void clearTags(DeformMesh& mesh)
{
    for (auto v : mesh.vertices())
        mesh.status(v).set_tagged(false);
}

// pi/2 to twelve decimals: a guarded angle then weighs exactly tan(0) = 0.
constexpr double halfPi = 1.570796326795;

// Angle at corner between the directions to p and q. A side of zero or NaN length yields halfPi,
// so the cotangent weight built from it becomes 0.
double angleAt(const DeformMesh::Point& corner, const DeformMesh::Point& p, const DeformMesh::Point& q)
{
    const DeformMesh::Point x = corner - p;
    const DeformMesh::Point y = corner - q;
    const float lx = x.norm();
    const float ly = y.norm();
    if (!(lx > 0.0f) || !(ly > 0.0f))
        return halfPi;
    const float dot = x | y;
    // Rounding can push the cosine just past +-1, where acos gives NaN.
    const double cosine = std::clamp(double(dot) / (double(lx) * double(ly)), -1.0, 1.0);
    return std::acos(cosine);
}

}  // namespace

void MeshLaplacian::buildUniform(DeformMesh& mesh, const std::vector<int>& region, std::vector<int>& ring)
{
    assemble(mesh, region, Rule::Uniform, ring);
}

void MeshLaplacian::buildCotangent(DeformMesh& mesh, const std::vector<int>& region, std::vector<int>& ring)
{
    assemble(mesh, region, Rule::Cotangent, ring);
}

// Builds L and the diagonal M over the region and its ring, the vertices one edge outside it.
// Weights are gathered by mesh vertex id and renumbered at the end: region vertices take the first
// rows in the given order, ring vertices the rows after them.
void MeshLaplacian::assemble(DeformMesh& mesh, const std::vector<int>& region, Rule rule, std::vector<int>& ring)
{
    const bool hadStatus = mesh.has_vertex_status();
    if (!hadStatus)
        mesh.request_vertex_status();
    clearTags(mesh);
    for (int id : region)
        mesh.status(VH(id)).set_tagged(true);

    std::vector<HH> hs;
    ring.clear();
    // Tagging a ring vertex as soon as it is found keeps it from being listed twice. From here on
    // a tag means that the vertex has a row, which is how weigh leaves out neighbours farther
    // away.
    for (int id : region) {
        outgoing(mesh, VH(id), hs);
        for (HH h : hs) {
            const VH w = mesh.to_vertex_handle(h);
            if (!mesh.status(w).tagged()) {
                mesh.status(w).set_tagged(true);
                ring.push_back(w.idx());
            }
        }
    }

    using T = Eigen::Triplet<double>;
    std::vector<T> op;
    std::vector<T> mass;
    auto weigh = [&](int id) {
        const VH v(id);
        outgoing(mesh, v, hs);
        if (rule == Rule::Uniform) {
            int count = 0;
            for (HH h : hs) {
                const VH c = mesh.to_vertex_handle(h);
                if (mesh.status(c).tagged()) {
                    op.emplace_back(id, c.idx(), 1.0);
                    ++count;
                }
            }
            // The diagonal makes the row sum to zero. With 6 tagged neighbours the row holds six
            // 1s and -6, and dividing by the mass of 6 turns it into the neighbours' mean minus
            // the vertex itself.
            op.emplace_back(id, id, -double(count));
            mass.emplace_back(id, id, double(count));
            return;
        }
        double weightSum = 0.0;
        double areaSum = 0.0;
        const size_t k = hs.size();
        const DeformMesh::Point& pv = mesh.point(v);
        for (size_t i = 0; i < k; ++i) {
            // c is the neighbour being weighed; a and b are the ones before and after it round v.
            // The angles at a and b face the edge v-c, and the index wraps so that each outgoing
            // half-edge supplies c once.
            const VH a = mesh.to_vertex_handle(hs[i]);
            const VH c = mesh.to_vertex_handle(hs[(i + 1) % k]);
            const VH b = mesh.to_vertex_handle(hs[(i + 2) % k]);
            if (!mesh.status(c).tagged())
                continue;
            const DeformMesh::Point& pa = mesh.point(a);
            const DeformMesh::Point& pb = mesh.point(b);
            const DeformMesh::Point& pc = mesh.point(c);
            const double alpha = angleAt(pa, pv, pc);
            const double beta = angleAt(pb, pv, pc);
            // tan(pi/2 - x) is the cotangent of x. Two equilateral triangles on the edge have 60
            // degrees on both sides, which gives 0.5 * (0.577 + 0.577) = 0.577.
            const double w = 0.5 * (std::tan(halfPi - alpha) + std::tan(halfPi - beta));
            op.emplace_back(id, c.idx(), w);
            weightSum += w;
            // Half the cross product's length is the area of triangle v, a, c, and a third of that
            // is the share of v, hence the factor 1/6.
            const DeformMesh::Point cross = (pa - pv) % (pa - pc);
            areaSum += double(cross.norm()) * 0.16666666666666666;
        }
        op.emplace_back(id, id, -weightSum);
        mass.emplace_back(id, id, areaSum);
    };
    for (int id : region)
        weigh(id);
    for (int id : ring)
        weigh(id);

    // Region {7, 4} with ring {9} maps 7 to 0, 4 to 1 and 9 to 2. Both ends of every triplet are
    // tagged, so remap never meets the -1 of a vertex without a row.
    const int n = int(region.size());
    const int size = n + int(ring.size());
    std::vector<int> indexOf(mesh.n_vertices(), -1);
    for (int i = 0; i < n; ++i)
        indexOf[region[i]] = i;
    for (size_t j = 0; j < ring.size(); ++j)
        indexOf[ring[j]] = n + int(j);
    auto remap = [&](std::vector<T>& list) {
        for (T& t : list)
            t = T(indexOf[t.row()], indexOf[t.col()], t.value());
    };
    remap(op);
    remap(mass);
    L.resize(size, size);
    M.resize(size, size);
    L.setFromTriplets(op.begin(), op.end());
    M.setFromTriplets(mass.begin(), mass.end());
    normalised = false;
    if (!hadStatus)
        mesh.release_vertex_status();
}

// Divides each row of L by its mass from M and keeps the divisors in rowMass, from which the
// solver can later undo the scaling. A mass that is zero, negative or not finite is replaced by 1,
// and the result is then false. Call it once per assembly, since a second call would divide again.
bool MeshLaplacian::normalize()
{
    bool allPositive = true;
    std::vector<double>& diag = rowMass;
    diag.assign(size_t(L.rows()), 1.0);
    for (Eigen::Index r = 0; r < M.rows() && r < L.rows(); ++r) {
        const double m = M.coeff(r, r);
        if (m > 0.0 && std::isfinite(m))
            diag[size_t(r)] = m;
        else
            allPositive = false;
    }
    for (int col = 0; col < L.outerSize(); ++col)
        for (Eigen::SparseMatrix<double>::InnerIterator it(L, col); it; ++it)
            it.valueRef() /= diag[size_t(it.row())];
    normalised = true;
    return allPositive;
}

// Raises the normalised Laplacian to the given degree and keeps its region rows as equations,
// while every ring row becomes an identity row that prescribes its value. indexOf returns the row
// of each mesh vertex, or -1 for those outside region and ring.
Eigen::SparseMatrix<double> buildDeformationMatrix(DeformMesh& mesh, const std::vector<int>& region, int degree,
                                                   std::vector<int>& indexOf, std::vector<double>& rowScale)
{
    MeshLaplacian laplacian;
    std::vector<int> ring;
    laplacian.buildCotangent(mesh, region, ring);
    laplacian.normalize();
    Eigen::SparseMatrix<double> P = laplacian.L;
    // Degree 1 leaves L as it is, and degree 3 multiplies twice. The product runs over region and
    // ring together, so the ring rows may be overwritten only after it.
    for (int k = 1; k < degree; ++k) {
        Eigen::SparseMatrix<double> next = P * laplacian.L;
        P = std::move(next);
    }
    const int n = int(region.size());
    indexOf.assign(mesh.n_vertices(), -1);
    for (int i = 0; i < n; ++i)
        indexOf[region[i]] = i;
    for (size_t j = 0; j < ring.size(); ++j)
        indexOf[ring[j]] = n + int(j);
    for (int col = 0; col < P.outerSize(); ++col)
        for (Eigen::SparseMatrix<double>::InnerIterator it(P, col); it; ++it)
            if (it.row() >= n)
                it.valueRef() = 0.0;
    for (size_t j = 0; j < ring.size(); ++j)
        P.coeffRef(n + int(j), n + int(j)) = 1.0;
    // The column ordering needs a compressed matrix.
    P.makeCompressed();
    // Only the region's masses are handed on. Multiplying row i by its mass cancels the outermost
    // division, which makes the region block symmetric wherever the edge weights are.
    rowScale.assign(laplacian.rowMass.begin(), laplacian.rowMass.begin() + n);
    return P;
}

struct DeformationSolver::Impl {
    using Sparse = Eigen::SparseMatrix<double>;
    // Not owned: solveOnce multiplies by this matrix, so it must outlive the solver and stay
    // unchanged between factorize and solve.
    const Sparse* A = nullptr;
    int n = 0;
    std::vector<double> scale;
    bool symmetric = false;
    Eigen::SimplicialLDLT<Sparse, Eigen::Lower, Eigen::AMDOrdering<int>> ldlt;
    Eigen::SparseLU<Sparse, Eigen::COLAMDOrdering<int>> lu;

    // X_r from diag(m) A_rr X_r = diag(m) (B_r - A_rb B_b), X_b = B_b.
    Eigen::MatrixXd solveOnce(const Eigen::MatrixXd& B) const
    {
        Eigen::MatrixXd Z = B;
        // With the region rows cleared, A * Z is just the ring's contribution A_rb B_b. Its ring
        // rows already hold the answer, because those rows of A are identity rows.
        Z.topRows(n).setZero();
        const Eigen::MatrixXd Y = (*A) * Z;
        Eigen::MatrixXd R = B.topRows(n) - Y.topRows(n);
        for (int i = 0; i < n; ++i)
            R.row(i) *= scale[size_t(i)];
        Z.topRows(n) = ldlt.solve(R);
        return Z;
    }
};

DeformationSolver::DeformationSolver() : impl(std::make_unique<Impl>()) {}
DeformationSolver::~DeformationSolver() = default;

bool DeformationSolver::symmetric() const
{
    return impl->symmetric;
}

// Tries a symmetric factorisation of the mass-scaled region block first and falls back to LU of
// the whole matrix. A size mismatch, too much asymmetry or an indefinite block leads to the
// fallback, so false is returned only when LU fails too.
bool DeformationSolver::factorize(const Eigen::SparseMatrix<double>& A, int regionCount,
                                  const std::vector<double>& rowScale)
{
    Impl& s = *impl;
    error.clear();
    s.A = &A;
    s.symmetric = false;
    const int n = regionCount;
    if (n > 0 && n <= A.rows() && A.rows() == A.cols() && rowScale.size() == size_t(n)) {
        s.n = n;
        s.scale = rowScale;
        Eigen::SparseMatrix<double> S = A.topLeftCorner(n, n);
        double largest = 0.0;
        for (int col = 0; col < S.outerSize(); ++col)
            for (Eigen::SparseMatrix<double>::InnerIterator it(S, col); it; ++it) {
                it.valueRef() *= rowScale[size_t(it.row())];
                largest = std::max(largest, std::abs(it.value()));
            }
        // The largest entry of S - T measures the asymmetry relative to the largest entry of S:
        // with entries up to 100, a difference of 1e-8 still passes.
        const Eigen::SparseMatrix<double> T = S.transpose();
        const Eigen::SparseMatrix<double> skew = S - T;
        double asymmetry = 0.0;
        for (int col = 0; col < skew.outerSize(); ++col)
            for (Eigen::SparseMatrix<double>::InnerIterator it(skew, col); it; ++it)
                asymmetry = std::max(asymmetry, std::abs(it.value()));
        // Rounding in the product leaves the two halves a few ulps apart;
        // a border's one-sided weights differ by far more.
        if (std::isfinite(largest) && largest > 0.0 && asymmetry <= 1e-10 * largest) {
            // LDLT reads the lower triangle alone, so averaging lets both halves contribute
            // equally.
            S = 0.5 * (S + T);
            s.ldlt.compute(S);
            if (s.ldlt.info() == Eigen::Success) {
                const Eigen::VectorXd D = s.ldlt.vectorD();
                // Without pivoting an indefinite LDLT can grow without
                // bound; only a definite one is kept.
                const bool positive = (D.array() > 0.0).all(), negative = (D.array() < 0.0).all();
                // Either sign is accepted because it follows the degree: with positive weights the
                // Laplacian itself gives negative pivots, its square positive ones.
                if ((positive || negative) && D.allFinite()) {
                    s.symmetric = true;
                    return true;
                }
            }
        }
    }
    s.lu.analyzePattern(A);
    s.lu.factorize(A);
    if (s.lu.info() != Eigen::Success) {
        error = "last error: " + s.lu.lastErrorMessage();
        return false;
    }
    return true;
}

// Needs a factorize that returned true, and a B with one row per region and ring vertex. The LU
// path answers directly; the symmetric path goes through solveOnce twice.
Eigen::MatrixXd DeformationSolver::solve(const Eigen::MatrixXd& B) const
{
    const Impl& s = *impl;
    if (!s.symmetric)
        return s.lu.solve(B);
    // One step of refinement against A itself takes out what symmetrising
    // the block changed.
    Eigen::MatrixXd X = s.solveOnce(B);
    const Eigen::MatrixXd R = B - (*s.A) * X;
    X += s.solveOnce(R);
    return X;
}

struct MeshDeformation::Core {
    DeformMesh mesh;
    Eigen::SparseMatrix<double> system;
    std::vector<double> rowScale;
    // The share of the handle's displacement that each row receives, region rows first and in the
    // order of regionIds.
    Eigen::VectorXd unitResponse;
};

MeshDeformation::MeshDeformation()
    : core(std::make_unique<Core>()),
      working(vtkSmartPointer<vtkPolyData>::New()),
      locator(vtkSmartPointer<vtkKdTree>::New())
{
}

MeshDeformation::~MeshDeformation() = default;

const DeformMesh& MeshDeformation::halfEdgeMesh() const
{
    return core->mesh;
}

const DeformMatrix& MeshDeformation::systemMatrix() const
{
    return core->system;
}

const std::vector<double>& MeshDeformation::systemRowScale() const
{
    return core->rowScale;
}

const DeformVector& MeshDeformation::response() const
{
    return core->unitResponse;
}

// Replaces everything held before with the input and returns how many faces the half-edge mesh
// refused. A null input, or one without points, leaves both copies empty and returns 0.
int MeshDeformation::load(vtkPolyData* input)
{
    core->mesh.clear();
    core->mesh.garbage_collection();
    rejected = 0;
    handleId = -1;
    regionIds.clear();
    regionStart.clear();
    ready = false;
    error.clear();
    working = vtkSmartPointer<vtkPolyData>::New();
    if (!input || !input->GetPoints())
        return 0;

    const vtkIdType nPoints = input->GetNumberOfPoints();
    // Every point becomes a vertex, even one that no face uses. This keeps VTK point ids equal to
    // half-edge vertex ids, which the rest of the class relies on when it indexes one copy with
    // ids from the other.
    for (vtkIdType i = 0; i < nPoints; ++i) {
        double p[3];
        input->GetPoint(i, p);
        core->mesh.add_vertex(DeformMesh::Point(float(p[0]), float(p[1]), float(p[2])));
    }
    std::vector<VH> face;
    auto addFace = [&](const vtkIdType* ids, vtkIdType count) {
        face.clear();
        for (vtkIdType k = 0; k < count; ++k) {
            const vtkIdType id = ids[k];
            const bool repeated =
                std::find_if(face.begin(), face.end(), [id](VH v) { return v.idx() == id; }) != face.end();
            if (id < 0 || id >= nPoints || repeated) {
                ++rejected;
                return;
            }
            face.push_back(VH(int(id)));
        }
        // add_face refuses a face that would make the surface non-manifold, such as a third face
        // on one edge. It is counted and left out of the connectivity.
        if (face.size() < 3 || !core->mesh.add_face(face).is_valid())
            ++rejected;
    };
    vtkIdType count = 0;
    const vtkIdType* ids = nullptr;
    if (vtkCellArray* polys = input->GetPolys())
        for (polys->InitTraversal(); polys->GetNextCell(count, ids);)
            addFace(ids, count);
    // Strips go in as their triangles, every other one turned round to keep
    // the strip's orientation.
    if (vtkCellArray* strips = input->GetStrips())
        for (strips->InitTraversal(); strips->GetNextCell(count, ids);)
            for (vtkIdType k = 0; k + 2 < count; ++k) {
                // For even k the order is k, k+1, k+2; for odd k the first two swap. The strip 0 1
                // 2 3 becomes (0, 1, 2) and (2, 1, 3).
                const vtkIdType tri[3] = {ids[k + (k & 1)], ids[k + 1 - (k & 1)], ids[k + 2]};
                addFace(tri, 3);
            }

    // Tags need the vertex and edge status, and update_normals needs both kinds of normals, so
    // these are requested before any other method runs.
    core->mesh.request_vertex_status();
    core->mesh.request_edge_status();
    core->mesh.request_vertex_normals();
    core->mesh.request_face_normals();
    core->mesh.update_normals();

    // The working copy keeps every cell of the input, also those the
    // half-edge mesh refused, so that applying loses none of them.
    working->CopyStructure(input);
    working->GetPointData()->PassData(input->GetPointData());
    working->GetCellData()->PassData(input->GetCellData());
    // Double points: a rigid move then shifts every vertex by exactly the
    // handle's displacement, and dragging back gives the start again.
    vtkNew<vtkPoints> points;
    points->SetDataTypeToDouble();
    points->SetNumberOfPoints(nPoints);
    vtkNew<vtkFloatArray> normals;
    normals->SetName("Normals");
    normals->SetNumberOfComponents(3);
    normals->SetNumberOfTuples(nPoints);
    for (auto v : core->mesh.vertices()) {
        const auto& p = core->mesh.point(v);
        points->SetPoint(v.idx(), p[0], p[1], p[2]);
        const auto& nrm = core->mesh.normal(v);
        normals->SetTuple3(v.idx(), nrm[0], nrm[1], nrm[2]);
    }
    // CopyStructure shares the input's points object. Putting a new one in its place keeps later
    // SetPoint calls from moving the input.
    working->SetPoints(points);
    working->GetPointData()->SetNormals(normals);
    rebuildLocator();
    return rejected;
}

// Floods outwards from the handle along edges and collects the vertices nearer to it than radius.
// The distance is the straight line, but a vertex is reached only through others inside the
// radius, so a nearby separate sheet stays out. The handle itself is not part of the list; it ends
// up in the ring, where its position can be prescribed. An invalid handle gives an empty region
// and handleId -1.
std::vector<int> MeshDeformation::computeRegion(int handle)
{
    regionIds.clear();
    regionStart.clear();
    if (handle < 0 || size_t(handle) >= core->mesh.n_vertices()) {
        handleId = -1;
        return regionIds;
    }
    clearTags(core->mesh);
    handleId = handle;
    const DeformMesh::Point hp = core->mesh.point(VH(handle));
    for (int k = 0; k < 3; ++k)
        handleStart[k] = double(hp[k]);
    std::set<int> work{handle};
    core->mesh.status(VH(handle)).set_tagged(true);
    std::vector<HH> hs;
    while (!work.empty()) {
        // Taking the smallest id first makes the order of the region, and with it the matrix rows,
        // repeatable.
        const int u = *work.begin();
        work.erase(work.begin());
        outgoing(core->mesh, VH(u), hs);
        for (HH h : hs) {
            const VH w = core->mesh.to_vertex_handle(h);
            if (core->mesh.status(w).tagged())
                continue;
            // Tagged before the distance test, so a vertex outside the radius is not measured
            // again. The test is strict: with radius 5, a vertex at exactly 5 stays out.
            core->mesh.status(w).set_tagged(true);
            const DeformMesh::Point d = core->mesh.point(w) - hp;
            const float dist = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            if (radius > double(dist)) {
                work.insert(w.idx());
                regionIds.push_back(w.idx());
                const DeformMesh::Point& p = core->mesh.point(w);
                // Three values per region vertex in step with regionIds, so entry i starts at 3 *
                // i.
                regionStart.insert(regionStart.end(), {double(p[0]), double(p[1]), double(p[2])});
            }
        }
    }
    return regionIds;
}

// Prepares a drag: finds the region, builds and factorises its system, and solves it for a handle
// move of 1. Each early return leaves ready false, which makes moveHandle move the region rigidly.
// Degree 0 or less asks for that rigid move and sets no error.
std::vector<int> MeshDeformation::beginDeformation(int handle)
{
    computeRegion(handle);
    ready = false;
    error.clear();
    handleRow = -1;
    if (degree <= 0 || regionIds.empty())
        return regionIds;
    // A region with its ring larger than the limit would build too big a
    // system; the region count bounds the ring from below only, so the
    // check is made on the region and again on the matrix.
    if (regionIds.size() + 1 > size_t(maxSystemSize)) {
        error = "The region is too large for a smooth deformation; it is moved rigidly.";
        return regionIds;
    }
    try {
        std::vector<int> indexOf;
        core->system = buildDeformationMatrix(core->mesh, regionIds, degree, indexOf, core->rowScale);
        if (core->system.rows() > maxSystemSize) {
            error = "The region is too large for a smooth deformation; it is moved rigidly.";
            core->system = Eigen::SparseMatrix<double>();
            return regionIds;
        }
        DeformationSolver solver;
        if (!solver.factorize(core->system, int(regionIds.size()), core->rowScale)) {
            std::cerr << solver.lastError() << std::endl;
            error = solver.lastError();
            return regionIds;
        }
        // The handle was collected with the ring, so its row lies behind the region rows and is an
        // identity row.
        handleRow = indexOf[size_t(handleId)];
        if (handleRow < 0)
            return regionIds;
        // Zero in the other ring rows pins the surroundings, zero in the region rows asks for a
        // vanishing Laplacian power, and the 1 moves the handle. As the system is linear and x, y
        // and z share it, this single column serves every later drag position.
        Eigen::MatrixXd unit = Eigen::MatrixXd::Zero(core->system.cols(), 1);
        unit(handleRow, 0) = 1.0;
        core->unitResponse = solver.solve(unit).col(0);
        // An ill-conditioned system can still give infinities, or finite
        // shares so large (handles on a border) that the region would be
        // thrown far away; neither reaches the mesh. The handle's row is an
        // identity row, so its share must come out as 1, and the residual,
        // relative to the response, must be small on either path.
        const double residual = (unit.col(0) - core->system * core->unitResponse).cwiseAbs().maxCoeff();
        // The tolerance grows with the response: a largest share of 1 allows a residual of 1e-6,
        // one of 50 allows 5e-5. Written as a negated comparison, the test also fails on NaN.
        const double size = core->unitResponse.allFinite() ? core->unitResponse.cwiseAbs().maxCoeff() : 0.0;
        if (!core->unitResponse.allFinite() || !(residual <= 1e-6 * std::max(1.0, size)) ||
            std::abs(core->unitResponse(handleRow) - 1.0) > 1e-3) {
            error = "The deformation system gave no usable solution; the region is moved rigidly.";
            return regionIds;
        }
        ready = true;
    } catch (const std::bad_alloc&) {
        // Drops the partly built matrix to give its memory back; ready is still false here.
        core->system = Eigen::SparseMatrix<double>();
        error = "Not enough memory for a smooth deformation of this region; it is moved rigidly.";
    }
    return regionIds;
}

// Positions are set from the recorded start, not from the current place, so repeated calls do not
// add up.
void MeshDeformation::place(int vertex, const double start[3], const double offset[3])
{
    working->GetPoints()->SetPoint(vertex, start[0] + offset[0], start[1] + offset[1], start[2] + offset[2]);
}

void MeshDeformation::translateRigidly(const double delta[3])
{
    for (size_t i = 0; i < regionIds.size(); ++i)
        place(regionIds[i], &regionStart[3 * i], delta);
    place(handleId, handleStart, delta);
}

// Takes the handle's absolute target and moves the region in the VTK copy only; the half-edge mesh
// keeps its old positions until finishDeformation. Without a valid handle it does nothing.
void MeshDeformation::moveHandle(const double target[3])
{
    if (handleId < 0)
        return;
    const double delta[3] = {target[0] - handleStart[0], target[1] - handleStart[1], target[2] - handleStart[2]};
    bool moved = false;
    if (degree > 0 && !regionIds.empty() && ready) {
        for (size_t i = 0; i < regionIds.size(); ++i) {
            // A vertex with share 0.5 follows a handle move of (4, 0, 0) by (2, 0, 0).
            const double share = core->unitResponse(Eigen::Index(i));
            const double offset[3] = {share * delta[0], share * delta[1], share * delta[2]};
            place(regionIds[i], &regionStart[3 * i], offset);
        }
        // Exactly on the target, also where rounding in a poorly
        // conditioned system (handles on a border) leaves its share a
        // little off 1.
        place(handleId, handleStart, delta);
        moved = true;
    }
    if (!moved)
        translateRigidly(delta);
    // SetPoint does not mark the data as changed, so without these calls VTK would go on showing
    // the old shape.
    working->GetPoints()->Modified();
    working->Modified();
}

// Ends a drag by storing the moved positions in the half-edge mesh as float. The copying must come
// before update_normals, which computes from that mesh, and the normals then go back to the VTK
// copy for the region and the handle.
void MeshDeformation::finishDeformation()
{
    if (handleId < 0)
        return;
    vtkPoints* points = working->GetPoints();
    auto copyBack = [&](int id) {
        double p[3];
        points->GetPoint(id, p);
        core->mesh.set_point(VH(id), DeformMesh::Point(float(p[0]), float(p[1]), float(p[2])));
    };
    for (int id : regionIds)
        copyBack(id);
    copyBack(handleId);
    rebuildLocator();
    core->mesh.update_normals();
    vtkDataArray* normals = working->GetPointData()->GetNormals();
    if (!normals)
        return;
    auto writeNormal = [&](int id) {
        const auto& n = core->mesh.normal(VH(id));
        normals->SetTuple3(id, n[0], n[1], n[2]);
    };
    for (int id : regionIds)
        writeNormal(id);
    writeNormal(handleId);
    normals->Modified();
}

// Moves the region towards its neighbours' mean in 20 damped steps of the uniform Laplacian. The
// centre belongs to the ring here, as the handle does in a drag, so it is read but not written
// back. computeRegion also replaces the current handle and region.
void MeshDeformation::smoothRegion(int centre)
{
    computeRegion(centre);
    if (regionIds.empty())
        return;
    MeshLaplacian laplacian;
    std::vector<int> ring;
    laplacian.buildUniform(core->mesh, regionIds, ring);
    laplacian.normalize();
    const Eigen::Index n = Eigen::Index(regionIds.size());
    Eigen::MatrixXd V(laplacian.L.rows(), 3);
    auto fill = [&](Eigen::Index row, int id) {
        const auto& p = core->mesh.point(VH(id));
        V.row(row) << double(p[0]), double(p[1]), double(p[2]);
    };
    for (Eigen::Index i = 0; i < n; ++i)
        fill(i, regionIds[size_t(i)]);
    for (size_t j = 0; j < ring.size(); ++j)
        fill(n + Eigen::Index(j), ring[j]);
    for (int step = 0; step < 20; ++step) {
        // Each step covers a quarter of the way to the neighbours' mean: a coordinate of 0 whose
        // neighbours average 4 becomes 1. T is computed in full before V changes, so the result
        // does not depend on the row order.
        const Eigen::MatrixXd T = 0.25 * (laplacian.L * V);
        V += T;
    }
    vtkPoints* points = working->GetPoints();
    // Only region rows are stored. Both copies get the same float values, so they agree exactly.
    for (Eigen::Index i = 0; i < n; ++i) {
        const DeformMesh::Point p(float(V(i, 0)), float(V(i, 1)), float(V(i, 2)));
        core->mesh.set_point(VH(regionIds[size_t(i)]), p);
        points->SetPoint(regionIds[size_t(i)], p[0], p[1], p[2]);
    }
    points->Modified();
    working->Modified();
}

void MeshDeformation::vertexPointAndNormal(int vertex, double point[3], double normal[3]) const
{
    working->GetPoint(vertex, point);
    if (vtkDataArray* normals = working->GetPointData()->GetNormals())
        normals->GetTuple(vertex, normal);
    else
        normal[0] = normal[1] = normal[2] = 0.0;
}

// The tree is built for the positions of the moment, so it has to be rebuilt after points move. A
// drag does this once in finishDeformation and not on every mouse move.
void MeshDeformation::rebuildLocator()
{
    locator = vtkSmartPointer<vtkKdTree>::New();
    if (working->GetNumberOfPoints() > 0)
        locator->BuildLocatorFromPoints(working->GetPoints());
}

bool MeshDeformation::findClosestVertex(const double point[3], int& vertex) const
{
    // Without points there is nothing to pick (the locator would have no
    // regions to search).
    if (working->GetNumberOfPoints() == 0) {
        vertex = -1;
        return false;
    }
    double dist2 = 0.0;
    vertex = int(locator->FindClosestPoint(point[0], point[1], point[2], dist2));
    return vertex >= 0;
}

// Looks at each contour vertex in its current place in the VTK copy and keeps the nearest; on a
// tie the first one stays. The ids must be valid points of that copy. Without any contour vertex
// it returns false and vertex is -1.
bool MeshDeformation::findClosestContourVertex(const double point[3], const std::vector<std::vector<int>>& contours,
                                               int& vertex) const
{
    vertex = -1;
    double best = 0.0;
    for (const std::vector<int>& contour : contours)
        for (int id : contour) {
            double p[3];
            working->GetPoint(id, p);
            const double d[3] = {p[0] - point[0], p[1] - point[1], p[2] - point[2]};
            const double dist = vtkMath::Norm(d);
            if (vertex < 0 || dist < best) {
                best = dist;
                vertex = id;
            }
        }
    return vertex >= 0;
}

std::vector<vorl::WorldCoordinates> MeshDeformation::vertexPositions(const std::vector<int>& ids) const
{
    std::vector<vorl::WorldCoordinates> out;
    out.reserve(ids.size());
    for (int id : ids) {
        double p[3];
        working->GetPoint(id, p);
        out.emplace_back(p, 3);
    }
    return out;
}

namespace {

// A vertex exactly on the plane counts as below it, so every edge gets a clear answer: for plane
// 5, an edge from 5 to 6 crosses, while 4 to 5 and 5 to 5 do not. A triangle therefore has either
// no crossing edge or two.
bool crosses(const DeformMesh& mesh, DeformMesh::HalfedgeHandle h, float plane, int axis)
{
    const float a = mesh.point(mesh.to_vertex_handle(h))[axis];
    const float b = mesh.point(mesh.from_vertex_handle(h))[axis];
    return (a > plane && b <= plane) || (b > plane && a <= plane);
}

}  // namespace

// Walks from face to face along the plane: find the other crossing edge of the face, note the
// vertex it points to, then step to its opposite half-edge in the next face. Crossings alternate
// in direction round a face, so the noted vertices all lie on one side of the plane. Edges are
// tagged on the way, which tells sliceContours that they are done.
std::vector<int> MeshDeformation::traceSliceContour(int startHalfedge, float plane, int axis)
{
    std::vector<int> ids;
    const HH start(startHalfedge);
    HH b = start;
    // A broken loop (never on a valid mesh) ends the walk rather than
    // circling for ever.
    const size_t limit = core->mesh.n_halfedges();
    for (size_t steps = 0; steps <= limit; ++steps) {
        core->mesh.status(core->mesh.edge_handle(b)).set_tagged(true);
        HH found;
        const HH first = core->mesh.next_halfedge_handle(b);
        for (HH h = first; h != b; h = core->mesh.next_halfedge_handle(h)) {
            if (crosses(core->mesh, h, plane, axis)) {
                found = h;
                break;
            }
            // Coming back to first without meeting b means the face loop does not contain b, so
            // the search stops.
            if (core->mesh.next_halfedge_handle(h) == first)
                break;
        }
        if (!found.is_valid())
            break;
        ids.push_back(core->mesh.to_vertex_handle(found).idx());
        b = core->mesh.opposite_halfedge_handle(found);
        if (b == start)
            break;
    }
    return ids;
}

// Finds the contours where the plane across the given axis cuts the mesh, with contourIds and the
// returned loops in the same order. The loops run through mesh vertices beside the plane, not
// through the cut points on the edges. Their positions come from the half-edge mesh, so a running
// drag is not visible in them; vertexPositions gives the moved ones for the same ids. An axis
// outside 0 to 2 gives no contours.
std::vector<std::vector<vorl::WorldCoordinates>> MeshDeformation::sliceContours(
    const vorl::WorldCoordinates& slicePoint, int axis, std::vector<std::vector<int>>& contourIds)
{
    contourIds.clear();
    std::vector<std::vector<vorl::WorldCoordinates>> out;
    if (axis < 0 || axis > 2)
        return out;
    if (!core->mesh.has_edge_status())
        core->mesh.request_edge_status();
    for (auto e : core->mesh.edges())
        core->mesh.status(e).set_tagged(false);
    const float plane = float(slicePoint[axis]);
    // An edge tagged by an earlier walk already belongs to a contour, so each loop is started
    // once.
    for (auto e : core->mesh.edges()) {
        if (core->mesh.status(e).tagged())
            continue;
        const HH h = core->mesh.halfedge_handle(e, 0);
        if (!crosses(core->mesh, h, plane, axis))
            continue;
        contourIds.push_back(traceSliceContour(h.idx(), plane, axis));
    }
    for (const std::vector<int>& ids : contourIds) {
        std::vector<vorl::WorldCoordinates> loop;
        for (int id : ids) {
            const auto& p = core->mesh.point(VH(id));
            loop.emplace_back(double(p[0]), double(p[1]), double(p[2]), 0.0);
        }
        out.push_back(std::move(loop));
    }
    return out;
}

}  // namespace krv
