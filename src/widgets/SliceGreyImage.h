#pragma once

#include <QImage>

#include <cstdint>

namespace vorl {
class ImageDataset;
}

// One slice of a dataset as a grey picture (ARGB32) scaled so that its
// proportions follow the voxel spacing. fixedAxis 0 shows z across and y
// down, 1 x across and z down, 2 x across and y down. The dataset's range
// maps to 0..255. A null picture for bool datasets, unknown voxel types, an
// axis above 2 or a slice outside the volume.
QImage sliceToGreyImage(const vorl::ImageDataset* dataset, unsigned int fixedAxis, std::uint64_t slice);

template <typename T>
QImage sliceToGreyImageT(const vorl::ImageDataset* dataset, unsigned int fixedAxis, std::uint64_t slice);
