#include "tools/thresholds/RegionHistogramsWalk.h"

// Region histograms of float images, for every mask type.
REGION_HISTOGRAM_INSTANCE(float)
