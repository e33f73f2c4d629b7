/*
 * Instantiates revertModalityLutFrom for 16-bit sources, whose large blocks may use
 * revertedLookup.
 */
#include "datasetops/ModalityLutReversionKernels.h"

VORL_REVERSION_INSTANCES_FROM(vorl::VoxelTypeOf<vorl::TYPE_INT16>)
