/*
 * Builds the file reference children shared by the node types that derive from it.
 */
#include "kernel/CRDataElement.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"

namespace kernel {

CRDataElement::CRDataElement(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRDataElement::createDefaultChildren(true);
}

CRDataElement::~CRDataElement() = default;

std::string CRDataElement::getTypeName() const
{
    return "PRDataElement";
}

// Each run puts "DB_ID" back to -1, also on a node whose resource is loaded, so the number of that
// resource is lost.
void CRDataElement::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Filename", false);
    putDefaultChild<ITStringAttribute>(*this, "BaseDir", true);
    // No resource attached yet.
    if (auto* dbId = putDefaultChild<ITSLongAttribute>(*this, "DB_ID", true))
        dbId->setValue(-1);
}

}  // namespace kernel
