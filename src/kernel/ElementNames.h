#pragma once

#include <string>
#include <string_view>

namespace kernel {

// The case record's element names ("Name", "Color", "OriginalDataType", ...)
// held once for the whole process. A record holds tens of thousands of
// elements under a few hundred names; an element named by one of them keeps
// a pointer to the shared text instead of a string of its own. The table is
// fixed before first use and never changes, so any thread may read it.
//
// The shared text of name, or null when name is not one of them. The text
// lives to the end of the process.
const std::string* sharedElementName(std::string_view name);

}  // namespace kernel
