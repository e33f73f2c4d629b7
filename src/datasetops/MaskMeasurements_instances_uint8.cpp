/*
 * Instantiates the uint8 value range only; slice areas use the int8 kernel.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(std::uint8_t)

