/*
 * Instantiates the uint32 value range only; slice areas use the int32 kernel.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(std::uint32_t)

