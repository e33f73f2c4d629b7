/*
 * Builds the two separate root groups for masks and meshes, both of the same type and told apart
 * by their child names.
 */
#include "kernel/CRHierarchies.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRSegmentedStructureGroup.h"

namespace kernel {

CRHierarchies::CRHierarchies(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRHierarchies::createDefaultChildren(true);
}

CRHierarchies::~CRHierarchies() = default;

std::string CRHierarchies::getTypeName() const
{
    return "PRHierarchies";
}

void CRHierarchies::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    // Renewing swaps in new groups, so the whole trees below the old ones drop out.
    putDefaultChild<CRSegmentedStructureGroup>(*this, "Masks");
    putDefaultChild<CRSegmentedStructureGroup>(*this, "Meshes");
}

}  // namespace kernel
