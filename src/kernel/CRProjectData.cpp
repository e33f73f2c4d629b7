/*
 * Builds the node of project facts from plain attributes plus two description nodes, none of which
 * gets a value here.
 */
#include "kernel/CRProjectData.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRDetailedDescription.h"
#include "kernel/CRShortDescription.h"
#include "kernel/ITDateAttribute.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITUTCTimeAttribute.h"

namespace kernel {

CRProjectData::CRProjectData(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRProjectData::createDefaultChildren(true);
}

CRProjectData::~CRProjectData() = default;

std::string CRProjectData::getTypeName() const
{
    return "PRProjectData";
}

void CRProjectData::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "ProjectName");
    putDefaultChild<ITDateAttribute>(*this, "ProjectDate");
    // Unlike "LastChanged" in CRApplicationSpec, this is not set to the current time here; date
    // and time are separate children, so whoever changes the moment must set both.
    putDefaultChild<ITUTCTimeAttribute>(*this, "ProjectTime");
    putDefaultChild<ITStringAttribute>(*this, "ProjectAuthor");
    putDefaultChild<ITStringAttribute>(*this, "ProjectOrganisation");
    putDefaultChild<CRDetailedDescription>(*this, "ProjectDescription");
    putDefaultChild<CRShortDescription>(*this, "ProjectAbstract");
}

}  // namespace kernel
