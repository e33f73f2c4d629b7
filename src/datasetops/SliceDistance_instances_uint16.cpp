/*
 * Instantiates the slice distance kernels for unsigned 16-bit integer voxels.
 */
#include "datasetops/SliceDistanceKernels.h"

VORL_SLICE_DISTANCE_INSTANCES(std::uint16_t)
