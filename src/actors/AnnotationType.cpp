/*
 * Converts annotation kinds to names and back through one table, where a name's position is the
 * kind's number.
 */
#include "actors/AnnotationType.h"

#include <QString>

namespace {
// Indexed by value.
const char* const kNames[] = {"Distance",    "Angle",         "Point",       "Text", "Image",  "Arrow",
                              "EllipseArea", "RectangleArea", "PolygonArea", "Path", "AnyArea"};
// Taken from the table, so both loops and bounds follow its length.
constexpr int kNamed = int(sizeof(kNames) / sizeof(kNames[0]));
}  // namespace

AnnotationType annotationTypeFromString(QString name)
{
    for (int i = 0; i < kNamed; ++i)
        if (name == QLatin1String(kNames[i]))
            return AnnotationType(i);
    return NoAnnotation;
}

QString annotationTypeToString(AnnotationType type)
{
    const int v = int(type);
    // Checked at both ends, since a cast can bring in any int.
    return v >= 0 && v < kNamed ? QString::fromLatin1(kNames[v]) : QStringLiteral("Undefined");
}
