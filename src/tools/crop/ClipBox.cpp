/*
 * Turns a box widget's geometry into six half-spaces in voxel coordinates and works out which
 * voxels of a slice, a row or a whole dataset lie inside. fromGeometry does the conversion and
 * sets the validity flag last, so a step that fails yields the invalid box. isInside is the
 * reference test: rowSpan and lineBoundingBox solve a row directly, then adjust the end voxels
 * against it. sliceBoundingBox instead cuts the edges between the moved planes' corners and gives
 * a covering rectangle. stampOutVoxels walks slices and rows and clears either the span rowSpan
 * finds or the rest of the row.
 */
#include "tools/crop/ClipBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include <vtkBoxRepresentation.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPlanes.h>
#include <vtkPolyData.h>

#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace krv::crop {

namespace {

using V3 = std::array<double, 3>;

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
V3 add(const V3& a, const V3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
V3 scale(const V3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
V3 cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
V3 v3(const double* p) { return {p[0], p[1], p[2]}; }
V3 v3(const vorl::WorldCoordinates& w) { return {w[0], w[1], w[2]}; }
vorl::WorldCoordinates wc(const V3& v) { return vorl::WorldCoordinates(v[0], v[1], v[2], 0.0); }
bool finite(const V3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

V3 toVoxel(const vorl::DatasetWorldEmbedding& e, const V3& w)
{
    return v3(e.worldToExactVoxel(wc(w)));
}

vorl::DatasetBoundingBox emptySlice(vorl::DatasetBoundingBox r, int c, int row)
{
    r.lower[c] = r.lower[row] = 0;
    r.upper[c] = r.upper[row] = -1;
    return r;
}

// Saturating conversion of a rounded coordinate to a voxel index.
int toIndex(double v)
{
    // Written as a negated test so that NaN also lands here; casting NaN or an out-of-range double
    // to int is undefined.
    if (!(v > -2147483648.0))
        return std::numeric_limits<int>::min();
    if (v >= 2147483647.0)
        return std::numeric_limits<int>::max();
    return int(v);
}

// The inside span [lo, hi] of row (y, z) along x, clamped to [0, X - 1];
// lo > hi when empty. Solved per plane, then checked against the voxel test
// itself so that rounding can never let the two disagree.
void rowSpan(const ClipBox& box, double y, double z, long X, long& lo, long& hi)
{
    double a = -std::numeric_limits<double>::infinity(), b = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 6; ++i) {
        const V3 o = v3(box.planeOrigins[i]), n = v3(box.planeNormals[i]);
        // The part of the plane test that y and z fix for the whole row. Inside means n[0] * (x -
        // o[0]) + c >= 0, so a positive n[0] bounds x from below and a negative one from above.
        // With n = (0.6, 0.8, 0), o = (1, 0, 0) and y = 3, c is 2.4 and x must be at least 1 - 4 =
        // -3.
        const double c = n[1] * (y - o[1]) + n[2] * (z - o[2]);
        if (n[0] > 0)
            a = std::max(a, o[0] - c / n[0]);
        else if (n[0] < 0)
            b = std::min(b, o[0] - c / n[0]);
        else if (c < 0) {
            // The plane runs parallel to the row, so no x can make up for a negative c and the
            // whole row is outside.
            lo = 1, hi = 0;
            return;
        }
    }
    // Clamped to [-1, X] while still a double, so a nearly parallel plane with a huge bound cannot
    // overflow the cast. For X = 10, bounds of 2.3 and 7.8 give lo = 3 and hi = 7.
    lo = std::isfinite(a) ? std::max<long>(0, long(std::max(-1.0, std::min(double(X), std::ceil(a))))) : 0;
    hi = std::isfinite(b) ? std::min<long>(X - 1, long(std::max(-1.0, std::min(double(X), std::floor(b))))) : X - 1;
    if (lo > hi)
        return;
    // The box is convex, so the inside voxels of a row form one run and only its two ends need
    // correcting: first inward past rejected voxels, then outward over accepted ones.
    while (lo <= hi && !box.isInside(double(lo), y, z))
        ++lo;
    while (lo > 0 && box.isInside(double(lo - 1), y, z))
        --lo;
    while (hi >= lo && !box.isInside(double(hi), y, z))
        --hi;
    while (hi >= lo && hi + 1 < X && box.isInside(double(hi + 1), y, z))
        ++hi;
}

}  // namespace

int clipColumnAxis(int axis) { return axis == 0 ? 2 : 0; }
int clipRowAxis(int axis) { return axis == 1 ? 2 : 1; }

ClipBox::ClipBox(vtkBoxRepresentation* representation, const vorl::DatasetWorldEmbedding& embedding)
{
    if (!representation)
        return;
    vtkNew<vtkPolyData> poly;
    representation->GetPolyData(poly);
    vtkNew<vtkPlanes> planes;
    representation->GetPlanes(planes);
    // The arrays below are filled by fixed counts, so any other layout is refused; the object then
    // keeps its default, invalid state.
    if (poly->GetNumberOfPoints() != 15 || planes->GetNumberOfPlanes() != 6)
        return;
    double points[15][3], normals[6][3], origins[6][3];
    for (vtkIdType i = 0; i < 15; ++i)
        poly->GetPoint(i, points[i]);
    for (int i = 0; i < 6; ++i) {
        vtkPlane* plane = planes->GetPlane(i);
        plane->GetNormal(normals[i]);
        plane->GetOrigin(origins[i]);
    }
    *this = fromGeometry(points, normals, origins, embedding);
}

ClipBox ClipBox::fromGeometry(const double points[15][3], const double planeNormals[6][3],
                              const double planeOrigins[6][3], const vorl::DatasetWorldEmbedding& embedding)
{
    ClipBox box;
    const V3 centreWorld = v3(points[14]);
    for (int k = 0; k < 8; ++k) {
        // Each face centre is the box centre plus or minus half an axis, so three of them minus
        // twice the centre give a corner. For centre (5, 5, 5), half size 2 and k = 5 (+x, -y,
        // +z): (7, 5, 5) + (5, 3, 5) + (5, 5, 7) - (10, 10, 10) = (7, 3, 7).
        const V3 p = add(add(v3(points[8 + (k & 1)]), v3(points[10 + ((k >> 1) & 1)])), v3(points[12 + ((k >> 2) & 1)]));
        const V3 corner = toVoxel(embedding, sub(p, scale(centreWorld, 2.0)));
        if (!finite(corner))
            return ClipBox();
        box.corners[k] = wc(corner);
    }
    const V3 centre = toVoxel(embedding, centreWorld);
    for (int i = 0; i < 6; ++i) {
        const V3 n = v3(planeNormals[i]), o = v3(planeOrigins[i]);
        int J = 0;
        for (int j = 1; j < 3; ++j)
            if (std::fabs(n[j]) > std::fabs(n[J]))
                J = j;
        // A vector in the face: its dot product with n cancels to zero. Building it around the
        // largest component J keeps it from vanishing unless n itself is zero.
        V3 t1{0, 0, 0};
        t1[J] = n[(J + 1) % 3];
        t1[(J + 1) % 3] = -n[J];
        const V3 t2 = cross(n, t1);
        // A normal does not survive unequal voxel spacing, but directions within the face do. Two
        // of them are therefore mapped as differences of points, which drops the translation, and
        // crossed again. If voxels are twice as long in z, the world normal (0, 0.6, 0.8) becomes
        // parallel to (0, 0.3, 0.8).
        V3 m = toVoxel(embedding, o);
        const V3 a = sub(toVoxel(embedding, add(o, t1)), m);
        const V3 b = sub(toVoxel(embedding, add(o, t2)), m);
        V3 r = cross(a, b);
        // Points the normal at the box centre whichever way the widget or the cross product had
        // it; isInside relies on inward normals.
        if (dot(sub(centre, m), r) < 0)
            r = scale(r, -1.0);
        const double length = std::sqrt(dot(r, r));
        // A zero normal (degenerate widget state) would make every test NaN.
        if (!(length > 0) || !std::isfinite(length) || !finite(m))
            return ClipBox();
        // Unit length turns the next test into a distance in voxels. That test must come before
        // the outward move, after which the centre of a flat box would no longer lie on the face.
        r = scale(r, 1.0 / length);
        // A flat box: the centre lies on a face, so the box holds no volume.
        if (!(std::fabs(dot(sub(centre, m), r)) > 1e-9))
            return ClipBox();
        // Moves the plane outward by half the unit cube's extent along r, so that testing a
        // voxel's centre equals testing the cube corner that reaches furthest in. The shift is 0.5
        // for r = (1, 0, 0) and 0.7 for r = (0.6, 0.8, 0).
        m = sub(m, scale(r, 0.5 * (std::fabs(r[0]) + std::fabs(r[1]) + std::fabs(r[2]))));
        box.planeOrigins[i] = wc(m);
        box.planeNormals[i] = wc(r);
    }
    // Plane 2p is the first face of pair p, 2p + 1 the second (as the widget
    // gives them), so corner k meets planes bit 0, 2 + bit 1 and 4 + bit 2.
    for (int k = 0; k < 8; ++k) {
        const int ids[3] = {k & 1, 2 + ((k >> 1) & 1), 4 + ((k >> 2) & 1)};
        V3 n[3];
        double rhs[3];
        for (int j = 0; j < 3; ++j) {
            n[j] = v3(box.planeNormals[ids[j]]);
            rhs[j] = dot(n[j], v3(box.planeOrigins[ids[j]]));
        }
        // Solves the three plane equations n[j] . p = rhs[j] by cross products. A determinant near
        // zero means the planes share no single point. For an axis-aligned box with its lowest
        // corner at (2, 2, 2), the result for k = 0 is (1.5, 1.5, 1.5).
        const double det = dot(n[0], cross(n[1], n[2]));
        if (!(std::fabs(det) > 1e-12))
            return ClipBox();
        const V3 p = scale(add(add(scale(cross(n[1], n[2]), rhs[0]), scale(cross(n[2], n[0]), rhs[1])),
                               scale(cross(n[0], n[1]), rhs[2])),
                           1.0 / det);
        box.reachCorners[k] = wc(p);
    }
    box.valid = true;
    return box;
}

bool ClipBox::isInside(double x, double y, double z) const
{
    if (!valid)
        return false;
    const V3 p{x, y, z};
    // A point exactly on a plane counts as inside; the negated comparison puts a NaN coordinate
    // outside.
    for (int i = 0; i < 6; ++i)
        if (!(dot(sub(p, v3(planeOrigins[i])), v3(planeNormals[i])) >= 0))
            return false;
    return true;
}

vorl::DatasetBoundingBox ClipBox::sliceBoundingBox(const vorl::DatasetBoundingBox& box, int axis, int slice) const
{
    vorl::DatasetBoundingBox result = box;
    if (axis < 0 || axis > 2)
        return result;
    result.lower[axis] = result.upper[axis] = slice;
    const int c = clipColumnAxis(axis), r = clipRowAxis(axis);
    if (!valid)
        return emptySlice(result, c, r);
    bool met = false;
    double minC = 0, maxC = 0, minR = 0, maxR = 0;
    auto take = [&](const V3& X) {
        if (!met) {
            minC = maxC = X[c];
            minR = maxR = X[r];
            met = true;
        } else {
            minC = std::min(minC, X[c]), maxC = std::max(maxC, X[c]);
            minR = std::min(minR, X[r]), maxR = std::max(maxR, X[r]);
        }
    };
    for (int i = 0; i < 8; ++i) {
        // Corners joined by an edge differ in one bit of their index. Skipping j <= i visits each
        // of the 12 edges once: from corner 5, only the edge to 7 is taken, as 4 and 1 already had
        // theirs.
        for (int f = 1; f <= 4; f <<= 1) {
            const int j = i ^ f;
            if (j <= i)
                continue;
            const V3 A = v3(reachCorners[i]), B = v3(reachCorners[j]);
            const double span = B[axis] - A[axis];
            if (span == 0) {
                // An edge lying in the slice plane contributes its end points.
                if (A[axis] == double(slice)) {
                    take(A);
                    take(B);
                }
                continue;
            }
            // Fraction of the way from A to B at which the edge meets the slice; outside 0 to 1 it
            // does not. An edge from 1.5 to 5.5 meets slice 3 at t = 0.375.
            const double t = (double(slice) - A[axis]) / span;
            if (t >= 0 && t <= 1)
                take(add(A, scale(sub(B, A), t)));
        }
    }
    // Without this test a cross-section beside the box would leave reversed bounds below instead
    // of the agreed empty rectangle.
    if (!met || minC > box.upper[c] || box.lower[c] > maxC || minR > box.upper[r] || box.lower[r] > maxR)
        return emptySlice(result, c, r);
    // Both ends go to the nearest index, halves upward, so the rectangle may be a voxel wider than
    // the inside set without cutting any off: 1.4 to 7.5 gives 1 to 8, while the centres within
    // are 2 to 7.
    result.lower[c] = std::max(result.lower[c], toIndex(std::floor(minC + 0.5)));
    result.upper[c] = std::min(result.upper[c], toIndex(std::floor(maxC + 0.5)));
    result.lower[r] = std::max(result.lower[r], toIndex(std::floor(minR + 0.5)));
    result.upper[r] = std::min(result.upper[r], toIndex(std::floor(maxR + 0.5)));
    return result;
}

vorl::DatasetBoundingBox ClipBox::lineBoundingBox(const vorl::DatasetBoundingBox& box, int axis, int slice,
                                                  int row) const
{
    vorl::DatasetBoundingBox result = box;
    if (axis < 0 || axis > 2)
        return result;
    const int c = clipColumnAxis(axis), r = clipRowAxis(axis);
    result.lower[axis] = result.upper[axis] = slice;
    result.lower[r] = result.upper[r] = row;
    V3 P{double(result.lower[0]), double(result.lower[1]), double(result.lower[2])};
    V3 Q{double(result.upper[0]), double(result.upper[1]), double(result.upper[2])};
    // Kept as the direction of the unclipped line. It is nonzero only along c, so moving P or Q by
    // a multiple of it leaves slice and row alone.
    const V3 d = sub(Q, P);
    // No voxel is inside an invalid box, on a line as anywhere else.
    bool ok = valid && P[c] <= Q[c];
    for (int i = 0; i < 6 && ok; ++i) {
        const V3 O = v3(planeOrigins[i]), N = v3(planeNormals[i]);
        const bool sP = dot(sub(P, O), N) >= 0, sQ = dot(sub(Q, O), N) >= 0;
        // Only one end is outside, so the line crosses the plane and dot(d, N) is not zero. With P
        // at 0, Q at 10 and a plane at 7.5 facing down the axis, the factor is 2.5 / -10 and Q
        // moves to 7.5.
        if (sP && !sQ)
            Q = add(Q, scale(d, dot(sub(O, Q), N) / dot(d, N)));
        else if (sQ && !sP)
            P = add(P, scale(d, dot(sub(O, P), N) / dot(d, N)));
        else if (!sP && !sQ)
            ok = false;
    }
    if (ok) {
        // Inward: exactly the voxel centres in [P, Q], as the inside test has it.
        long lo = toIndex(std::ceil(P[c])), hi = toIndex(std::floor(Q[c]));
        lo = std::max<long>(lo, box.lower[c]);
        hi = std::min<long>(hi, box.upper[c]);
        V3 at = P;
        auto inside = [&](long v) {
            at[c] = double(v);
            return isInside(at[0], at[1], at[2]);
        };
        // Rounding in the clipping can leave an end voxel that isInside rejects; such voxels are
        // dropped here. If none remains, control falls through to the empty result.
        while (lo <= hi && !inside(lo))
            ++lo;
        while (hi >= lo && !inside(hi))
            --hi;
        if (lo <= hi) {
            result.lower[c] = int(lo);
            result.upper[c] = int(hi);
            return result;
        }
    }
    result.lower[c] = 1;
    result.upper[c] = 0;
    return result;
}

void stampOutVoxels(vorl::ImageDataset* dataset, const ClipBox& clipBox, bool inside, vorl::Progress* progress)
{
    if (!dataset || dataset->isEmpty())
        return;
    const std::size_t* d = dataset->dimensions();
    const long X = long(d[0]), Y = long(d[1]), Z = long(d[2]);
    ProgressStepper stepper(progress, 0.0, 1.0, double(Z));
    ImageDatasetOps::visitVoxelType(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        auto clear = [&](std::size_t first, long count) {
            if (count <= 0)
                return;
            if constexpr (std::is_same<T, bool>::value) {
                auto* w = ImageDatasetOps::detail::words(dataset);
                std::size_t i = first;
                const std::size_t end = first + std::size_t(count);
                while (i < end) {
                    const std::size_t s = i % 64, n = std::min<std::size_t>(64 - s, end - i);
                    // Clears only the n bits of this piece, since neighbouring rows can share a
                    // word. Ten voxels from index 60 take bits 60 to 63 of word 0, then bits 0 to
                    // 5 of word 1.
                    w[i / 64] &= ~(ImageDatasetOps::detail::lowBits(n) << s);
                    i += n;
                }
            } else {
                T* v = ImageDatasetOps::detail::elements<T>(dataset) + first;
                std::fill(v, v + count, T(0));
            }
        };
        for (long z = 0; z < Z; ++z) {
            if (stepper.isCanceled())
                return;
            for (long y = 0; y < Y; ++y) {
                // Starts as an empty span, so an invalid box clears nothing when inside is true
                // and every row when it is false.
                long lo = 1, hi = 0;
                if (clipBox.isValid())
                    rowSpan(clipBox, double(y), double(z), X, lo, hi);
                const std::size_t row = (std::size_t(z) * std::size_t(Y) + std::size_t(y)) * std::size_t(X);
                if (inside) {
                    if (lo <= hi)
                        clear(row + std::size_t(lo), hi - lo + 1);
                } else if (lo > hi) {
                    clear(row, X);
                } else {
                    // Clears the voxels on both sides of the span: X = 10, lo = 3, hi = 7 clears 3
                    // voxels from 0 and 2 from 8. Either count may be 0, which clear ignores.
                    clear(row, lo);
                    clear(row + std::size_t(hi + 1), X - hi - 1);
                }
            }
            stepper.step();
        }
    });
}

}  // namespace krv::crop
