/*
 * Instantiates the value range for float images and the slice area for float masks.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(float)
VORL_SLICE_AREA_INSTANCE(float)
