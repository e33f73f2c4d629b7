#include "vtk/MarchingCubesSurfaceWalk.h"

// Surface extraction with float values, for every mask type.
KRV_MC_INSTANCES(float)
