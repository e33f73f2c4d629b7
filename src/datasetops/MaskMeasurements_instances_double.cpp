/*
 * Instantiates the value range for double images and the slice area for double masks.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(double)
VORL_SLICE_AREA_INSTANCE(double)
