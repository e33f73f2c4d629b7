/*
 * Checks and clips what manual drawing asks for, then hands the voxel loops to kernels compiled
 * per voxel type. The drawing functions first ask fits(), which also proves that an input exists,
 * and bound their slice, spans or box before raw views of the masks are used. Strokes and loaded
 * masks change the drawn bits, while both previews are derived from a selection, the interpolated
 * bits and the grey range. Masks must match the input, for which resizeToInput() serves, or the
 * drawing functions do nothing.
 */
#include "tools/manual/ManualKernels.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "datasetops/Fill.h"
#include "datasetops/TypedDispatch.h"

namespace manualseg {

using namespace detail;
using ImageDatasetOps::detail::blockSize;
using ImageDatasetOps::dispatchVoxelType;
using ImageDatasetOps::visitVoxelType;

ManualMasks::ManualMasks()
    : drawn(new BoolMask), interpolated(new BoolMask), drawnPreview(new ByteMask), labelPreview(new ByteMask)
{
}

bool ManualMasks::resizeToInput()
{
    if (!input)
        return false;
    try {
        drawn->setDimensions(input->dimensions());
        interpolated->setDimensions(input->dimensions());
        drawnPreview->setDimensions(input->dimensions());
        labelPreview->setDimensions(input->dimensions());
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Reached only when all four masks took the new size. The shared embedding puts equal voxel
    // indices of mask and input at the same world position.
    for (vorl::ImageDataset* m : {static_cast<vorl::ImageDataset*>(drawn.get()),
                                  static_cast<vorl::ImageDataset*>(interpolated.get()),
                                  static_cast<vorl::ImageDataset*>(drawnPreview.get()),
                                  static_cast<vorl::ImageDataset*>(labelPreview.get())})
        m->worldEmbedding = input->worldEmbedding;
    return true;
}

bool ManualMasks::fits() const
{
    if (!input || !drawn || !interpolated || !drawnPreview || !labelPreview)
        return false;
    const std::size_t* d = input->dimensions();
    const std::size_t n = d[0] * d[1] * d[2];
    // An empty grid counts as not fitting, so code past this check can rely on each dimension
    // minus one not being negative.
    if (n == 0)
        return false;
    for (const vorl::ImageDataset* m : {static_cast<const vorl::ImageDataset*>(drawn.get()),
                                        static_cast<const vorl::ImageDataset*>(interpolated.get()),
                                        static_cast<const vorl::ImageDataset*>(drawnPreview.get()),
                                        static_cast<const vorl::ImageDataset*>(labelPreview.get())}) {
        const std::size_t* e = m->dimensions();
        if (e[0] != d[0] || e[1] != d[1] || e[2] != d[2])
            return false;
    }
    // Equal dimensions do not prove that the memory is there, so the blocks are measured too. The
    // fallback of false makes an input of unknown type fail here.
    return blockSize<bool>(drawn.get()) >= n && blockSize<bool>(interpolated.get()) >= n &&
           blockSize<unsigned char>(drawnPreview.get()) >= n && blockSize<unsigned char>(labelPreview.get()) >= n &&
           dispatchVoxelType(int(input->type_id()), false,
                             [&](auto tag) { return blockSize<typename decltype(tag)::type>(input.get()) >= n; });
}

void ManualMasks::clearAll()
{
    for (vorl::ImageDataset* m : {static_cast<vorl::ImageDataset*>(drawn.get()),
                                  static_cast<vorl::ImageDataset*>(interpolated.get()),
                                  static_cast<vorl::ImageDataset*>(drawnPreview.get()),
                                  static_cast<vorl::ImageDataset*>(labelPreview.get())})
        ImageDatasetOps::fillWithByte(m, 0);
    drawnPreview->setMinMaxValue(0.0, 1.0);
    labelPreview->setMinMaxValue(0.0, 2.0);
}

// Axis 0 gives columns along 2 and rows along 1, axis 1 columns along 0 and rows along 2, axis 2
// columns along 0 and rows along 1. The axis itself is not checked here.
SlicePlane slicePlane(int axis)
{
    SlicePlane p;
    p.axis = axis;
    p.u = axis == 0 ? 2 : 0;
    p.v = axis == 1 ? 2 : 1;
    return p;
}

namespace detail {
// The raw pointers hold only while the masks keep their memory, so views must be taken after any
// resize. The input is dereferenced unchecked, hence fits() comes first.
Views views(const ManualMasks& masks)
{
    Views v{};
    v.drawn = words(masks.drawn.get());
    v.drawnMut = words(masks.drawn.get());
    v.interpolated = words(masks.interpolated.get());
    v.drawnPreview = ImageDatasetOps::detail::elements<unsigned char>(masks.drawnPreview.get());
    v.labelPreview = ImageDatasetOps::detail::elements<unsigned char>(masks.labelPreview.get());
    for (int k = 0; k < 3; ++k)
        v.dim[k] = masks.input->dimensions()[k];
    return v;
}
}  // namespace detail

namespace {

bool sliceInside(const ManualMasks& masks, int axis, int slice)
{
    return axis >= 0 && axis <= 2 && slice >= 0 && std::size_t(slice) < masks.input->dimensions()[axis];
}

// Clips an inclusive box to the grid and rules one plane of it. On 10 voxels a range of -2 to 12
// becomes 0 to 9, while a range wholly outside ends with lo above hi and writes nothing. The fixed
// value is rejected rather than clipped, since moving it would rule a different plane.
void rulePlane(const ManualMasks& masks, const BitWord* selection, int fixedAxis, int fixedValue, int outerAxis,
               int outerLo, int outerHi, int innerAxis, int innerLo, int innerHi, double lower, double upper)
{
    const Views m = views(masks);
    outerLo = std::max(outerLo, 0);
    innerLo = std::max(innerLo, 0);
    outerHi = std::min<long long>(outerHi, (long long)m.dim[outerAxis] - 1);
    innerHi = std::min<long long>(innerHi, (long long)m.dim[innerAxis] - 1);
    if (fixedValue < 0 || std::size_t(fixedValue) >= m.dim[fixedAxis] || outerLo > outerHi || innerLo > innerHi)
        return;
    visitVoxelType(int(masks.input->type_id()), [&](auto tag) {
        ruleOverPlane<typename decltype(tag)::type>(m, masks.input.get(), selection, fixedAxis, fixedValue,
                                                    outerAxis, outerLo, outerHi, innerAxis, innerLo, innerHi,
                                                    lower, upper);
    });
}

}  // namespace

void writeSliceThresholded(const ManualMasks& masks, int axis, int slice, const BoolMask* selection, double lower,
                           double upper)
{
    if (!masks.fits() || !selection || !sliceInside(masks, axis, slice))
        return;
    // The masks' own bits were measured by fits(); a foreign selection must prove the same size,
    // because it is read with the input's linear indices.
    if (selection != masks.drawn.get() && selection != masks.interpolated.get()) {
        const std::size_t* d = selection->dimensions();
        const std::size_t* e = masks.input->dimensions();
        if (d[0] != e[0] || d[1] != e[1] || d[2] != e[2] || blockSize<bool>(selection) < e[0] * e[1] * e[2])
            return;
    }
    const SlicePlane pl = slicePlane(axis);
    rulePlane(masks, words(selection), axis, slice, pl.v, 0, int(masks.input->dimensions()[pl.v]) - 1, pl.u, 0,
              int(masks.input->dimensions()[pl.u]) - 1, lower, upper);
}

void paintSpans(const ManualMasks& masks, int axis, int slice, const std::vector<RowSpan>& spans, bool add,
                double lower, double upper)
{
    if (!masks.fits() || !sliceInside(masks, axis, slice))
        return;
    const SlicePlane pl = slicePlane(axis);
    const int rows = int(masks.input->dimensions()[pl.v]);
    const int cols = int(masks.input->dimensions()[pl.u]);
    std::vector<RowSpan> clipped;
    clipped.reserve(spans.size());
    for (RowSpan s : spans) {
        if (s.row < 0 || s.row >= rows)
            continue;
        // With 10 columns, a span of -3 to 4 becomes 0 to 4, and one of 12 to 15 becomes 12 to 9
        // and is dropped. The typed kernel checks no bounds itself.
        s.first = std::max(s.first, 0);
        s.last = std::min(s.last, cols - 1);
        if (s.first <= s.last)
            clipped.push_back(s);
    }
    const Views m = views(masks);
    visitVoxelType(int(masks.input->type_id()), [&](auto tag) {
        paintSpansTyped<typename decltype(tag)::type>(m, masks.input.get(), pl, slice, clipped, add, lower, upper);
    });
}

void clearSlice(const ManualMasks& masks, int axis, int slice)
{
    if (!masks.fits() || !sliceInside(masks, axis, slice))
        return;
    const SlicePlane pl = slicePlane(axis);
    const Views m = views(masks);
    // Index steps per axis, x fastest. On a 4 by 3 by 2 grid they are 1, 4 and 12, so axis 1,
    // slice 2, row 1, column 3 gives 2*4 + 1*12 + 3*1 = 23, the last voxel.
    const std::size_t stride[3] = {1, m.dim[0], m.dim[0] * m.dim[1]};
    for (std::size_t r = 0; r < m.dim[pl.v]; ++r)
        for (std::size_t c = 0; c < m.dim[pl.u]; ++c) {
            const std::size_t i = std::size_t(slice) * stride[axis] + r * stride[pl.v] + c * stride[pl.u];
            setBit(m.drawnMut, i, false);
            m.drawnPreview[i] = 0;
            m.labelPreview[i] = 0;
        }
}

void loadStructureMask(const ManualMasks& masks, const vorl::ImageDataset* structureMask, double lower,
                       double upper)
{
    if (!masks.fits())
        return;
    // Clearing comes first, so the returns below leave empty masks and not the previous drawing.
    const_cast<ManualMasks&>(masks).clearAll();
    if (!structureMask)
        return;
    const std::size_t* sd = structureMask->dimensions();
    const std::size_t* id = masks.input->dimensions();
    const std::size_t sn = sd[0] * sd[1] * sd[2];
    const vorl::WorldCoordinates corner = structureMask->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates());
    const vorl::WorldCoordinates at = masks.input->worldEmbedding.worldToExactVoxel(corner);
    long long off[3];
    for (int k = 0; k < 3; ++k) {
        // Nearest voxel with halves going up: 2.5 gives 3 and -2.5 gives -2.
        const double r = std::floor(at[k] + 0.5);
        // A mask placed absurdly far away simply misses the grid.
        if (!std::isfinite(r) || std::fabs(r) > 1e15)
            return;
        off[k] = (long long)r;
    }
    // The part of the structure mask that lands on the input's grid.
    long long lo[3], hi[3];
    // The bounds are indices of the structure mask. With offset -2, 5 mask voxels and 10 input
    // voxels, lo is 2 and hi is min(5, 12) - 1 = 4, which land on 0 to 2.
    for (int k = 0; k < 3; ++k) {
        lo[k] = std::max<long long>(0, -off[k]);
        hi[k] = std::min<long long>((long long)sd[k], (long long)id[k] - off[k]) - 1;
        if (lo[k] > hi[k])
            return;
    }
    const Views m = views(masks);
    const bool copied = dispatchVoxelType(int(structureMask->type_id()), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if (blockSize<T>(structureMask) < sn)
            return false;
        const Reader<T> read(structureMask);
        for (long long z = lo[2]; z <= hi[2]; ++z)
            for (long long y = lo[1]; y <= hi[1]; ++y)
                for (long long x = lo[0]; x <= hi[0]; ++x) {
                    const std::size_t si = (std::size_t(z) * sd[1] + std::size_t(y)) * sd[0] + std::size_t(x);
                    const double v = read(si);
                    const std::size_t ti =
                        (std::size_t(z + off[2]) * id[1] + std::size_t(y + off[1])) * id[0] + std::size_t(x + off[0]);
                    setBit(m.drawnMut, ti, v != 0.0);  // NaN counts as set
                }
        return true;
    });
    if (!copied)
        return;
    // A second pass, because the rule needs the copied bits and reads grey values by the input's
    // type, not the structure mask's. Voxels outside the box were cleared above and need no visit.
    for (long long z = lo[2]; z <= hi[2]; ++z)
        rulePlane(masks, m.drawn, 2, int(z + off[2]), 1, int(lo[1] + off[1]), int(hi[1] + off[1]), 0,
                  int(lo[0] + off[0]), int(hi[0] + off[0]), lower, upper);
}

