// Image dataset classes of the voxel types declared extern in the header,
// instantiated here once (in three files so that they compile in parallel).
#include "dataset/TImageDataset.h"

VORL_TIMAGEDATASET_INSTANCE(, int)
VORL_TIMAGEDATASET_INSTANCE(, unsigned int)
VORL_TIMAGEDATASET_INSTANCE(, long long)
VORL_TIMAGEDATASET_INSTANCE(, unsigned long long)
