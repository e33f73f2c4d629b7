#include "tools/thresholds/RegionHistogramsWalk.h"

// Region histograms of double images, for every mask type.
REGION_HISTOGRAM_INSTANCE(double)
