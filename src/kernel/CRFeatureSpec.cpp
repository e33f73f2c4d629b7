/*
 * Builds a feature node whose name attribute is filled by the constructor, after the defaults have
 * made it.
 */
#include "kernel/CRFeatureSpec.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"

namespace kernel {

CRFeatureSpec::CRFeatureSpec(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRFeatureSpec::createDefaultChildren(true);
    // The registry builds entries with an empty name, so theirs stays empty.
    if (ITStringAttribute* featureName = getChild<ITStringAttribute>("Name"))
        featureName->setValue(name);
}

CRFeatureSpec::~CRFeatureSpec() = default;

std::string CRFeatureSpec::getTypeName() const
{
    return "Feature";
}

// Puts a new attribute without copying the node's name, so after a later call "Name" no longer
// holds what the constructor stored.
void CRFeatureSpec::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    putDefaultChild<ITStringAttribute>(*this, "Name");
}

}  // namespace kernel
