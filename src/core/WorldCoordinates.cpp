/*
 * Defines the assignments of the four-component position: same-type copies run over the four
 * components directly, while other real coordinates go through assignFixedCount.
 */
#include "core/WorldCoordinates.h"

namespace vorl {

WorldCoordinates::~WorldCoordinates() = default;

WorldCoordinates& WorldCoordinates::operator=(const Coordinates<double>& other)
{
    if (this != &other)
        assignFixedCount(other);
    return *this;
}

WorldCoordinates& WorldCoordinates::operator=(const WorldCoordinates& other)
{
    for (int i = 0; i < 4; ++i)
        components[i] = other.components[i];
    return *this;
}

}  // namespace vorl
