#pragma once

#include <cstdint>

#include "core/DatasetCoordinates.h"

namespace vorl {

// A voxel position with the bookkeeping a dataset memory needs to step
// through its elements. It only stores: the dataset memory positions it,
// advances it and sets valid and linearIndex.
class DatasetCoordinatesIterator {
public:
    DatasetCoordinatesIterator() = default;
    explicit DatasetCoordinatesIterator(const DatasetCoordinates& start) : coordinates(start) {}

    DatasetCoordinates coordinates;
    bool valid = false;
    std::int64_t linearIndex = 0;
};

}  // namespace vorl
