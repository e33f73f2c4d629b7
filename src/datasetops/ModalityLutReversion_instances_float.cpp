/*
 * Instantiates revertModalityLutFrom for float sources, which are unmapped without a lookup table.
 */
#include "datasetops/ModalityLutReversionKernels.h"

VORL_REVERSION_INSTANCES_FROM(float)
