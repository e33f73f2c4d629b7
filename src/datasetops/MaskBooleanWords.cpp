// The word-wise pass of the mask kernels, built once for every pair of
// voxel types: only the reading of each input's set tests depends on its type.
#include "datasetops/MaskBooleanKernels.h"

#include "datasetops/KeptWorkers.h"

#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace ImageDatasetOps {

namespace detail {

namespace {

// Set tests of voxels [k * word, k * word + n) as the bits of one word.
template <typename T>
inline BitWord setTestWord(const void* data, std::size_t k, std::size_t n)
{
    if constexpr (std::is_same<T, bool>::value)
        return static_cast<const BitWord*>(data)[k] & lowBits(n);
    else
        return setWord(static_cast<const BitTwin<T>*>(data) + k * bitsPerWord, n);
}

// Set tests of `count` whole words from word `first` on, into out. Four
// words are gathered side by side: each word is a chain of dependent ors,
// and four chains keep the core as busy as reading two inputs in one loop.
template <typename T>
void readSetWords(const void* data, std::size_t first, std::size_t count, BitWord* out)
{
    std::size_t k = 0;
    if constexpr (!std::is_same<T, bool>::value) {
        const BitTwin<T>* p = static_cast<const BitTwin<T>*>(data) + first * bitsPerWord;
        for (; k + 4 <= count; k += 4) {
            const BitTwin<T>* q = p + k * bitsPerWord;
            BitWord m0 = 0, m1 = 0, m2 = 0, m3 = 0;
            for (std::size_t j = 0; j < bitsPerWord; ++j) {
                m0 |= BitWord(q[j] != 0) << j;
                m1 |= BitWord(q[bitsPerWord + j] != 0) << j;
                m2 |= BitWord(q[2 * bitsPerWord + j] != 0) << j;
                m3 |= BitWord(q[3 * bitsPerWord + j] != 0) << j;
            }
            out[k] = m0;
            out[k + 1] = m1;
            out[k + 2] = m2;
            out[k + 3] = m3;
        }
    }
    for (; k < count; ++k)
        out[k] = setTestWord<T>(data, first + k, bitsPerWord);
}

// How one input's voxels are read as set bits.
struct SetWordSource {
    const void* data = nullptr;
    std::size_t size = 0;
    bool packed = false;  // bool voxels: data holds the words themselves
    void (*read)(const void*, std::size_t, std::size_t, BitWord*) = nullptr;
    BitWord (*readPart)(const void*, std::size_t, std::size_t) = nullptr;

    const BitWord* wordsAt(std::size_t first, std::size_t count, BitWord* buffer) const
    {
        if (packed)
            return static_cast<const BitWord*>(data) + first;
        read(data, first, count, buffer);
        return buffer;
    }
};

SetWordSource setWordSource(const vorl::ImageDataset* d, vorl::TypeID type)
{
    SetWordSource s;
    visitVoxelType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        s.size = blockSize<T>(d);
        s.data = s.size ? voxelData<T>(d) : nullptr;
        s.packed = std::is_same<T, bool>::value;
        s.read = &readSetWords<T>;
        s.readPart = &setTestWord<T>;
    });
    return s;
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

// The same for a result too large to stay in the caches: its words go
// straight to memory, so the stores neither fetch the lines they overwrite
// nor push the inputs out (a third of the traffic of a plain pass).
template <typename Op>
__attribute__((target("avx2"))) void combineWordRunStreaming(BitWord* out, const BitWord* a, const BitWord* b,
                                                             std::size_t begin, std::size_t end, Op op)
{
    using Vector = BitWord __attribute__((vector_size(32)));
    constexpr std::size_t lanes = sizeof(Vector) / sizeof(BitWord);
    std::size_t k = begin;
    // Up to the first 32 bytes of the result streaming stores may start at.
    while (k < end && reinterpret_cast<std::uintptr_t>(out + k) % sizeof(Vector) != 0)
        ++k;
    combineWordRun(out, a, b, begin, k, op);
    // The operation lane by lane on whole vectors, which the compiler turns
    // into one vector instruction; no buffer between it and the store.
    const std::size_t stop = k + (end - k) / lanes * lanes;
    Vector x, y = {}, r = {};
    for (; k < stop; k += lanes) {
        std::memcpy(&x, a + k, sizeof x);
        if (b)
            std::memcpy(&y, b + k, sizeof y);
        for (std::size_t j = 0; j < lanes; ++j)
            r[j] = op(x[j], y[j]);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + k), reinterpret_cast<__m256i>(r));
    }
    _mm_sfence();
    combineWordRun(out, a, b, k, end, op);
}

// Results from this size on are written past the caches.
constexpr std::size_t streamingWords = std::size_t(1) << 20;

template <typename Op>
void combineWords(BitWord* out, const BitWord* a, const BitWord* b, std::size_t begin, std::size_t end, Op op,
                  bool streaming)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide && streaming)
        combineWordRunStreaming(out, a, b, begin, end, op);
    else if (wide)
        combineWordRunWide(out, a, b, begin, end, op);
    else
        combineWordRun(out, a, b, begin, end, op);
}
#else
constexpr std::size_t streamingWords = ~std::size_t(0);

