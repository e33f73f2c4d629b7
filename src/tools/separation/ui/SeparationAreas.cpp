/*
 * Converts computed separation planes into annotation records. The list function translates the
 * area type into the integer code computePlanes() takes, then passes each resulting plane to the
 * single-plane function, which fills in outline, shape, name and the formatted area.
 */
#include "tools/separation/ui/SeparationAreas.h"

#include <QCoreApplication>
#include <QLocale>

#include <vector>

#include "annotations/AnnotationGeometry.h"

namespace krv {

AnnotationsData separationAreaAnnotation(const multimask_separation_planes::SeparationPlane& plane)
{
    const char* source = "### Separation area";
    QString name = QCoreApplication::translate("krv::SegmentationSeparationTool", source,
                                               "Name of the separation tool output plane annotations");
    // translate() returns the source text itself when it finds no translation; this test then
    // keeps the "### " prefix out of the visible name.
    if (name == QLatin1String(source))
        name = QStringLiteral("Separation area");
    AnnotationsData record;
    record.textSize = 14;
    record.nameFromText = false;
    record.name = name;
    for (const auto& p : plane.points)
        record.areaPoints.append({p[0], p[1], p[2]});
    record.type = plane.type == 0 ? EllipseArea : plane.type == 1 ? RectangleArea : PolygonArea;
    // The geometry is built from the record, so its points and type must be set before this line.
    const double area = AnnotationGeometry(record).area();
    record.text = QLocale::system().toString(area, 'f', 3) + QLatin1Char(' ') + areaUnitText();
    return record;
}

QList<AnnotationsData> separationAreaAnnotations(const multimask_separation_planes::ComponentSetup<int>* planes,
                                                 SegmentationSeparationTool::AreaType type)
{
    using A = SegmentationSeparationTool::AreaType;
    // The codes match those read from plane.type above: 0 ellipse, 1 rectangle, 2 polygon.
    int displayType = 0;
    switch (type) {
    case A::Ellipse: displayType = 0; break;
    case A::Rectangle: displayType = 1; break;
    case A::Polygon: displayType = 2; break;
    default: return {};
    }
    if (!planes)
        return {};
    std::vector<multimask_separation_planes::SeparationPlane> list;
    planes->computePlanes(displayType, list);

    QList<AnnotationsData> out;
    for (const auto& plane : list)
        out.append(separationAreaAnnotation(plane));
    return out;
}

}  // namespace krv
