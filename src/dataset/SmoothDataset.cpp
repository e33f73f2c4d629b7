/*
 * Smooths one source by correlating it with a binomial mask, element by element into the cache.
 * The mask and its centre are derived from the three kernel sizes, so a change of size has to pass
 * through setParameters, which rebuilds them and drops cached results. An announced access is
 * passed on to the source, enlarged by the reach of the mask.
 */
#include "dataset/SmoothDataset.h"

#include "dataset/DatasetCalculations.h"

namespace vorl {

SmoothDataset::SmoothDataset()
    : kernelXSize(1),
      kernelYSize(1),
      kernelZSize(1),
      marginValue(0.0),
      correlationMask(nullptr),
      maskCentre(0, 0, 0, 0, 0),
      tempKernelXSize(1),
      tempKernelYSize(1),
      tempKernelZSize(1),
      tempMarginValue(0.0)
{
    className = "SmoothDataset";
    // Builds the default 1 x 1 x 1 mask at once, so that the mask pointer and centre are set
    // before any use.
    rebuildMask();
}

SmoothDataset::~SmoothDataset()
{
    delete correlationMask;
}

void SmoothDataset::rebuildMask()
{
    // The mask is owned here; on the first call the pointer is null and delete does nothing.
    delete correlationMask;
    correlationMask = DatasetCalculations::getBinomialKernelMask(kernelXSize, kernelYSize, kernelZSize);
    const DatasetCoordinates s = correlationMask->getSize();
    // Integer halves: a 5 x 4 x 1 mask gives the centre (2, 2, 0).
    maskCentre = DatasetCoordinates(s[0] / 2, s[1] / 2, s[2] / 2, 0, 0);
}

void SmoothDataset::setParameters(int x, int y, int z, double margin)
{
    // Sides of 0 or less become 1, and 200 becomes 171.
    auto fit = [](int v) { return v <= 0 ? 1 : (v > maximumKernelSize ? maximumKernelSize : v); };
    kernelXSize = fit(x);
    kernelYSize = fit(y);
    kernelZSize = fit(z);
    marginValue = margin;
    // Reads the sizes just stored, so it must follow them.
    rebuildMask();
    resetCache();
}

void SmoothDataset::getParameters(int& x, int& y, int& z, double& margin) const
{
    x = kernelXSize;
    y = kernelYSize;
    z = kernelZSize;
    margin = marginValue;
}

bool SmoothDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool SmoothDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<SmoothDataset*>(other);
    // The sizes compared are the limited ones, so requests for 171 and 200 count as equal. The
    // mask follows from them and needs no test.
    return o && DependentDataset::isDatasetEquivalent(other) && kernelXSize == o->kernelXSize &&
           kernelYSize == o->kernelYSize && kernelZSize == o->kernelZSize &&
           marginValue == o->marginValue;
}

void SmoothDataset::announceAccess(const DatasetBoundingBox& box)
{
    if (inputOk) {
        // A result needs neighbours up to maskCentre away: with a centre of 2 in x, a box from 10
        // to 20 asks the source for 8 to 22.
        const DatasetBoundingBox widened(box.lower - maskCentre, box.upper + maskCentre);
        sourceDatasets.front()->announceAccess(widened);
    }
    ROICachedDataset::announceAccess(box);
}

bool SmoothDataset::calculateElement(const DatasetCoordinates& c)
{
    setElementReference(c, sourceDatasets.front()->correlatedElement(c, correlationMask, maskCentre,
                                                                     marginValue));
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType SmoothDataset::determineElementType()
{
    return VORL_FLOAT;
}

bool SmoothDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    if (name == "KernelXSize")
        tempKernelXSize = readIntValue(in);
    else if (name == "KernelYSize")
        tempKernelYSize = readIntValue(in);
    else if (name == "KernelZSize")
        tempKernelZSize = readIntValue(in);
    else if (name == "MarginValue")
        tempMarginValue = readDoubleValue(in);
    else
        return false;
    return true;
}

void SmoothDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "KernelXSize", kernelXSize);
    writeValue(out, "KernelYSize", kernelYSize);
    writeValue(out, "KernelZSize", kernelZSize);
    writeValue(out, "MarginValue", marginValue);
}

void SmoothDataset::initializeTempFields()
{
    DependentDataset::initializeTempFields();
    tempKernelXSize = 1;
    tempKernelYSize = 1;
    tempKernelZSize = 1;
    tempMarginValue = 0.0;
}

void SmoothDataset::setParametersFromTempFields()
{
    // Going through setParameters applies the size limits to loaded values too and rebuilds the
    // mask.
    setParameters(tempKernelXSize, tempKernelYSize, tempKernelZSize, tempMarginValue);
}

}  // namespace vorl
