/*
 * Instantiates copies from int8; uint8 targets receive identical bytes, so -1 becomes 255.
 */
#include "datasetops/CopyConvertKernels.h"

VORL_COPYCONVERT_INSTANCES_FROM(std::int8_t)
