#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

// The mask state that manual drawing shares between its tool, its slices and
// its view, and the kernels that apply the preview rule over it.
//
// Preview rule, for a voxel v with selection bit s and range lower..upper:
// sel = s and lower <= value(v) <= upper (as doubles; NaN never in range,
// lower > upper contains nothing). drawnPreview = 1 where sel and v is not
// interpolated; labelPreview = 2 there, 1 where sel and v is interpolated,
// 0 elsewhere. Every visited voxel is written, zeros included.
//
// No kernel reads or writes outside the masks: positions, slices and
// structure masks off the grid are clipped. All masks must have the input's
// size (fits()); kernels do nothing otherwise.
namespace manualseg {

using BoolMask = vorl::TImageDataset<bool, 3>;
using ByteMask = vorl::TImageDataset<unsigned char, 3>;

struct ManualMasks {
    vorl::ImageDatasetPtr input;
    vorl::DatasetPtr<BoolMask> drawn;
    vorl::DatasetPtr<BoolMask> interpolated;
    vorl::DatasetPtr<ByteMask> drawnPreview;
    vorl::DatasetPtr<ByteMask> labelPreview;

    // Four new empty masks.
    ManualMasks();
    // Gives every mask the input's dimensions and world embedding. False
    // when there is no input or the memory cannot be had (masks then stay).
    bool resizeToInput();
    // Whether an input is set and every mask has its size and voxel memory.
    bool fits() const;
    // Clears all four masks and sets the previews' value ranges.
    void clearAll();
};

// The two in-plane axes of a slice axis: columns (u) and rows (v).
struct SlicePlane {
    int axis = 2;
    int u = 0;
    int v = 1;
};
SlicePlane slicePlane(int axis);

// A run of columns [first, last] on one row of a slice.
struct RowSpan {
    int row;
    int first;
    int last;
};

// Whether value lies in [lower, upper]; false for NaN.
inline bool inRange(double value, double lower, double upper)
{
    return lower <= value && value <= upper;
}

// The preview rule over a whole slice with `selection` (drawn or
// interpolated mask). A slice index off the grid does nothing.
void writeSliceThresholded(const ManualMasks& masks, int axis, int slice, const BoolMask* selection, double lower,
                           double upper);

// Paints stroke spans on one slice: sets (add) or clears the drawn bits
// and writes the previews, in range only when adding. Spans are clipped.
void paintSpans(const ManualMasks& masks, int axis, int slice, const std::vector<RowSpan>& spans, bool add,
                double lower, double upper);

// Clears the masks, copies a structure mask (any of the 11 types; set = not
// zero, NaN set) into `drawn` at the whole-voxel offset where its origin
// falls in the input, applies the rule over it and sets the previews' value
// ranges. The part of the structure mask off the input's grid is dropped.
void loadStructureMask(const ManualMasks& masks, const vorl::ImageDataset* structureMask, double lower,
                       double upper);

// The preview rule with `drawn` as selection on the three axis planes
// through `position`, within the whole box narrowed along `axis` to
// [firstSlice, lastSlice] when `narrow` is set. A plane off the grid is
// skipped.
void rethresholdPlanes(const ManualMasks& masks, int axis, bool narrow, int firstSlice, int lastSlice,
                       const int position[3], double lower, double upper);

// Clears the drawn bits and both previews on one slice; the interpolated
// mask stays.
void clearSlice(const ManualMasks& masks, int axis, int slice);

// Sets `drawn` wherever labelPreview is not 0, after clearing it.
void drawnFromLabels(const ManualMasks& masks);

// Voxel read as double for the kernels and tests: the input's voxel at
// linear index i (uint64 read as unsigned, bool as 0/1). NaN for a TypeID
// outside 1 to 11.
double voxelValue(const vorl::ImageDataset* input, std::size_t i);

}  // namespace manualseg
