#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

class Vector;

// Euclidean length of the vector formed by one to four sources, one
// component per source.
class VectorLengthDataset : public DependentDataset {
public:
    VectorLengthDataset();
    ~VectorLengthDataset() override;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void setParametersFromTempFields() override;

    // The source values at c as a vector, first source first.
    Vector sourceVector(const DatasetCoordinates& c);
};

}  // namespace vorl
