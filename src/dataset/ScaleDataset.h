#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// Maps the source range [sourceMinimalValue, sourceMaximalValue] linearly
// onto [minimalValue, maximalValue]; the source range can be taken from the
// source's own extremes.
class ScaleDataset : public DependentDataset {
public:
    ScaleDataset();
    ~ScaleDataset() override;

    // An empty range (maximum equal to minimum) becomes one unit wide.
    void setParameters(double minimalValue, double maximalValue,
                       bool calculateSourceMinimalMaximalValues, double sourceMinimalValue,
                       double sourceMaximalValue);
    void getParameters(double& minimalValue, double& maximalValue,
                       bool& calculateSourceMinimalMaximalValues, double& sourceMinimalValue,
                       double& sourceMaximalValue) const;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void checkParametersRegardingTheSourceDatasets() override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;

    double minimalValue;
    double maximalValue;
    double sourceMinimalValue;
    double sourceMaximalValue;
    bool calculateSourceMinimalMaximalValues;
    double tempMinimalValue;
    double tempMaximalValue;
    double tempSourceMinimalValue;
    double tempSourceMaximalValue;
    bool tempCalculateSourceMinimalMaximalValues;
};

}  // namespace vorl
