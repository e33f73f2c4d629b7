/*
 * Expands the label list and label extract macros for std::int32_t.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(std::int32_t)
VORL_LABEL_EXTRACT_INSTANCE(std::int32_t)
