/*
 * Expands the adaptive intensity instance macro for the 64-bit integer voxel type.
 */
#include "tools/masking/AdaptiveIntensityCalculatorSpecified.h"

VORL_ADAPTIVE_INTENSITY_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
