#include "tools/thresholds/RegionHistogramsWalk.h"

// Region histograms of int32 images, for every mask type.
REGION_HISTOGRAM_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT32>)
