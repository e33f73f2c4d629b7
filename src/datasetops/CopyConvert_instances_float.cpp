/*
 * Instantiates copies from float; integer targets receive values truncated toward zero.
 */
#include "datasetops/CopyConvertKernels.h"

VORL_COPYCONVERT_INSTANCES_FROM(float)
