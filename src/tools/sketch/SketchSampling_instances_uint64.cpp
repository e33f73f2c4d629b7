/*
 * Instantiates the ray and stroke kernels for unsigned long long voxels.
 */
#include "tools/sketch/SketchSamplingKernels.h"
#include "dataset/VoxelTypes.h"

VORL_SKETCH_SAMPLING_INSTANCES(unsigned long long)
