/*
 * Expands both region labelling instance macros for the type double.
 */
#include "tools/components/RegionLabellingKernels.h"

VORL_REGION_LABELLING_INSTANCE(double)
VORL_NONZERO_REGION_LABELLING_INSTANCE(double)
