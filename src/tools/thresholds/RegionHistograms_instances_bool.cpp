#include "tools/thresholds/RegionHistogramsWalk.h"

// Region histograms of bool images, for every mask type.
REGION_HISTOGRAM_INSTANCE(bool)
