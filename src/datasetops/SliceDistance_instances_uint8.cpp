/*
 * Instantiates the slice distance kernels for unsigned 8-bit integer voxels.
 */
#include "datasetops/SliceDistanceKernels.h"

VORL_SLICE_DISTANCE_INSTANCES(std::uint8_t)
