#include "vtk/MarchingCubesSurfaceWalk.h"

// Surface extraction with bool values, for every mask type.
KRV_MC_INSTANCES(bool)
