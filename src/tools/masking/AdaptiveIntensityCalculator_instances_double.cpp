/*
 * Expands the adaptive intensity instance macro for voxels of type double.
 */
#include "tools/masking/AdaptiveIntensityCalculatorSpecified.h"

VORL_ADAPTIVE_INTENSITY_INSTANCE(double)
