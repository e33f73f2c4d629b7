#pragma once

#include <utility>

#include "dataset/TImageDataset.h"

namespace vorl {
class ImageDataset;
class ModalityLUT;
class Progress;
}

// The thresholding behind converting a material into a mask: the material's
// range is given in modality values (HU for CT) and compared with stored
// voxel values, so it is unmapped through the dataset's look-up table first.
namespace MaterialThreshold {

// (lower, upper) in stored values, in ascending order: a negative slope
// swaps the two ends instead of leaving an empty range.
std::pair<double, double> storedRange(const vorl::ModalityLUT& lut, double minimum, double maximum);

// Sizes `mask` like the input, gives it the input's embedding, and sets every
// voxel whose stored value lies in the unmapped [minimum, maximum], both
// inclusive. False, with the mask untouched, for a missing input or mask.
bool materialToMask(const vorl::ImageDataset* input, vorl::TImageDataset<bool, 3>* mask, double minimum,
                    double maximum, vorl::Progress* progress);

}  // namespace MaterialThreshold
