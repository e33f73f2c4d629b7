/*
 * Instantiates the value range for bool images and the slice area for bit masks.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(bool)
VORL_SLICE_AREA_INSTANCE(bool)
