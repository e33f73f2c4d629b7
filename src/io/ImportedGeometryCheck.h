#pragma once

#include <QString>

namespace krv {

// A million kilometres: far beyond any scanned object, near enough that the
// views' coordinates stay within int range.
constexpr double maximumExtent = 1e9;

// The one check of geometry read from a file before a volume is made of it:
// every dimension at least 1, spacing finite and above zero, origin finite,
// and the volume's size and position along each axis within maximumExtent.
// False with a message naming the first fault otherwise; nothing is guessed
// in place of a bad value.
bool checkImportedGeometry(const double dims[3], const double spacing[3], const double origin[3], QString& message);
bool checkImportedGeometry(const int dims[3], const double spacing[3], const double origin[3], QString& message);

}  // namespace krv
