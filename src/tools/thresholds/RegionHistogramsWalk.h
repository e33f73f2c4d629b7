#pragma once

// The region histogram walk. Included only by the per-image-type instance
// files: the walk is compiled once per image type, while the mask type only
// chooses the (separately compiled) row reader that turns mask rows into bits.

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "datasetops/MaskedValues.h"
#include "datasetops/VoxelTypeList.h"
#include "tools/thresholds/RegionHistograms.h"

namespace RegionHistograms {

namespace detail {

// Slices along z of table-binned images (8 and 16 bits): voxels are counted
// by value while a plane is walked and binned when it is done, which keeps
// the bin table out of the voxel loop.
class PlaneValueCounts {
public:
    explicit PlaneValueCounts(std::size_t values) : counts(values, 0) {}

    void add(std::size_t v)
    {
        ++counts[v];
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }

    template <typename Bins>
    void flushInto(ImageDatasetOps::detail::SliceCounts& slices, std::int64_t key, const Bins& binOf)
    {
        if (lowest > highest)
            return;
        ImageDatasetOps::detail::BinCounts& h = slices.at(key);
        for (std::size_t v = lowest; v <= highest; ++v)
            if (counts[v]) {
                h.addCount(binOf.binOfIndex(v), counts[v]);
                counts[v] = 0;
            }
        lowest = ~std::size_t(0);
        highest = 0;
    }

private:
    std::vector<std::uint64_t> counts;
    std::size_t lowest = ~std::size_t(0);
    std::size_t highest = 0;
};

}  // namespace detail

template <typename TImage>
void regionHistogramKernel(HistogramMap& inner, HistogramMap& border, const vorl::ImageDataset* image,
                           const vorl::ImageDataset* mask, const MaskRows& rows, int axis,
                           const vorl::DatasetBoundingBox& box, bool borderInside, vorl::Progress* progress,
                           int bits)
{
    using ImageDatasetOps::detail::BinCounts;
    using ImageDatasetOps::detail::QuantisedBinner;
    using ImageDatasetOps::detail::SliceCounts;
    using ImageDatasetOps::detail::ValueBins;
    if (axis < 0 || axis > 2 || !rows.read)
        return;
    constexpr int depth = ImageDatasetOps::detail::histogramWidth<TImage>();
    const int c = ImageDatasetOps::detail::quantisedBits(depth, bits);
    const std::size_t binCount = std::size_t(1) << c;
    const double min = image->getMinValue();
    const double max = image->getMaxValue();
    if (progress)
        progress->report(0.0);
    // The visited box (mask grid): the box inside the mask, grown by one
    // voxel, inside the image. The ring of a cropped mask lies outside the
    // mask but inside the image, so the growth is clamped to the image only.
    const ImageDatasetOps::detail::MaskOnImage placed(image, mask, box);
    const vorl::DatasetCoordinates& offset = placed.offset;
    const std::size_t* md = mask->dimensions();
    const std::size_t* id = image->dimensions();
    std::int64_t lo[3], hi[3];
    const bool any = placed.clipped(lo, hi) && rows.data;
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max(placed.boxLo[a] - 1, placed.imageLo[a]);
        hi[a] = std::min(placed.boxHi[a] + 1, placed.imageHi[a]);
    }
    if (!any || lo[2] > hi[2]) {
        if (progress)
            progress->report(1.0);
        return;
    }

    const std::int64_t nx = hi[0] - lo[0] + 1, ny = hi[1] - lo[1] + 1;
    const std::size_t nbits = std::size_t(nx) + 2;  // bit 0 and bit nbits - 1: beyond the box
    const std::size_t wpr = (nbits + 63) / 64;
    const std::size_t planeWords = wpr * std::size_t(ny + 2);
    // Beyond the visited box a neighbour is the voxel itself: for the test
    // "all neighbours set" that reads as set, for "any neighbour set" as unset.
    const Word pad = borderInside ? ~Word(0) : Word(0);
    std::vector<Word> valid(wpr, ~Word(0));
    valid[0] &= ~Word(1);
    for (std::size_t b = nbits - 1; b < wpr * 64; ++b)
        valid[b / 64] &= ~(Word(1) << (b % 64));

