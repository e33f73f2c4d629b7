/*
 * Expands the flood fill instance macro once, with double as type.
 */
#include "tools/regiongrowing/FloodFillKernels.h"

VORL_FLOOD_FILL_INSTANCE(double)
