// Image dataset classes of the voxel types declared extern in the header,
// instantiated here once (in three files so that they compile in parallel).
#include "dataset/TImageDataset.h"

VORL_TIMAGEDATASET_INSTANCE(, bool)
VORL_TIMAGEDATASET_INSTANCE(, signed char)
VORL_TIMAGEDATASET_INSTANCE(, unsigned char)
VORL_TIMAGEDATASET_INSTANCE(, short)
VORL_TIMAGEDATASET_INSTANCE(, unsigned short)
