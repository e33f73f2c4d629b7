/*
 * Declares a dataset that derives its values from a single source by a linear formula, with live
 * coefficients for computing and a second pair for loading.
 */
#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// value * factor + summand of its one source.
class LinearTransformationDataset : public DependentDataset {
public:
    LinearTransformationDataset();
    ~LinearTransformationDataset() override;

    void setParameters(double factor, double summand);
    void getParameters(double& factor, double& summand) const;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;

    double factor;
    double summand;
    // Filled while reading and copied to the live pair by setParametersFromTempFields, so a read
    // does not disturb cached values midway.
    double tempFactor;
    double tempSummand;
};

}  // namespace vorl
