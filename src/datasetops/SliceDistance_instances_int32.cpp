/*
 * Instantiates the slice distance kernels for signed 32-bit integer voxels.
 */
#include "datasetops/SliceDistanceKernels.h"

VORL_SLICE_DISTANCE_INSTANCES(std::int32_t)
