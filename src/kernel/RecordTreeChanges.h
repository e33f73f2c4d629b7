#pragma once

#include <cstdint>

namespace kernel {

// Moves whenever any record tree anywhere changes so that a pointer kept
// into it could dangle or a kept look-up could now find another element: an
// element deleted, taken out or replaced, a list's entries inserted before
// others, moved or removed. Adding under a new name, appending to a list and
// changing values leave it (a look-up that found nothing may find something
// afterwards). A cache of pointers compares it before every use and drops
// everything when it moved. Changes on any thread count.
std::uint64_t recordTreeChanges();
void noteRecordTreeChange();

// While one stands, elements deleted on this thread do not count: a node
// deleting its subtree counts once, as itself.
class RecordSubtreeDeletion {
public:
    RecordSubtreeDeletion();
    ~RecordSubtreeDeletion();
    RecordSubtreeDeletion(const RecordSubtreeDeletion&) = delete;
    RecordSubtreeDeletion& operator=(const RecordSubtreeDeletion&) = delete;
};

}  // namespace kernel
