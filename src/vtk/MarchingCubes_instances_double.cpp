#include "vtk/MarchingCubesSurfaceWalk.h"

// Surface extraction with double values, for every mask type.
KRV_MC_INSTANCES(double)
