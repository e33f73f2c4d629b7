/*
 * Instantiates both dump directions for unsigned int, as voxel and buffer type.
 */
#include "dataset/ImageDatasetDumpKernels.h"

VORL_DUMP_INSTANCES(unsigned int)
