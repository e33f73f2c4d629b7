#pragma once

#include <array>

#include <QColor>
#include <QMap>
#include <QString>
#include <QVector>

#include "actors/AnnotationType.h"

// Display settings of an annotation. The numbers live in the record; the
// case record and annotation files keep the words (see the *ToString
// functions), and every unknown word or number means Default.
enum AnnotationLineType : int { LineArrow = 0, LinePoint = 1, LinePointOnly = 2, LineDefault = 3 };
enum AnnotationDisplayType : int { DisplayText = 0, DisplayImage = 1, DisplayDefault = 2 };
enum AnnotationTextPosition : int { TextAtEnd = 0, TextAtCenter = 1, TextPositionDefault = 2 };
enum AnnotationImageTextPosition : int { TextAboveImage = 0, TextBelowImage = 1, ImageTextPositionDefault = 2 };

// One annotation as it travels between the case record, the annotations
// tree, the annotation tools and annotation files. A plain value.
struct AnnotationsData {
    using Point = std::array<double, 3>;

    Point startPoint{{0, 0, 0}};
    Point endPoint{{0, 0, 0}};
    // The vertex of an angle.
    Point angularPoint{{0, 0, 0}};
    int lineType = LineDefault;
    int displayType = DisplayDefault;
    QString text;
    int textPosition = TextPositionDefault;
    int imageTextPosition = ImageTextPositionDefault;
    QString name;
    // The file an annotation tool took its picture from; not stored.
    QString imagePath;
    // A tool result is named after the first 64 characters of its text.
    bool nameFromText = true;
    // Size a tool scales its picture to before it becomes a resource.
    int imageWidth = 0;
    int imageHeight = 0;
    QColor color;
    // Id of the picture resource of an image annotation; -1 none.
    int imageResourceId = -1;
    bool visibility = true;
    int textSize = 0;
    double pointSize = 0;
    AnnotationType type = NoAnnotation;
    // Viewport indices 0 to 2 are the slice views, 3 the 3D view.
    std::array<bool, 4> viewports{{false, false, false, false}};
    // Language tag ("en", "de") to text.
    QMap<QString, QString> descriptions;
    QVector<Point> areaPoints;
    // Used as opacity: 1 is opaque.
    double transparency = 1.0;
};
