/*
 * Runs each edit of the crop region in the same way: an entry point copies the current history
 * step and its other inputs into a closure, start() runs that closure and the preview of its
 * result in the background, and onBackgroundFinished() appends the step and publishes the preview.
 * Undo, redo, range and display changes start no edit and only have the preview recomputed through
 * updatePreview(). Both paths build their request with previewInput(), as do the final results.
 * setInputDataset() has to precede setInputMask(), which lays the first mask on the input's grid;
 * without a history step the edits do nothing.
 */
#include "tools/manualcrop/ManualCropToolImplementation.h"


#include "datasetops/BackgroundValues.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "datasetops/VoxelBoundingBox.h"
#include "datasetops/VoxelTypeTable.h"
#include "tasks/ThreadProgress.h"
#include "tools/framework/Tool.h"
#include "tools/manualcrop/CropThreshold.h"
#include "tools/manualcrop/SketchMasks.h"
#include "tools/thresholds/OtsuThreshold.h"
#include "tools/thresholds/ThresholdEstimator.h"

#include <algorithm>
#include <cmath>

namespace krv {

using krv::manualcrop::UndoStep;

ManualCropToolImplementation::ManualCropToolImplementation(ThreadProgress* progress, QObject* parent)
    : QObject(parent), progress(progress), previewer(new krv::crop::Preview(progress, this))
{
    // updatePreview(true) reports the segmentation as unavailable; this handler makes it available
    // again once the new preview is there.
    connect(previewer, &krv::crop::Preview::finished, this, [this] {
        publishPreview();
        emit segmentationAvailable(true);
    });
    connect(&background, &BackgroundRun::finished, this,
            &ManualCropToolImplementation::onBackgroundFinished);
}

ManualCropToolImplementation::~ManualCropToolImplementation()
{
    // The running edit writes backgroundOutput through this and reports to progress, so the
    // members must outlive it. Cancelling first shortens the wait for a body that checks the
    // progress.
    if (progress)
        progress->cancel();
    background.waitForFinished();
}

// Null is accepted: the range and background values then stay as they were, and both closing
// signals still go out. The history is not touched; setInputMask() adds the step that belongs to
// the new input.
void ManualCropToolImplementation::setInputDataset(vorl::ImageDatasetPtr dataset)
{
    input = std::move(dataset);
    if (input) {
        previewBackgroundValue = ImageDatasetOps::valueBelowRange(input.get());
        // The background is a whole number within the voxel type; by default
        // the darkest voxel, so removed voxels look like the darkest ones.
        const double lowest = ImageDatasetOps::typeMinValue(input->type_id());
        const double highest = ImageDatasetOps::typeMaxValue(input->type_id());
        // The limits go out before the value, so a bounded control can widen before it receives a
        // value outside its old limits.
        emit backgroundValueMinChanged(lowest);
        emit backgroundValueMaxChanged(highest);
        // NaN compares unequal to everything, so the setter below cannot take its early return.
        // Without it, a second dataset with the same minimum, say -1024 after -1024, would send no
        // backgroundValueChanged.
        finalBackgroundValue = std::nan("");
        setFinalBackgroundValue(input->getMinValue());
        range = {input->getMinValue(), input->getMaxValue()};
        emit thresholdChanged(range.lower, range.upper);
    }
    emit inputDatasetChanged(input.get());
    emit finishedLoading();
}

void ManualCropToolImplementation::setInputMask(vorl::ImageDatasetPtr source)
{
    if (!input)
        return;
    emit segmentationAvailable(false);
    vorl::ImageDatasetPtr m = krv::crop::createMaskDataset();
    ImageDatasetOps::setDimensions(m.get(), input->dimensions());
    m->worldEmbedding = input->worldEmbedding;
    UndoStep step;
    if (source && !source->isEmpty()) {
        // The structure may cover only part of the input, so the rest has to be zero before the
        // paste.
        ImageDatasetOps::fillWithByte(m.get(), 0);
        // The structure's world origin expressed in input voxels: one that starts at input voxel
        // (40, 60, 10) is pasted from there.
        const vorl::DatasetCoordinates offset =
            input->worldEmbedding.worldToVoxel(source->worldEmbedding.getDatasetOrigin());
        ImageDatasetOps::pasteDataset(source.get(), m.get(), offset, nullptr, 0.0, 1.0);
        step.boundingBox = ImageDatasetOps::contentBoundingBox(m.get());
    } else {
        ImageDatasetOps::fillWithByte(m.get(), 1, progress);
        step.boundingBox = ImageDatasetOps::voxelBoundingBox(m.get());
    }
    // Set explicitly, so the mask's value range is 0 to 1 even when it holds just one of the two
    // values.
    m->setMinMaxValue(0.0, 1.0);
    step.mask = m;
    steps.push(step);
    // Comes after the push because the preview is built from the current step.
    updatePreview(true);
    emit finishedLoading();
    emit requestUndoRedoUpdate();
}

krv::crop::Preview::Input ManualCropToolImplementation::previewInput(const UndoStep& step) const
{
    krv::crop::Preview::Input in;
    in.mask = step.mask;
    in.boundingBox = step.boundingBox;
    in.dataset = input;
    in.threshold = range;
    // Follows the display switch, so the live volume may ignore the range; computeCroppedDataset()
    // overrides this.
    in.useThreshold = volumeThresholdVisible;
    in.backgroundValue = previewBackgroundValue;
    return in;
}

// Only setThreshold() passes false, so the tool is not switched off and on again while a range is
// being dragged.
void ManualCropToolImplementation::updatePreview(bool markUnavailable)
{
    if (!input || !steps.current())
        return;
    previewer->update(previewInput(*steps.current()));
    if (markUnavailable)
        emit segmentationAvailable(false);
}

void ManualCropToolImplementation::publishPreview()
{
    // Listeners receive raw pointers and do not share ownership; the datasets are held by the
    // previewer's output. A missing mask or volume is skipped rather than sent as null, so what is
    // shown stays.
    const krv::crop::Preview::Output& out = previewer->output();
    if (out.previewMask)
        emit previewMaskChanged(out.previewMask.get());
    if (out.previewVolume)
        emit previewVolumeChanged(out.previewVolume.get());
}

void ManualCropToolImplementation::undo()
{
    // False means there is no earlier step; then neither the preview nor the buttons need an
    // update.
    if (!steps.undo())
        return;
    updatePreview(true);
    emit requestUndoRedoUpdate();
}

void ManualCropToolImplementation::redo()
{
    if (!steps.redo())
        return;
    updatePreview(true);
    emit requestUndoRedoUpdate();
}

void ManualCropToolImplementation::setThreshold(const Threshold& t)
{
    // Dropping an equal range also ends signal loops: a control that answers thresholdChanged by
    // setting the same range starts no further preview.
    if (!krv::manualcrop::isUsableThreshold(t) || !krv::manualcrop::thresholdDiffers(range, t))
        return;
    range = t;
    updatePreview(false);
    emit thresholdChanged(range.lower, range.upper);
}

void ManualCropToolImplementation::autoEstimateThreshold()
{
    const UndoStep* step = steps.current();
    // A region cut to nothing has no voxels to estimate from.
    if (!step || !input || step->boundingBox.isEmpty())
        return;
    ThresholdEstimator estimator;
    estimator.setImageDataset(input.get());
    estimator.setMaskDataset(step->mask.get());
    estimator.setSliceAxis(0);
    const std::pair<double, double> e = estimator.estimate(true);
    // No value means the range stays as it is.
    const std::optional<Threshold> next = krv::manualcrop::innerRangeUpdate(
        range, {e.first, e.second}, input->getMinValue(), input->getMaxValue());
    if (next)
        setThreshold(*next);
}

void ManualCropToolImplementation::setOtsuThreshold(bool lower)
{
    const UndoStep* step = steps.current();
    if (!step || !input)
        return;
    OtsuThreshold otsu;
    otsu.setImage(input.get());
    otsu.setMask(step->mask.get());
    const std::pair<double, double> r = otsu.compute(lower);
    // Goes through the setter, so an unusable result is refused there and the old range stays.
    setThreshold({r.first, r.second});
}

void ManualCropToolImplementation::setRendererType(int type)
{
    if (type == renderer || type < 0 || type > 3)
        return;
    // The types differ here, so at most one of them is 3, and renderer still holds the old one.
    // Going from 0 to 3 takes the value above the range, going from 3 to 1 the value below it, and
    // going from 0 to 1 leaves the preview alone.
    if ((type == 3 || renderer == 3) && input) {
        previewBackgroundValue = renderer == 3 ? ImageDatasetOps::valueBelowRange(input.get())
                                               : ImageDatasetOps::valueAboveRange(input.get());
        updatePreview(true);
    }
    static const int modes[4] = {1, 2, 5, 6};
    emit volumeRendererTypeChanged(modes[type]);
    // Stored last, because the branch above needs the display being left.
    renderer = type;
}

void ManualCropToolImplementation::setVolumeThresholdVisible(bool visible)
{
    if (visible == volumeThresholdVisible)
        return;
    volumeThresholdVisible = visible;
    updatePreview(true);
}

// Requires a current step, which is dereferenced unchecked; the callers test for it. A null result
// means no change, a result with an error carries no step to append.
void ManualCropToolImplementation::start(Body body)
{
    busy = true;
    emit segmentationAvailable(false);
    // Taken before the run starts, so a range or display change made meanwhile does not reach this
    // edit's preview.
    const krv::crop::Preview::Input in = previewInput(*steps.current());
    ThreadProgress* p = progress;
    auto work = [body, in, p]() -> std::shared_ptr<BackgroundOutput> {
        // The edit and its preview share the progress bar, each from 0 to 1.
        krv::manualcrop::EditOutcome outcome = krv::manualcrop::runEdit([&] { return body(p); });
        auto out = std::make_shared<BackgroundOutput>();
        out->error = outcome.error;
        // Neither a step nor an error: the edit found nothing to do.
        if (!outcome.step)
            return out->error.empty() ? nullptr : out;
        out->step = *outcome.step;
        krv::crop::Preview::Input next = in;
        next.mask = out->step.mask;
        next.boundingBox = out->step.boundingBox;
        out->previewOutput = krv::crop::Preview::compute(next, p);
        // Cancelling during the preview also discards the finished step, so no step is appended
        // without its preview.
        if (p && p->canceled())
            return nullptr;
        return out;
    };
    // An edit already followed ends before the new one starts.
    background.start([this, work] { backgroundOutput = work(); });
}

void ManualCropToolImplementation::cropBySketch(krv::manualcrop::MaskGenerator generator)
{
    if (!steps.current() || !generator)
        return;
    // A copy, so undo or redo during the run cannot change what the edit started from.
    const UndoStep step = *steps.current();
    start([generator, step](vorl::Progress* p) { return krv::manualcrop::sketchCropStep(generator, step, p); });
}

void ManualCropToolImplementation::cropBySketch(orv::Curve& curve, bool positive,
                                                const vorl::DatasetCoordinates& position, vtkViewport* renderer3D)
{
    // Read before the restriction is released. Releasing it ahead of the checks means a refused
    // outline cannot leave the displays restricted.
    const int perspective = sketchPerspective;
    clearSketchRestriction();
    if (!steps.current() || !input || !krv::manualcrop::isUsableOutline(curve))
        return;
    namespace mc = krv::manualcrop;
    if (perspective == 5) {
        if (!renderer3D)
            return;
        // The clip box as the 3D view has it now.
        emit clipVoxelPlanesUpdateNeeded();
        // The rays are computed here because they need the renderer, which must stay on the GUI
        // thread; the background body gets only the finished rays.
        const QVector<mc::SketchRay> rays = mc::makeSketchRays(curve, input->worldEmbedding, renderer3D);
        if (rays.size() < 3)
            return;
        const krv::crop::ClipBox box = clipBox;
        vorl::ImageDatasetPtr image = input;
        cropBySketch([rays, image, box, positive, position](vorl::Progress* p) {
            return mc::buildViewSketchMask(rays, image.get(), box, positive, position, p);
        });
        return;
    }
    const int axis = previousAxisIndex(perspective);
    // Only 0 to 2 name a voxel axis to extrude along.
    if (axis > 2)
        return;
    const mc::CurvePtr slice = mc::makeSliceSketch(curve, input->worldEmbedding, axis);
    const vorl::DatasetBoundingBox stepBox = steps.current()->boundingBox;
    vorl::ImageDatasetPtr image = input;
    cropBySketch([slice, image, stepBox, axis, positive, position](vorl::Progress* p) {
        return mc::buildSliceSketchMask(*slice, image.get(), stepBox, axis, positive, position, p);
    });
}

void ManualCropToolImplementation::cropComponentAtWorld(const double* world, bool positive, const Threshold* range)
{
    clearSketchRestriction();
    // The view passes NaN when a pick hit nothing, so a click on the 3D background ends here.
    if (!input || !world || !std::isfinite(world[0]) || !std::isfinite(world[1]) || !std::isfinite(world[2]))
        return;
    const vorl::WorldCoordinates w(world[0], world[1], world[2], 0);
    const vorl::WorldCoordinates exact = input->worldEmbedding.worldToExactVoxel(w);
    // Far-off picks would overflow the integer voxel coordinates.
    const double limit = 1e9;
    // The negated form also refuses NaN, for which any comparison is false.
    for (int k = 0; k < 3; ++k)
        if (!(std::abs(exact[k]) < limit))
            return;
    cropComponentAt(input->worldEmbedding.worldToVoxel(w), positive, range);
}

std::optional<krv::crop::Threshold> ManualCropToolImplementation::computeThresholdFromWindowLevel(double window,
                                                                                                 double level) const
{
    if (!input)
        return std::nullopt;
    // The inverse display is passed on because it changes how window and level translate into a
    // range.
    return krv::manualcrop::thresholdFromWindowLevel(window, level, input->getMinValue(), input->getMaxValue(),
                                                     renderer == 3);
}

void ManualCropToolImplementation::setSketchView(int perspective)
{
    sketchPerspective = perspective;
    sketchActive = true;
    // The restrictor is optional; isSketchView() relies on the two members above alone.
    if (restrictor)
        restrictor->restrictTo(perspective);
    emit clipVoxelPlanesUpdateNeeded();
}

bool ManualCropToolImplementation::isSketchView(int perspective) const
{
    // Both parts are needed: sketchPerspective keeps its last value after the restriction is
    // cleared.
    return sketchActive && sketchPerspective == perspective;
}

void ManualCropToolImplementation::clearSketchRestriction()
{
    sketchActive = false;
    if (restrictor)
        restrictor->clearRestriction();
}

void ManualCropToolImplementation::cropComponentAt(const vorl::DatasetCoordinates& seed, bool positive,
                                                   const Threshold* override)
{
    if (!steps.current() || !input)
        return;
    const UndoStep step = *steps.current();
    // A seed outside the region's box cannot belong to the region, so no background run is
    // started.
    if (!ImageDatasetOps::isInsideBox(seed, step.boundingBox))
        return;
    const Threshold t = override ? *override : range;
    if (!krv::manualcrop::isUsableThreshold(t))
        return;
    vorl::ImageDatasetPtr image = input;
    start([image, step, t, seed, positive](vorl::Progress* p) {
        return krv::manualcrop::componentCropStep(image.get(), step, t, seed, positive, p);
    });
}

void ManualCropToolImplementation::setFinalBackgroundValue(double value)
{
    if (!std::isfinite(value))
        return;
    // Rounded first, then clamped to the whole numbers inside the type's limits: for a type from 0
    // to 255, 300.4 becomes 300 and then 255, and -3.6 becomes -4 and then 0. Without an input
    // only the rounding applies.
    double v = std::round(value);
    if (input)
        v = std::clamp(v, std::ceil(ImageDatasetOps::typeMinValue(input->type_id())),
                       std::floor(ImageDatasetOps::typeMaxValue(input->type_id())));
    if (v == finalBackgroundValue)
        return;
    finalBackgroundValue = v;
    emit backgroundValueChanged(v);
}

bool ManualCropToolImplementation::hasEmptyRegion() const
{
    return !steps.current() || steps.current()->boundingBox.isEmpty();
}

void ManualCropToolImplementation::stampOutClipBox(bool keep)
{
    if (!steps.current())
        return;
    // The 3D view answers by calling setClipBox() before emit returns, so the test below sees the
    // box as it is now and not the one from an earlier edit.
    emit clipVoxelPlanesUpdateNeeded();
    if (!clipBox.isValid()) {
        emit editFailed(tr("No valid clipping box in the 3D view; the crop region is unchanged."));
        return;
    }
    const UndoStep step = *steps.current();
    const krv::crop::ClipBox box = clipBox;
    start([step, box, keep](vorl::Progress* p) { return krv::manualcrop::clipBoxCropStep(step, box, keep, p); });
}

void ManualCropToolImplementation::onBackgroundFinished()
{
    // The move leaves the member null, so a result is handled once.
    const std::shared_ptr<BackgroundOutput> out = std::move(backgroundOutput);
    if (out && !out->error.empty()) {
        emit editFailed(QString::fromStdString(out->error));
    } else if (out) {
        steps.push(out->step);
        // This preview was computed along with the edit, so no second run is needed.
        previewer->setOutput(out->previewOutput);
        publishPreview();
    }
    // Reached after success, failure and cancellation alike, otherwise the tool would stay
    // disabled. Cleared before the signals so that listeners asking isBusy() get false.
    busy = false;
    emit requestUndoRedoUpdate();
    emit segmentationAvailable(true);
}

vorl::ImageDatasetPtr ManualCropToolImplementation::computeSegmentationResult() const
{
    if (!steps.current() || !input)
        return nullptr;
    // Computed anew on the calling thread, without progress, so it does not depend on a preview
    // still under way.
    return krv::crop::Preview::compute(previewInput(*steps.current()), nullptr).previewMask;
}

vorl::ImageDatasetPtr ManualCropToolImplementation::computeCroppedDataset() const
{
    if (!steps.current() || !input)
        return nullptr;
    krv::crop::Preview::Input in = previewInput(*steps.current());
    // The result obeys the range even when the display does not show it.
    in.useThreshold = true;
    // The preview's value lies outside the data range to make voxels vanish; the result takes the
    // chosen one, which fits the voxel type.
    in.backgroundValue = finalBackgroundValue;
    return krv::crop::Preview::compute(in, nullptr).previewVolume;
}

}  // namespace krv

#include "moc_ManualCropToolImplementation.cpp"
