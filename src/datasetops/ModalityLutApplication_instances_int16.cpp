/*
 * Expands the kernels' instantiation macro for std::int16_t in a translation unit of its own.
 */
#include "datasetops/ModalityLutApplicationKernels.h"

VORL_MODALITY_INSTANCES_FROM(std::int16_t)
