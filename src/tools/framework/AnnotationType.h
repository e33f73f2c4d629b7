#pragma once

class QString;

// Kinds of annotation, named by the type texts the case record stores.
// NoAnnotation stands for no kind or an unrecognised one.
enum AnnotationType : int {
    Distance = 0,
    Angle = 1,
    Point = 2,
    Text = 3,
    Image = 4,
    Arrow = 5,
    EllipseArea = 6,
    RectangleArea = 7,
    PolygonArea = 8,
    Path = 9,
    AnyArea = 10,
    NoAnnotation = 11
};

AnnotationType annotationTypeFromString(const QString& text);
