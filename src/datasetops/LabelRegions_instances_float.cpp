/*
 * Expands the label list and label extract macros for float.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(float)
VORL_LABEL_EXTRACT_INSTANCE(float)
