/*
 * Builds the record of an annotation's look as four fresh attributes, none of which gets a value
 * here.
 */
#include "kernel/CRAnnotationAppearance.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITGenericVectorAttribute.h"

namespace kernel {

CRAnnotationAppearance::CRAnnotationAppearance(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRAnnotationAppearance::createDefaultChildren(true);
}

CRAnnotationAppearance::~CRAnnotationAppearance() = default;

std::string CRAnnotationAppearance::getTypeName() const
{
    return "PRAnnotationAppearance";
}

// A second call replaces all four attributes, so a filled record loses its values and pointers to
// the old attributes must be dropped.
void CRAnnotationAppearance::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITBoolAttribute>(*this, "Visibility");
    putDefaultChild<ITVec4iAttribute>(*this, "Color");
    putDefaultChild<ITDoubleAttribute>(*this, "Transparency");
    putDefaultChild<ITStringAttribute>(*this, "ReferringStructure");
}

}  // namespace kernel
