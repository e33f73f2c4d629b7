/*
 * Runs the threshold and rows instance macros for float voxels.
 */
#include "tools/crop/CropKernelsTyped.h"

QV_CROP_THRESHOLD_INSTANCE(float)
QV_CROP_ROWS_INSTANCE(ImageDatasetOps::BitTwin<float>)
