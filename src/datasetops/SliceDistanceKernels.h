/*
 * Computes content boxes, in-plane distance maps and the masks blended from them, for one voxel
 * type at a time. Resampling a whole mask runs one transform over the volume, optionally with a
 * border, and then reads the float map back as a mask with a new slice count. Gap filling instead
 * takes single cropped slices, whose maps the caller keeps and hands on in pairs. In both paths a
 * negative distance means inside, and a blend of exactly 0 counts as outside. Results go through a
 * row of byte flags, so bit-packed and plain voxels share the same blending code.
 */
#pragma once

// Typed kernels of the slice distance transforms; included only by the
// instance files SliceDistance_instances_<type>.cpp.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "algorithm/EuclideanDistanceTransform2D.h"
#include "algorithm/SignedSliceDistance.h"
#include "core/Progress.h"
#include "dataset/ImageDatasetPtr.h"
#include "datasetops/AxisResampleKernels.h"
#include "datasetops/SliceDistance.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace detail {

// In-plane axes of the slices stacked along `plane`: u runs in the inner,
// v in the outer loop.
inline void sliceAxes(int plane, int& u, int& v)
{
    // Plane 0 gives u = 1, v = 2; plane 1 gives 0, 2; plane 2 gives 0, 1. u is always the lower
    // axis, so its voxels lie closer together in memory.
    u = plane == 0 ? 1 : 0;
    v = plane == 2 ? 1 : 2;
}

// Every dimension at least 1 and within the int coordinates of boxes.
inline bool usableDimensions(const std::size_t* d)
{
    // The margin of 2 leaves room for a border voxel on both sides: a padded size still fits an
    // int.
    for (int i = 0; i < 3; ++i)
        if (d[i] == 0 || d[i] > std::size_t(INT_MAX) - 2)
            return false;
    return true;
}

// Whether 2D transforms of w x h slices fit the distance kernel.
inline bool transformableSlice(std::size_t w, std::size_t h)
{
    // With sides of at most INT_MAX, each square is below 2^62 and the sum cannot overflow
    // std::int64_t.
    return std::int64_t(w) * std::int64_t(w) + std::int64_t(h) * std::int64_t(h) <=
           vorl::SignedSliceDistance::maxSliceConstant;
}

inline bool anyBitIn(const BitWord* w, std::size_t start, std::size_t n)
{
    while (n > 0) {
        // The first step ends at a word boundary and later ones cover whole words, except perhaps
        // the last. With 64-bit words, start = 70 and n = 100 gives steps of 58 and 42, so an
        // extract never straddles two words.
        const std::size_t take = std::min(n, bitsPerWord - start % bitsPerWord);
        if (extractBits(w, start, take) != 0)
            return true;
        start += take;
        n -= take;
    }
    return false;
}

// Any content among the n voxels start, start + stride, ...: a set bit, or
// a value not 0 (NaN counts).
template <typename T>
bool anyContent(const vorl::TImageDataset<T, 3>* d, std::size_t start, std::size_t stride, std::size_t n)
{
    if constexpr (std::is_same<T, bool>::value) {
        const BitWord* w = words(d);
        // Only adjacent bits can be tested a word at a time; any other stride has to look at
        // single bits.
        if (stride == 1)
            return anyBitIn(w, start, n);
        for (std::size_t i = 0; i < n; ++i)
            if (bitAt(w, start + i * stride))
                return true;
    } else {
        const T* p = elements<T>(d) + start;
        for (std::size_t i = 0; i < n; ++i)
            if (isSet(p[i * stride]))
                return true;
    }
    return false;
}

// Writes n voxels start, start + stride, ... as inside (1, set bit) where
// flags are not 0, outside elsewhere.
template <typename T>
void writeFlags(vorl::TImageDataset<T, 3>* d, std::size_t start, std::size_t stride, const std::uint8_t* flags,
                std::size_t n)
{
    if constexpr (std::is_same<T, bool>::value) {
        BitWord* w = words(d);
        // Adjacent bits are written as one run; strided ones are set singly, which leaves the bits
        // between them alone.
        if (stride == 1) {
            vorl::detail::writeBits(flags, start, n, w);
        } else {
            for (std::size_t i = 0; i < n; ++i)
                setBit(w, start + i * stride, flags[i] != 0);
        }
    } else {
        T* p = elements<T>(d) + start;
        for (std::size_t i = 0; i < n; ++i)
            p[i * stride] = flags[i] ? T(1) : T(0);
    }
}

