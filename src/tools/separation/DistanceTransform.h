#pragma once

namespace vorl {
template <typename T, std::size_t N>
class TImageDataset;
class Progress;
class WorldCoordinates;
}  // namespace vorl

#include <cstddef>

namespace separation {

// (sx X)^2 + (sy Y)^2 + (sz Z)^2: more than any squared distance within the
// image, and the value of every voxel of an image without background.
float squaredDiagonalExtent(const std::size_t dims[3], const double spacing[3]);

// Squared Euclidean distance, in squared world units of the voxel spacing,
// from every voxel to the nearest voxel of value 0 (0 there), exact for
// anisotropic voxels and stored in single precision; at most
// squaredDiagonalExtent. `output` takes the input's dimensions. Separable
// lower envelopes along x, y, z, on the shared threads in fixed pieces of
// lines, so the result does not depend on the thread count. Progress
// reports 1/3, 2/3, 1; a cancel (polled per piece) returns false with the
// output sized but not computed. Working memory is a few lines per thread.
bool squaredDistanceTransform(const vorl::TImageDataset<int, 3>& input, vorl::TImageDataset<float, 3>& output,
                              const double spacing[3], vorl::Progress* progress);

}  // namespace separation
