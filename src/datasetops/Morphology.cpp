/*
 * Routes the four binary morphology calls to the kernel that fits the source's voxel type. Each
 * public function passes its arguments to runMorphology in a lambda; runMorphology checks the
 * datasets, swaps an aliased source for a copy and calls the lambda back with a value whose type
 * selects the kernel.
 */
#include "datasetops/Morphology.h"

#include <utility>

#include "dataset/ImageDataset.h"
#include "dataset/ImageDatasetPtr.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/TypedDispatch.h"

namespace ImageDatasetOps {

namespace {

// Runs kernel<R>(source, ...) for the source's test type R. A source that is
// also the target is read from a copy: the target is cleared or rewritten
// before the pass reads it.
template <typename Run>
void runMorphology(const vorl::ImageDataset* source, vorl::ImageDataset* target, Run&& run)
{
    // The kernels write the target's packed bit words directly, so no other target type may pass.
    if (!source || !target || target->type_id() != vorl::TYPE_BOOL)
        return;
    // Declared outside the branch so that the copy outlives the kernel run, which reads it through
    // a raw pointer.
    vorl::ImageDatasetPtr copy;
    if (source == target) {
        copy = copyConvert(source, nullptr, nullptr, 0.0, 1.0);
        if (!copy)
            return;
        source = copy.get();
    }
    visitVoxelType(source->type_id(), [&](auto tag) {
        using R = BitTwin<typename decltype(tag)::type>;
        // R{} carries only its type, which the lambdas recover with decltype(r).
        run(R{}, source);
    });
}

}  // namespace

void dilate(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
            double from, double to)
{
    runMorphology(source, target, [&](auto r, const vorl::ImageDataset* s) {
        dilateTyped<decltype(r)>(s, target, progress, from, to);
    });
}

void dilateWithElement(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                       std::vector<std::int32_t> element, vorl::Progress* progress, double from, double to)
{
    runMorphology(source, target, [&](auto r, const vorl::ImageDataset* s) {
        // Moving the element out relies on runMorphology calling this lambda at most once.
        dilateWithElementTyped<decltype(r)>(s, target, std::move(element), progress, from, to);
    });
}

// A cancel during the erosion pass leaves the slices not yet reached as the plain bool copy.
void erode(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
           double from, double to)
{
    runMorphology(source, target, [&](auto r, const vorl::ImageDataset* s) {
        erodeTyped<decltype(r)>(s, target, progress, from, to);
    });
}

void erodeWithElement(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                      std::vector<std::int32_t> element, vorl::Progress* progress, double from, double to)
{
    runMorphology(source, target, [&](auto r, const vorl::ImageDataset* s) {
        erodeWithElementTyped<decltype(r)>(s, target, std::move(element), progress, from, to);
    });
}

}  // namespace ImageDatasetOps
