#pragma once

#include <cstddef>
#include <cstdint>

#include "core/DatasetCoordinates.h"
#include "dataset/ImageDatasetPtr.h"

namespace vorl {
class ImageDataset;
class Progress;
}

// Creation and sizing of typed datasets by TypeID, and small index helpers.
namespace ImageDatasetOps {

// TypeID 1 to 11: a new empty dataset of that type (reference count 1, owned
// by the caller) is stored through `dataset`; other numbers leave it as it was.
void createDataset(vorl::ImageDataset*& dataset, int typeId);
// A new held dataset of those dimensions; empty for other TypeIDs.
vorl::ImageDatasetPtr createHeldDataset(int typeId, const std::size_t dimensions[3]);

// Resizes through the dataset's own typed setDimensions: nothing happens for
// unchanged dimensions, otherwise one block with new voxels 0 and an unknown
// cached range. A TypeID outside 1 to 11 leaves the dataset untouched.
void setDimensions(vorl::ImageDataset* dataset, const std::size_t dimensions[3]);
void setDimensionsXYZ(vorl::ImageDataset* dataset, std::uint64_t x, std::uint64_t y, std::uint64_t z);

// The target gets the source's dimensions and world embedding and all voxels
// 0 (progress over [from, to], cancel honoured); nothing else is copied.
void initLike(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
              double from, double to);

// 0 <= c[i] < dimension i on x, y, z, compared as signed 32-bit values.
bool isInsideDimensions(const vorl::ImageDataset* dataset, vorl::DatasetCoordinates c);

// In-plane axes of the slicing plane perpendicular to axis `plane`; other
// plane numbers leave both outputs unchanged.
void planeAxes(int plane, int& rowAxis, int& columnAxis);

}  // namespace ImageDatasetOps
