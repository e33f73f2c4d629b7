/*
 * Labels the input volume and derives the per-region records from the result. analyze() sizes the
 * labels, lets the type dispatch choose label() for the voxel type, then reads the seeds and boxes
 * in regions to fill values and flags, and last computes the histograms and saves the first state.
 * An error leaves an empty label volume, a message in lastError and a saved state, while a cancel
 * ends in reset().
 */
#include "tools/components/ConnectedComponentsTwoPass.h"

#include <algorithm>
#include <new>

#include "datasetops/TypedDispatch.h"
#include "tasks/ThreadProgress.h"
#include "tools/components/RegionLabelling.h"

namespace {

// The value of voxel `index` as double; int64 and uint64 keep their sign.
template <typename T>
double valueAt(const vorl::ImageDataset* input, std::int64_t index)
{
    // The cast is unchecked: T must be the type that type_id() reports, which the dispatch in
    // analyze() provides.
    const auto& voxels = static_cast<const vorl::TImageDataset<T, 3>*>(input)->blocks.front().voxels;
    if constexpr (std::is_same<T, bool>::value)
        return voxels[static_cast<std::size_t>(index)] ? 1.0 : 0.0;
    else
        return static_cast<double>(voxels[static_cast<std::size_t>(index)]);
}

template <typename T>
bool label(const vorl::ImageDataset* input, const std::size_t dims[3], std::int32_t* labels,
           RegionLabelling::Regions& regions, vorl::Progress* progress)
{
    const auto& voxels = static_cast<const vorl::TImageDataset<T, 3>*>(input)->blocks.front().voxels;
    if constexpr (std::is_same<T, bool>::value)
        return RegionLabelling::labelRegions<std::uint8_t>(vorl::detail::bitWords(voxels), true, dims, labels, regions,
                                                           progress);
    else
        return RegionLabelling::labelRegions<ImageDatasetOps::BitTwin<T>>(voxels.data(), false, dims, labels, regions,
                                                                          progress);
}

}  // namespace

void ConnectedComponentsTwoPass::analyze()
{
    lastError.clear();
    const std::size_t* d = input ? input->dimensions() : nullptr;
    const std::size_t dims[3] = {d ? d[0] : 0, d ? d[1] : 0, d ? d[2] : 0};
    // Multiplied as doubles because the product could wrap in std::size_t: 2^22 voxels along each
    // axis make 2^66, which is 0 in 64 bits.
    const double n = double(dims[0]) * double(dims[1]) * double(dims[2]);
    reset();
    if (n > double(RegionLabelling::maxVoxels)) {
        // int32 labels cannot count more voxels; refused before sizing anything.
        const std::size_t none[3] = {0, 0, 0};
        labels->setDimensions(none);
        lastError = QStringLiteral("The volume has too many voxels to label (%1; at most %2).")
                        .arg(n, 0, 'f', 0)
                        .arg(RegionLabelling::maxVoxels);
        saveState(new LabelingSnapshot());
        return;
    }
    try {
        labels->setDimensionsForOverwrite(dims);
        labels->worldEmbedding = input ? input->worldEmbedding : vorl::DatasetWorldEmbedding();
        if (n > 0 && input && !input->isEmpty() && neighborhood == 0) {
            ThreadSubProgress* sub = ThreadProgress::createSubProgressOf(progress, 0.0, 0.9);
            std::int32_t* out = labels->blocks.front().voxels.data();
            // Stays true if no labelling runs, so an unknown voxel type gets -1 everywhere instead
            // of passing for a cancel.
            bool done = true;
            const bool known = ImageDatasetOps::visitVoxelType(input->type_id(), [&](auto tag) {
                done = label<typename decltype(tag)::type>(input, dims, out, regions, sub);
            });
            if (!known)
                std::fill(out, out + labels->blocks.front().voxels.size(), -1);
            // A canceled labelling leaves the labels unspecified, so this exit saves no state,
            // unlike the error exits.
            if (!done || isCanceled()) {
                reset();
                return;
            }
        } else if (n > 0) {
            std::fill(labels->blocks.front().voxels.begin(), labels->blocks.front().voxels.end(), -1);
        }
    } catch (const std::bad_alloc&) {
        reset();
        const std::size_t none[3] = {0, 0, 0};
        labels->setDimensions(none);
        lastError = QStringLiteral("There is not enough memory to label a volume of %1 voxels.").arg(n, 0, 'f', 0);
        saveState(new LabelingSnapshot());
        return;
    }

    const auto X = std::int32_t(dims[0]), Y = std::int32_t(dims[1]), Z = std::int32_t(dims[2]);
    const std::size_t K = regions.size();
    values.resize(K);
    flags.resize(K);
    activeCount = static_cast<int>(K);
    const int type = input ? input->type_id() : 0;
    for (std::size_t k = 0; k < K; ++k) {
        const std::int32_t* b = &regions.box[6 * k];
        // The box is inclusive, so touching a face means 0 or size - 1: with X = 10, a box from x
        // = 3 to 9 is a border region. In a volume one voxel thick every region is.
        const bool border = b[0] == 0 || b[1] == 0 || b[2] == 0 || b[3] == X - 1 || b[4] == Y - 1 || b[5] == Z - 1;
        flags[k] = Active | (border ? Border : 0);
        // Voxels of one region compare equal, so its first voxel gives the value for all.
        const std::int64_t s = regions.seed[k];
        values[k] = ImageDatasetOps::dispatchVoxelType(
            type, 0.0, [&](auto tag) { return valueAt<typename decltype(tag)::type>(input, s); });
    }
    if (n > 0)
        computeHistograms(ThreadProgress::createSubProgressOf(progress, 0.9, 1.0));
    saveState(new LabelingSnapshot());
    ThreadProgress::updateOf(progress, 1.0);
    // Catches a cancel that arrived after the labelling, when the records are already filled.
    if (isCanceled())
        reset();
}
