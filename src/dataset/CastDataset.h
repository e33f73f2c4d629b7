#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// Converts its one source to another element type.
class CastDataset : public DependentDataset {
public:
    CastDataset();
    ~CastDataset() override;

    // A new type re-derives the dataset's memory from the source, so that
    // stored elements always have the dataset's type.
    void setParameters(VORLElementType targetElementType);
    void getParameters(VORLElementType& targetElementType) const;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;

    VORLElementType targetElementType;
    VORLElementType tempTargetElementType;
};

}  // namespace vorl
