/*
 * Expands the label list macro alone, for std::uint16_t voxels.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(std::uint16_t)
