/*
 * Applies the instances macro of the 2D distance transform kernels to double.
 */
#include "algorithm/EuclideanDistanceTransform2DKernels.h"

VORL_EDT2D_INSTANCES(double)
