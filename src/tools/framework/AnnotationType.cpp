/*
 * Finds a type text by exact, case-sensitive match; text not in the table gives NoAnnotation.
 */
#include "tools/framework/AnnotationType.h"

#include <QString>

AnnotationType annotationTypeFromString(const QString& text)
{
    // Order must follow the enum: "Path" at index 9 becomes AnnotationType(9).
    static const char* const names[] = {"Distance", "Angle",         "Point",         "Text",        "Image", "Arrow",
                                        "EllipseArea", "RectangleArea", "PolygonArea", "Path",  "AnyArea"};
    for (int i = 0; i < 11; ++i)
        if (text == QLatin1String(names[i]))
            return AnnotationType(i);
    return NoAnnotation;
}
