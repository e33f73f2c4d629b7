/*
 * Instantiates dumpOut for bool voxels, without fillFrom: bool is no buffer type.
 */
#include "dataset/ImageDatasetDumpKernels.h"

VORL_DUMP_OUT_INSTANCE(bool)
