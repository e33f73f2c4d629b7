/*
 * Applies the kernel header's instance macro to float, the only floating-point case here.
 */
#include "datasetops/ValueHistogramsKernels.h"

VORL_HISTOGRAM_INSTANCES(float)
