#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/DatasetCoordinates.h"
#include "tools/crop/CropKernels.h"
#include "tools/manualcrop/CropHistory.h"

namespace vorl {
class ImageDataset;
class Progress;
}  // namespace vorl
namespace krv::crop {
class ClipBox;
}

// The new crop region of each edit, computed from the current step on a pool
// thread. Each writes only the mask it creates; no result (nullopt) means the
// edit found nothing to do or was cancelled, and the history stays as it is.
// The box of every result is the content box searched inside the old step's
// box (empty when the region was cut to nothing).
namespace krv::manualcrop {

// Makes the outline's mask (SketchMasks.h); null when cancelled.
using MaskGenerator = std::function<vorl::ImageDatasetPtr(vorl::Progress*)>;

// The step's mask AND the outline's mask.
std::optional<UndoStep> sketchCropStep(const MaskGenerator& generator, const UndoStep& step, vorl::Progress* progress);

// The 6-connected part under the seed of the step's mask within the range
// (keep), or that mask within the range without it. Nothing when the seed
// is not set there.
std::optional<UndoStep> componentCropStep(const vorl::ImageDataset* input, const UndoStep& step,
                                          const krv::crop::Threshold& threshold, const vorl::DatasetCoordinates& seed,
                                          bool keep, vorl::Progress* progress);

// "Crop" (keepInside false: clears what lies outside the clip box) and "Cut
// Out" (true: clears what lies inside). Nothing without a valid clip box, so
// a missing 3D box never empties the region.
std::optional<UndoStep> clipBoxCropStep(const UndoStep& step, const krv::crop::ClipBox& clipBox, bool cutOut,
                                        vorl::Progress* progress);

// What a pool run hands back to the GUI thread: the new step, or nothing,
// with a message when the run failed rather than found nothing to do.
struct EditOutcome {
    std::optional<UndoStep> step;
    std::string error;
};

// Runs an edit body on the calling (pool) thread; a failed allocation
// becomes a message instead of an exception that would reach the future's
// result on the GUI thread.
EditOutcome runEdit(const std::function<std::optional<UndoStep>()>& body);

}  // namespace krv::manualcrop
