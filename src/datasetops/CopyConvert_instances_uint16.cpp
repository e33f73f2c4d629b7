/*
 * Instantiates copies from uint16; int16 targets receive identical bytes, so 65535 becomes -1.
 */
#include "datasetops/CopyConvertKernels.h"

VORL_COPYCONVERT_INSTANCES_FROM(std::uint16_t)
