#include "tools/components/RegionLabellingKernels.h"

VORL_REGION_LABELLING_INSTANCE(long long)
