/*
 * Instantiates the uint16 value range only; slice areas use the int16 kernel.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(std::uint16_t)

