/*
 * Runs just the threshold instance macro, here for TYPE_UINT8 voxels.
 */
#include "tools/crop/CropKernelsTyped.h"

QV_CROP_THRESHOLD_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT8>)
