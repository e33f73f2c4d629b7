/*
 * Expands the label list and label extract macros for bool.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(bool)
VORL_LABEL_EXTRACT_INSTANCE(bool)
