/*
 * Turns an annotation's points into its measured value and into the caption for it. Both
 * constructors end in the same copy of five fields, so a plain record and a case leaf are measured
 * by the same code. value() switches on the type and hands the area kinds to area(), while
 * measurementText() takes them from areaParameters(), which carries the perimeter too. Nothing is
 * cached, so a moved point counts from the next call on.
 */
#include "annotations/AnnotationGeometry.h"

#include "annotations/AnnotationsData.h"

#include "actors/AngleMath.h"
#include "actors/AreaGeometry.h"
#include "actors/MeasurementLabels.h"
#include "kernel/CRAnnotationLeaf.h"

#include <cmath>
#include <vector>

namespace {

double distance(const AnnotationGeometry::Point& a, const AnnotationGeometry::Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace

AnnotationGeometry::AnnotationGeometry(const AnnotationsData& data)
    : areaPoints(data.areaPoints)
    , startPoint(data.startPoint)
    , endPoint(data.endPoint)
    , angularPoint(data.angularPoint)
    , type(data.type)
{
}

AnnotationGeometry::AnnotationGeometry(const kernel::CRAnnotationLeaf& leaf)
{
    // The record's reader already reads exactly these children read-only.
    *this = AnnotationGeometry(annotationsDataFromCaseRecord(leaf));
}

double AnnotationGeometry::area() const
{
    const int n = areaPoints.size();
    // Only the lengths of the pairs 0-1 and 2-3 count, not where the pairs lie. Lengths 4 and 6
    // give 24 for a rectangle and pi * 4 * 6 / 4, about 18.85, for an ellipse.
    if ((type == EllipseArea || type == RectangleArea) && n >= 4) {
        const double d1 = distance(areaPoints[0], areaPoints[1]);
        const double d2 = distance(areaPoints[2], areaPoints[3]);
        return type == EllipseArea ? M_PI * d1 * d2 / 4.0 : d1 * d2;
    }
    if (type == PolygonArea && n >= 3) {
        std::vector<double> xyz;
        xyz.reserve(std::size_t(n) * 3);
        double centre[3] = {0, 0, 0};
        // Flattens the points to x, y, z triples and sums the mean on the way; n is at least 3
        // here, so the division is defined.
        for (const auto& p : areaPoints)
            for (int k = 0; k < 3; ++k) {
                xyz.push_back(p[std::size_t(k)]);
                centre[k] += p[std::size_t(k)] / n;
            }
        return krv::polygonGeometry(xyz.data(), std::size_t(n), centre).area;
    }
    return 0.0;
}

double AnnotationGeometry::value() const
{
    switch (type) {
    case Distance:
        return distance(endPoint, startPoint);
    // The path stays open: no segment joins the last point to the first. Starting at 1 makes an
    // empty or one-point path 0.
    case Path: {
        double length = 0;
        for (int i = 1; i < areaPoints.size(); ++i)
            length += distance(areaPoints[i], areaPoints[i - 1]);
        return length;
    }
    case Angle: {
        const double a[3] = {startPoint[0] - angularPoint[0], startPoint[1] - angularPoint[1],
                             startPoint[2] - angularPoint[2]};
        const double b[3] = {endPoint[0] - angularPoint[0], endPoint[1] - angularPoint[1],
                             endPoint[2] - angularPoint[2]};
        const double se = distance(startPoint, endPoint);
        // An arm of almost no length has no direction, so it gives 0 before the angle is computed.
        // The last test compares a squared length, so its limit matches the 1e-5 of the arms.
        if (std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) <= 1e-5 ||
            std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]) <= 1e-5 || se * se <= 1.0000000000000002e-10)
            return 0.0;
        // The cosine is clamped there, so a straight angle is 180, not NaN.
        const double degrees = krv::angleBetween(a, b);
        // Comparisons with NaN are false, so NaN coordinates get past the limits above and are
        // caught only here.
        return std::isnan(degrees) ? 0.0 : degrees;
    }
    case EllipseArea:
    case RectangleArea:
    case PolygonArea:
        return area();
    default:
        return 0.0;
    }
}

krv::AreaGeometryParameters AnnotationGeometry::areaParameters() const
{
    const int n = areaPoints.size();
    double centre[3] = {0, 0, 0};
    // With no points the body never runs, so n = 0 is never divided by.
    for (const auto& p : areaPoints)
        for (int k = 0; k < 3; ++k)
            centre[k] += p[std::size_t(k)] / n;
    if ((type == EllipseArea || type == RectangleArea) && n >= 4) {
        const double d1 = distance(areaPoints[0], areaPoints[1]);
        const double d2 = distance(areaPoints[2], areaPoints[3]);
        return type == EllipseArea ? krv::ellipseGeometry(d1, d2, centre) : krv::rectangleGeometry(d1, d2, centre);
    }
    if (type == PolygonArea && n >= 3) {
        std::vector<double> xyz;
        xyz.reserve(std::size_t(n) * 3);
        for (const auto& p : areaPoints)
            xyz.insert(xyz.end(), p.begin(), p.end());
        return krv::polygonGeometry(xyz.data(), std::size_t(n), centre);
    }
    return krv::AreaGeometryParameters();
}

QString measurementText(const AnnotationsData& data)
{
    const AnnotationGeometry geometry(data);
    switch (data.type) {
    case Distance:
        return QString::fromStdString(krv::lengthLabel(geometry.value()));
    case Angle:
        return QString::fromStdString(krv::angleLabel(geometry.value()));
    case EllipseArea:
    case RectangleArea:
    case PolygonArea:
        return QString::fromStdString(
            krv::areaLabel(geometry.areaParameters(), krv::areaLabelLines(data.text.toStdString())));
    default:
        return data.text;
    }
}

QString areaUnitText()
{
    return QStringLiteral("mm²");
}
