#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/Progress.h"
#include "datasetops/BoxRegionCopy.h"
#include "datasetops/BoxRegionCopyBits.h"
#include "datasetops/ParallelSlices.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"

namespace ImageDatasetOps {

namespace detail {

// Copies n voxels from element si of the source storage to element di of the
// target storage, converting S to T. Bool storage is addressed by bit; a
// bool target is written through a bit stream (see appendRow).
template <typename S, typename T>
struct BoxRowCopier {
    const S* src;
    T* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t) : src(elements<S>(s)), dst(elements<T>(t)) {}
    void operator()(std::size_t si, std::size_t di, std::size_t n) const
    {
        const S* s = src + si;
        T* d = dst + di;
        if constexpr (sizeof(S) == sizeof(T) && std::is_integral<S>::value == std::is_integral<T>::value) {
            // One type, or the signed and unsigned integer of one width: the same bytes.
            std::memcpy(static_cast<void*>(d), s, n * sizeof(T));
        } else {
            for (std::size_t i = 0; i < n; ++i)
                d[i] = storeAs<T>(s[i]);
        }
    }
};

template <>
struct BoxRowCopier<bool, bool> {
    const BitWord* src;
    BitWord* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t) : src(words(s)), dst(words(t)) {}
    // Appends the n bits from bit si on to the stream.
    void appendRow(BitStreamWriter& out, std::size_t si, std::size_t n) const { out.putBits(src, si, n); }
};

template <typename T>
struct BoxRowCopier<bool, T> {
    const BitWord* src;
    T* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t) : src(words(s)), dst(elements<T>(t)) {}
    void operator()(std::size_t si, std::size_t di, std::size_t n) const
    {
        T* d = dst + di;
        const BitWord* w = src + si / bitsPerWord;
        const std::size_t shift = si % bitsPerWord;
        std::size_t i = 0;
        // Whole words of the row: the funnel of two source words, the second
        // of which the row reaches whenever the first is entered off its start.
        for (; i + bitsPerWord <= n; i += bitsPerWord, ++w)
            spreadBits(shift ? (w[0] >> shift) | (w[1] << (bitsPerWord - shift)) : w[0], bitsPerWord, d + i);
        if (i < n)
            spreadBits(extractBits(src, si + i, n - i), n - i, d + i);
    }
};

template <typename S>
struct BoxRowCopier<S, bool> {
    using R = BitTwin<S>;
    const R* src;
    std::size_t held;  // source elements, for tests that read past a row's end
    BitWord* dst;
    BoxRowCopier(const vorl::ImageDataset* s, vorl::ImageDataset* t)
        : src(elements<R, S>(s)), held(blockSize<S>(s)), dst(words(t))
    {
    }
    // Appends the set tests of the n voxels from element si on to the stream,
    // a word of tests at a time.
    void appendRow(BitStreamWriter& out, std::size_t si, std::size_t n) const
    {
        const R* s = src + si;
        std::size_t i = 0;
        for (; i + bitsPerWord <= n; i += bitsPerWord)
            out.putWord(nonZeroWord64(s + i));
        if (i < n)
            out.put(nonZeroWordN(s + i, n - i, held - (si + i)), n - i);
    }
};

}  // namespace detail

