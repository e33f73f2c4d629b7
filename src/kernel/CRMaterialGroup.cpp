/*
 * Builds a material group node that holds materials and, through a list of its own type, further
 * groups.
 */
#include "kernel/CRMaterialGroup.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRMaterial.h"
#include "kernel/CRMaterialGroup.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"

namespace kernel {

CRMaterialGroup::CRMaterialGroup(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRMaterialGroup::createDefaultChildren(true);
}

CRMaterialGroup::~CRMaterialGroup() = default;

std::string CRMaterialGroup::getTypeName() const
{
    return "PRMaterialGroup";
}

void CRMaterialGroup::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Name");
    putDefaultChild<ITDoubleAttribute>(*this, "Opacity");
    putDefaultChild<ITBoolAttribute>(*this, "Visibility");
    putDefaultChild<ITList<CRMaterial>>(*this, "Materials");
    // Must stay a list: the constructor runs this method, so a direct CRMaterialGroup child would
    // build another inside itself without end.
    putDefaultChild<ITList<CRMaterialGroup>>(*this, "MaterialGroups");
}

}  // namespace kernel
