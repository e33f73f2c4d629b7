/*
 * Combines masks that lie on shifted grids by bringing them onto one common grid and then running
 * a word-wise kernel over them. Each operation checks its arguments, works out the voxel offset
 * between the two origins, and sets the result's grid. Inputs that do not already match that grid
 * are copied into bool temporaries, because the kernel does nothing when sizes differ. The kernel
 * pass comes last. Progress is split into a fixed number of steps, and cancellation is looked at
 * between them.
 */
#include "datasetops/MaskBooleanOps.h"

#include <stdexcept>

#include "core/Progress.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Predicates.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"

namespace ImageDatasetOps {

namespace {

// Voxel of `grid`'s voxel grid on which voxel (0, 0, 0) of `x` falls.
vorl::DatasetCoordinates originIn(const vorl::ImageDataset* x, const vorl::DatasetWorldEmbedding& grid)
{
    // A negative component means that x starts before the grid does on that axis.
    return grid.worldToVoxel(x->worldEmbedding.getDatasetOrigin());
}

// Signed, because the box arithmetic subtracts offsets and may go below zero, where the unsigned
// dimensions would wrap around.
long long dim(const vorl::ImageDataset* d, int axis)
{
    return static_cast<long long>(d->dimensions()[axis]);
}

// Also rejects a null result. Callers run this before they first write to the result, so a throw
// leaves it as it was.
void requireBoolResult(const vorl::ImageDataset* result)
{
    if (!result || result->type_id() != vorl::TYPE_BOOL)
        throw std::invalid_argument("The result of a mask operation must be a bool dataset.");
}

// A bool temporary held for the length of one operation.
using TempMask = vorl::DatasetPtr<vorl::TImageDataset<bool, 3>>;

// The caller's pointer owns the temporary, so it lasts through the kernel pass and is released on
// early returns too.
TempMask newTempMask()
{
    return vorl::makeDataset<vorl::TImageDataset<bool, 3>>();
}

// Finds the source's voxel type at run time and passes on to the copy built for that type. It
// works on voxel indices alone; the world embeddings play no part, so callers work out both
// corners beforehand.
void copyRegion(const vorl::ImageDataset* source, const long long srcLower[3], vorl::ImageDataset* target,
                const long long dstLower[3], const long long size[3], vorl::Progress* progress, double from,
                double to)
{
    visitVoxelType(source->type_id(), [&](auto tag) {
        using S = typename decltype(tag)::type;
        // The template is only declared here, so every type visited needs its VORL_MASK_INSTANCES
        // expansion to link.
        detail::copyRegionToBool<S>(source, srcLower, target, dstLower, size, progress, from, to);
    });
}

// Result grid: a's embedding moved to a's voxel `lower`, dimensions `size`.
void setResultGrid(const vorl::ImageDataset* a, vorl::ImageDataset* result, const long long lower[3],
                   const long long size[3])
{
    // Starting from a copy of a's embedding keeps its spacing and orientation; only the origin
    // moves. lower may be negative, as it is for a union that begins before a.
    vorl::DatasetWorldEmbedding grid = a->worldEmbedding;
    grid.setDatasetOrigin(a->worldEmbedding.voxelToWorld(
        vorl::DatasetCoordinates(int(lower[0]), int(lower[1]), int(lower[2]), 0, 0)));
    setDimensionsXYZ(result, std::uint64_t(size[0]), std::uint64_t(size[1]), std::uint64_t(size[2]));
    result->worldEmbedding = grid;
    result->modalityLut = a->modalityLut;
}

// True when x's voxel grid is the result's grid: its origin on the result's
// voxel (0, 0, 0) and the same dimensions. Such an input needs no copy onto
// the result grid; the kernels read it in its own voxel type.
bool onResultGrid(const vorl::ImageDataset* x, const vorl::ImageDataset* result)
{
    // Matching dimensions alone are not enough: a mask of equal size shifted by one voxel would be
    // combined with the wrong neighbours.
    const vorl::DatasetCoordinates q = originIn(x, result->worldEmbedding);
    for (int i = 0; i < 3; ++i)
        if (q[i] != 0 || x->dimensions()[i] != result->dimensions()[i])
            return false;
    // An empty input counts as off the grid, so it goes through a temporary of the result's size,
    // to which the copy adds nothing.
    return !x->isEmpty();
}

// Relies on the voxel TypeIDs forming one unbroken range from TYPE_BOOL to TYPE_DOUBLE.
bool isVoxelType(vorl::TypeID t)
{
    return t >= vorl::TYPE_BOOL && t <= vorl::TYPE_DOUBLE;
}

// The voxel pass over inputs of the eleven voxel types; other types are left
// alone.
void runPairKernel(const vorl::ImageDataset* first, const vorl::ImageDataset* second, vorl::ImageDataset* result,
                   vorl::Progress* progress, double from, double to, detail::MaskCombination combination)
{
    // Not has no second input; TYPE_BOOL stands in for its type so that the check below passes.
    const vorl::TypeID a = first->type_id(), b = second ? second->type_id() : vorl::TYPE_BOOL;
    if (isVoxelType(a) && isVoxelType(b))
        detail::combineMasks(first, a, second, b, result, progress, from, to, combination);
}

}  // namespace

// Crops both inputs to their overlap. The box is found in a's voxels, the result takes that grid,
// and an input that already fills it exactly is read in place.
void maskAnd(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* result,
             vorl::Progress* progress, double from, double to)
{
    if (!haveSimilarWorldEmbedding(a, b))
        throw std::invalid_argument(
            "The datasets world embeddings don't fit to each other. can't apply AND-Operation.");
    requireBoolResult(result);
    const vorl::DatasetCoordinates c = originIn(a, b->worldEmbedding);
    long long lower[3], upper[3], size[3];
    bool overlap = true;
    for (int i = 0; i < 3; ++i) {
        // c is a's origin in b's voxels, so b covers a's voxels from -c to dim(b) - 1 - c. With
        // both 10 long and c = 3, lower is 0, upper is min(9, 6) = 6 and size is 7.
        lower[i] = std::max(0LL, -(long long)c[i]);
        upper[i] = std::min(dim(a, i) - 1, dim(b, i) - 1 - c[i]);
        size[i] = upper[i] - lower[i] + 1;
        overlap = overlap && size[i] > 0;
    }
    if (!overlap) {
        // There is no box to take a size from, so a small fixed grid is used. The dimensions must
        // be set first, since initLike then uses the result as its own model.
        setDimensionsXYZ(result, 2, 2, 2);
        initLike(result, result, nullptr, 0.0, 1.0);
        result->worldEmbedding = a->worldEmbedding;
        result->setMinMaxValue(0.0, 1.0);
        return;
    }

    // Six steps: the result grid, a fill and a copy for each input, and the kernel. The else
    // branches step as well, so the count holds when an input needs no copy.
    ProgressStepper stepper(progress, from, to, 6);
    setResultGrid(a, result, lower, size);
    stepper.step();
    if (stepper.isCanceled())
        return;
    TempMask a2 = newTempMask(), b2 = newTempMask();
    const long long zero[3] = {0, 0, 0};
    const vorl::ImageDataset* first = a;
    const vorl::ImageDataset* second = b;
    if (!onResultGrid(a, result)) {
        // The temporary is modelled on the result, which gives it the dimensions the kernel
        // insists on.
        initLike(result, a2.get(), progress, stepper.valueAt(0.16), stepper.valueAt(0.33));
        stepper.step();
        if (stepper.isCanceled())
            return;
        copyRegion(a, lower, a2.get(), zero, size, progress, stepper.valueAt(0.34), stepper.valueAt(0.5));
        first = a2.get();
    } else {
        stepper.step();
    }
    stepper.step();
    if (stepper.isCanceled())
        return;
    if (!onResultGrid(b, result)) {
        initLike(result, b2.get(), progress, stepper.valueAt(0.51), stepper.valueAt(0.66));
        stepper.step();
        if (stepper.isCanceled())
            return;
        // The part of the result grid inside b, in b's voxels.
        const vorl::DatasetCoordinates q = originIn(b, result->worldEmbedding);
        // q is b's origin in result voxels, zero or negative here because the overlap lies inside
        // b. In the example with c = 3, q is -3 and the copy starts at b's voxel 3.
        const long long bLower[3] = {-(long long)q[0], -(long long)q[1], -(long long)q[2]};
        copyRegion(b, bLower, b2.get(), zero, size, progress, stepper.valueAt(0.67), stepper.valueAt(0.83));
        second = b2.get();
    } else {
        stepper.step();
    }
    stepper.step();
    if (stepper.isCanceled())
        return;
    const double kFrom = stepper.valueAt(0.84), kTo = stepper.valueAt(1.0);
    runPairKernel(first, second, result, progress, kFrom, kTo, detail::MaskCombination::And);
    // The range is set to 0..1 whatever the voxels hold, even if no bit is set.
    result->setMinMaxValue(0.0, 1.0);
    stepper.step();
}

// Grows the grid to hold both inputs, so unlike the intersection each input is copied whole, to
// its own place in the larger box.
void maskOr(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* result,
            vorl::Progress* progress, double from, double to)
{
    if (!haveSimilarWorldEmbedding(a, b))
        throw std::invalid_argument("The datasets world embeddings don't fit to each other. can't apply OR-Operation.");
    requireBoolResult(result);
    const vorl::DatasetCoordinates c = originIn(a, b->worldEmbedding);
    long long lower[3], size[3];
    for (int i = 0; i < 3; ++i) {
        // The box is again in a's voxels. With both 10 long and c = 3, b starts at a's voxel -3:
        // lower is -3, upper is max(9, 6) = 9 and size is 13.
        lower[i] = std::min(0LL, -(long long)c[i]);
        const long long upper = std::max(dim(a, i) - 1, dim(b, i) - 1 - c[i]);
        size[i] = upper - lower[i] + 1;
    }

    ProgressStepper stepper(progress, from, to, 6);
    setResultGrid(a, result, lower, size);
    stepper.step();
    if (stepper.isCanceled())
        return;
    TempMask a2 = newTempMask(), b2 = newTempMask();
    const long long zero[3] = {0, 0, 0};
    // Rows 2k and 2k + 1 hold the progress shares of the fill and the copy for input k.
    const double ranges[4][2] = {{0.16, 0.33}, {0.34, 0.5}, {0.5, 0.66}, {0.67, 0.83}};
    const vorl::ImageDataset* inputs[2] = {a, b};
    TempMask* temps[2] = {&a2, &b2};
    for (int k = 0; k < 2; ++k) {
        if (onResultGrid(inputs[k], result)) {
            stepper.step();
        } else {
            initLike(result, temps[k]->get(), progress, stepper.valueAt(ranges[2 * k][0]),
                     stepper.valueAt(ranges[2 * k][1]));
            stepper.step();
            if (stepper.isCanceled())
                return;
            const vorl::DatasetCoordinates q = originIn(inputs[k], result->worldEmbedding);
            // Not negative, as the union starts no later than either input. In the example a goes
            // to voxel 3 and fills 3 to 12, while b starts at 0.
            const long long at[3] = {q[0], q[1], q[2]};
            const long long whole[3] = {dim(inputs[k], 0), dim(inputs[k], 1), dim(inputs[k], 2)};
            copyRegion(inputs[k], zero, temps[k]->get(), at, whole, progress, stepper.valueAt(ranges[2 * k + 1][0]),
                       stepper.valueAt(ranges[2 * k + 1][1]));
            // From here on the kernel reads the temporary; a and b themselves stay unchanged.
            inputs[k] = temps[k]->get();
        }
        stepper.step();
        if (stepper.isCanceled())
            return;
    }
    const double kFrom = stepper.valueAt(0.84), kTo = stepper.valueAt(1.0);
    runPairKernel(inputs[0], inputs[1], result, progress, kFrom, kTo, detail::MaskCombination::Or);
    result->setMinMaxValue(0.0, 1.0);
    stepper.step();
}

// The result keeps a's grid, so a is read in place, and only b has to be moved. b is cut to the
// overlap first and then set into a mask of a's size.
void maskDifference(const vorl::ImageDataset* a, const vorl::ImageDataset* b, vorl::ImageDataset* result,
                    vorl::Progress* progress, double from, double to)
{
    if (!haveSimilarWorldEmbedding(a, b))
        throw std::invalid_argument(
            "The masks worldEmbeddings don't fit to each other. Can't apply DIFF operation.");
    requireBoolResult(result);
    // Five steps: the result grid, b2's fill, the crop of b, the placing in d2, and the kernel.
    ProgressStepper stepper(progress, from, to, 5);
    setDimensions(result, a->dimensions());
    result->worldEmbedding = a->worldEmbedding;
    result->modalityLut = a->modalityLut;
    stepper.step();
    if (stepper.isCanceled())
        return;

    const vorl::DatasetCoordinates o = originIn(b, a->worldEmbedding);
    long long e[3], size[3];
    bool overlap = true;
    for (int i = 0; i < 3; ++i) {
        // o is b's origin in a's voxels, and e the first voxel of the overlap. With both 10 long
        // and o = -2, e is 0, the last voxel is min(9, 7) = 7 and size is 8.
        e[i] = std::max(0LL, (long long)o[i]);
        const long long l = std::min(dim(a, i) - 1, dim(b, i) - 1 + o[i]);
        size[i] = l - e[i] + 1;
        overlap = overlap && size[i] > 0;
    }
    if (!overlap) {
        // b removes nothing, so the result is a converted to bool. The conversion gets no progress
        // object, hence the direct report of the end value.
        copyConvert(a, result, nullptr, 0.0, 1.0);
        if (progress)
            progress->report(to);
        return;
    }

    TempMask b2 = newTempMask(), d2 = newTempMask();
    initLike(result, b2.get(), progress, stepper.valueAt(0.2), stepper.valueAt(0.3));
    stepper.step();
    if (stepper.isCanceled())
        return;
    // b2 shrinks to the overlap after taking over the result's properties. Its voxel (0, 0, 0) now
    // stands for a's voxel e.
    setDimensionsXYZ(b2.get(), std::uint64_t(size[0]), std::uint64_t(size[1]), std::uint64_t(size[2]));
    // The same corner in b's voxels: with o = -2 and e = 0 the copy starts at b's voxel 2.
    const long long bLower[3] = {e[0] - o[0], e[1] - o[1], e[2] - o[2]};
    const long long zero[3] = {0, 0, 0};
    copyRegion(b, bLower, b2.get(), zero, size, progress, stepper.valueAt(0.3), stepper.valueAt(0.4));
    stepper.step();
    if (stepper.isCanceled())
        return;
    // d2 has a's full size, as the kernel needs. Outside the overlap its voxels stay zero, so a
    // passes through unchanged there.
    initLike(result, d2.get(), progress, stepper.valueAt(0.4), stepper.valueAt(0.5));
    copyRegion(b2.get(), zero, d2.get(), e, size, progress, stepper.valueAt(0.5), stepper.valueAt(0.6));
    stepper.step();
    if (stepper.isCanceled())
        return;
    const double kFrom = stepper.valueAt(0.8), kTo = stepper.valueAt(1.0);
    runPairKernel(a, d2.get(), result, progress, kFrom, kTo, detail::MaskCombination::Difference);
    result->setMinMaxValue(0.0, 1.0);
    stepper.step();
}

// Places the mask in a volume of the dataset's size and flips it, so all voxels the mask does not
// reach end up set. The dataset gives only its grid; its voxels are not read.
void maskNot(const vorl::ImageDataset* mask, const vorl::ImageDataset* dataset, vorl::ImageDataset* result,
             vorl::Progress* progress, double from, double to)
{
    if (!haveSimilarWorldEmbedding(mask, dataset))
        throw std::invalid_argument("masks world embedding doesn't fit to dataset! Can't apply NOT-Operation.");
    const vorl::DatasetCoordinates p = originIn(mask, dataset->worldEmbedding);
    bool inside = true, smaller = false;
    for (int i = 0; i < 3; ++i) {
        // A mask 4 long at voxel 6 of a dataset 10 long ends exactly at the border and passes; at
        // voxel 7 it would need 11 voxels and is refused.
        inside = inside && p[i] >= 0 && p[i] + dim(mask, i) <= dim(dataset, i);
        smaller = smaller || dim(mask, i) < dim(dataset, i);
    }
    if (!inside)
        throw std::invalid_argument("Mask juts out of the datasets volume. Can't apply NOT-Operation.");
    requireBoolResult(result);

    ProgressStepper stepper(progress, from, to, 5);
    stepper.step();
    if (stepper.isCanceled())
        return;
    TempMask m2 = newTempMask();
    // When no axis is smaller, the inside test leaves only offset zero, so the mask already lies
    // on the dataset's grid and can be read directly.
    const vorl::ImageDataset* source = mask;
    if (smaller) {
        initLike(dataset, m2.get(), progress, stepper.valueAt(0.2), stepper.valueAt(0.4));
        stepper.step();
        if (stepper.isCanceled())
            return;
        const long long zero[3] = {0, 0, 0};
        const long long at[3] = {p[0], p[1], p[2]};
        const long long whole[3] = {dim(mask, 0), dim(mask, 1), dim(mask, 2)};
        copyRegion(mask, zero, m2.get(), at, whole, progress, stepper.valueAt(0.4), stepper.valueAt(0.6));
        source = m2.get();
    } else {
        stepper.step();
    }
    stepper.step();
    if (stepper.isCanceled())
        return;
    // The kernel writes every voxel of the result: no zeros first.
    setDimensions(result, dataset->dimensions());
    result->worldEmbedding = dataset->worldEmbedding;
    // Covers the stretch from 0.6 to 0.8 in a single step, since no fill runs there to report it.
    ProgressStepper(progress, stepper.valueAt(0.6), stepper.valueAt(0.8), 1.0).step();
    stepper.step();
    if (stepper.isCanceled())
        return;
    const double kFrom = stepper.valueAt(0.8), kTo = stepper.valueAt(1.0);
    // The kernel clears the bits past the last voxel in the final word, which the complement would
    // otherwise set.
    runPairKernel(source, nullptr, result, progress, kFrom, kTo, detail::MaskCombination::Not);
    result->setMinMaxValue(0.0, 1.0);
    stepper.step();
}

}  // namespace ImageDatasetOps
