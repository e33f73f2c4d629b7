/*
 * Sets up the text entry for one language, with both its tag and its description present from
 * construction on and left at their cleared values. CRSegmentedStructure keeps a list of such
 * entries under "Descriptions".
 */
#include "kernel/CRTranslatedDescription.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"

namespace kernel {

CRTranslatedDescription::CRTranslatedDescription(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRTranslatedDescription::createDefaultChildren(true);
}

CRTranslatedDescription::~CRTranslatedDescription() = default;

std::string CRTranslatedDescription::getTypeName() const
{
    return "PRTranslatedDescription";
}

void CRTranslatedDescription::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "LanguageTag");
    putDefaultChild<ITStringAttribute>(*this, "Description");
}

}  // namespace kernel
