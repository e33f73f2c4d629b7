#pragma once

#include <QString>

#include "annotations/AnnotationsData.h"

namespace kernel {
class CRSegmentedStructure;
}

// The structure's "Name" followed by " - ", the start of the names of the
// annotations an analysis keeps; empty without a structure or a name.
QString analysisNamePrefix(kernel::CRSegmentedStructure* structure);

// A kept distance between the points p[0..2] and p[3..5]: kind Distance in
// every view, the midpoint as its third point, named `name` (not after its
// empty text).
AnnotationsData distanceAnnotation(const double* p, const QString& name);
