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

// The grid's axes as read from a file, the columns of the row-major 3x3
// matrix: finite, and spanning space. Axes on one line or in one plane have
// no world-to-voxel inverse, and the views would show nothing at all.
bool checkImportedOrientation(const double rotation[9], QString& message);

}  // namespace krv
