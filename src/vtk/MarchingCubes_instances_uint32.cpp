#include "vtk/MarchingCubesSurfaceWalk.h"

// Surface extraction with uint32 values, for every mask type.
KRV_MC_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_UINT32>)
