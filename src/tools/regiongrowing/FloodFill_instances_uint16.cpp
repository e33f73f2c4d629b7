/*
 * Expands the flood fill instance macro for the type mapped from TYPE_UINT16.
 */
#include "tools/regiongrowing/FloodFillKernels.h"

VORL_FLOOD_FILL_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT16>)
