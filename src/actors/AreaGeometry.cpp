/*
 * Measures ellipses, rectangles and polygons, and finds which handle of a drawn outline a click
 * belongs to. The measures work on points in space; a polygon's largest extent comes from a convex
 * hull in the points' own plane, with a comparison of all pairs where that plane does not fit or
 * the points are few. The picks use x and y alone and share a convention: -1 for a miss, otherwise
 * a handle index, with onOutline true when the click is on the outline but away from the handles.
 * Nothing is kept between calls.
 */
#include "actors/AreaGeometry.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace krv {

namespace {

constexpr double kPi = 3.14159265358979323846;

double distance3(const double* p, const double* q)
{
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Ignores z, as the picks do throughout.
double distance2(const double* p, const double* q)
{
    return std::hypot(p[0] - q[0], p[1] - q[1]);
}

// Distance in x, y from p to the line through a and b; a point when a = b.
double lineDistance(const double* p, const double* a, const double* b)
{
    const double ux = b[0] - a[0], uy = b[1] - a[1];
    const double length = std::hypot(ux, uy);
    if (length == 0.0)
        return distance2(p, a);
    // The cross product is the area of a parallelogram, and dividing by its base leaves the
    // height: for a line from (0, 0) to (4, 0) and p = (1, 3), 12 / 4 = 3.
    return std::fabs(ux * (p[1] - a[1]) - uy * (p[0] - a[0])) / length;
}

void cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double norm(const double* v)
{
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Compares squares and takes one root at the end. Fewer than two points give 0.
double bruteForceExtent(const double* xyz, std::size_t n)
{
    double best = 0;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double* p = xyz + 3 * i;
            const double* q = xyz + 3 * j;
            const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
            best = std::max(best, dx * dx + dy * dy + dz * dz);
        }
    return std::sqrt(best);
}

}  // namespace

// a and b are full axis lengths, in either order. The perimeter is an approximation that is exact
// for a circle: 10 and 10 give 10 pi, while 10 and 6 give about 25.9.
AreaGeometryParameters ellipseGeometry(double a, double b, const double center[3])
{
    AreaGeometryParameters g;
    g.width = std::max(a, b);
    g.height = std::min(a, b);
    g.area = kPi * g.width * g.height / 4;
    g.largestExtent = g.width;
    g.perimeter = kPi * std::sqrt((a * a + b * b) / 2);
    g.pointCount = -1;
    std::copy(center, center + 3, g.planeOrigin);
    return g;
}

// Unlike the ellipse, width and height keep the order given. Sides 3 and 4 give area 12, perimeter
// 14 and extent 5.
AreaGeometryParameters rectangleGeometry(double a, double b, const double center[3])
{
    AreaGeometryParameters g;
    g.area = a * b;
    g.width = a;
    g.height = b;
    g.largestExtent = std::hypot(a, b);
    g.perimeter = 2 * a + 2 * b;
    g.pointCount = -1;
    std::copy(center, center + 3, g.planeOrigin);
    return g;
}

AreaGeometryParameters polygonGeometry(const double* xyz, std::size_t n, const double center[3])
{
    AreaGeometryParameters g;
    g.pointCount = int(n);
    // Too few points or a coordinate that is not finite: only the count is filled in, and the
    // other fields, the plane origin included, keep their defaults.
    if (n < 3 || !std::all_of(xyz, xyz + 3 * n, [](double v) { return std::isfinite(v); }))
        return g;
    double c[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            c[k] += xyz[3 * i + k];
    for (double& v : c)
        v /= double(n);
    // The vector area about the mean: its length is the area of the outline
    // projected onto its plane, whatever the turning of each triangle, so
    // non-convex outlines and a mean outside the polygon come out right.
    double sum[3] = {0, 0, 0};
    for (std::size_t i = 0; i < n; ++i) {
        const double* p = xyz + 3 * i;
        // The last point pairs with the first, which closes the outline.
        const double* q = xyz + 3 * ((i + 1) % n);
        g.perimeter += distance3(p, q);
        const double u[3] = {p[0] - c[0], p[1] - c[1], p[2] - c[2]};
        const double v[3] = {q[0] - c[0], q[1] - c[1], q[2] - c[2]};
        double t[3];
        cross(u, v, t);
        for (int k = 0; k < 3; ++k)
            sum[k] += t[k];
    }
    // Each cross product is twice a triangle's area. For a unit square the four have length 0.5,
    // their sum 2, and the half is 1.
    g.area = norm(sum) / 2;
    g.largestExtent = largestExtent(xyz, n);
    std::copy(center, center + 3, g.planeOrigin);
    return g;
}

double largestExtent(const double* xyz, std::size_t n)
{
    if (n < 2)
        return 0;
    // 15 points make only 105 pairs, so the hull is not worth building.
    if (n < 16)
        return bruteForceExtent(xyz, n);
    const double* p0 = xyz;
    // A frame on the points' plane: the first axis to the point farthest from
    // the first, the normal from the point farthest from that line.
    std::size_t far = 0;
    double farDistance = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double d = distance3(p0, xyz + 3 * i);
        if (d > farDistance) {
            farDistance = d;
            far = i;
        }
    }
    // With every point on the first one the distance stays 0; leaving here keeps the division
    // below from dividing by zero.
    if (!(farDistance > 0))
        return std::isfinite(farDistance) ? 0.0 : bruteForceExtent(xyz, n);
    double e1[3];
    for (int k = 0; k < 3; ++k)
        e1[k] = (xyz[3 * far + k] - p0[k]) / farDistance;
    double normal[3] = {0, 0, 0};
    double normalLength = 0;
    // The length of e1 x u is the point's distance from the first axis. Taking the longest gives
    // the normal least disturbed by rounding.
    for (std::size_t i = 1; i < n; ++i) {
        const double u[3] = {xyz[3 * i] - p0[0], xyz[3 * i + 1] - p0[1], xyz[3 * i + 2] - p0[2]};
        double t[3];
        cross(e1, u, t);
        const double l = norm(t);
        if (l > normalLength) {
            normalLength = l;
            std::copy(t, t + 3, normal);
        }
    }
    std::vector<double> x(n), y(n);
    // Relative to the size of the outline, so the test behaves alike for tiny and huge ones.
    if (normalLength <= 1e-12 * farDistance) {
        // All on one line: the ends along it are the farthest pair.
        std::size_t lo = 0, hi = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const double t = (xyz[3 * i] - p0[0]) * e1[0] + (xyz[3 * i + 1] - p0[1]) * e1[1] +
                             (xyz[3 * i + 2] - p0[2]) * e1[2];
            x[i] = t;
            if (t < x[lo])
                lo = i;
            if (t > x[hi])
                hi = i;
        }
        return distance3(xyz + 3 * lo, xyz + 3 * hi);
    }
    for (double& v : normal)
        v /= normalLength;
    double e2[3];
    // Both factors are perpendicular unit vectors, so e2 has unit length already and distances in
    // x, y match those in the plane.
    cross(normal, e1, e2);
    for (std::size_t i = 0; i < n; ++i) {
        const double u[3] = {xyz[3 * i] - p0[0], xyz[3 * i + 1] - p0[1], xyz[3 * i + 2] - p0[2]};
        const double off = u[0] * normal[0] + u[1] * normal[1] + u[2] * normal[2];
        // Off the plane beyond rounding: the hull in the plane would not see
        // the true farthest pair.
        if (!(std::fabs(off) <= 1e-9 * farDistance))
            return bruteForceExtent(xyz, n);
        x[i] = u[0] * e1[0] + u[1] * e1[1] + u[2] * e1[2];
        y[i] = u[0] * e2[0] + u[1] * e2[1] + u[2] * e2[2];
    }
    // Monotone chain hull, counter-clockwise, collinear points dropped.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The chain needs points from left to right, and equal x sorted by y.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return x[a] < x[b] || (x[a] == x[b] && y[a] < y[b]); });
    // Twice the signed area of the triangle o, a, b, positive for a left turn: (0, 0), (1, 0), (1,
    // 1) gives 1.
    auto turn = [&](std::size_t o, std::size_t a, std::size_t b) {
        return (x[a] - x[o]) * (y[b] - y[o]) - (y[a] - y[o]) * (x[b] - x[o]);
    };
    // Both chains together push fewer than 2n entries before the final resize.
    std::vector<std::size_t> hull(2 * n);
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], order[i]) <= 0)
            --k;
        hull[k++] = order[i];
    }
    // The way back starts at the second last point, since the last is already on the hull. The
    // bound lower stops the popping from eating into the finished lower chain.
    for (std::size_t i = n - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], order[i]) <= 0)
            --k;
        hull[k++] = order[i];
    }
    // The way back ends on the starting point again, so the duplicate is dropped.
    hull.resize(k - 1);
    const std::size_t h = hull.size();
    // Measured between the original points, so rounding in the frame does not enter the result.
    auto pair2 = [&](std::size_t a, std::size_t b) {
        const double* p = xyz + 3 * hull[a];
        const double* q = xyz + 3 * hull[b];
        const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        return dx * dx + dy * dy + dz * dz;
    };
    if (h < 3)
        return h == 2 ? std::sqrt(pair2(0, 1)) : 0.0;
    // Rotating calipers: for each hull edge the vertex farthest from it; the
    // pairs met on the way are all antipodal pairs, the farthest pair among them.
    auto area2 = [&](std::size_t a, std::size_t b, std::size_t c) {
        return std::fabs(turn(hull[a], hull[b], hull[c]));
    };
    double best = 0;
    // j only moves forward while the edge advances, which spares a fresh search for each edge. On
    // a unit square it stops at vertex 2 for the first edge, and the diagonal gives the root of 2.
    std::size_t j = 1;
    for (std::size_t i = 0; i < h; ++i) {
        const std::size_t next = (i + 1) % h;
        while (area2(i, next, (j + 1) % h) > area2(i, next, j))
            j = (j + 1) % h;
        best = std::max({best, pair2(i, j), pair2(next, j)});
        // Edges parallel to the current one: the next vertex is antipodal too.
        best = std::max({best, pair2(i, (j + 1) % h), pair2(next, (j + 1) % h)});
    }
    return std::sqrt(best);
}

