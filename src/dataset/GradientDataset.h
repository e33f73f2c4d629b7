#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// Derivative of its one source along one axis, smoothed across the other
// axes, per world unit or (voxelGradient) per voxel.
class GradientDataset : public DependentDataset {
public:
    GradientDataset();
    ~GradientDataset() override;

    // Dimensionality is clamped into 2..3, the direction into
    // 0..dimensionality - 1, and a filter size other than 3 and 5 becomes 3.
    void setParameters(int dimensionality, int direction, int filterSize, bool voxelGradient,
                       double marginValue);
    void getParameters(int& dimensionality, int& direction, int& filterSize, bool& voxelGradient,
                       double& marginValue) const;

    bool isInputOk() const override;
    bool isDatasetEquivalent(DependentDataset* other) override;
    // The source is asked for the box widened by the mask centre.
    void announceAccess(const DatasetBoundingBox& box) override;

protected:
    bool calculateElement(const DatasetCoordinates& c) override;
    VORLElementType determineElementType() override;
    bool readDatasetSpecificValue(std::string name, std::istream& in) override;
    void writeDatasetSpecificValues(std::ostream& out) override;
    void initializeTempFields() override;
    void setParametersFromTempFields() override;
    void rebuildMask();

    int gradientDimensionality;
    int gradientDirection;
    int gradientFilterSize;
    bool voxelGradient;
    double marginValue;
    Dataset* correlationMask;
    DatasetCoordinates maskCentre;
    int tempGradientDimensionality;
    int tempGradientDirection;
    int tempGradientFilterSize;
    bool tempVoxelGradient;
    double tempMarginValue;
};

}  // namespace vorl
