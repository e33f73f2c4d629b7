#include "tools/thresholds/RegionHistogramsWalk.h"

// Region histograms of uint64 images, for every mask type.
REGION_HISTOGRAM_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
