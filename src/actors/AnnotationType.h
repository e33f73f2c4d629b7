#pragma once

class QString;

// Kinds of annotation. The numbers are stored and compared as they are, and
// the names are what the annotation tree, annotation files and the case
// record keep. NoAnnotation stands for no kind or an unrecognised one and
// reads "Undefined".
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

// Exact, case-sensitive match of a kind's name; anything else is NoAnnotation.
AnnotationType annotationTypeFromString(QString name);
// The name of kinds 0 to 10; every other value reads "Undefined".
QString annotationTypeToString(AnnotationType type);
