#pragma once

namespace krv {
// User profile: 0 medical, 1 scientific; 2 until the main window sets the stored one.
using ProfileId = int;
}  // namespace krv
