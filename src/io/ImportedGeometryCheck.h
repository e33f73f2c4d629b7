#pragma once

#include <QString>

namespace krv {

// The one check of geometry read from a file before a volume is made of it:
// every dimension at least 1, spacing finite and above zero, origin finite.
// False with a message naming the first fault otherwise; nothing is guessed
// in place of a bad value.
bool checkImportedGeometry(const double dims[3], const double spacing[3], const double origin[3], QString& message);
bool checkImportedGeometry(const int dims[3], const double spacing[3], const double origin[3], QString& message);

}  // namespace krv
