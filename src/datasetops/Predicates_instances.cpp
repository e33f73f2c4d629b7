// Counting kernels of the dataset predicates. Bit masks are counted a word
// at a time with the processor's population count where it has one; value
// types compare whole runs into lane counters the compiler can keep in
// vector registers.
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "datasetops/Predicates.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace {

using detail::BitWord;
using detail::bitsPerWord;

std::uint64_t popcountWordsPortable(const BitWord* w, std::size_t n)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += std::uint64_t(__builtin_popcountl(w[i]));
    return count;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Same loop compiled for the POPCNT instruction; without it the builtin is a
// library call per word.
__attribute__((target("popcnt"))) std::uint64_t popcountWordsNative(const BitWord* w, std::size_t n)
{
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < n; ++i)
        count += std::uint64_t(__builtin_popcountl(w[i]));
    return count;
}

std::uint64_t popcountWords(const BitWord* w, std::size_t n)
{
    static const bool native = __builtin_cpu_supports("popcnt");
    return native ? popcountWordsNative(w, n) : popcountWordsPortable(w, n);
}
#else
std::uint64_t popcountWords(const BitWord* w, std::size_t n)
{
    return popcountWordsPortable(w, n);
}
#endif

template <typename T>
inline bool fuzzyNonZero(T v)
{
    if constexpr (std::is_floating_point<T>::value)
        return !qFuzzyCompare(double(v) + 1.0, 1.0);
    else
        return v != T(0);
}

// Lane counters as wide as the values (at least 16 bits), so that the
// compiler compares and adds in the same vector lanes; chunks are short
// enough that a counter never wraps.
template <typename R>
using LaneCounter = std::conditional_t<(sizeof(R) <= 2 && std::is_integral<R>::value), std::uint16_t,
                                       std::conditional_t<(sizeof(R) == 4), std::uint32_t, std::uint64_t>>;

template <typename R>
__attribute__((always_inline)) inline std::uint64_t countRunBody(const R* p, std::size_t n)
{
    using Counter = LaneCounter<R>;
    constexpr std::size_t chunk = sizeof(Counter) == 2 ? 65535 : std::size_t(1) << 20;
    std::uint64_t total = 0;
    for (std::size_t start = 0; start < n; start += chunk) {
        const std::size_t end = n - start < chunk ? n : start + chunk;
        Counter c = 0;
        if constexpr (std::is_integral<R>::value) {
            // Zeros take one comparison per vector less than non-zeros.
            for (std::size_t i = start; i < end; ++i)
                c = Counter(c + (p[i] == R(0) ? 1 : 0));
            total += (end - start) - c;
        } else {
            for (std::size_t i = start; i < end; ++i)
                c = Counter(c + (fuzzyNonZero(p[i]) ? 1 : 0));
            total += c;
        }
    }
    return total;
}

template <typename R>
std::uint64_t countRunPortable(const R* p, std::size_t n)
{
    return countRunBody(p, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same loop for 32-byte vectors: a plain build targets the 16-byte ones
// every x86-64 has, which leaves a streaming count short of the memory's pace.
template <typename R>
__attribute__((target("avx2"))) std::uint64_t countRunWide(const R* p, std::size_t n)
{
    return countRunBody(p, n);
}

template <typename R>
std::uint64_t countRun(const R* p, std::size_t n)
{
    static const bool wide = __builtin_cpu_supports("avx2");
    return wide ? countRunWide(p, n) : countRunPortable(p, n);
}
#else
template <typename R>
std::uint64_t countRun(const R* p, std::size_t n)
{
    return countRunPortable(p, n);
}
#endif

}  // namespace

template <typename T>
std::uint64_t countNonZeroVoxelsTyped(const vorl::ImageDataset* dataset)
{
    std::uint64_t total = 0;
    for (const auto& block : detail::typed<T>(dataset)->blocks) {
        const std::size_t n = block.voxels.size();
        if constexpr (std::is_same<T, bool>::value) {
            const BitWord* w = vorl::detail::bitWords(block.voxels);
            total += popcountWords(w, n / bitsPerWord);
            if (const std::size_t rest = n % bitsPerWord)
                total += std::uint64_t(__builtin_popcountl(w[n / bitsPerWord] & detail::lowBits(rest)));
        } else {
            // Unsigned integers are counted through their signed twin: only
            // the bits matter.
            // Large blocks in fixed pieces on all cores: one core alone does
            // not reach the memory's pace. Counts add up exactly whatever the
            // split.
            using R = BitTwin<T>;
            const R* p = reinterpret_cast<const R*>(block.voxels.data());
            constexpr std::size_t piece = (std::size_t(1) << 24) / sizeof(T);
            const std::size_t pieces = (n + piece - 1) / piece;
            std::vector<std::uint64_t> counts(pieces, 0);
            vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
                const std::size_t begin = k * piece;
                counts[k] = countRun(p + begin, std::min(n, begin + piece) - begin);
            });
            for (std::uint64_t c : counts)
                total += c;
        }
    }
    return total;
}

#define VORL_COUNT_INSTANCE(id, T, suffix) template std::uint64_t countNonZeroVoxelsTyped<T>(const vorl::ImageDataset*);
VORL_VOXEL_TYPES(VORL_COUNT_INSTANCE)
#undef VORL_COUNT_INSTANCE

}  // namespace ImageDatasetOps
