/*
 * Computes crop previews one at a time on a background run. update() queues an input, start()
 * computes the first one into `computed`, and onComputationFinished() moves that into `last` and
 * starts the next. The head of the queue stays there while it runs, so the queue length also tells
 * whether a run is active.
 */
#include "tools/crop/CropPreview.h"

#include <new>
#include <utility>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/DatasetFactory.h"
#include "tasks/BackgroundRun.h"
#include "tasks/ThreadProgress.h"

namespace krv::crop {

namespace {

// [from, to] of a parent progress, sharing its cancel flag; lives on the
// stack of one computation (sub-ranges owned by the parent would pile up
// with every preview).
class RangeProgress : public vorl::Progress {
public:
    RangeProgress(vorl::Progress* parent, double from, double to) : parent(parent), from(from), to(to) {}
    // With the range 0.5 to 1.0, a fraction of 0.4 reaches the parent as 0.7.
    void report(double fraction) override { parent->report(from + (to - from) * fraction); }
    void cancel() override { parent->cancel(); }
    bool canceled() const override { return parent->canceled(); }

private:
    vorl::Progress* parent;
    double from, to;
};

}  // namespace

vorl::ImageDatasetPtr createMaskDataset()
{
    return vorl::ImageDatasetPtr(new vorl::TImageDataset<bool, 3>());
}

Preview::Preview(ThreadProgress* progress, QObject* parent)
    : QObject(parent), progress(progress), run(std::make_unique<BackgroundRun>())
{
    connect(run.get(), &BackgroundRun::finished, this, &Preview::onComputationFinished);
}

Preview::~Preview()
{
    // Cancelled first to keep the wait below short. Disconnecting before the wait keeps a late
    // finished signal from starting the next queued input.
    if (progress)
        progress->cancel();
    run->disconnect(this);
    // The computation writes `computed`: joined before the members go.
    run->waitForFinished();
    run.reset();
    last = Output();
    queue.clear();
}

Preview::Output Preview::compute(const Input& input, vorl::Progress* progress)
{
    Output out;
    if (!input.dataset || !input.mask)
        return out;
    try {
        vorl::ImageDatasetPtr mask = createMaskDataset();
        ImageDatasetOps::setDimensions(mask.get(), input.dataset->dimensions());
        mask->worldEmbedding = input.dataset->worldEmbedding;
        mask->setMinMaxValue(0.0, 1.0);
        vorl::ImageDatasetPtr volume(ImageDatasetOps::copyConvert(input.dataset.get(), nullptr, nullptr, 0.0, 1.0));
        // Stored before the kernels run, so a cancelled run still hands back what was written.
        out.previewMask = mask;
        out.previewVolume = volume;
        if (!volume)
            return out;
        RangeProgress first(progress, 0.0, 0.5), second(progress, 0.5, 1.0);
        computeThresholdMask(input.dataset.get(), input.mask.get(), mask.get(), input.threshold,
                             progress ? &first : nullptr);
        // The threshold mask is computed and returned in either case; the flag just selects which
        // mask cuts the volume.
        const vorl::ImageDataset* keep = input.useThreshold ? mask.get() : input.mask.get();
        computeMaskedCrop(input.dataset.get(), volume.get(), keep, input.boundingBox, input.backgroundValue,
                          progress ? &second : nullptr);
    } catch (const std::bad_alloc&) {
        return Output();
    }
    return out;
}

void Preview::update(const Input& input)
{
    // Entry 0 belongs to the running computation, so just entry 1 may be replaced.
    if (queue.size() >= 2)
        queue[1] = input;  // the newest request wins
    else
        queue.append(input);
    if (queue.size() == 1)
        start();
}

void Preview::start()
{
    const Input input = queue.first();
    vorl::Progress* p = progress;
    // The input is captured by value, since the queue can change while the run is active.
    run->start([this, input, p] { computed = compute(input, p); });
}

void Preview::onComputationFinished()
{
    last = std::move(computed);
    // Cleared before start(), because the next run writes `computed` from its own thread.
    computed = Output();
    if (!queue.isEmpty())
        queue.removeFirst();
    if (!queue.isEmpty())
        start();
    // The next run may already be active here, but output() reads `last`, which that run does not
    // touch.
    emit finished();
}

}  // namespace krv::crop

#include "moc_CropPreview.cpp"
