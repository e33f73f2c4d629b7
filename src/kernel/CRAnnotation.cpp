/*
 * Builds annotation tree groups, which add no children of their own and answer true from isGroup,
 * where CRAnnotationLeaf answers false.
 */
#include "kernel/CRAnnotation.h"

namespace kernel {

CRAnnotation::CRAnnotation(const std::string& name)
    : CRTreeElement(name)
{
    CRAnnotation::createDefaultChildren(true);
}

CRAnnotation::~CRAnnotation() = default;

std::string CRAnnotation::getTypeName() const
{
    return "PRAnnotationGroup";
}

void CRAnnotation::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
}

bool CRAnnotation::isGroup() const
{
    return true;
}

}  // namespace kernel
