/*
 * Computes sizes, hulls, intersections and shifts of voxel boxes. The hull and intersection treat
 * the five dimensions independently and return a new box. Emptiness is carried by the corners
 * themselves, so a result can go straight into a further call.
 */
#include "core/DatasetBoundingBox.h"

namespace vorl {

DatasetBoundingBox::DatasetBoundingBox() : lower(0, 0, 0, 0, 0), upper(0, 0, 0, 0, 0) {}

DatasetBoundingBox::DatasetBoundingBox(DatasetCoordinates lower, DatasetCoordinates upper)
    : lower(lower), upper(upper)
{
}

DatasetCoordinates DatasetBoundingBox::getSize() const
{
    // Inclusive corners need the added 1: 2..5 holds 4 voxels, and upper = lower - 1 gives 0.
    return upper - lower + DatasetCoordinates(1, 1, 1, 1, 0);
}

DatasetBoundingBox DatasetBoundingBox::hull(const DatasetBoundingBox& other) const
{
    DatasetBoundingBox result;
    for (int i = 0; i < 5; ++i) {
        // An empty dimension must not stretch the hull: 5..3 joined with 10..12 gives 10..12,
        // where plain minimum and maximum would give 5..12. If both are empty, the other box's
        // corners are taken and the dimension stays empty.
        if (upper[i] < lower[i]) {
            result.lower[i] = other.lower[i];
            result.upper[i] = other.upper[i];
        } else if (other.upper[i] < other.lower[i]) {
            result.lower[i] = lower[i];
            result.upper[i] = upper[i];
        } else {
            result.lower[i] = lower[i] < other.lower[i] ? lower[i] : other.lower[i];
            result.upper[i] = upper[i] > other.upper[i] ? upper[i] : other.upper[i];
        }
    }
    return result;
}

DatasetBoundingBox DatasetBoundingBox::intersection(const DatasetBoundingBox& other) const
{
    DatasetBoundingBox result;
    for (int i = 0; i < 5; ++i) {
        if (upper[i] < lower[i]) {
            result.lower[i] = lower[i];
            result.upper[i] = upper[i];
        } else if (other.upper[i] < other.lower[i]) {
            result.lower[i] = other.lower[i];
            result.upper[i] = other.upper[i];
        } else {
            // Disjoint ranges come out empty without a special case: 2..5 and 8..9 give 8..5.
            result.lower[i] = lower[i] > other.lower[i] ? lower[i] : other.lower[i];
            result.upper[i] = upper[i] < other.upper[i] ? upper[i] : other.upper[i];
        }
    }
    return result;
}

bool DatasetBoundingBox::isEmpty() const
{
    for (int i = 0; i < 5; ++i)
        if (upper[i] < lower[i])
            return true;
    return false;
}

bool DatasetBoundingBox::isInside(const DatasetCoordinates& c) const
{
    // An empty dimension rejects every coordinate, since none can satisfy both bounds.
    for (int i = 0; i < 5; ++i)
        if (c[i] < lower[i] || c[i] > upper[i])
            return false;
    return true;
}

DatasetBoundingBox DatasetBoundingBox::operator+(const DatasetCoordinates& offset) const
{
    return DatasetBoundingBox(lower + offset, upper + offset);
}

DatasetBoundingBox DatasetBoundingBox::operator-(const DatasetCoordinates& offset) const
{
    return DatasetBoundingBox(lower - offset, upper - offset);
}

}  // namespace vorl
