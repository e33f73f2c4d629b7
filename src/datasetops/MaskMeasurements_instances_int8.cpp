/*
 * Instantiates the int8 value range, and the slice area that uint8 masks share.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(std::int8_t)
VORL_SLICE_AREA_INSTANCE(std::int8_t)
