#pragma once

#include <cstdint>

namespace kernel {

// Moves whenever any record tree anywhere changes shape: an element made,
// added, taken out, replaced, deleted or moved to another place in its list
// (changed values do not move it). Pointers into the record kept for
// repeated look-ups stay valid while it stands; a cache holding them
// compares it before every use and drops everything when it moved.
std::uint64_t recordTreeChanges();
void noteRecordTreeChange();

}  // namespace kernel
