// Image dataset classes of the voxel types declared extern in the header,
// instantiated here once (in three files so that they compile in parallel).
#include "dataset/TImageDataset.h"

VORL_TIMAGEDATASET_INSTANCE(, float)
VORL_TIMAGEDATASET_INSTANCE(, double)
