#pragma once

#include "core/Coordinates.h"

namespace vorl {

// Integer voxel position or extent: x, y, z, t and the fifth index. Always
// five components; assignments from other integer coordinates are
// fixed-count.
class DatasetCoordinates : public Coordinates<int> {
public:
    // Components are zero (callers may not rely on any value).
    DatasetCoordinates();
    DatasetCoordinates(int x, int y, int z, int t, int fifth);
    explicit DatasetCoordinates(const int* values);
    DatasetCoordinates(const Coordinates<int>& source);
    DatasetCoordinates(const DatasetCoordinates& other);
    ~DatasetCoordinates() override;

    DatasetCoordinates& operator=(const DatasetCoordinates& other);
    Coordinates<int>& operator=(const Coordinates<int>& other) override;

    DatasetCoordinates& operator+=(const DatasetCoordinates& other);
    DatasetCoordinates& operator-=(const DatasetCoordinates& other);
};

bool operator==(const DatasetCoordinates& a, const DatasetCoordinates& b);
bool operator!=(const DatasetCoordinates& a, const DatasetCoordinates& b);

DatasetCoordinates operator+(const DatasetCoordinates& a, const DatasetCoordinates& b);
DatasetCoordinates operator-(const DatasetCoordinates& a, const DatasetCoordinates& b);
DatasetCoordinates operator+(const DatasetCoordinates& a);
DatasetCoordinates operator-(const DatasetCoordinates& a);

}  // namespace vorl
