/*
 * Supplies a node that adds no children at its own level and merely passes the default step on to
 * InformationTreeNode when asked.
 */
#include "kernel/CRStudyData.h"

namespace kernel {

CRStudyData::CRStudyData(const std::string& name)
    : InformationTreeNode(name, false)
{
    CRStudyData::createDefaultChildren(true);
}

CRStudyData::~CRStudyData() = default;

std::string CRStudyData::getTypeName() const
{
    return "PRStudyData";
}

void CRStudyData::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
}

}  // namespace kernel
