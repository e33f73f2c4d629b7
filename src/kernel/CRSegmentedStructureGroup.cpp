/*
 * Gives a new group its two texts and two lists, one for nested groups and one for structures,
 * during construction.
 */
#include "kernel/CRSegmentedStructureGroup.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"

namespace kernel {

CRSegmentedStructureGroup::CRSegmentedStructureGroup(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRSegmentedStructureGroup::createDefaultChildren(true);
}

CRSegmentedStructureGroup::~CRSegmentedStructureGroup() = default;

std::string CRSegmentedStructureGroup::getTypeName() const
{
    return "PRSegmentedStructureGroup";
}

void CRSegmentedStructureGroup::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Id");
    putDefaultChild<ITStringAttribute>(*this, "Name");
    // The nested level is a list and not a group: a group put here directly would construct
    // another one in its own constructor, without end.
    putDefaultChild<ITList<CRSegmentedStructureGroup>>(*this, "StructureGroups");
    putDefaultChild<ITList<CRSegmentedStructure>>(*this, "Structures");
}

}  // namespace kernel
