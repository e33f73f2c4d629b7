/*
 * Hands two nearest-pair function names to the instantiation macro of PairSearchKernels.h.
 */
#include "tools/geometry/PairSearchKernels.h"

GEOMETRY_PAIR_SEARCH_INSTANCES(findNearestPair, nearestPairInLeaves)
