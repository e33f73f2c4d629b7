#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES_INTO(std::int32_t)
