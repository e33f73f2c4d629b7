/*
 * Instantiates copies from int16, whose large runs to float can bypass the caches.
 */
#include "datasetops/CopyConvertKernels.h"

VORL_COPYCONVERT_INSTANCES_FROM(std::int16_t)