void rethresholdPlanes(const ManualMasks& masks, int axis, bool narrow, int firstSlice, int lastSlice,
                       const int position[3], double lower, double upper)
{
    if (!masks.fits() || axis < 0 || axis > 2)
        return;
    const std::size_t* d = masks.input->dimensions();
    int lo[3] = {0, 0, 0};
    int hi[3] = {int(d[0]) - 1, int(d[1]) - 1, int(d[2]) - 1};
    // Narrowing axis 2 to slices 3 to 7 limits the x and y planes to those rows. If the narrowed
    // range is empty, rulePlane() skips the planes that run along it.
    if (narrow) {
        lo[axis] = std::max(lo[axis], firstSlice);
        hi[axis] = std::min(hi[axis], lastSlice);
    }
    const BitWord* sel = words(masks.drawn.get());
    // Each voxel is ruled alone, so the walk is free: rows of the x plane
    // run along y, a row's voxels a row of x apart rather than a whole slice
    // (a page each, and its translation missed, for every voxel).
    rulePlane(masks, sel, 0, position[0], 2, lo[2], hi[2], 1, lo[1], hi[1], lower, upper);
    rulePlane(masks, sel, 1, position[1], 2, lo[2], hi[2], 0, lo[0], hi[0], lower, upper);
    rulePlane(masks, sel, 2, position[2], 1, lo[1], hi[1], 0, lo[0], hi[0], lower, upper);
}

void drawnFromLabels(const ManualMasks& masks)
{
    if (!masks.fits())
        return;
    const Views m = views(masks);
    const std::size_t n = m.dim[0] * m.dim[1] * m.dim[2];
    // Writing true or false for each voxel replaces the old bits without a clearing pass. Labels 1
    // and 2 both become drawn, so interpolated voxels in range are taken over, while drawn voxels
    // with label 0, say for lying out of range, lose their bit.
    for (std::size_t i = 0; i < n; ++i)
        setBit(m.drawnMut, i, m.labelPreview[i] != 0);
}

// The index is not checked, so callers keep it below the voxel count and pass an input that has
// its memory.
double voxelValue(const vorl::ImageDataset* input, std::size_t i)
{
    return dispatchVoxelType(int(input->type_id()), std::nan(""),
                             [&](auto tag) { return Reader<typename decltype(tag)::type>(input)(i); });
}

}  // namespace manualseg
