/*
 * Runs the threshold and rows instance macros for TYPE_INT16 voxels.
 */
#include "tools/crop/CropKernelsTyped.h"

QV_CROP_THRESHOLD_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT16>)
QV_CROP_ROWS_INSTANCE(ImageDatasetOps::BitTwin<vorl::VoxelTypeOf<vorl::TYPE_INT16>>)
