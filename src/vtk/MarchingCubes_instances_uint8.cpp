#include "vtk/MarchingCubesSurfaceWalk.h"

// Surface extraction with uint8 values, for every mask type.
KRV_MC_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_UINT8>)
