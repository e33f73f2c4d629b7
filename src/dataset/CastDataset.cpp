/*
 * Presents the elements of one source dataset converted to a chosen element type, computing each
 * on demand through the cache of the base class. The type is set directly or read from a stream
 * into a temporary field, which setParametersFromTempFields then passes to the same setter.
 */
#include "dataset/CastDataset.h"

namespace vorl {

CastDataset::CastDataset() : targetElementType(VORL_FLOAT), tempTargetElementType(VORL_FLOAT)
{
    className = "CastDataset";
}

CastDataset::~CastDataset() = default;

void CastDataset::setParameters(VORLElementType type)
{
    // A new type with a source in place goes through the update for changed sources; in the other
    // cases only the cache is reset, even if the type is the same.
    const bool changed = type != targetElementType;
    targetElementType = type;
    if (changed && !sourceDatasets.empty())
        updateToChangedSourceDatasets();
    else
        resetCache();
}

void CastDataset::getParameters(VORLElementType& type) const
{
    type = targetElementType;
}

bool CastDataset::isInputOk() const
{
    return DependentDataset::isInputOk() && sourceDatasets.size() == 1;
}

bool CastDataset::isDatasetEquivalent(DependentDataset* other)
{
    auto* o = dynamic_cast<CastDataset*>(other);
    return o && DependentDataset::isDatasetEquivalent(other) &&
           targetElementType == o->targetElementType;
}

bool CastDataset::calculateElement(const DatasetCoordinates& c)
{
    Dataset* source = sourceDatasets.front();
    // The source's own element buffer holds the unconverted value, so its former content is lost.
    // The source may itself compute the element during this call.
    source->getElementByBuffer(c, source->getElementBuffer());
    DatasetMemory::castBufferValue(source->getElementBuffer(), elementBuffer,
                                   source->getElementType(), targetElementType);
    setElementByBuffer(c, elementBuffer);
    setElementCacheStatus(c, true);
    return true;
}

VORLElementType CastDataset::determineElementType()
{
    return targetElementType;
}

bool CastDataset::readDatasetSpecificValue(std::string name, std::istream& in)
{
    if (name != "ElementType")
        return false;
    tempTargetElementType = static_cast<VORLElementType>(readIntValue(in));
    return true;
}

void CastDataset::writeDatasetSpecificValues(std::ostream& out)
{
    writeValue(out, "ElementType", static_cast<int>(targetElementType));
}

void CastDataset::initializeTempFields()
{
    DependentDataset::initializeTempFields();
    tempTargetElementType = VORL_FLOAT;
}

void CastDataset::setParametersFromTempFields()
{
    setParameters(tempTargetElementType);
}

}  // namespace vorl
