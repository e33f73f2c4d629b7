/*
 * Instantiates the grey slice kernel explicitly for 8-bit unsigned voxels.
 */
#include "widgets/SliceGreyImageKernel.h"

VORL_SLICE_GREY_INSTANCE(std::uint8_t)