template <typename S, typename T>
void copyBoxRegionT(const vorl::ImageDataset* source, const vorl::DatasetBoundingBox& box, vorl::ImageDataset* target,
                    const vorl::DatasetCoordinates& position, vorl::Progress* progress, double start, double end)
{
    const std::size_t* sd = source->dimensions();
    const std::size_t* td = target->dimensions();
    std::size_t sourceCount = 0, targetCount = 0;
    detail::BoxCopyRegion r;
    // Storage that does not hold its dimensions' voxels counts as empty.
    if (source->isEmpty() || target->isEmpty() || box.isEmpty() || !vorl::ImageDataset::voxelCount(sd, sourceCount) ||
        !vorl::ImageDataset::voxelCount(td, targetCount) || detail::blockSize<S>(source) < sourceCount ||
        detail::blockSize<T>(target) < targetCount || !detail::clipBoxCopy(sd, box, td, position, r)) {
        if (progress)
            progress->report(end);
        return;
    }

    const detail::BoxRowCopier<S, T> copyRow(source, target);
    // Rows that span both datasets' full width follow each other in both
    // storages: a slice of them is one run.
    const bool wholeRows = r.size[0] == sd[0] && r.size[0] == td[0];
    const std::size_t runLength = wholeRows ? r.size[0] * r.size[1] : r.size[0];
    const std::size_t runs = wholeRows ? 1 : r.size[1];
    const auto sourceRow = [&](std::size_t z) {
        return ((r.source[2] + z) * sd[1] + r.source[1]) * sd[0] + r.source[0];
    };
    const auto targetRow = [&](std::size_t z) {
        return ((r.target[2] + z) * td[1] + r.target[1]) * td[0] + r.target[0];
    };

    // Copies the part of slice z whose target elements lie in [lo, hi).
    // Bool targets are written through bit streams: rows that span the
    // target's width follow each other in its storage and share one.
    const auto copySliceWithin = [&](std::size_t z, std::size_t lo, std::size_t hi) {
        std::size_t si = sourceRow(z), di = targetRow(z);
        if constexpr (std::is_same<T, bool>::value) {
            const bool joined = r.size[0] == td[0];
            detail::BitStreamWriter out(detail::words(target), 0);
            bool open = false;
            for (std::size_t y = 0; y < runs && di < hi; ++y, si += sd[0], di += td[0]) {
                const std::size_t from = std::max(di, lo), to = std::min(di + runLength, hi);
                if (from >= to)
                    continue;
                if (open && !joined)
                    out.finish();
                if (!open || !joined)
                    out = detail::BitStreamWriter(detail::words(target), from);
                open = true;
                copyRow.appendRow(out, si + (from - di), to - from);
            }
            if (open)
                out.finish();
        } else {
            (void)lo, (void)hi;
            for (std::size_t y = 0; y < runs; ++y, si += sd[0], di += td[0])
                copyRow(si, di, runLength);
        }
    };
    constexpr std::size_t everything = ~std::size_t(0);

    ProgressStepper stepper(progress, start, end, double(r.size[2]));
    const unsigned threads = detail::sliceThreads(r.size[0] * r.size[1] * r.size[2], r.size[2]);
    if (threads <= 1) {
        for (std::size_t z = 0; z < r.size[2]; ++z) {
            copySliceWithin(z, 0, everything);
            if (progress) {
                stepper.step();
                if (stepper.isCanceled())
                    return;
            }
        }
        return;
    }
    if constexpr (std::is_same<T, bool>::value) {
        // Slices on other threads may share the word where one ends and the
        // next begins: each slice leaves its bits before its first word start
        // to this thread, which writes them once all threads are done.
        const auto headEnd = [&](std::size_t z) {
            return (targetRow(z) + detail::bitsPerWord - 1) / detail::bitsPerWord * detail::bitsPerWord;
        };
        const std::size_t done = detail::runSlices(r.size[2], threads, stepper,
                                                   [&](std::size_t z) { copySliceWithin(z, headEnd(z), everything); });
        for (std::size_t z = 0; z < done; ++z)
            copySliceWithin(z, targetRow(z), headEnd(z));
    } else {
        detail::runSlices(r.size[2], threads, stepper, [&](std::size_t z) { copySliceWithin(z, 0, everything); });
    }
}

}  // namespace ImageDatasetOps

#define VORL_BOXCOPY_INSTANCE(S, id, T, suffix)                                                                      \
    template void ImageDatasetOps::copyBoxRegionT<S, T>(const vorl::ImageDataset*, const vorl::DatasetBoundingBox&, \
                                                        vorl::ImageDataset*, const vorl::DatasetCoordinates&,      \
                                                        vorl::Progress*, double, double);
// Every pair with source type S.
#define VORL_BOXCOPY_INSTANCES_FROM(S) VORL_VOXEL_TYPES_WITH(VORL_BOXCOPY_INSTANCE, S)
