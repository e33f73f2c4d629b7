// The one place the image dataset classes of the eleven voxel types are
// instantiated (declared extern in the header).
#include "dataset/TImageDataset.h"

VORL_TIMAGEDATASET_INSTANCES()
