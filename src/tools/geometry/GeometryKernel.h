#pragma once

// The primitive kinds of the geometric analyses and their boxes.
//
// The kernel is CGAL's Cartesian kernel over plain doubles in its value form
// (Simple_cartesian): a primitive carries its coordinates, so copying it
// touches no shared count. That keeps copies safe to hand between threads and
// makes the millions of voxel-face triangles of a large mask plain arrays
// rather than one heap node per point and triangle.
#include <CGAL/Bbox_3.h>
#include <CGAL/Simple_cartesian.h>

#include <cmath>

namespace geometry {

using Kernel = CGAL::Simple_cartesian<double>;
using Point3 = CGAL::Point_3<Kernel>;
using Segment3 = CGAL::Segment_3<Kernel>;
using Triangle3 = CGAL::Triangle_3<Kernel>;
using Vector3 = CGAL::Vector_3<Kernel>;
using Point2 = CGAL::Point_2<Kernel>;
using Segment2 = CGAL::Segment_2<Kernel>;

// xmin, ymin, zmin, xmax, ymax, zmax; the default box is the empty box
// (+inf ... -inf).
using GeometryBoundingBox = CGAL::Bbox_3;

// Minimum and maximum in which a NaN takes no part (as fmin and fmax, but
// inlined: box unions run once per primitive).
inline double minOf(double a, double b)
{
    return (a <= b || b != b) ? a : b;
}
inline double maxOf(double a, double b)
{
    return (a >= b || b != b) ? a : b;
}

// Union of two boxes. Coordinates that are NaN take no part, so one corrupt
// primitive cannot turn the box of a whole node into NaN.
inline GeometryBoundingBox unite(const GeometryBoundingBox& a, const GeometryBoundingBox& b)
{
    return GeometryBoundingBox(minOf(a.xmin(), b.xmin()), minOf(a.ymin(), b.ymin()), minOf(a.zmin(), b.zmin()),
                               maxOf(a.xmax(), b.xmax()), maxOf(a.ymax(), b.ymax()), maxOf(a.zmax(), b.zmax()));
}

inline GeometryBoundingBox primitiveBox(const Point3& p)
{
    return GeometryBoundingBox(p.x(), p.y(), p.z(), p.x(), p.y(), p.z());
}
inline GeometryBoundingBox primitiveBox(const Segment3& s)
{
    return unite(primitiveBox(s.source()), primitiveBox(s.target()));
}
inline GeometryBoundingBox primitiveBox(const Triangle3& t)
{
    return unite(unite(primitiveBox(t.vertex(0)), primitiveBox(t.vertex(1))), primitiveBox(t.vertex(2)));
}

// The point a split sorts a primitive by: the point itself, a triangle's
// centroid (coordinates summed in vertex order, then divided by 3), a
// segment's midpoint ((a + b) * 0.5).
inline Point3 referencePoint(const Point3& p)
{
    return p;
}
inline Point3 referencePoint(const Triangle3& t)
{
    const Point3 &a = t.vertex(0), &b = t.vertex(1), &c = t.vertex(2);
    return Point3((a.x() + b.x() + c.x()) / 3.0, (a.y() + b.y() + c.y()) / 3.0, (a.z() + b.z() + c.z()) / 3.0);
}
inline Point3 referencePoint(const Segment3& s)
{
    const Point3 &a = s.source(), &b = s.target();
    return Point3((a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5, (a.z() + b.z()) * 0.5);
}

// Squared gap between two boxes (0 when they overlap), x then y then z.
inline double boxSquaredDistance(const GeometryBoundingBox& a, const GeometryBoundingBox& b)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        double gap = maxOf(b.min(i) - a.max(i), a.min(i) - b.max(i));
        if (gap < 0.0)
            gap = 0.0;
        sum += gap * gap;
    }
    return sum;
}

// Squared length of the longest per-axis spans between two boxes: an upper
// bound on the squared distance of any point of a to any point of b.
inline double boxSquaredFarDistance(const GeometryBoundingBox& a, const GeometryBoundingBox& b)
{
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double span = maxOf(b.max(i) - a.min(i), a.max(i) - b.min(i));
        sum += span * span;
    }
    return sum;
}

inline double boxVolume(const GeometryBoundingBox& b)
{
    return (b.xmax() - b.xmin()) * (b.ymax() - b.ymin()) * (b.zmax() - b.zmin());
}

inline bool isFinitePoint(const Point3& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

}  // namespace geometry
