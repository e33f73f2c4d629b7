/*
 * Builds an application's identification node, with the time stamp as the only child that gets a
 * value here.
 */
#include "kernel/CRApplicationSpec.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/CRFeatureSpec.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"
#include "kernel/ITUTCTimeAttribute.h"

namespace kernel {

CRApplicationSpec::CRApplicationSpec(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRApplicationSpec::createDefaultChildren(true);
}

CRApplicationSpec::~CRApplicationSpec() = default;

std::string CRApplicationSpec::getTypeName() const
{
    return "ApplicationSpec";
}

// Renewing the defaults also replaces the name, version, revision and feature list, so it is no
// way to refresh the time alone.
void CRApplicationSpec::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Name");
    putDefaultChild<ITStringAttribute>(*this, "Version");
    putDefaultChild<ITStringAttribute>(*this, "Revision");
    // Kept for stamping after the feature list is put, so a clock that throws on a later call
    // finds the children already renewed.
    auto* lastChanged = putDefaultChild<ITUTCTimeAttribute>(*this, "LastChanged");
    putDefaultChild<ITList<CRFeatureSpec>>(*this, "Features");
    // Stamped anew on every run.
    if (lastChanged)
        lastChanged->setToCurrentTime();
}

}  // namespace kernel
