/*
 * Sets up a tree element with its name and its list of sub-elements. The list has the element's
 * own type, which is what lets the tree nest to further levels.
 */
#include "kernel/CRTreeElement.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"

namespace kernel {

CRTreeElement::CRTreeElement(const std::string& name)
    : CRDataElement(name)
{
    CRTreeElement::createDefaultChildren(true);
}

CRTreeElement::~CRTreeElement() = default;

std::string CRTreeElement::getTypeName() const
{
    // Not registered: a project never holds a plain tree element.
    return "PRTreeElement";
}

void CRTreeElement::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITList<CRTreeElement>>(*this, "TreeElementList");
    putDefaultChild<ITStringAttribute>(*this, "Name");
}

// Being a group is the default; a derived element that holds no others has to override this.
bool CRTreeElement::isGroup() const
{
    return true;
}

}  // namespace kernel
