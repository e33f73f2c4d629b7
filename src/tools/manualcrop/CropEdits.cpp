/*
 * Computes a new crop region from the current step by an outline, a seed component or a clip box.
 * Each edit works on a fresh mask, gives it a content box through withContentBox() and returns
 * nullopt instead of a partial result. runEdit() wraps such a call and turns memory failures into
 * a message.
 */
#include "tools/manualcrop/CropEdits.h"

#include <new>
#include <stdexcept>

#include "core/Progress.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/CopyConvert.h"
#include "tools/crop/ClipBox.h"
#include "tools/crop/CropPreview.h"
#include "tools/crop/SeedComponent.h"

namespace krv::manualcrop {

namespace {

// Without a progress object an edit cannot be cancelled.
bool cancelled(vorl::Progress* progress) { return progress && progress->canceled(); }

vorl::ImageDatasetPtr copyOf(const vorl::ImageDataset* mask)
{
    // The history shares the step's mask, so edits that clear voxels in place need this copy.
    vorl::ImageDatasetPtr copy = krv::crop::createMaskDataset();
    ImageDatasetOps::copyConvert(mask, copy.get(), nullptr, 0.0, 1.0);
    copy->setMinMaxValue(0.0, 1.0);
    return copy;
}

UndoStep withContentBox(vorl::ImageDatasetPtr mask, const UndoStep& old)
{
    UndoStep s;
    // Must run before the move below empties the pointer. Searching the old box is enough, because
    // the edits only clear voxels.
    s.boundingBox = ImageDatasetOps::contentBoundingBox(mask.get(), old.boundingBox);
    s.mask = std::move(mask);
    return s;
}

}  // namespace

std::optional<UndoStep> sketchCropStep(const MaskGenerator& generator, const UndoStep& step, vorl::Progress* progress)
{
    if (!step.mask || !generator)
        return std::nullopt;
    vorl::ImageDatasetPtr sketch = generator(progress);
    // The size test comes before intersectMasks(), which combines the two masks.
    if (!sketch || cancelled(progress) || !krv::crop::isMaskOfSize(sketch.get(), step.mask.get()))
        return std::nullopt;
    vorl::ImageDatasetPtr mask = copyOf(step.mask.get());
    krv::crop::intersectMasks(sketch.get(), mask.get());
    return withContentBox(std::move(mask), step);
}

std::optional<UndoStep> componentCropStep(const vorl::ImageDataset* input, const UndoStep& step,
                                          const krv::crop::Threshold& threshold, const vorl::DatasetCoordinates& seed,
                                          bool keep, vorl::Progress* progress)
{
    if (!input || !step.mask)
        return std::nullopt;
    vorl::ImageDatasetPtr inRange = krv::crop::createMaskDataset();
    // Passing the step's mask limits the range mask to the current region.
    if (!krv::crop::computeThresholdMask(input, step.mask.get(), inRange.get(), threshold, nullptr))
        return std::nullopt;
    inRange->worldEmbedding = step.mask->worldEmbedding;
    vorl::ImageDatasetPtr part = krv::crop::extractSeedComponent(seed, inRange.get(), keep, progress);
    if (!part || cancelled(progress))
        return std::nullopt;
    return withContentBox(std::move(part), step);
}

std::optional<UndoStep> clipBoxCropStep(const UndoStep& step, const krv::crop::ClipBox& clipBox, bool cutOut,
                                        vorl::Progress* progress)
{
    if (!step.mask || !clipBox.isValid())
        return std::nullopt;
    vorl::ImageDatasetPtr mask = copyOf(step.mask.get());
    krv::crop::stampOutVoxels(mask.get(), clipBox, cutOut, progress);
    // A cancelled run may have cleared only some voxels, so the copy is dropped.
    if (cancelled(progress))
        return std::nullopt;
    return withContentBox(std::move(mask), step);
}

EditOutcome runEdit(const std::function<std::optional<UndoStep>()>& body)
{
    EditOutcome out;
    try {
        // If body() throws, out.step stays empty. Exceptions other than the two caught here pass
        // on to the caller.
        out.step = body();
    } catch (const std::bad_alloc&) {
        out.error = "Not enough memory for this edit; the crop region is unchanged.";
    } catch (const std::length_error&) {
        out.error = "Not enough memory for this edit; the crop region is unchanged.";
    }
    return out;
}

}  // namespace krv::manualcrop
