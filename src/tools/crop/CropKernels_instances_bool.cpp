/*
 * Runs the threshold and rows instance macros for bool voxels.
 */
#include "tools/crop/CropKernelsTyped.h"

QV_CROP_THRESHOLD_INSTANCE(bool)
QV_CROP_ROWS_INSTANCE(ImageDatasetOps::BitTwin<bool>)