// d holds the two ends of one axis, then the two ends of the other. The result is the index of the
// end nearest to p.
int pickEllipseOutline(const double d[4][3], const double p[3], double tolerance, bool& onOutline)
{
    onOutline = false;
    const double a = distance2(d[0], d[1]) / 2;
    const double b = distance2(d[2], d[3]) / 2;
    const double m[2] = {(d[0][0] + d[1][0]) / 2, (d[0][1] + d[1][1]) / 2};
    double w[2] = {p[0] - m[0], p[1] - m[1]};
    const double wl = std::hypot(w[0], w[1]);
    if (wl > 0) {
        w[0] /= wl;
        w[1] /= wl;
    }
    double l, f, v[2];
    // P pulled towards the shorter axis by its distance along the longer one
    // maps the ellipse onto the circle of the shorter radius.
    if (a > b) {
        // With half axes 10 and 5, f is 0.5. The point (6, 4) on the ellipse has l = 6, moves by 3
        // to (3, 4), and is then 5 from the centre, the shorter radius.
        l = lineDistance(p, d[2], d[3]);
        v[0] = d[1][0] - d[0][0];
        v[1] = d[1][1] - d[0][1];
        f = 1 - b / a;
    } else {
        l = lineDistance(p, d[0], d[1]);
        v[0] = d[3][0] - d[2][0];
        v[1] = d[3][1] - d[2][1];
        // Both axes of zero length on the screen: a circle of radius 0.
        f = b > 0 ? 1 - a / b : 0.0;
    }
    const double vl = std::hypot(v[0], v[1]);
    if (vl > 0) {
        v[0] /= vl;
        v[1] /= vl;
    }
    // v must point from p back towards the centre; if it leans the same way as w, it is turned
    // round.
    if (v[0] * w[0] + v[1] * w[1] > 0) {
        v[0] = -v[0];
        v[1] = -v[1];
    }
    const double q[2] = {p[0] + l * f * v[0], p[1] + l * f * v[1]};
    // Negated so that a "not a number" distance counts as a miss.
    if (!(std::fabs(std::hypot(q[0] - m[0], q[1] - m[1]) - std::min(a, b)) <= tolerance))
        return -1;
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (distance2(d[i], p) < distance2(d[best], p))
            best = i;
    onOutline = distance2(d[best], p) > tolerance;
    return best;
}

