/*
 * Refines a found pair, then derives its end points and distance from the refined pair rather than
 * from the one passed in.
 */
#include "tools/geometry/PairEvaluation.h"

#include <cmath>
#include <ostream>

namespace geometry {

bool evaluatePair(const PrimitivePair& found, PairFamily family, const std::atomic<bool>* cancelFlag,
                  std::ostream* debug, PairEvaluation& out)
{
    if (cancelFlag && cancelFlag->load(std::memory_order_relaxed))
        return false;
    // Filled locally and moved to `out` at the end, so the caller never sees a half-filled record.
    PairEvaluation result;
    result.refined = refinePair(found, family);
    if (debug)
        *debug << "First Type: " << result.refined.first.typeName() << "\n"
               << "Second Type: " << result.refined.second.typeName() << "\n";
    result.endPoints = pairEndPoints(result.refined);
    if (debug) {
        const Point3 &p = result.endPoints.first, &q = result.endPoints.second;
        *debug << "Point1 = ( " << p.x() << " , " << p.y() << " , " << p.z() << " )\n"
               << "Point2 = ( " << q.x() << " , " << q.y() << " , " << q.z() << " )\n";
    }
    // The searches compare squared lengths; the root is taken just once, here: 25 becomes 5.
    result.distance = std::sqrt(result.refined.squaredDistance);
    out = std::move(result);
    return true;
}

}  // namespace geometry
