/*
 * Builds a bare tree root: the constructor runs the default-children step, which passes on to the
 * base class and adds nothing of its own.
 */
#include "kernel/InformationTreeRoot.h"

namespace kernel {

InformationTreeRoot::InformationTreeRoot()
    : InformationTreeNode("InformationTreeRoot", false)
{
    InformationTreeRoot::createDefaultChildren(true);
}

InformationTreeRoot::~InformationTreeRoot() = default;

std::string InformationTreeRoot::getTypeName() const
{
    return "InformationTreeRoot";
}

void InformationTreeRoot::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
}

}  // namespace kernel