template <typename Op>
void combineWords(BitWord* out, const BitWord* a, const BitWord* b, std::size_t begin, std::size_t end, Op op, bool)
{
    combineWordRun(out, a, b, begin, end, op);
}
#endif

// Helpers kept for packed masks past the caches. Such a pass takes well
// under a millisecond at 512^3, of which starting three threads one after
// another took a seventh to a quarter. A pass that has them runs on all of
// them, whatever its thread count.
KeptWorkers& packedWorkers()
{
    static KeptWorkers workers(
        static_cast<unsigned>(std::min<std::size_t>(vorl::hardwareThreads(), maxVoxelLoopThreads)) - 1);
    return workers;
}

// result bit = op(set(first), set(second)) over whole words.
template <typename Op>
void combineSources(const SetWordSource& a, const SetWordSource* b, vorl::ImageDataset* result,
                    vorl::Progress* progress, double from, double to, Op op)
{
    const std::size_t n = blockSize<bool>(result);
    if (a.size != n || (b && b->size != n))
        return;
    ProgressStepper stepper(progress, from, to, 1.0);
    if (n > 0) {
        BitWord* r = words(result);
        const std::size_t full = n / bitsPerWord, rest = n % bitsPerWord;
        // Whole words in pieces of a fixed size over a few threads; each
        // loop is one plain pass the vector unit takes many words at a time.
        constexpr std::size_t wordsPerPiece = std::size_t(1) << 15;
        const std::size_t pieces = (full + wordsPerPiece - 1) / wordsPerPiece;
        // Two packed masks that fit the caches combine at their pace on one
        // core, sooner than another thread starts (tens of microseconds, more
        // on a busy machine). Past the caches one core cannot keep memory
        // busy: from a million words on, a thread per half million of them.
        // Set tests of wider voxels do far more per word and split early.
        const bool packed = a.packed && (!b || b->packed);
        constexpr std::size_t packedSplitWords = std::size_t(1) << 20;
        const std::size_t minWordsPerThread =
            !packed ? wordsPerPiece : full >= packedSplitWords ? packedSplitWords / 2 : full + 1;
        const unsigned threads = static_cast<unsigned>(std::max<std::size_t>(
            1, std::min<std::size_t>({vorl::hardwareThreads(), maxVoxelLoopThreads, full / minWordsPerThread})));
        if (pieces > 0) {
            const bool streaming = full >= streamingWords;
            const auto work = [r, &a, b, full, packed, streaming, &op](std::size_t piece) {
                const std::size_t begin = piece * wordsPerPiece;
                const std::size_t end = std::min(full, begin + wordsPerPiece);
                BitWord* out = r;
                const Op combine = op;
                if (packed) {
                    combineWords(out, static_cast<const BitWord*>(a.data),
                                 b ? static_cast<const BitWord*>(b->data) : nullptr, begin, end, combine, streaming);
                    return;
                }
                // Set tests of wider voxels go through a small buffer that
                // stays in the first-level cache between reading and combining.
                constexpr std::size_t chunk = 256;
                BitWord bufferA[chunk], bufferB[chunk];
                for (std::size_t k = begin; k < end; k += chunk) {
                    const std::size_t m = std::min(chunk, end - k);
                    const BitWord* wa = a.wordsAt(k, m, bufferA);
                    const BitWord* wb = b ? b->wordsAt(k, m, bufferB) : nullptr;
                    combineWordRun(out + k, wa, wb, 0, m, combine);
                }
            };
            if (packed && threads > 1)
                packedWorkers().run(pieces, threads, work);
            else
                vorl::parallelPieces(pieces, threads, work);
        }
        if (rest)
            r[full] = op(a.readPart(a.data, full, rest), b ? b->readPart(b->data, full, rest) : 0) & lowBits(rest);
    }
    stepper.step();
}

}  // namespace

void combineMasks(const vorl::ImageDataset* first, vorl::TypeID firstType, const vorl::ImageDataset* second,
                  vorl::TypeID secondType, vorl::ImageDataset* result, vorl::Progress* progress, double from,
                  double to, MaskCombination combination)
{
    const SetWordSource a = setWordSource(first, firstType);
    SetWordSource bSource;
    const SetWordSource* b = nullptr;
    if (second) {
        bSource = setWordSource(second, secondType);
        b = &bSource;
    }
    switch (combination) {
    case MaskCombination::And:
        combineSources(a, b, result, progress, from, to, [](BitWord x, BitWord y) { return x & y; });
        break;
    case MaskCombination::Or:
        combineSources(a, b, result, progress, from, to, [](BitWord x, BitWord y) { return x | y; });
        break;
    case MaskCombination::Difference:
        combineSources(a, b, result, progress, from, to, [](BitWord x, BitWord y) { return x & ~y; });
        break;
    case MaskCombination::Not:
        combineSources(a, nullptr, result, progress, from, to, [](BitWord x, BitWord) { return ~x; });
        break;
    }
}

}  // namespace detail

}  // namespace ImageDatasetOps
