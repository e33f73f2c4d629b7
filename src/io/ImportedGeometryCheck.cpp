/*
 * Decides whether the size, placement and axes read for a volume can be used. Size, spacing and
 * origin go through one function, the axis matrix through another; neither calls the other, so a
 * full verdict takes both. Each tests in a fixed order, stops at the first fault and leaves
 * message untouched on success.
 */
#include "io/ImportedGeometryCheck.h"

#include <QCoreApplication>

#include <cmath>

namespace krv {

namespace {
const char* const axes[3] = {"x", "y", "z"};
}

bool checkImportedGeometry(const double dims[3], const double spacing[3], const double origin[3], QString& message)
{
    for (int i = 0; i < 3; ++i) {
        // Written as a negated comparison so that NaN fails too. An infinite size passes here and
        // is stopped by the extent test below.
        if (!(dims[i] >= 1.0)) {
            message = QCoreApplication::translate("krv::ImportedGeometry",
                                                  "The volume has no voxels along %1 (size %2).")
                          .arg(QLatin1String(axes[i]))
                          .arg(dims[i]);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // NaN <= 0.0 is false, so the comparison alone would let NaN through.
        if (!std::isfinite(spacing[i]) || spacing[i] <= 0.0) {
            message = QCoreApplication::translate("krv::ImportedGeometry",
                                                  "The voxel spacing along %1 (%2) is not a positive finite number.")
                          .arg(QLatin1String(axes[i]))
                          .arg(spacing[i]);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(origin[i])) {
            message = QCoreApplication::translate("krv::ImportedGeometry",
                                                  "The volume position along %1 (%2) is not a finite number.")
                          .arg(QLatin1String(axes[i]))
                          .arg(origin[i]);
            return false;
        }
    }
    // Finite but absurd: the views place and cut the volume in coordinates
    // they turn into ints, and 1e308 x 31 is no longer finite at all.
    for (int i = 0; i < 3; ++i) {
        // Spacing is known to be positive by now, so the extent needs no fabs, while the origin
        // may be negative. 512 voxels at 0.5 give 256 and pass; an overflow to infinity fails the
        // negated comparison.
        const double extent = spacing[i] * dims[i];
        if (!(extent <= maximumExtent) || !(std::fabs(origin[i]) <= maximumExtent)) {
            message = QCoreApplication::translate("krv::ImportedGeometry",
                                                  "The volume along %1 (position %2, spacing %3) lies beyond %4 mm.")
                          .arg(QLatin1String(axes[i]))
                          .arg(origin[i])
                          .arg(spacing[i])
                          .arg(maximumExtent);
            return false;
        }
    }
    return true;
}

bool checkImportedGeometry(const int dims[3], const double spacing[3], const double origin[3], QString& message)
{
    // The double array selects the other overload, so this is no recursion; every int converts
    // exactly.
    const double d[3] = {double(dims[0]), double(dims[1]), double(dims[2])};
    return checkImportedGeometry(d, spacing, origin, message);
}

bool checkImportedOrientation(const double rotation[9], QString& message)
{
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(rotation[i])) {
            message = QCoreApplication::translate("krv::ImportedGeometry",
                                                  "The orientation of the volume holds a value that is not a finite number.");
            return false;
        }
    }
    // The determinant of the axes scaled to unit length: 1 for axes at right
    // angles, 0 for axes without an inverse; the tolerance allows for sheared
    // but usable grids.
    double unit[3][3];
    // Once an axis fails, both loops stop and unit stays partly unset, so the determinant may be
    // read only while this holds.
    bool usable = true;
    for (int c = 0; c < 3 && usable; ++c) {
        // Axis c is the column at c, 3 + c and 6 + c. Finite entries can still overflow when
        // squared, hence the second test on the length.
        const double length = std::sqrt(rotation[c] * rotation[c] + rotation[3 + c] * rotation[3 + c]
                                        + rotation[6 + c] * rotation[6 + c]);
        usable = length > 0.0 && std::isfinite(length);
        for (int r = 0; r < 3 && usable; ++r)
            unit[r][c] = rotation[3 * r + c] / length;
    }
    if (usable) {
        const double det = unit[0][0] * (unit[1][1] * unit[2][2] - unit[1][2] * unit[2][1])
                         - unit[0][1] * (unit[1][0] * unit[2][2] - unit[1][2] * unit[2][0])
                         + unit[0][2] * (unit[1][0] * unit[2][1] - unit[1][1] * unit[2][0]);
        // fabs admits mirrored axes, whose determinant is -1. Without the scaling, right-angled
        // axes of length 0.001 would give 1e-9 and be refused.
        usable = std::fabs(det) > 1e-6;
    }
    if (!usable) {
        message = QCoreApplication::translate("krv::ImportedGeometry",
                                              "The orientation of the volume is degenerate: its axes lie in one plane "
                                              "or on one line.");
        return false;
    }
    return true;
}

}  // namespace krv
