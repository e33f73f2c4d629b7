#pragma once

#include <QString>

namespace kernel {
class CRSegmentedStructure;
}

// The structure's "Name" followed by " - ", the start of the names of the
// annotations an analysis keeps; empty without a structure or a name.
QString analysisNamePrefix(kernel::CRSegmentedStructure* structure);
