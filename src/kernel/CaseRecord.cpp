/*
 * Sets up a record root under a fixed node name and puts its two children at construction: the
 * path of the opened file, marked as transient, and the list of data elements.
 */
#include "kernel/CaseRecord.h"

#include "kernel/CRDataElement.h"
#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"
#include "kernel/ITList.h"

namespace kernel {

CaseRecord::CaseRecord(const std::string& /*name*/)
    : InformationTreeNode("CaseRecord", false)
{
    CaseRecord::createDefaultChildren(true);
}

CaseRecord::~CaseRecord() = default;

std::string CaseRecord::getTypeName() const
{
    return "CaseRecord";
}

void CaseRecord::createDefaultChildren(bool includeBases)
{
    if (includeBases)
        InformationTreeNode::createDefaultChildren(true);
    // The path of the opened file is run-time state, never saved.
    putDefaultChild<ITStringAttribute>(*this, "CaseFileURL", true);
    putDefaultChild<ITList<CRDataElement>>(*this, "Files");
}

}  // namespace kernel
