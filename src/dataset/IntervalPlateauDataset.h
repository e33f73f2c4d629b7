#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// Rises with slope 1 up to the minimal plateau value, stays flat across the
// plateau and falls with slope 1 beyond the maximal plateau value.
class IntervalPlateauDataset : public DependentDataset {
public:
    IntervalPlateauDataset();
    ~IntervalPlateauDataset() override;

    // A minimum above the maximum raises the maximum to it.
    void setParameters(double minimalPlateauValue, double maximalPlateauValue);
    void getParameters(double& minimalPlateauValue, double& maximalPlateauValue) const;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;

    double minimalPlateauValue;
    double maximalPlateauValue;
    double tempMinimalPlateauValue;
    double tempMaximalPlateauValue;
};

}  // namespace vorl
