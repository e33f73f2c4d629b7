#pragma once

#include <cstddef>
#include <cstdint>

#include "datasetops/HistogramMap.h"

namespace vorl {
class DatasetBoundingBox;
class ImageDataset;
class Progress;
}

// Histograms of the image values of a mask region's inner voxels and of its
// border voxels, one per slice, for proposing a threshold from a drawn mask.
//
// The region is judged in the slice plane with the four face neighbours:
// borderInside false compares every set voxel (inner) with the unset voxels
// touching the region (border, the ring around it); borderInside true
// compares the set voxels whose four neighbours are set (inner) with the
// other set voxels (border, the region's own outer layer). The mask is placed
// on the image's grid by its origin; where it does not cover the image its
// voxels read as unset, and beyond the image's edge a neighbour counts as the
// voxel itself. Only the box (mask grid, corners inclusive) grown by one
// voxel is visited, normally the mask's content box.
//
// Keys are slice coordinates along sliceAxis in the mask's grid; a map holds
// a key when a voxel was counted there, each histogram of 2^c bins holding
// relative frequencies (c: bits, capped as for the masked value statistics).
// NaN image values are skipped. Progress: 0, one report per z layer, 1; a
// cancel empties both maps. A sliceAxis outside 0 to 2, or an image or mask
// TypeID outside 1 to 11, is refused: nothing is counted or reported.
void collectRegionHistograms(HistogramMap& inner, HistogramMap& border, const vorl::ImageDataset* image,
                             const vorl::ImageDataset* mask, int sliceAxis, const vorl::DatasetBoundingBox& box,
                             bool borderInside, vorl::Progress* progress, int bits);

// Bin of a value on the quantised scale of an image of `depth` bits (8, 16,
// 32 or 64) with 2^bits bins over [min, max]: the nearest of 2^depth - 1
// steps, top `bits` bits kept; -1 for NaN.
std::int64_t valueToBin(double value, double min, double max, int depth, int bits);

namespace RegionHistograms {

using Word = std::uint64_t;

// Writes the set tests of n mask voxels from linear index `start` to bits
// bit .. bit + n - 1 of row (those bits are 0 on entry). One per mask kind.
using MaskRowReader = void (*)(const void* maskData, std::size_t start, std::size_t n, Word* row,
                               std::size_t bit);

struct MaskRows {
    MaskRowReader read = nullptr;
    const void* data = nullptr;
};

// The reader and voxel array of a mask; empty for TypeIDs outside 1 to 11 or
// a mask without storage.
MaskRows maskRows(const vorl::ImageDataset* mask);

// One row of the image-by-mask table: the mask's reader by its TypeID, then
// the walk for image type TImage (RegionHistograms_instances_<type>.cpp).
template <typename TImage>
void collectRegionHistogramsOfImage(HistogramMap& inner, HistogramMap& border, const vorl::ImageDataset* image,
                                    const vorl::ImageDataset* mask, int sliceAxis,
                                    const vorl::DatasetBoundingBox& box, bool borderInside, vorl::Progress* progress,
                                    int bits);

// The walk, one per image voxel type.
template <typename TImage>
void regionHistogramKernel(HistogramMap& inner, HistogramMap& border, const vorl::ImageDataset* image,
                           const vorl::ImageDataset* mask, const MaskRows& rows, int sliceAxis,
                           const vorl::DatasetBoundingBox& box, bool borderInside, vorl::Progress* progress,
                           int bits);

}  // namespace RegionHistograms