int pickRectangleOutline(const double corners[4][3], const double handles[4][3], const double p[3],
                         double tolerance, bool& onOutline)
{
    onOutline = false;
    int side = -1;
    double nearest = 0;
    for (int j = 0; j < 4; ++j) {
        const double e = lineDistance(p, corners[j], corners[(j + 1) % 4]);
        // The strict comparison keeps the earlier side on a tie.
        if (e <= tolerance && (side < 0 || e < nearest)) {
            side = j;
            nearest = e;
        }
    }
    if (side < 0)
        return -1;
    // Handles are not numbered like the sides: side 1, from corner 1 to corner 2, belongs to
    // handle 3.
    static const int middleOf[4] = {0, 3, 1, 2};
    const int picked = middleOf[side];
    onOutline = distance2(handles[picked], p) > tolerance;
    return picked;
}

// With no points the loop does not run and the result is -1, before the remainder by n is reached.
int pickPolygonOutline(const double* d, std::size_t n, const double p[3], double tolerance, bool& onOutline)
{
    onOutline = false;
    long side = -1;
    double nearest = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double e = lineDistance(p, d + 3 * i, d + 3 * ((i + 1) % n));
        if (e <= tolerance && (side < 0 || e < nearest)) {
            side = long(i);
            nearest = e;
        }
    }
    if (side < 0)
        return -1;
    const std::size_t first = std::size_t(side), second = (first + 1) % n;
    const double d1 = distance2(d + 3 * first, p), d2 = distance2(d + 3 * second, p);
    onOutline = d1 > tolerance && d2 > tolerance;
    // The nearer end of the picked side; at equal distance its first point wins.
    return int(d2 < d1 ? second : first);
}

}  // namespace krv
