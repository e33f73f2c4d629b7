#pragma once

#include <QList>
#include <QString>

#include "annotations/AnnotationsData.h"
#include "tools/framework/ToolResult.h"

Q_DECLARE_METATYPE(AnnotationsData)

class ToolView;

namespace krv {
class SceneMouseEvent;
}

namespace measuring {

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
