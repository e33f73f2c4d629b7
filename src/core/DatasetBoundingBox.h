#pragma once

#include "core/DatasetCoordinates.h"

namespace vorl {

// A block of voxels; both corners are inclusive in all five dimensions. A
// dimension with upper < lower is empty, and so is a box with an empty
// dimension. The corners are not kept ordered: an empty box is a normal value.
class DatasetBoundingBox {
public:
    // The single voxel at the origin.
    DatasetBoundingBox();
    DatasetBoundingBox(DatasetCoordinates lower, DatasetCoordinates upper);

    // upper - lower + (1, 1, 1, 1, 0): the fifth component is the plain
    // difference.
    DatasetCoordinates getSize() const;

    DatasetBoundingBox hull(const DatasetBoundingBox& other) const;
    DatasetBoundingBox intersection(const DatasetBoundingBox& other) const;
    bool isEmpty() const;
    bool isInside(const DatasetCoordinates& c) const;

    DatasetBoundingBox operator+(const DatasetCoordinates& offset) const;
    DatasetBoundingBox operator-(const DatasetCoordinates& offset) const;

    DatasetCoordinates lower;
    DatasetCoordinates upper;
};

}  // namespace vorl
