#pragma once

#include "dataset/DependentDataset.h"

namespace vorl {

// Its one source correlated with a normalised binomial kernel.
class SmoothDataset : public DependentDataset {
public:
    // Binomial coefficients of larger kernels overflow double, so a kernel
    // side is kept within 1..maximumKernelSize.
    static constexpr int maximumKernelSize = 171;

    SmoothDataset();
    ~SmoothDataset() override;

    void setParameters(int xSize, int ySize, int zSize, double marginValue);
    void getParameters(int& xSize, int& ySize, int& zSize, double& marginValue) const;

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

    int kernelXSize;
    int kernelYSize;
    int kernelZSize;
    double marginValue;
    Dataset* correlationMask;
    DatasetCoordinates maskCentre;
    int tempKernelXSize;
    int tempKernelYSize;
    int tempKernelZSize;
    double tempMarginValue;
};

}  // namespace vorl
