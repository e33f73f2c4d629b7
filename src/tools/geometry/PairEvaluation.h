#pragma once

#include <atomic>
#include <iosfwd>

#include "tools/geometry/PrimitivePair.h"

namespace geometry {

// What the analyses keep of a found pair: the refined pair, its two end
// points and the distance (square root of the refined squared distance).
struct PairEvaluation {
    PrimitivePair refined;
    PairEndPoints endPoints;
    double distance = 0.0;
};

// The part of turning a search result into a measurement that every analysis
// shares: refine the pair by its holders' kinds, print the kinds and the end
// points to `debug` (nothing when null) and take the square root. False, with
// `out` untouched, when `cancelFlag` is set; the analyses then store nothing.
bool evaluatePair(const PrimitivePair& found, PairFamily family, const std::atomic<bool>* cancelFlag,
                  std::ostream* debug, PairEvaluation& out);

}  // namespace geometry
