#include "vtk/MarchingCubesSurfaceWalk.h"

// Surface extraction with int16 values, for every mask type.
KRV_MC_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_INT16>)
