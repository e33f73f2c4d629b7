#pragma once

#include <iosfwd>
#include <string>

#include "dataset/ImageDatasetPtr.h"

namespace vorl {

// Tiled, LZW-compressed 3D TIFF files of image datasets of the types int8,
// uint8, int16, uint16, int32, uint32 and float. Only the voxels travel: a
// dataset read back has the default embedding, default modality tables and
// an unknown value range.

// A new dataset, held, or null. Progress and
// failures go as lines to log when it is not null.
ImageDatasetPtr readTiffFile(const std::string& path, std::ostream* log);
// The same from a seekable stream; name stands for the file in messages.
ImageDatasetPtr readTiffStream(const std::string& name, std::istream* in, std::ostream* log);

// True when the whole file was written. The file is written beside the
// target and renamed over it only when complete, so a failed write leaves
// an existing file as it was.
bool writeTiffFile(const std::string& path, const ImageDataset* dataset);
// True when the whole image went into the stream and the stream is good.
bool writeTiffStream(const std::string& name, std::ostream* out, const ImageDataset* dataset);

}  // namespace vorl
