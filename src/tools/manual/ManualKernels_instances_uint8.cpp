/*
 * Instantiates the plane and span kernels for `vorl::TYPE_UINT8` voxels.
 */
#include "tools/manual/ManualKernelsImpl.h"

VORL_MANUAL_KERNELS_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT8>)
