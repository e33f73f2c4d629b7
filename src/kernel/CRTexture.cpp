/*
 * Sets up a texture entry with its name, use counter and hash at construction, all left at their
 * cleared values. CRTextureImageDatabase compares the hash to find an entry.
 */
#include "kernel/CRTexture.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"

namespace kernel {

CRTexture::CRTexture(const std::string& name)
    : CRDataElement(name)
{
    CRTexture::createDefaultChildren(true);
}

CRTexture::~CRTexture() = default;

std::string CRTexture::getTypeName() const
{
    return "PRTexture";
}

void CRTexture::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Name");
    putDefaultChild<ITUIntAttribute>(*this, "TimesOfUsage");
    putDefaultChild<ITStringAttribute>(*this, "MD5Hash");
}

}  // namespace kernel
