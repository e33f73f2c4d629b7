/*
 * Instantiates the grey slice kernel explicitly for double voxels.
 */
#include "widgets/SliceGreyImageKernel.h"

VORL_SLICE_GREY_INSTANCE(double)
