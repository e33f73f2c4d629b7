/*
 * Expands both region labelling instance macros for the type std::uint8_t.
 */
#include "tools/components/RegionLabellingKernels.h"

VORL_REGION_LABELLING_INSTANCE(std::uint8_t)
VORL_NONZERO_REGION_LABELLING_INSTANCE(std::uint8_t)
