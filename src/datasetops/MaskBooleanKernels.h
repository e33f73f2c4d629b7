#pragma once

#include <algorithm>
#include <type_traits>

#include "datasetops/MaskBooleanOps.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelLoops.h"

namespace ImageDatasetOps {

namespace detail {

// Set tests of voxels [k * word, k * word + n) as the bits of one word.
template <typename T>
inline BitWord setTestWord(const void* data, std::size_t k, std::size_t n)
{
    if constexpr (std::is_same<T, bool>::value)
        return static_cast<const BitWord*>(data)[k] & lowBits(n);
    else
        return setWord(static_cast<const BitTwin<T>*>(data) + k * bitsPerWord, n);
}

template <typename T>
inline const void* voxelData(const vorl::ImageDataset* d)
{
    if constexpr (std::is_same<T, bool>::value)
        return words(d);
    else
        return elements<T>(d);
}

// out[k] = op(a[k], b[k]) (b null: op(a[k], 0)) for k in [begin, end).
template <typename Op>
inline void combineWordRun(BitWord* out, const BitWord* a, const BitWord* b, std::size_t begin, std::size_t end,
                           Op op)
{
    if (b) {
        for (std::size_t k = begin; k < end; ++k)
            out[k] = op(a[k], b[k]);
    } else {
        for (std::size_t k = begin; k < end; ++k)
            out[k] = op(a[k], BitWord(0));
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop for 32-byte vectors: a plain build targets the 16-byte ones
// every x86-64 has, which leaves the pass short of the caches' pace.
template <typename Op>
__attribute__((target("avx2"))) void combineWordRunWide(BitWord* out, const BitWord* a, const BitWord* b,
                                                        std::size_t begin, std::size_t end, Op op)
{
    combineWordRun(out, a, b, begin, end, op);
}

template <typename Op>
void combineWords(BitWord* out, const BitWord* a, const BitWord* b, std::size_t begin, std::size_t end, Op op)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        combineWordRunWide(out, a, b, begin, end, op);
    else
        combineWordRun(out, a, b, begin, end, op);
}
#else
template <typename Op>
void combineWords(BitWord* out, const BitWord* a, const BitWord* b, std::size_t begin, std::size_t end, Op op)
{
    combineWordRun(out, a, b, begin, end, op);
}
#endif

// result bit = op(set(first), set(second)) over whole words.
template <typename A, typename B, typename Op>
void combineMasks(const vorl::ImageDataset* first, const vorl::ImageDataset* second,
                  vorl::ImageDataset* result, vorl::Progress* progress, double from, double to, Op op)
{
    const std::size_t n = blockSize<bool>(result);
    if (blockSize<A>(first) != n || (second && blockSize<B>(second) != n))
        return;
    ProgressStepper stepper(progress, from, to, 1.0);
    if (n > 0) {
        BitWord* r = words(result);
        const void* pa = voxelData<A>(first);
        const void* pb = second ? voxelData<B>(second) : nullptr;
        const std::size_t full = n / bitsPerWord, rest = n % bitsPerWord;
        // Whole words in pieces of a fixed size over a few threads; each
        // loop is one plain pass the vector unit takes many words at a time.
        constexpr std::size_t wordsPerPiece = std::size_t(1) << 15;
        const std::size_t pieces = (full + wordsPerPiece - 1) / wordsPerPiece;
        // Two packed masks combine at memory speed on one core: a thread's
        // start (its stack's faults, a busy machine's wait for a core) costs
        // more than it takes over until each has tens of MiB of words.
        // Set tests of wider voxels do far more per word and split early.
        constexpr bool packed = std::is_same<A, bool>::value && std::is_same<B, bool>::value;
        constexpr std::size_t minWordsPerThread = packed ? std::size_t(1) << 22 : wordsPerPiece;
        const unsigned threads = static_cast<unsigned>(std::max<std::size_t>(
            1, std::min<std::size_t>({vorl::hardwareThreads(), maxVoxelLoopThreads, full / minWordsPerThread})));
        if (pieces > 0) {
            vorl::parallelPieces(pieces, threads, [r, pa, pb, full, &op](std::size_t piece) {
                const std::size_t begin = piece * wordsPerPiece;
                const std::size_t end = std::min(full, begin + wordsPerPiece);
                BitWord* out = r;
                const Op combine = op;
                if constexpr (packed) {
                    combineWords(out, static_cast<const BitWord*>(pa), static_cast<const BitWord*>(pb), begin, end,
                                 combine);
                } else {
                    for (std::size_t k = begin; k < end; ++k)
                        out[k] = combine(setTestWord<A>(pa, k, bitsPerWord),
                                         pb ? setTestWord<B>(pb, k, bitsPerWord) : 0);
                }
            });
        }
        if (rest)
            r[full] = op(setTestWord<A>(pa, full, rest), pb ? setTestWord<B>(pb, full, rest) : 0) &
                      lowBits(rest);
    }
    stepper.step();
}

template <typename S>
void copyRegionToBool(const vorl::ImageDataset* source, const long long srcLower[3],
                      vorl::ImageDataset* target, const long long dstLower[3], const long long size[3],
                      vorl::Progress* progress, double from, double to)
{
    const std::size_t* sd = source->dimensions();
    const std::size_t* td = target->dimensions();
    long long lo[3], hi[3];
    bool any = !source->isEmpty() && !target->isEmpty();
    for (int a = 0; a < 3; ++a) {
        lo[a] = std::max({0LL, -srcLower[a], -dstLower[a]});
        hi[a] = std::min({size[a], (long long)sd[a] - srcLower[a], (long long)td[a] - dstLower[a]});
        any = any && lo[a] < hi[a];
    }
    if (!any)
        return;
    ProgressStepper stepper(progress, from, to, double(hi[2] - lo[2]));
    BitWord* dst = words(target);
    const void* src = voxelData<S>(source);
    const std::size_t n = std::size_t(hi[0] - lo[0]);
    for (long long z = lo[2]; z < hi[2]; ++z) {
        for (long long y = lo[1]; y < hi[1]; ++y) {
            const std::size_t si = (std::size_t(z + srcLower[2]) * sd[1] + std::size_t(y + srcLower[1])) * sd[0] +
                                   std::size_t(lo[0] + srcLower[0]);
            const std::size_t di = (std::size_t(z + dstLower[2]) * td[1] + std::size_t(y + dstLower[1])) * td[0] +
                                   std::size_t(lo[0] + dstLower[0]);
            if constexpr (std::is_same<S, bool>::value) {
                copyBits(dst, di, static_cast<const BitWord*>(src), si, n);
            } else {
                const BitTwin<S>* p = static_cast<const BitTwin<S>*>(src) + si;
                for (std::size_t j = 0; j < n; j += bitsPerWord) {
                    const std::size_t take = std::min(bitsPerWord, n - j);
                    depositBits(dst, di + j, setWord(p + j, take), take);
                }
            }
        }
        stepper.step();
        if (stepper.isCanceled())
            return;
    }
}

}  // namespace detail

template <typename A, typename B>
void maskAndT(const vorl::ImageDataset* first, const vorl::ImageDataset* second, vorl::ImageDataset* result,
              vorl::Progress* progress, double from, double to)
{
    detail::combineMasks<A, B>(first, second, result, progress, from, to,
                               [](detail::BitWord a, detail::BitWord b) { return a & b; });
}

template <typename A, typename B>
void maskOrT(const vorl::ImageDataset* first, const vorl::ImageDataset* second, vorl::ImageDataset* result,
             vorl::Progress* progress, double from, double to)
{
    detail::combineMasks<A, B>(first, second, result, progress, from, to,
                               [](detail::BitWord a, detail::BitWord b) { return a | b; });
}

template <typename A, typename B>
void maskDifferenceT(const vorl::ImageDataset* first, const vorl::ImageDataset* second,
                     vorl::ImageDataset* result, vorl::Progress* progress, double from, double to)
{
    detail::combineMasks<A, B>(first, second, result, progress, from, to,
                               [](detail::BitWord a, detail::BitWord b) { return a & ~b; });
}

template <typename A>
void maskNotT(const vorl::ImageDataset* input, vorl::ImageDataset* result, vorl::Progress* progress,
              double from, double to)
{
    detail::combineMasks<A, bool>(input, nullptr, result, progress, from, to,
                                  [](detail::BitWord a, detail::BitWord) { return ~a; });
}

}  // namespace ImageDatasetOps

#define VORL_MASK_PAIR_INSTANCES(A, id, B, suffix)                                                        \
    template void ImageDatasetOps::maskAndT<A, B>(const vorl::ImageDataset*, const vorl::ImageDataset*,    \
                                                  vorl::ImageDataset*, vorl::Progress*, double, double);   \
    template void ImageDatasetOps::maskOrT<A, B>(const vorl::ImageDataset*, const vorl::ImageDataset*,     \
                                                 vorl::ImageDataset*, vorl::Progress*, double, double);    \
    template void ImageDatasetOps::maskDifferenceT<A, B>(const vorl::ImageDataset*,                       \
                                                         const vorl::ImageDataset*, vorl::ImageDataset*,   \
                                                         vorl::Progress*, double, double);
// Every mask kernel whose first input has voxel type A.
#define VORL_MASK_INSTANCES(A)                                                                             \
    VORL_VOXEL_TYPES_WITH(VORL_MASK_PAIR_INSTANCES, A)                                                     \
    template void ImageDatasetOps::maskNotT<A>(const vorl::ImageDataset*, vorl::ImageDataset*,             \
                                               vorl::Progress*, double, double);                           \
    template void ImageDatasetOps::detail::copyRegionToBool<A>(const vorl::ImageDataset*, const long long*, \
                                                               vorl::ImageDataset*, const long long*,      \
                                                               const long long*, vorl::Progress*, double,  \
                                                               double);
