/*
 * Instantiates copies from int32; narrower integer targets keep the low bits.
 */
#include "datasetops/CopyConvertKernels.h"

VORL_COPYCONVERT_INSTANCES_FROM(std::int32_t)