    auto loadPlane = [&](std::int64_t z, Word* plane) {
        if (z < lo[2] || z > hi[2]) {
            std::fill(plane, plane + planeWords, pad);
            return;
        }
        std::fill(plane, plane + wpr, pad);
        std::fill(plane + planeWords - wpr, plane + planeWords, pad);
        const bool zIn = z >= 0 && z < std::int64_t(md[2]);
        const std::int64_t xs = std::max<std::int64_t>(lo[0], 0);
        const std::int64_t xe = std::min<std::int64_t>(hi[0], std::int64_t(md[0]) - 1);
        for (std::int64_t y = lo[1]; y <= hi[1]; ++y) {
            Word* r = plane + std::size_t(y - lo[1] + 1) * wpr;
            std::fill(r, r + wpr, Word(0));
            r[0] |= pad & 1;
            r[(nbits - 1) / 64] |= (pad & 1) << ((nbits - 1) % 64);
            if (zIn && y >= 0 && y < std::int64_t(md[1]) && xs <= xe)
                rows.read(rows.data, (std::size_t(z) * md[1] + std::size_t(y)) * md[0] + std::size_t(xs),
                          std::size_t(xe - xs + 1), r, std::size_t(xs - lo[0] + 1));
        }
    };

    // Planes z - 1, z and z + 1; only the current one without neighbours
    // across planes (slices along z).
    const bool acrossPlanes = axis != 2;
    std::vector<Word> planes(planeWords * (acrossPlanes ? 3 : 1));
    Word* prev = planes.data();
    Word* cur = acrossPlanes ? prev + planeWords : prev;
    Word* next = acrossPlanes ? cur + planeWords : prev;
    if (acrossPlanes) {
        loadPlane(lo[2] - 1, prev);
        loadPlane(lo[2], cur);
    }

    const std::int64_t layers = hi[2] - lo[2] + 1;
    constexpr bool byValue = ImageDatasetOps::detail::binnedByLookup<TImage>;
    // A bin table costs one binning per value of the type (65536 for 16-bit
    // images, with counts per value to match): regions of fewer voxels than
    // a quarter of that bin each voxel directly, to the same bins.
    constexpr int valueBits = std::is_same<TImage, bool>::value ? 1 : byValue ? 8 * int(sizeof(TImage)) : 0;
    constexpr std::uint64_t tableValues = std::uint64_t(1) << valueBits;
    const std::uint64_t visited = std::uint64_t(std::max<std::int64_t>(nx, 0)) *
                                  std::uint64_t(std::max<std::int64_t>(ny, 0)) * std::uint64_t(layers);
    const bool direct = byValue && visited < tableValues / 4;
    const QuantisedBinner binner(min, max, depth, c);
    const ValueBins<TImage> binOf(image, binner, !direct);
    const auto imageValues = ImageDatasetOps::detail::imageRow<TImage>(image);
    SliceCounts innerCounts(lo[axis], std::size_t(hi[axis] - lo[axis] + 1), binCount);
    SliceCounts borderCounts(lo[axis], std::size_t(hi[axis] - lo[axis] + 1), binCount);
    const bool planeValues = byValue && axis == 2 && !direct;
    detail::PlaneValueCounts innerValues(planeValues ? binOf.valueCount() : 0);
    detail::PlaneValueCounts borderValues(planeValues ? binOf.valueCount() : 0);

