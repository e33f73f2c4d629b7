/*
 * Expands the labelling macros for 64-bit integers; unsigned gets only the nonzero one.
 */
#include "tools/components/RegionLabellingKernels.h"

VORL_REGION_LABELLING_INSTANCE(long long)
VORL_NONZERO_REGION_LABELLING_INSTANCE(long long)
VORL_NONZERO_REGION_LABELLING_INSTANCE(unsigned long long)
