#pragma once

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl

// The voxel rewrites of the invert and masking tools. Each writes a new
// dataset of the input's voxel type and dimensions that the caller created,
// one slice at a time (x fastest), reports (z + 1) / dimZ after each slice and
// stops after the slice at which a cancel is seen. They return true only when
// every voxel of the output was written: a false output must never be handed
// on (bool or unknown voxel types, mismatched output, cancel).
namespace datasetvalues {

// out = max + min - in, the cached range of the input; the value range stays.
// Integer types are exact in every width (64-bit types take their range from
// the voxels themselves, since a double cannot hold it exactly); results
// outside the type (a stale range) clamp. NaN voxels stay NaN.
bool invertValues(const vorl::ImageDataset* input, vorl::ImageDataset* output, vorl::Progress* progress);

// Inside the bool mask (same dimensions as the input) the voxel becomes
// `value` (replace) or in + value (add), clamped to the voxel type; outside
// it is copied. The value is used as a real number: a negative value on an
// unsigned type lowers the voxels, and values beyond the type's range clamp
// rather than wrap. The output's cached range is set to the written values
// (NaN voxels take no part) once the last slice is done.
bool maskValues(const vorl::ImageDataset* input, const vorl::ImageDataset* mask, vorl::ImageDataset* output,
                double value, bool replace, vorl::Progress* progress);

// The typed bodies, one instance file per voxel type.
template <typename T>
bool invertValuesTyped(const vorl::ImageDataset* input, vorl::ImageDataset* output, vorl::Progress* progress);
template <typename T>
bool maskValuesTyped(const vorl::ImageDataset* input, const vorl::ImageDataset* mask, vorl::ImageDataset* output,
                     double value, bool replace, vorl::Progress* progress);

}  // namespace datasetvalues
