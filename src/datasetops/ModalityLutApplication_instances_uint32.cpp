/*
 * Expands the kernels' instantiation macro for std::uint32_t in a translation unit of its own.
 */
#include "datasetops/ModalityLutApplicationKernels.h"

VORL_MODALITY_INSTANCES_FROM(std::uint32_t)
