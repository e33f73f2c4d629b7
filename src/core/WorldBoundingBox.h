#pragma once

#include "core/WorldCoordinates.h"

namespace vorl {

// Axis-aligned region in world coordinates: lower holds the per-component
// minimum, upper the maximum, both inclusive. The box operations live in
// Mathematics.
class WorldBoundingBox {
public:
    WorldBoundingBox() = default;
    WorldBoundingBox(const WorldCoordinates& lower, const WorldCoordinates& upper)
        : lower(lower), upper(upper)
    {
    }

    WorldCoordinates lower;
    WorldCoordinates upper;
};

}  // namespace vorl
