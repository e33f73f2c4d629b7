#pragma once

#include "dataset/TypeID.h"

namespace vorl {

class ImageDataset;

namespace detail {

// Typed halves of vorl::dump, one instance per source type in a file of its
// own (ImageDatasetDump_instances_<type>.cpp). dumpOut is keyed by the
// dataset's voxel type and picks the buffer type; fillFrom is keyed by the
// buffer type and picks the dataset's voxel type.
template <typename T>
void dumpOut(const ImageDataset* dataset, void* buffer, TypeID bufferType);
template <typename B>
void fillFrom(const void* buffer, ImageDataset* dataset);

}  // namespace detail
}  // namespace vorl
