#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// Replaces values inside a closed interval by a foreground value and those
// outside by a background value, each only when its flag is set; values
// without a set flag pass through.
class IntervalThresholdDataset : public DependentDataset {
public:
    IntervalThresholdDataset();
    ~IntervalThresholdDataset() override;

    // A minimum above the maximum raises the maximum to it.
    void setParameters(double minimum, double maximum, double foreground, double background,
                       bool setForeground, bool setBackground);
    void getParameters(double& minimum, double& maximum, double& foreground, double& background,
                       bool& setForeground, bool& setBackground) const;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;

    double minimalForegroundThresholdValue;
    double maximalForegroundThresholdValue;
    double foregroundValue;
    double backgroundValue;
    bool setForeground;
    bool setBackground;
    double tempMinimalForegroundThresholdValue;
    double tempMaximalForegroundThresholdValue;
    double tempForegroundValue;
    double tempBackgroundValue;
    bool tempSetForeground;
    bool tempSetBackground;
};

}  // namespace vorl
