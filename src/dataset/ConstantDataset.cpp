/*
 * Serves one fixed number as a dataset shaped by its source. setParameters stores the number and
 * calls resetCache, since cached elements may hold the previous one. Elements are then written
 * into the cache on request by calculateElement, which ignores the coordinates' values. Loading
 * goes through tempElementValue, and setParametersFromTempFields passes it on to setParameters.
 */
#include "dataset/ConstantDataset.h"

namespace vorl {

ConstantDataset::ConstantDataset() : elementValue(0.0), tempElementValue(0.0)
{
    className = "ConstantDataset";
}

ConstantDataset::~ConstantDataset() = default;

void ConstantDataset::setParameters(double value)
{
    elementValue = value;
    resetCache();
}

void ConstantDataset::getParameters(double& value) const
{
    value = elementValue;
}

bool ConstantDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool ConstantDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<ConstantDataset*>(other);
    // The comparison is exact, so 0.5 and 0.5000001 make two different datasets.
    return o && DependentDataset::isDatasetEquivalent(other) && elementValue == o->elementValue;
}

void ConstantDataset::announceAccess(const DatasetBoundingBox& box)
{
    ROICachedDataset::announceAccess(box);
}

void ConstantDataset::announceAccessToFullDataset()
{
    ROICachedDataset::announceAccessToFullDataset();
}

bool ConstantDataset::calculateElement(const DatasetCoordinates& c)
{
    setElementReference(c, elementValue);
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType ConstantDataset::determineElementType()
{
    // Float whatever the source's type is, although the parameter is kept as a double.
    return VORL_FLOAT;
}

bool ConstantDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    if (name != "ElementValue")
        return false;
    // Held back here; elementValue stays unchanged until setParametersFromTempFields runs.
    tempElementValue = readDoubleValue(in);
    return true;
}

void ConstantDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "ElementValue", elementValue);
}

void ConstantDataset::initializeTempFields()
{
    DependentDataset::initializeTempFields();
    tempElementValue = 0.0;
}

void ConstantDataset::setParametersFromTempFields()
{
    setParameters(tempElementValue);
}

}  // namespace vorl
