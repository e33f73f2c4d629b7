/*
 * Sets up a closed node whose one list is put while the node is briefly open.
 */
#include "kernel/CRStudy.h"

#include "kernel/CRAcquisition.h"
#include "kernel/CRDefaultChild.h"
#include "kernel/ITList.h"

namespace kernel {

CRStudy::CRStudy(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRStudy::createDefaultChildren(true);
    acceptsNewNames = false;
}

CRStudy::~CRStudy() = default;

std::string CRStudy::getTypeName() const
{
    return "PRStudy";
}

void CRStudy::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    // The former state is kept and put back, so a call on a closed study opens it for this one
    // child and leaves it closed again.
    const bool accepts = acceptsNewNames;
    acceptsNewNames = true;
    putDefaultChild<ITList<CRAcquisition>>(*this, "Acquisitions");
    acceptsNewNames = accepts;
}

}  // namespace kernel
