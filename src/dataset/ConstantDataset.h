#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// One value everywhere, in the geometry of its one source, whose elements
// are never read.
class ConstantDataset : public DependentDataset {
public:
    ConstantDataset();
    ~ConstantDataset() override;

    void setParameters(double elementValue);
    void getParameters(double& elementValue) const;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;
    // Only the own cache: the source is not read.
    void announceAccess(const DatasetBoundingBox& box) override;
    void announceAccessToFullDataset() override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;

    double elementValue;
    double tempElementValue;
};

}  // namespace vorl
