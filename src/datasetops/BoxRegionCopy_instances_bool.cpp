#include "datasetops/BoxRegionCopyKernels.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace ImageDatasetOps::detail {

namespace {

// Appends the slice's rows y in [first, end) through one stream, from the
// first one's target bit on.
void appendThroughStream(const BoxRowCopy& rows, const BoxSliceRuns& s, std::size_t first, std::size_t end)
{
    if (first >= end)
        return;
    const BoxRowCopier<bool, bool> copyRow(rows.source, rows.target);
    BitStreamWriter out(words(rows.target), s.di + first * s.targetStride);
    for (std::size_t y = first; y < end; ++y)
        copyRow.appendRow(out, s.si + y * s.sourceStride, s.runLength);
    out.finish();
}

#if defined(__x86_64__) && defined(__GNUC__)
// Joined rows wholly inside [lo, hi). The bit stream costs a funnel, a
// shift of the pending word and its bookkeeping per word, one word at a
// time; here a row goes four words at a time, each word the funnel of two
// source words lined up under the row's target bits. A row's last vector
// may run past its end: the bits it writes there are the next rows', which
// write them again, so only rows whose vectors stay inside the slice's own
// whole words (and read inside the source) go this way. The first row (the
// one a lower bound may cut) and the last ones go through the stream.
__attribute__((target("avx2"))) void copyJoinedRowsWide(const BoxRowCopy& rows, const BoxSliceRuns& s)
{
    const BitWord* src = words(rows.source);
    BitWord* dst = words(rows.target);
    const std::size_t sourceWords = (rows.sourceVoxels + bitsPerWord - 1) / bitsPerWord;
    const std::size_t sliceEnd = s.di + s.runs * s.runLength;
    const std::size_t from = std::max(s.di, s.lo);
    {
        BitStreamWriter out(dst, from);
        BoxRowCopier<bool, bool>(rows.source, rows.target).appendRow(out, s.si + (from - s.di),
                                                                     s.runLength - (from - s.di));
        out.finish();
    }
    std::size_t y = 1;
    for (; y < s.runs; ++y) {
        const std::size_t dp = s.di + y * s.runLength, sb = s.si + y * s.sourceStride;
        const std::size_t fill = dp % bitsPerWord;
        if (sb < fill)
            break;
        const std::size_t begin = sb - fill;
        const std::size_t vectors = (fill + s.runLength + 4 * bitsPerWord - 1) / (4 * bitsPerWord);
        const std::size_t first = dp / bitsPerWord, start = begin / bitsPerWord;
        // Words written: first .. first + 4 vectors - 1; read: start .. start + 4 vectors.
        if ((first + 4 * vectors) * bitsPerWord > sliceEnd || start + 4 * vectors >= sourceWords)
            break;
        const BitWord* w = src + start;
        BitWord* out = dst + first;
        const std::size_t shift = begin % bitsPerWord;
        // A shift of 64 clears a lane: a row lined up with its source takes no second word.
        const __m128i right = _mm_cvtsi64_si128(static_cast<long long>(shift));
        const __m128i left = _mm_cvtsi64_si128(static_cast<long long>(bitsPerWord - shift));
        // The previous row's bits below `fill` in the first word stay.
        const __m256i kept = _mm256_set_epi64x(0, 0, 0, static_cast<long long>(lowBits(fill)));
        const __m256i before = _mm256_set1_epi64x(static_cast<long long>(out[0]));
        for (std::size_t v = 0; v < vectors; ++v, w += 4, out += 4) {
            const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w));
            const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 1));
            __m256i x = _mm256_or_si256(_mm256_srl_epi64(low, right), _mm256_sll_epi64(high, left));
            if (v == 0)
                x = _mm256_or_si256(_mm256_andnot_si256(kept, x), _mm256_and_si256(kept, before));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), x);
        }
    }
    appendThroughStream(rows, s, y, s.runs);
}
#endif

}  // namespace

void copyBitBoxSlice(const BoxRowCopy& rows, const BoxSliceRuns& s)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool wide = __builtin_cpu_supports("avx2");
    // A lower bound may cut only the first row, an upper bound none.
    if (wide && s.joined && s.runs > 2 && s.lo <= s.di + s.runLength && s.hi >= s.di + s.runs * s.runLength) {
        copyJoinedRowsWide(rows, s);
        return;
    }
#endif
    copyBoxSliceRuns<bool, bool>(rows, s);
}

}  // namespace ImageDatasetOps::detail

VORL_BOXCOPY_INSTANCES_FROM(bool)
