#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "datasetops/TypedDispatch.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Binary morphology: the source (any voxel type) is read as a binary image in
// which every non-zero voxel is set (NaN set, -0.0 not); the result is written
// into a bool target, another dataset than the source. Progress is one step
// per z-slice over the given range; a cancel ends the pass after the slice.
// Nothing happens for a null source or target, a source TypeID outside 1 to
// 11 or a target that is not a bool mask.
namespace ImageDatasetOps {

// Dilation with the 3x3x3 block; neighbours outside the volume are left out.
// The target gets the source's embedding and dimensions and is cleared
// first. A cancel already set leaves the target untouched.
void dilate(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
            double from, double to);

// Dilation with a list of (dx, dy, dz) offset triples; offsets leaving the
// volume mark the nearest voxel on its face. A trailing incomplete triple is
// ignored.
void dilateWithElement(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                       std::vector<std::int32_t> element, vorl::Progress* progress, double from, double to);

// Erosion with the 3x3x3 block: the target first becomes a bool copy of the
// source (copyConvert, first half of the range); a set voxel survives when it
// lies off the volume's faces and all 26 neighbours are set in the source.
void erode(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
           double from, double to);

// Erosion with offset triples: a set voxel p is cleared when some p - offset
// lies outside the volume or is not set in the source.
void erodeWithElement(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                      std::vector<std::int32_t> element, vorl::Progress* progress, double from, double to);

// The kernels by the source's test type R: bool, and int8, int16, int32,
// int64 (each also reading its unsigned twin), float and double.
template <typename R>
void dilateTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
                 double from, double to);
template <typename R>
void dilateWithElementTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                            std::vector<std::int32_t> element, vorl::Progress* progress, double from,
                            double to);
template <typename R>
void erodeTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
                double from, double to);
template <typename R>
void erodeWithElementTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                           std::vector<std::int32_t> element, vorl::Progress* progress, double from,
                           double to);

// The kernels under the names the dispatch layer gives them, by voxel type T.
template <typename T>
inline void dilate(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
                   double from, double to)
{
    dilateTyped<BitTwin<T>>(source, target, progress, from, to);
}
template <typename T>
inline void dilateWithElement(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                              std::vector<std::int32_t> element, vorl::Progress* progress, double from, double to)
{
    dilateWithElementTyped<BitTwin<T>>(source, target, std::move(element), progress, from, to);
}
template <typename T>
inline void erode(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
                  double from, double to)
{
    erodeTyped<BitTwin<T>>(source, target, progress, from, to);
}
template <typename T>
inline void erodeWithElement(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                             std::vector<std::int32_t> element, vorl::Progress* progress, double from, double to)
{
    erodeWithElementTyped<BitTwin<T>>(source, target, std::move(element), progress, from, to);
}

}  // namespace ImageDatasetOps
