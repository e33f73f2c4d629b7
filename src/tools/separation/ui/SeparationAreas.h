#pragma once

#include <QList>

#include "caselayer/AnnotationsData.h"
#include "tools/separation/ui/SegmentationSeparationTool.h"

namespace krv {

// One area annotation per separation plane of `planes`, in plane order:
// ellipse, rectangle or polygon after the area type, named "Separation
// area", text size 14, its area in mm² (system locale, three decimals) as
// value text. Empty for NoArea and for no planes.
// The record of one plane; an outline of fewer than three points has area 0.
AnnotationsData separationAreaAnnotation(const multimask_separation_planes::SeparationPlane& plane);

QList<AnnotationsData> separationAreaAnnotations(const multimask_separation_planes::ComponentSetup<int>* planes,
                                                 SegmentationSeparationTool::AreaType type);

}  // namespace krv
