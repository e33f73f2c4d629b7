/*
 * Computes one directional derivative of a single source by correlating it with a mask.
 * rebuildMask derives the mask and its centre together from dimensionality, direction and filter
 * size, and both calculateElement and announceAccess depend on them. setParameters therefore
 * rebuilds the mask and drops the cached results on each call. Values read from a stream are
 * collected in the temp fields and then pass through setParameters, so they are clamped like
 * direct ones.
 */
#include "dataset/GradientDataset.h"

#include "dataset/DatasetCalculations.h"

namespace vorl {

namespace {
// x, y and z of the mask size halved; t and fifth 0.
DatasetCoordinates centreOf(Dataset* mask)
{
    // Integer halving finds the middle of an odd extent: a 3 x 3 x 1 mask gives (1, 1, 0). Without
    // a mask the centre is 0.
    const DatasetCoordinates s = mask ? mask->getSize() : DatasetCoordinates(0, 0, 0, 0, 0);
    return DatasetCoordinates(s[0] / 2, s[1] / 2, s[2] / 2, 0, 0);
}
}  // namespace

GradientDataset::GradientDataset()
    : gradientDimensionality(2),
      gradientDirection(0),
      gradientFilterSize(3),
      voxelGradient(false),
      marginValue(0.0),
      correlationMask(nullptr),
      maskCentre(0, 0, 0, 0, 0),
      tempGradientDimensionality(2),
      tempGradientDirection(0),
      tempGradientFilterSize(3),
      tempVoxelGradient(false),
      tempMarginValue(0.0)
{
    className = "GradientDataset";
    rebuildMask();
}

GradientDataset::~GradientDataset()
{
    delete correlationMask;
}

void GradientDataset::rebuildMask()
{
    // The mask is owned here, so the old one is deleted before its replacement is stored.
    delete correlationMask;
    correlationMask = DatasetCalculations::getGradientCorrelationMask(
        gradientDimensionality, gradientDirection, gradientFilterSize);
    maskCentre = centreOf(correlationMask);
}

void GradientDataset::setParameters(int dimensionality, int direction, int filterSize,
                                    bool voxel, double margin)
{
    // Dimensionality is settled first because it bounds the direction. The arguments 5, 7 and
    // filter size 4 end as 3, 2 and 3.
    if (dimensionality < 2)
        dimensionality = 2;
    if (dimensionality > 3)
        dimensionality = 3;
    if (direction < 0)
        direction = 0;
    if (direction > dimensionality - 1)
        direction = dimensionality - 1;
    if (filterSize != 3 && filterSize != 5)
        filterSize = 3;
    gradientDimensionality = dimensionality;
    gradientDirection = direction;
    gradientFilterSize = filterSize;
    voxelGradient = voxel;
    marginValue = margin;
    rebuildMask();
    // Elements cached so far were calculated with the old mask, scale or margin.
    resetCache();
}

void GradientDataset::getParameters(int& dimensionality, int& direction, int& filterSize,
                                    bool& voxel, double& margin) const
{
    dimensionality = gradientDimensionality;
    direction = gradientDirection;
    filterSize = gradientFilterSize;
    voxel = voxelGradient;
    margin = marginValue;
}

bool GradientDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool GradientDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<GradientDataset*>(other);
    return o && DependentDataset::isDatasetEquivalent(other) &&
           gradientDimensionality == o->gradientDimensionality &&
           gradientDirection == o->gradientDirection &&
           gradientFilterSize == o->gradientFilterSize && voxelGradient == o->voxelGradient &&
           marginValue == o->marginValue;
}

void GradientDataset::announceAccess(const DatasetBoundingBox& box)
{
    if (inputOk) {
        // Elements at the edge of the box also need source neighbours under the mask. With a
        // centre of 1 along x, a box of 10 to 20 asks the source for 9 to 21.
        const DatasetBoundingBox widened(box.lower - maskCentre, box.upper + maskCentre);
        sourceDatasets.front()->announceAccess(widened);
    }
    ROICachedDataset::announceAccess(box);
}

bool GradientDataset::calculateElement(const DatasetCoordinates& c)
{
    double g = sourceDatasets.front()->correlatedElement(c, correlationMask, maskCentre,
                                                         marginValue);
    // The correlation gives the change per voxel; dividing by the spacing along the derivative
    // axis makes it a change per world unit. A result of 10 at spacing 0.5 becomes 20.
    if (!voxelGradient)
        g /= worldEmbedding.getVoxelSpacing()[gradientDirection];
    setElementReference(c, g);
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType GradientDataset::determineElementType()
{
    // Derivatives can be negative and fractional, so the result is float whatever type the source
    // has.
    return VORL_FLOAT;
}

bool GradientDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    // An unknown name returns false with its value still unread in the stream.
    if (name == "GradientDimensionality")
        tempGradientDimensionality = readIntValue(in);
    else if (name == "GradientDirection")
        tempGradientDirection = readIntValue(in);
    else if (name == "GradientFilterSize")
        tempGradientFilterSize = readIntValue(in);
    else if (name == "VoxelGradient")
        tempVoxelGradient = readBoolValue(in);
    else if (name == "MarginValue")
        tempMarginValue = readDoubleValue(in);
    else
        return false;
    return true;
}

void GradientDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "GradientDimensionality", gradientDimensionality);
    writeValue(out, "GradientDirection", gradientDirection);
    writeValue(out, "GradientFilterSize", gradientFilterSize);
    writeValue(out, "VoxelGradient", voxelGradient);
    writeValue(out, "MarginValue", marginValue);
}

void GradientDataset::initializeTempFields()
{
    DependentDataset::initializeTempFields();
    // Restoring the constructor's defaults keeps a name missing from the stream from inheriting a
    // value of an earlier load.
    tempGradientDimensionality = 2;
    tempGradientDirection = 0;
    tempGradientFilterSize = 3;
    tempVoxelGradient = false;
    tempMarginValue = 0.0;
}

void GradientDataset::setParametersFromTempFields()
{
    setParameters(tempGradientDimensionality, tempGradientDirection, tempGradientFilterSize,
                  tempVoxelGradient, tempMarginValue);
}

}  // namespace vorl
