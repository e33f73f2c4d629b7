/*
 * Expands the label list and label extract macros for double.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(double)
VORL_LABEL_EXTRACT_INSTANCE(double)
