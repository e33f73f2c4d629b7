/*
 * Builds a picture node by adding a name to the file children that the CRDataElement constructor
 * has already put.
 */
#include "kernel/CRDescriptionImage.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"

namespace kernel {

CRDescriptionImage::CRDescriptionImage(const std::string& name)
    : CRDataElement(name)
{
    CRDescriptionImage::createDefaultChildren(true);
}

CRDescriptionImage::~CRDescriptionImage() = default;

std::string CRDescriptionImage::getTypeName() const
{
    return "PRDescriptionImage";
}

void CRDescriptionImage::createDefaultChildren(bool includeBases)
{
    // Goes to the root level without running CRDataElement's version, unlike CRAcquisition.
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Name");
}

}  // namespace kernel
