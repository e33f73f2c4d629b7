#pragma once

#include <array>
#include <cmath>

#include <QImage>
#include <QList>
#include <QString>

#include "annotations/AnnotationsData.h"
#include "tools/framework/ToolResult.h"

class ToolView;

namespace krv {
class SceneMouseEvent;
}

namespace measuring {

using Point = std::array<double, 3>;

inline Point toPoint(const double* p)
{
    return {{p[0], p[1], p[2]}};
}

inline bool isFinite(const double* p)
{
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// A length as a result shows it: whole millimetres and " mm" (12.46 -> "12 mm").
QString roundedMillimetres(double length);

// An annotation result ("Apply") carrying the record.
ToolResult annotationResult(const AnnotationsData& data);

// The world position under the mouse of a measuring view: in a slice view
// the point on the slice, only inside the input dataset; in the 3D view the
// picked surface point. False (out untouched) where there is none, so that
// clicks beside the volume or into empty space place nothing.
bool pickMeasuringPoint(ToolView* view, krv::SceneMouseEvent* event, double out[3]);

}  // namespace measuring
