/*
 * Instantiates the grey slice kernel for the type VoxelTypeOf gives TYPE_UINT64.
 */
#include "widgets/SliceGreyImageKernel.h"

VORL_SLICE_GREY_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
