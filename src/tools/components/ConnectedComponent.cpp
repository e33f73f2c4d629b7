/*
 * Grows a component's box in place until it takes in one more coordinate; it never shrinks.
 */
#include "tools/components/ConnectedComponent.h"

#include <algorithm>

void ConnectedComponent::extendBoundingBox(const vorl::DatasetCoordinates& c)
{
    for (int i = 0; i < 3; ++i) {
        boundingBox.lower[i] = std::min(boundingBox.lower[i], c[i]);
        boundingBox.upper[i] = std::max(boundingBox.upper[i], c[i]);
    }
}
