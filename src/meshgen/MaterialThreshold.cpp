/*
 * Turns a range of modality values into a mask of the voxels inside it. The two ends are unmapped
 * once, so voxels are compared as stored, and the mask gets its embedding and size before the
 * threshold fills it.
 */
#include "meshgen/MaterialThreshold.h"

#include <algorithm>

#include "dataset/ImageDataset.h"
#include "dataset/ModalityLUT.h"
#include "datasetops/ThresholdMask.h"

namespace MaterialThreshold {

std::pair<double, double> storedRange(const vorl::ModalityLUT& lut, double minimum, double maximum)
{
    const double a = lut.unmap(minimum);
    const double b = lut.unmap(maximum);
    return {std::min(a, b), std::max(a, b)};
}

bool materialToMask(const vorl::ImageDataset* input, vorl::TImageDataset<bool, 3>* mask, double minimum,
                    double maximum, vorl::Progress* progress)
{
    // An empty input returns here as well, before the mask is touched.
    if (input == nullptr || mask == nullptr || input->isEmpty())
        return false;
    const auto range = storedRange(input->modalityLut, minimum, maximum);
    mask->worldEmbedding = input->worldEmbedding;
    mask->setDimensions(input->dimensions());
    ImageDatasetOps::thresholdToMask(input, mask, range.first, range.second, progress);
    return true;
}

}  // namespace MaterialThreshold
