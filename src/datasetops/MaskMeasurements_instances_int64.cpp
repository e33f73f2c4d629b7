/*
 * Instantiates the int64 value range, and the slice area that uint64 masks share.
 */
#include "datasetops/MaskMeasurementsKernels.h"

VORL_MEASUREMENT_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
VORL_SLICE_AREA_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
