/*
 * Expands both region labelling instance macros for the type float.
 */
#include "tools/components/RegionLabellingKernels.h"

VORL_REGION_LABELLING_INSTANCE(float)
VORL_NONZERO_REGION_LABELLING_INSTANCE(float)
