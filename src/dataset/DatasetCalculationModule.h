#pragma once

#include "core/DatasetCoordinates.h"
#include "dataset/VORLElementType.h"

namespace vorl {

// A pluggable per-element computation. A ROICachedExternalDataset owns one
// and asks it for every element it has to calculate.
class DatasetCalculationModule {
public:
    DatasetCalculationModule() = default;
    DatasetCalculationModule(const DatasetCalculationModule&) {}
    DatasetCalculationModule& operator=(const DatasetCalculationModule&) { return *this; }
    virtual ~DatasetCalculationModule() = default;

    // Writes the element at the coordinates into the buffer as one element
    // of the given type.
    virtual void calculateElement(const DatasetCoordinates& coordinates, void* buffer,
                                  VORLElementType type) = 0;
};

}  // namespace vorl
