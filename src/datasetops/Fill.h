#pragma once

#include <cstdint>

namespace vorl {
class ImageDataset;
class Progress;
}

// Writing one value into every voxel of a dataset of any voxel type. Only the
// voxels change: dimensions, embedding, cached value range and original type
// stay. The value is converted once (8-, 16- and 32-bit types keep the low
// bits, real values are truncated toward zero with the fixed results for
// NaN and out-of-range values, bool is set for any non-zero value). With a
// progress object there is one step per storage block over [from, to] and
// the fill stops after the block at which a cancel is seen. A TypeID outside
// 1 to 11 leaves the dataset untouched.
namespace ImageDatasetOps {

void fillWithByte(vorl::ImageDataset* dataset, std::uint8_t value, vorl::Progress* progress = nullptr,
                  double from = 0.0, double to = 1.0);
void fillWithInteger(vorl::ImageDataset* dataset, std::int32_t value, vorl::Progress* progress = nullptr,
                     double from = 0.0, double to = 1.0);
void fillWithReal(vorl::ImageDataset* dataset, double value, vorl::Progress* progress = nullptr,
                  double from = 0.0, double to = 1.0);

}  // namespace ImageDatasetOps