inline std::size_t strideOf(const std::size_t* d, int axis)
{
    // Voxels are stored x fastest, then y, then z: dimensions 4 x 5 x 6 give strides 1, 4 and 20.
    return axis == 0 ? 1 : axis == 1 ? d[0] : d[0] * d[1];
}

}  // namespace detail

// Shrinks the search as it goes: each slice is scanned only outside the bounds found so far, from
// the edges inwards, and each scan stops at its first hit. Bounds can therefore only widen from
// slice to slice, and a slice whose content lies within them costs just the scans of the margins.
template <typename T>
vorl::DatasetBoundingBox slicesContentBoxTyped(int plane, const vorl::TImageDataset<T, 3>* dataset,
                                               const std::vector<int>& slices)
{
    using namespace detail;
    if (!dataset || plane < 0 || plane > 2 || dataset->isEmpty() || !usableDimensions(dataset->dimensions()))
        return vorl::DatasetBoundingBox();
    const std::size_t* d = dataset->dimensions();
    // The scans index by the dimensions, so a block with fewer voxels than they promise is
    // refused.
    if (blockSize<T>(dataset) < d[0] * d[1] * d[2])
        return vorl::DatasetBoundingBox();
    int u, v;
    sliceAxes(plane, u, v);
    const std::size_t su = strideOf(d, u), sv = strideOf(d, v), sa = strideOf(d, plane);
    const int du = int(d[u]), dv = int(d[v]), da = int(d[plane]);

    // Inverted start, so that any content found moves the bounds.
    int loU = du - 1, hiU = 0, loV = dv - 1, hiV = 0;
    int first = -1, last = -1;
    for (int s : slices) {
        if (s < 0 || s >= da)
            continue;
        // first and last follow the order of the list, not the smallest and largest index, so the
        // list has to be ascending for the box to be valid along the plane's axis.
        if (first < 0)
            first = s;
        last = s;
        const std::size_t base = std::size_t(s) * sa;
        // With dv = 10 and content in rows 3 to 6, this loop stops at 3 and the next one, coming
        // down from 9, stops at 6. Content in the last row alone is not seen here, but loV already
        // stands at 9 and the second loop raises hiV to 9.
        for (int r = 0; r < loV; ++r)
            if (anyContent(dataset, base + std::size_t(r) * sv, su, d[u])) {
                loV = r;
                break;
            }
        for (int r = dv - 1; r > hiV; --r)
            if (anyContent(dataset, base + std::size_t(r) * sv, su, d[u])) {
                hiV = r;
                break;
            }
        // Still inverted, so no slice up to now had content and there are no rows to search for
        // columns.
        if (hiV < loV)
            continue;
        // The row scans have shown this slice to be empty outside loV to hiV, so the column scans
        // can be limited to these rows.
        const std::size_t rows = std::size_t(hiV - loV + 1);
        for (int c = 0; c < loU; ++c)
            if (anyContent(dataset, base + std::size_t(loV) * sv + std::size_t(c) * su, sv, rows)) {
                loU = c;
                break;
            }
        for (int c = du - 1; c > hiU; --c)
            if (anyContent(dataset, base + std::size_t(loV) * sv + std::size_t(c) * su, sv, rows)) {
                hiU = c;
                break;
            }
    }
    if (first < 0)
        return vorl::DatasetBoundingBox();
    // No content was found, so a single voxel near the corner stands in and the box stays valid.
    // For dv = 10 both bounds become 1, which the growth below turns into 0 to 2.
    if (hiV < loV) {
        loV = hiV = std::min(dv - 1, 1);
        loU = hiU = std::min(du - 1, 1);
    }
    int lower[5] = {0, 0, 0, 0, 0}, upper[5] = {0, 0, 0, 0, 0};
    lower[plane] = first;
    upper[plane] = last;
    // Growing by one leaves a ring of outside voxels around the content, except where the slice
    // itself ends. Bounds are inclusive: content in columns 3 to 6 of 10 gives 2 to 7.
    lower[u] = std::max(0, loU - 1);
    upper[u] = std::min(du - 1, hiU + 1);
    lower[v] = std::max(0, loV - 1);
    upper[v] = std::min(dv - 1, hiV + 1);
    return vorl::DatasetBoundingBox(vorl::DatasetCoordinates(lower), vorl::DatasetCoordinates(upper));
}

