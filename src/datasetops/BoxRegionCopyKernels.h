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

// The runs of one slice for a pair, behind a plain function pointer so that
// the walk over slices and threads is built once for all pairs. Bool
// targets are written through bit streams: joined runs share one.
template <typename S, typename T>
inline void copyBoxSliceRuns(const BoxRowCopy& rows, const BoxSliceRuns& s)
{
    const BoxRowCopier<S, T> copyRow(rows.source, rows.target);
    std::size_t si = s.si, di = s.di;
    if constexpr (std::is_same<T, bool>::value) {
        BitStreamWriter out(words(rows.target), 0);
        bool open = false;
        for (std::size_t y = 0; y < s.runs && di < s.hi; ++y, si += s.sourceStride, di += s.targetStride) {
            const std::size_t from = std::max(di, s.lo), to = std::min(di + s.runLength, s.hi);
            if (from >= to)
                continue;
            if (open && !s.joined)
                out.finish();
            if (!open || !s.joined)
                out = BitStreamWriter(words(rows.target), from);
            open = true;
            copyRow.appendRow(out, si + (from - di), to - from);
        }
        if (open)
            out.finish();
    } else {
        for (std::size_t y = 0; y < s.runs; ++y, si += s.sourceStride, di += s.targetStride)
            copyRow(si, di, s.runLength);
    }
}

// The slice copy between packed masks (in BoxRegionCopy_instances_bool.cpp).
void copyBitBoxSlice(const BoxRowCopy& rows, const BoxSliceRuns& s);

template <typename S, typename T>
void copyBoxSlice(const BoxRowCopy& rows, const BoxSliceRuns& s)
{
    if constexpr (std::is_same<S, bool>::value && std::is_same<T, bool>::value)
        copyBitBoxSlice(rows, s);
    else
        copyBoxSliceRuns<S, T>(rows, s);
}

template <typename S>
BoxRowCopy boxRowCopyFrom(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    BoxRowCopy rows;
    rows.source = source;
    rows.target = target;
    rows.sourceVoxels = blockSize<S>(source);
    visitVoxelType(target->type_id(), [&rows, target](auto t) {
        using T = typename decltype(t)::type;
        rows.targetVoxels = blockSize<T>(target);
        rows.bitTarget = std::is_same<T, bool>::value;
        rows.copySlice = &copyBoxSlice<S, T>;
    });
    return rows;
}

}  // namespace detail

}  // namespace ImageDatasetOps

// The row copies of every pair with source type S.
#define VORL_BOXCOPY_INSTANCES_FROM(S)                                                                        \
    template ImageDatasetOps::detail::BoxRowCopy ImageDatasetOps::detail::boxRowCopyFrom<S>(const vorl::ImageDataset*, \
                                                                                        vorl::ImageDataset*);
