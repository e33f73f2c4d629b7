#pragma once

// The typed 3D median; included only by the instance files.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/ParallelFor.h"
#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "tools/casemods/MedianFilter3D.h"

namespace casemods::detail {

template <typename T>
bool isMissing(T v)
{
    if constexpr (std::is_floating_point<T>::value)
        return std::isnan(v);
    else
        return (void)v, false;
}

// The median of one clipped window: the element a full ascending sort would
// put at n / 2 (the upper middle for even n), found by partial selection.
template <typename T>
T windowMedian(T* first, T* last)
{
    const std::ptrdiff_t n = last - first;
    if (n <= 0)
        return std::numeric_limits<T>::quiet_NaN();  // only NaNs: float and double alone get here
    T* middle = first + n / 2;
    std::nth_element(first, middle, last);
    return *middle;
}

// The start of every (y', z') column of the window around row (y, z),
// clipped to the volume, y' outer.
inline void windowColumnOffsets(const std::size_t dim[3], std::size_t y, std::size_t z, std::size_t h,
                                std::vector<std::size_t>& offsets)
{
    const std::size_t nx = dim[0], ny = dim[1], nz = dim[2];
    const std::size_t y0 = y >= h ? y - h : 0, y1 = std::min(ny - 1, y + h);
    const std::size_t z0 = z >= h ? z - h : 0, z1 = std::min(nz - 1, z + h);
    offsets.clear();
    for (std::size_t yy = y0; yy <= y1; ++yy)
        for (std::size_t zz = z0; zz <= z1; ++zz)
            offsets.push_back(nx * (yy + ny * zz));
}

// One row (fixed y, z) of the target. The row's neighbourhood is gathered
// once, column by column (x' outer; every column holds the same (y', z')
// square clipped to the volume), so that the window of x is one contiguous
// run of columns [x - h, x + h] clipped to the row.
template <typename T>
void filterRow(const T* in, T* out, const std::size_t dim[3], std::size_t y, std::size_t z, std::size_t h,
               std::vector<T>& columns, std::vector<T>& selection, std::vector<std::size_t>& offsets)
{
    const std::size_t nx = dim[0], ny = dim[1];
    windowColumnOffsets(dim, y, z, h, offsets);
    const std::size_t m = offsets.size();
    columns.resize(nx * m);
    T* column = columns.data();
    for (std::size_t x = 0; x < nx; ++x)
        for (std::size_t j = 0; j < m; ++j)
            *column++ = in[offsets[j] + x];
    T* target = out + nx * (y + ny * z);
    for (std::size_t x = 0; x < nx; ++x) {
        const std::size_t lo = x >= h ? x - h : 0, hi = std::min(nx - 1, x + h);
        const T* from = columns.data() + lo * m;
        const T* to = columns.data() + (hi + 1) * m;
        T* sel = selection.data();
        if constexpr (std::is_floating_point<T>::value) {
            for (const T* p = from; p != to; ++p)
                if (!isMissing(*p))
                    *sel++ = *p;
        } else {
            sel = std::copy(from, to, sel);
        }
        target[x] = windowMedian(selection.data(), sel);
    }
}

// 8- and 16-bit voxels: the window lives in a histogram of all values of
// the type (with a coarse level to skip empty stretches) instead of being
// copied out per voxel. Sliding along x adds the entering column and
// removes the leaving one, and the median position moves from its last
// place to the new middle, a few bins at most on real data. Values are
// keyed so that unsigned key order is the type's order. The same windows,
// counts and upper-middle rule as filterRow.
template <typename T>
struct RowHistogram {
    using Key = std::conditional_t<sizeof(T) == 1, std::uint8_t, std::uint16_t>;
    static constexpr std::size_t bins = std::size_t(1) << (8 * sizeof(T));
    static constexpr unsigned shift = sizeof(T) == 1 ? 4 : 8;
    static constexpr std::size_t block = std::size_t(1) << shift;
    static constexpr Key flip = std::is_signed<T>::value ? Key(Key(1) << (8 * sizeof(T) - 1)) : Key(0);

    std::vector<std::uint32_t> fine = std::vector<std::uint32_t>(bins, 0);
    std::vector<std::uint32_t> coarse = std::vector<std::uint32_t>(bins >> shift, 0);

