/*
 * Expands the label list macro alone, for std::uint32_t voxels.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(std::uint32_t)
