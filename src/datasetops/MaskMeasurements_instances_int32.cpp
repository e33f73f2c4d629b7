/*
 * Instantiates the int32 value range, and the slice area that uint32 masks share.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(std::int32_t)
VORL_SLICE_AREA_INSTANCE(std::int32_t)