// Walks the result row by row, reads the one or two map samples each voxel depends on, and writes
// the sign of their blend. Map positions are offset by the region's lower corner, while result
// positions start at 0.
template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> distanceMapToMaskTyped(const vorl::TImageDataset<float, 3>* map,
                                                                   const vorl::DatasetBoundingBox& region,
                                                                   const vorl::DatasetWorldEmbedding& embedding,
                                                                   int plane, std::size_t targetSize)
{
    using namespace detail;
    if (!map || map->isEmpty() || plane < 0 || plane > 2 || targetSize == 0)
        return nullptr;
    const std::size_t* md = map->dimensions();
    std::size_t o[3], d[3];
    for (int i = 0; i < 3; ++i) {
        // Both corners must lie inside the map, since the pointer arithmetic below has no further
        // bounds checks.
        if (region.lower[i] < 0 || region.upper[i] < region.lower[i] ||
            std::size_t(region.upper[i]) >= md[i])
            return nullptr;
        o[i] = std::size_t(region.lower[i]);
        d[i] = std::size_t(region.upper[i] - region.lower[i]) + 1;
    }
    std::size_t M[3] = {d[0], d[1], d[2]};
    M[plane] = targetSize;
    // Held until it is handed to the caller, so a throw on the way frees it.
    vorl::DatasetPtr<vorl::TImageDataset<T, 3>> held(new vorl::TImageDataset<T, 3>());
    vorl::TImageDataset<T, 3>* const result = held.get();
    // The refinement is computed from the region's slice count, not the map's.
    result->worldEmbedding = axisRefinedEmbedding(embedding, plane, d[plane], targetSize);
    try {
        result->setDimensionsForOverwrite(M);  // every row is written below
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // One entry per new slice: lo is the old slice it starts from, counted within the region, and
    // f the weight of slice lo + 1. With copy set, slice lo is used alone and lo + 1 is not read.
    const std::vector<AxisLayer> layers = axisLayers(d[plane], targetSize, embedding.getVoxelSpacing()[plane]);
    const float* m = elements<float>(map);
    const std::size_t MX = md[0], MXY = md[0] * md[1];
    std::vector<std::uint8_t> flags(M[0]);
    // m = B * f + A * (1 - f) in double; inside where m < 0.
    auto blendRow = [&](const float* a, const float* b, double f, std::size_t n) {
        // With a = -2, b = 3 and f = 0.25 the blend is 0.75 - 1.5 = -0.75, so the voxel is inside;
        // at f = 0.5 it is 0.5 and the voxel is outside.
        const double g = 1.0 - f;
        for (std::size_t x = 0; x < n; ++x)
            flags[x] = static_cast<double>(b[x]) * f + static_cast<double>(a[x]) * g < 0.0;
    };
    for (std::size_t z = 0; z < M[2]; ++z)
        for (std::size_t y = 0; y < M[1]; ++y) {
            // Along x the layers change from voxel to voxel, so both samples come from the same
            // map row, one apart.
            if (plane == 0) {
                const float* row = m + (z + o[2]) * MXY + (y + o[1]) * MX + o[0];
                for (std::size_t x = 0; x < M[0]; ++x) {
                    const AxisLayer& l = layers[x];
                    flags[x] = l.copy ? row[l.lo] < 0.0f
                                      : static_cast<double>(row[l.lo + 1]) * l.f +
                                                static_cast<double>(row[l.lo]) * (1.0 - l.f) <
                                            0.0;
                }
            } else {
                // Along y or z the whole row shares one layer. The layer replaces the coordinate
                // of the resampled axis, and the other one maps straight across.
                const AxisLayer& l = layers[plane == 1 ? y : z];
                const std::size_t yy = (plane == 1 ? l.lo : y) + o[1];
                const std::size_t zz = (plane == 2 ? l.lo : z) + o[2];
                const float* a = m + zz * MXY + yy * MX + o[0];
                if (l.copy) {
                    for (std::size_t x = 0; x < M[0]; ++x)
                        flags[x] = a[x] < 0.0f;
                } else {
                    // The second row is the same row in the next old slice: one map row further
                    // for plane 1, one map slice further for plane 2.
                    blendRow(a, a + (plane == 1 ? MX : MXY), l.f, M[0]);
                }
            }
            writeFlags(result, (z * M[1] + y) * M[0], 1, flags.data(), M[0]);
        }
    return held;
}

// Runs in three stages: an optional padded copy of the mask, the two-sided distance transform, and
// the conversion of the map back into a mask. Cancelling is checked between stages, not inside the
// transform call here, and returns null like a failed allocation or refused input. The mask itself
// is only read.
template <typename T>
vorl::ImageDatasetPtr resampleMaskAlongAxisTyped(const DistanceTransformOptions& options,
                                                 const vorl::TImageDataset<T, 3>* mask, bool pad)
{
    using namespace detail;
    const int a = options.plane;
    if (!mask || a < 0 || a > 2 || options.targetSize == 0 || mask->isEmpty() ||
        !usableDimensions(mask->dimensions()))
        return nullptr;
    const std::size_t* d = mask->dimensions();
    if (blockSize<T>(mask) < d[0] * d[1] * d[2])
        return nullptr;
    int u, v;
    sliceAxes(a, u, v);
    const std::size_t border = pad ? 1 : 0;
    // The check uses the padded size, because that is what the transform gets to see.
    if (!transformableSlice(d[u] + 2 * border, d[v] + 2 * border))
        return nullptr;

    vorl::Progress* progress = options.progress;
    auto report = [&](double value) {
        if (progress)
            progress->report(value);
    };
    auto canceled = [&] { return progress && progress->canceled(); };
    report(0.0);

    vorl::DatasetPtr<vorl::TImageDataset<float, 3>> map;
    vorl::EuclideanDistanceTransform2D transform;
    // The cast relies on the enumerators having the axis numbers 0, 1 and 2 as their values.
    transform.setPlane(static_cast<vorl::EuclideanDistanceTransform2D::PlaneOrientationE>(a));
    // Position of the mask's first voxel within the map; it stays at 0 on all axes unless a border
    // is added.
    int lower[5] = {0, 0, 0, 0, 0};
    try {
        if (pad) {
            // The transform works slice by slice, so a cleared border in the
            // plane is all the padding it can see; slices added along the
            // plane's axis would only be cropped away again.
            std::size_t pd[3] = {d[0], d[1], d[2]};
            // A 10 x 8 x 5 mask with plane 2 becomes 12 x 10 x 5; the slice count is left alone.
            pd[u] += 2;
            pd[v] += 2;
            lower[u] = lower[v] = 1;
            vorl::DatasetPtr<vorl::TImageDataset<T, 3>> working(new vorl::TImageDataset<T, 3>());
            // The copy below does not touch the border, so the variant that prepares for
            // overwriting would not do here.
            working->setDimensions(pd);
            const std::size_t X = d[0], Y = d[1], Z = d[2];
            const std::size_t ox = lower[0], oy = lower[1], oz = lower[2];
            for (std::size_t z = 0; z < Z; ++z)
                for (std::size_t y = 0; y < Y; ++y) {
                    const std::size_t from = (z * Y + y) * X;
                    // Continuing the 10 x 8 x 5 example, the first mask row starts at (0 + 1) * 12
                    // + 1 = 13 in the padded copy. Rows are copied one by one because their
                    // lengths differ.
                    const std::size_t to = ((z + oz) * pd[1] + y + oy) * pd[0] + ox;
                    if constexpr (std::is_same<T, bool>::value)
                        copyBits(words(working.get()), to, words(mask), from, X);
                    else
                        std::memcpy(static_cast<void*>(elements<T>(working.get()) + to), elements<T>(mask) + from,
                                    X * sizeof(T));
                }
            if (canceled())
                return nullptr;
            report(0.2);
            map.reset(new vorl::TImageDataset<float, 3>());
            map->setDimensions(pd);
            if (canceled())
                return nullptr;
            report(0.3);
            transform.computeTwoSidedT<T>(working.get(), map.get());
            working.reset();  // the padded copy is not needed past the transform
            if (canceled())
                return nullptr;
            report(0.8);
            if (canceled())
                return nullptr;
            report(0.9);
        } else {
            map.reset(new vorl::TImageDataset<float, 3>());
            map->setDimensions(d);
            if (canceled())
                return nullptr;
            report(0.3);
            transform.computeTwoSidedT<T>(mask, map.get());
            if (canceled())
                return nullptr;
            report(0.9);
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }

    int upper[5] = {0, 0, 0, 0, 0};
    // Cuts the border off again: a width of 10 with padding is read from 1 to 10 of the 12 map
    // columns.
    for (int i = 0; i < 3; ++i)
        upper[i] = lower[i] + int(d[i]) - 1;
    const vorl::DatasetBoundingBox region{vorl::DatasetCoordinates(lower), vorl::DatasetCoordinates(upper)};
    // The mask's own embedding fits here even with padding, since the region covers exactly the
    // mask's grid.
    vorl::ImageDatasetPtr result(
        distanceMapToMaskTyped<T>(map.get(), region, mask->worldEmbedding, a, options.targetSize));
    // Completion is reported only when there is a result, so a failed conversion leaves the
    // progress at 0.9.
    if (result)
        report(1.0);
    return result;
}

// Rewrites the slices between f and g completely, row by row, so nothing of their earlier content
// remains. The maps must have been made with the same box, as their rows are found by its in-plane
// size. The caller ensures that f, g and the box lie inside the target.
template <typename T>
void fillSlicesBetweenTyped(int plane, vorl::TImageDataset<T, 3>* target, const float* mapF, const float* mapG,
                            const vorl::DatasetBoundingBox& box, int f, int g)
{
    using namespace detail;
    if (!target || target->isEmpty() || plane < 0 || plane > 2 || g - f < 2)
        return;
    const std::size_t* d = target->dimensions();
    int u, v;
    sliceAxes(plane, u, v);
    const std::size_t su = strideOf(d, u), sv = strideOf(d, v), sa = strideOf(d, plane);
    const int loU = box.lower[u], hiU = box.upper[u], loV = box.lower[v], hiV = box.upper[v];
    const std::size_t bu = std::size_t(hiU - loU + 1);
    // One full target row along u, although the maps cover just the box's part of it.
    std::vector<std::uint8_t> flags(d[u], 0);
    for (int k = f + 1; k < g; ++k) {
        // For f = 4 and g = 8, slice 5 gets w = 0.25 and leans on mapF, slice 6 weighs both
        // equally, and slice 7 leans on mapG.
        const double w = double(k - f) / double(g - f);
        const double wf = 1.0 - w;
        for (int r = 0; r < int(d[v]); ++r) {
            const std::size_t start = std::size_t(k) * sa + std::size_t(r) * sv;
            // Cleared for every row, so that voxels beside the box, and rows above or below it,
            // are written as outside instead of repeating the previous row.
            std::fill(flags.begin(), flags.end(), std::uint8_t(0));
            if (r >= loV && r <= hiV) {
                const std::size_t at = std::size_t(r - loV) * bu;
                const float* a = mapF + at;
                const float* b = mapG + at;
                // Map column 0 belongs to target column loU.
                std::uint8_t* out = flags.data() + loU;
                for (std::size_t c = 0; c < bu; ++c)
                    out[c] = static_cast<double>(b[c]) * w + static_cast<double>(a[c]) * wf < 0.0;
            }
            // For plane 0 a row runs along y, so su is d[0] and the voxels are written with that
            // stride.
            writeFlags(target, start, su, flags.data(), d[u]);
        }
    }
}

// Copies the box's part of one slice into a small volume of its own and transforms that. Whatever
// the plane, the result has the same u-fastest layout, which is the one fillSlicesBetweenTyped
// reads. Source, box and slice are not checked here; a failed allocation is thrown to the caller.
template <typename T>
void sliceDistanceMapTyped(vorl::EuclideanDistanceTransform2D& transform, int plane,
                           const vorl::TImageDataset<T, 3>* source, const vorl::DatasetBoundingBox& box, int slice,
                           std::vector<float>& map)
{
    using namespace detail;
    const std::size_t* d = source->dimensions();
    int u, v;
    sliceAxes(plane, u, v);
    const std::size_t su = strideOf(d, u), sv = strideOf(d, v), sa = strideOf(d, plane);
    const std::size_t bu = std::size_t(box.upper[u] - box.lower[u] + 1);
    const std::size_t bv = std::size_t(box.upper[v] - box.lower[v] + 1);
    // The box part of the slice as a one-slice volume, u along x and v
    // along y, so that one plane-2 transform gives exactly its map.
    vorl::TImageDataset<T, 3> part;
    vorl::TImageDataset<float, 3> out;
    const std::size_t pd[3] = {bu, bv, 1};
    part.setDimensions(pd);
    out.setDimensions(pd);
    // Index of the slice's voxel at the box's lower u bound and v = 0; the loop adds the v offset.
    const std::size_t base = std::size_t(slice) * sa + std::size_t(box.lower[u]) * su;
    for (std::size_t r = 0; r < bv; ++r) {
        const std::size_t from = base + (std::size_t(box.lower[v]) + r) * sv;
        if constexpr (std::is_same<T, bool>::value) {
            // With stride 1 the source bits of a row are adjacent and can be copied as a run;
            // otherwise they are gathered one at a time.
            if (su == 1) {
                copyBits(words(&part), r * bu, words(source), from, bu);
            } else {
                for (std::size_t c = 0; c < bu; ++c)
                    setBit(words(&part), r * bu + c, bitAt(words(source), from + c * su));
            }
        } else {
            const T* s = elements<T>(source) + from;
            T* p = elements<T>(&part) + r * bu;
            for (std::size_t c = 0; c < bu; ++c)
                p[c] = s[c * su];
        }
    }
    // Set on every call because the transform object is the caller's and may have been used with
    // another plane.
    transform.setPlane(vorl::EuclideanDistanceTransform2D::PlaneXY);
    transform.computeTwoSidedT<T>(&part, &out);
    // out is gone after the return, so its voxels are copied. assign can reuse the vector's
    // storage when maps of the same size follow one another.
    const auto& result = out.blocks.front().voxels;
    map.assign(result.begin(), result.end());
}

}  // namespace ImageDatasetOps

// Explicitly instantiates the five kernels for T. The names are qualified with their namespace, so
// use it at global scope, once per voxel type in the program; the last semicolon is already
// included.
#define VORL_SLICE_DISTANCE_INSTANCES(T)                                                                          \
    template vorl::DatasetBoundingBox ImageDatasetOps::slicesContentBoxTyped<T>(                                  \
        int, const vorl::TImageDataset<T, 3>*, const std::vector<int>&);                                          \
    template vorl::DatasetPtr<vorl::TImageDataset<T, 3>> ImageDatasetOps::distanceMapToMaskTyped<T>(              \
        const vorl::TImageDataset<float, 3>*, const vorl::DatasetBoundingBox&, const vorl::DatasetWorldEmbedding&, \
        int, std::size_t);                                                                                        \
    template vorl::ImageDatasetPtr ImageDatasetOps::resampleMaskAlongAxisTyped<T>(                                \
        const DistanceTransformOptions&, const vorl::TImageDataset<T, 3>*, bool);                                 \
    template void ImageDatasetOps::fillSlicesBetweenTyped<T>(int, vorl::TImageDataset<T, 3>*, const float*,       \
                                                             const float*, const vorl::DatasetBoundingBox&, int, int); \
    template void ImageDatasetOps::sliceDistanceMapTyped<T>(vorl::EuclideanDistanceTransform2D&, int,             \
                                                            const vorl::TImageDataset<T, 3>*,                     \
                                                            const vorl::DatasetBoundingBox&, int, std::vector<float>&);
