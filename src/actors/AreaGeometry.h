#pragma once

#include <cstddef>

#include <QMetaType>

namespace krv {

// The measured values of an area shape, as the area tool shows them.
// Millimetres and square millimetres.
struct AreaGeometryParameters {
    double perimeter = 0;
    double area = 0;
    // The largest distance within the shape: the longer ellipse axis, the
    // rectangle's diagonal, the largest distance between two polygon points.
    double largestExtent = 0;
    // Ellipse: longer and shorter axis; rectangle: first and second axis
    // length; polygon: 0.
    double width = 0;
    double height = 0;
    // Polygon: its number of points; ellipse and rectangle: -1.
    int pointCount = -1;
    // The working-plane origin the shape source holds.
    double planeOrigin[3] = {0, 0, 0};
};

// A, B: the full axis lengths.
AreaGeometryParameters ellipseGeometry(double a, double b, const double center[3]);
AreaGeometryParameters rectangleGeometry(double a, double b, const double center[3]);
// `xyz` holds n points one after the other; the polygon is closed. Fewer
// than 3 points, or a point that is not a finite number, leave every value 0
// but the point count. The area is that of the polygon projected onto its
// own plane, signed lobes of a self-crossing outline summed, never negative.
AreaGeometryParameters polygonGeometry(const double* xyz, std::size_t n, const double center[3]);

// The largest distance between two of n points. Points on one plane (the
// area tool's polygons) take the convex hull and its antipodal pairs, so
// the cost grows as n log n; points off a common plane are compared pairwise.
double largestExtent(const double* xyz, std::size_t n);

// Picking rules on display positions (x, y; depth ignored). Each returns the
// picked control point's index or -1, and sets onOutline when the click is
// on the outline but farther than the tolerance from that control point.
// Distances to sides are taken to the infinite line through the side.
// Ellipse: the four axis ends.
int pickEllipseOutline(const double handles[4][3], const double click[3], double tolerance, bool& onOutline);
// Rectangle: the display positions of the corners A, B, C, D (in outline
// order) and of the four control points (the middles of the sides).
int pickRectangleOutline(const double corners[4][3], const double handles[4][3], const double click[3],
                         double tolerance, bool& onOutline);
// Polygon: the n handles in outline order, 3 doubles each.
int pickPolygonOutline(const double* handles, std::size_t n, const double click[3], double tolerance,
                       bool& onOutline);

}  // namespace krv

Q_DECLARE_METATYPE(krv::AreaGeometryParameters)
