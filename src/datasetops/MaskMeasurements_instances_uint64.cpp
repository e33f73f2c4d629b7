/*
 * Instantiates the uint64 value range only; slice areas use the int64 kernel.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)