    static Key key(T v) { return Key(Key(v) ^ flip); }
    static T value(std::size_t k) { return T(Key(Key(k) ^ flip)); }
};

template <typename T>
void filterRowHistogram(const T* in, T* out, const std::size_t dim[3], std::size_t y, std::size_t z, std::size_t h,
                        RowHistogram<T>& hist, std::vector<std::size_t>& offsets)
{
    using H = RowHistogram<T>;
    const std::size_t nx = dim[0], ny = dim[1];
    windowColumnOffsets(dim, y, z, h, offsets);
    std::uint32_t* fine = hist.fine.data();
    std::uint32_t* coarse = hist.coarse.data();
    std::size_t m = 0, lt = 0, n = 0;  // lt: values keyed below m
    const auto add = [&](std::size_t x) {
        for (std::size_t o : offsets) {
            const std::size_t k = H::key(in[o + x]);
            ++fine[k];
            ++coarse[k >> H::shift];
            lt += k < m;
        }
        n += offsets.size();
    };
    const auto remove = [&](std::size_t x) {
        for (std::size_t o : offsets) {
            const std::size_t k = H::key(in[o + x]);
            --fine[k];
            --coarse[k >> H::shift];
            lt -= k < m;
        }
        n -= offsets.size();
    };
    for (std::size_t x = 0; x <= std::min(h, nx - 1); ++x)
        add(x);
    T* target = out + nx * (y + ny * z);
    for (std::size_t x = 0; x < nx; ++x) {
        if (x > 0) {
            if (x + h < nx)
                add(x + h);
            if (x > h)
                remove(x - h - 1);
        }
        const std::size_t middle = n / 2;
        while (lt + fine[m] <= middle) {
            if (m % H::block == 0 && lt + coarse[m >> H::shift] <= middle) {
                lt += coarse[m >> H::shift];
                m += H::block;
            } else {
                lt += fine[m++];
            }
        }
        while (lt > middle) {
            if (m % H::block == 0 && lt - coarse[(m >> H::shift) - 1] > middle) {
                lt -= coarse[(m >> H::shift) - 1];
                m -= H::block;
            } else {
                lt -= fine[--m];
            }
        }
        target[x] = H::value(m);
    }
    // Leave the histogram empty for the next row.
    for (std::size_t x = nx - 1 - std::min(h, nx - 1);; ++x) {
        remove(x);
        if (x == nx - 1)
            break;
    }
}

template <typename T>
MedianRun medianFilter3DTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t kernelSize,
                              vorl::Progress* progress, unsigned threads)
{
    const auto* src = static_cast<const vorl::TImageDataset<T, 3>*>(source);
    auto* dst = static_cast<vorl::TImageDataset<T, 3>*>(target);
    const std::size_t* dim = src->dimensions();
    if (src->blocks.empty() || dim[0] == 0 || dim[1] == 0 || dim[2] == 0)
        return MedianRun::Completed;
    // A half-width beyond the largest extent clips to the same windows, and
    // keeps x + h from overflowing for absurd sizes.
    const std::size_t h = static_cast<std::size_t>(
        std::min<std::uint64_t>(kernelSize / 2, std::max({dim[0], dim[1], dim[2]})));
    const std::size_t side = 2 * h + 1;
    const std::size_t window =
        std::min(side, dim[0]) * std::min(side, dim[1]) * std::min(side, dim[2]);
    const T* in = src->blocks.front().voxels.data();
    T* out = dst->blocks.front().voxels.data();
    const std::size_t slices = dim[2];
    bool cancelled = false;
    const auto work = [&](std::size_t z) {
        std::vector<std::size_t> offsets;
        if constexpr (std::is_integral<T>::value && sizeof(T) <= 2) {
            RowHistogram<T> hist;
            for (std::size_t y = 0; y < dim[1]; ++y)
                filterRowHistogram(in, out, dim, y, z, h, hist, offsets);
        } else {
            std::vector<T> columns, selection(window);
            for (std::size_t y = 0; y < dim[1]; ++y)
                filterRow(in, out, dim, y, z, h, columns, selection, offsets);
        }
    };
    const auto report = [&](std::size_t finished) {
        if (progress) {
            progress->report(double(finished) / double(slices));
            cancelled = cancelled || progress->canceled();
        }
        return !cancelled;
    };
    const std::size_t done = vorl::parallelPiecesReporting(slices, threads, work, report);
    dst->setMinMaxValue(1.0, 0.0);
    return done == slices && !cancelled ? MedianRun::Completed : MedianRun::Cancelled;
}

}  // namespace casemods::detail

#define CASEMODS_MEDIAN_INSTANCE(T)                                                                          \
    template MedianRun casemods::detail::medianFilter3DTyped<T>(const vorl::ImageDataset*, vorl::ImageDataset*, \
                                                                std::uint64_t, vorl::Progress*, unsigned);