    for (std::int64_t z = lo[2]; z <= hi[2]; ++z) {
        if (acrossPlanes)
            loadPlane(z + 1, next);
        else
            loadPlane(z, cur);
        for (std::int64_t y = lo[1]; nx > 0 && y <= hi[1]; ++y) {
            const std::size_t ro = std::size_t(y - lo[1] + 1) * wpr;
            const Word* c0 = cur + ro;
            const Word* up = cur + ro - wpr;
            const Word* down = cur + ro + wpr;
            const Word* before = prev + ro;
            const Word* after = next + ro;
            const std::size_t ibase =
                (std::size_t(z + offset[2]) * id[1] + std::size_t(y + offset[1])) * id[0] +
                std::size_t(lo[0] + offset[0]) - 1;  // bit b is voxel lo[0] + b - 1
            BinCounts::Adder rowInner{}, rowBorder{};
            const std::int64_t rowKey = axis == 2 ? z : y;
            auto count = [&](Word w, std::size_t word, SliceCounts& counts, BinCounts::Adder& row,
                             detail::PlaneValueCounts& values) {
                if constexpr (byValue) {
                    if (planeValues) {
                        for (; w; w &= w - 1)
                            values.add(binOf.valueIndex(ibase + word * 64 + std::size_t(__builtin_ctzll(w))));
                        return;
                    }
                }
                while (w) {
                    const std::size_t b = word * 64 + std::size_t(__builtin_ctzll(w));
                    w &= w - 1;
                    const std::int64_t bin = direct ? binner.bin(imageValues(ibase + b)) : binOf(ibase + b);
                    if (bin < 0)
                        continue;
                    if (axis == 0) {
                        counts.at(lo[0] + std::int64_t(b) - 1).adder()(b, std::size_t(bin));
                    } else {
                        if (!row.data)
                            row = counts.at(rowKey).adder();
                        row(b, std::size_t(bin));
                    }
                }
            };
            for (std::size_t w = 0; w < wpr; ++w) {
                const Word s = c0[w];
                const Word left = (s << 1) | (w > 0 ? c0[w - 1] >> 63 : 0);
                const Word right = (s >> 1) | (w + 1 < wpr ? c0[w + 1] << 63 : 0);
                Word n1, n2, n3, n4;
                if (axis == 2) {
                    n1 = left, n2 = right, n3 = up[w], n4 = down[w];
                } else if (axis == 1) {
                    n1 = left, n2 = right, n3 = before[w], n4 = after[w];
                } else {
                    n1 = up[w], n2 = down[w], n3 = before[w], n4 = after[w];
                }
                Word in, bo;
                if (borderInside) {
                    const Word all = n1 & n2 & n3 & n4;
                    in = s & all;
                    bo = s & ~all;
                } else {
                    in = s;
                    bo = ~s & (n1 | n2 | n3 | n4);
                }
                count(in & valid[w], w, innerCounts, rowInner, innerValues);
                count(bo & valid[w], w, borderCounts, rowBorder, borderValues);
            }
        }
        if (planeValues) {
            innerValues.flushInto(innerCounts, z, binOf);
            borderValues.flushInto(borderCounts, z, binOf);
        }
        if (acrossPlanes) {
            std::swap(prev, cur);
            std::swap(cur, next);
        }
        if (progress) {
            progress->report(double(z - lo[2]) / double(layers));
            if (progress->canceled()) {
                border.clear();
                inner.clear();
                return;
            }
        }
    }

    borderCounts.moveInto(border, true);
    innerCounts.moveInto(inner, true);
    if (progress)
        progress->report(1.0);
}

template <typename TImage>
void collectRegionHistogramsOfImage(HistogramMap& inner, HistogramMap& border, const vorl::ImageDataset* image,
                                    const vorl::ImageDataset* mask, int sliceAxis,
                                    const vorl::DatasetBoundingBox& box, bool borderInside, vorl::Progress* progress,
                                    int bits)
{
    const MaskRows rows = maskRows(mask);
    if (rows.read)
        regionHistogramKernel<TImage>(inner, border, image, mask, rows, sliceAxis, box, borderInside, progress,
                                      bits);
}

}  // namespace RegionHistograms

// Explicit instances of the walk and its table row for image type T:
// REGION_HISTOGRAM_INSTANCE(T) inside no namespace.
#define REGION_HISTOGRAM_INSTANCE(T)                                                                          \
    template void RegionHistograms::regionHistogramKernel<T>(                                                 \
        HistogramMap&, HistogramMap&, const vorl::ImageDataset*, const vorl::ImageDataset*,                   \
        const RegionHistograms::MaskRows&, int, const vorl::DatasetBoundingBox&, bool, vorl::Progress*, int); \
    template void RegionHistograms::collectRegionHistogramsOfImage<T>(                                        \
        HistogramMap&, HistogramMap&, const vorl::ImageDataset*, const vorl::ImageDataset*, int,              \
        const vorl::DatasetBoundingBox&, bool, vorl::Progress*, int);
