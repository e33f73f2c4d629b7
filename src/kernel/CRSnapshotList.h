#pragma once

#include "kernel/CRSnapshot.h"
#include "kernel/ITList.h"

#include <string>

namespace kernel {

// The case record's "Snapshots": a list of snapshots that, unlike other
// lists, keeps accepting further children; it holds the "NextSnapshotId"
// counter beside its "Entries".
class CRSnapshotList : public ITList<CRSnapshot> {
public:
    explicit CRSnapshotList(const std::string& name = std::string());
    ~CRSnapshotList() override;

    // The plain list's name: a project file knows no other.
    std::string getTypeName() const override;
};

}  // namespace kernel
