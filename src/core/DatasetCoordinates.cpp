/*
 * Assigns int coordinates while keeping the own component count, zero-filling what the source
 * lacks.
 */
#include "core/DatasetCoordinates.h"

namespace vorl {

DatasetCoordinates::~DatasetCoordinates() = default;

DatasetCoordinates& DatasetCoordinates::operator=(const Coordinates<int>& other)
{
    if (this != &other)
        assignFixedCount(other);
    return *this;
}

}  // namespace vorl
