#pragma once

#include <array>

#include <QString>
#include <QVector>

#include "actors/AnnotationType.h"
#include "actors/AreaGeometry.h"

struct AnnotationsData;
namespace kernel {
class CRAnnotationLeaf;
}

// The points of one annotation from which its measured value follows.
struct AnnotationGeometry {
    using Point = std::array<double, 3>;

    AnnotationGeometry() = default;
    explicit AnnotationGeometry(const AnnotationsData& data);
    // Read without changing the leaf; missing children read as zero.
    explicit AnnotationGeometry(const kernel::CRAnnotationLeaf& leaf);

    // Square millimetres of an ellipse or rectangle (its two diameters or
    // sides from points 0-1 and 2-3) or of a polygon; 0 for every other kind
    // and for outlines with too few points.
    double area() const;
    // Millimetres of a distance or path, degrees of an angle (a straight
    // angle counts 180), the area of an area kind; 0 for the rest.
    double value() const;
    // Area, perimeter and extents of an area kind as its actor measures them;
    // all 0 for other kinds and for outlines with too few points.
    krv::AreaGeometryParameters areaParameters() const;

    QVector<Point> areaPoints;
    Point startPoint{{0, 0, 0}};
    Point endPoint{{0, 0, 0}};
    Point angularPoint{{0, 0, 0}};
    AnnotationType type = NoAnnotation;
};

// "mm²".
QString areaUnitText();

// The caption a measurement shows, computed from its points as its actors
// compute it: the length of a distance, the angle of an angle, the area and
// perimeter of an area kind (the lines its stored text had, both for any
// other text). The stored text for every other kind, which is no
// measurement.
QString measurementText(const AnnotationsData& data);
