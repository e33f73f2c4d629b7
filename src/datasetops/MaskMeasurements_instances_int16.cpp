/*
 * Instantiates the int16 value range, and the slice area that uint16 masks share.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(std::int16_t)
VORL_SLICE_AREA_INSTANCE(std::int16_t)
