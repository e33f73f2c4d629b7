#include "kernel/CRSnapshotList.h"

#include "kernel/CRDefaultChild.h"
#include "kernel/ITGenericAttribute.h"

namespace kernel {

CRSnapshotList::CRSnapshotList(const std::string& name)
    : ITList<CRSnapshot>(name)
{
    // Snapshots are numbered from this counter; it only grows.
    acceptsNewNames = true;
    putDefaultChild<ITUIntAttribute>(*this, "NextSnapshotId");
}

CRSnapshotList::~CRSnapshotList() = default;

std::string CRSnapshotList::getTypeName() const
{
    return "PRSnapshot_List";
}

}  // namespace kernel
