#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <vector>

#include "core/ParallelFor.h"

// Element loops over large volumes shared by the voxel mapping kernels: the
// split of a loop over a few threads, and the lookup of every voxel of an 8-
// or 16-bit volume in a table of its type's values.
namespace ImageDatasetOps::detail {

// Loops of fewer elements per piece than this run on one thread: a thread's
// start costs about as much as mapping this many voxels would gain.
constexpr std::size_t minVoxelsPerPiece = (std::size_t(1) << 20) / vorl::pieceSizeDivisor;
// A few threads already draw what memory delivers; more only crowd the others.
constexpr std::size_t maxVoxelLoopThreads = 4;

// Runs work(begin, end) over [0, n) in consecutive pieces, one per thread:
// one core alone neither moves voxels as fast as memory delivers them nor
// takes the first-touch faults of a fresh target as fast as several. Fewer
// than two pieces' worth of elements run here in one call. Pieces start at
// multiples of 4096 elements (never sharing a cache line or a bit word); the
// last takes the rest. Pieces no thread can be had for run on the calling
// thread. Every piece has ended when this returns; `work` must not throw.
template <typename F>
void forEachPiece(std::size_t n, F&& work)
{
    constexpr std::size_t align = 4096;
    const std::size_t pieces = std::min<std::size_t>({vorl::hardwareThreads(), maxVoxelLoopThreads, n / minVoxelsPerPiece});
    if (pieces < 2) {
        work(std::size_t(0), n);
        return;
    }
    const std::size_t step = (n / pieces + align - 1) / align * align;
    vorl::parallelPieces(pieces, static_cast<unsigned>(pieces), [&work, n, pieces, step](std::size_t k) {
        work(std::min(n, k * step), k + 1 == pieces ? n : std::min(n, (k + 1) * step));
    });
}

// d[i] = f(s[i]) for every i below n (d may be s), on a few threads for
// large volumes. f is called from several threads at once.
template <typename S, typename T, typename F>
void mapEachPiece(const S* s, T* d, std::size_t n, const F& f)
{
    forEachPiece(n, [s, d, &f](std::size_t begin, std::size_t end) {
        // Locals, so that byte stores cannot alias them.
        const S* in = s;
        T* out = d;
        const F map = f;
        for (std::size_t i = begin; i < end; ++i)
            out[i] = map(in[i]);
    });
}

// Number of values of an 8- or 16-bit integer type: the size of a table of
// them, indexed by the value's bits read unsigned.
template <typename S>
constexpr std::size_t valueCount()
{
    return std::size_t(1) << (8 * sizeof(S));
}

// d[i] = table[bits of s[i]] for every i below n (d may be s), on a few
// threads for large volumes. A table that adds one constant to every value,
// wrapping around the target type or saturating at its limits, is applied as
// that addition instead (saturation as a clamp of the source value to those
// whose sum lands within the target type): the vector unit adds many voxels
// at a time where lookups go one by one. The table decides: the addition is
// taken only where it gives every entry of the table.
template <typename S, typename T>
void lookUpEach(const S* s, T* d, std::size_t n, const std::vector<T>& table)
{
    static_assert(std::is_integral<S>::value && sizeof(S) <= 2 && !std::is_same<S, bool>::value,
                  "a table of every value is for 8- and 16-bit sources");
    using U = std::make_unsigned_t<S>;
    if constexpr (std::is_integral<T>::value && !std::is_same<T, bool>::value && sizeof(T) <= 2) {
        // Every value of S and T, and their sums, fit an int32.
        constexpr std::int32_t lo = std::numeric_limits<T>::lowest();
        constexpr std::int32_t hi = std::numeric_limits<T>::max();
        constexpr std::int32_t sLo = std::numeric_limits<S>::lowest();
        constexpr std::int32_t sHi = std::numeric_limits<S>::max();
        const std::int32_t k = table[0];  // what value 0 maps to
        const auto within = [](std::int32_t v) { return v < sLo ? sLo : v > sHi ? sHi : v; };
        // Source values kept as they are (wrapping), or clamped (saturating).
        const std::int32_t clamps[2][2] = {{sLo, sHi}, {within(lo - k), within(hi - k)}};
        for (const auto& clamp : clamps) {
            const S below = static_cast<S>(clamp[0]), above = static_cast<S>(clamp[1]);
            const auto mapped = [below, above, k](S v) {
                v = v < below ? below : v;
                v = v > above ? above : v;
                return static_cast<T>(std::int32_t(v) + k);
            };
            bool same = true;
            for (std::size_t u = 0; u < valueCount<S>() && same; ++u)
                same = mapped(static_cast<S>(static_cast<U>(u))) == table[u];
            if (!same)
                continue;
            mapEachPiece(s, d, n, mapped);
            return;
        }
    }
    mapEachPiece(s, d, n, [values = table.data()](S v) { return values[static_cast<U>(v)]; });
}

// d[i] = f(s[i]) for every i below n (d may be s). 8- and 16-bit volumes have
// few distinct values: with at least four tables' worth of voxels, each value
// is mapped once into a table and every voxel looked up (voxel by voxel when
// there is no room for the table). f is called from several threads at once.
template <typename S, typename T, typename F>
void mapEachVoxel(const S* s, T* d, std::size_t n, const F& f)
{
    if constexpr (std::is_integral<S>::value && sizeof(S) <= 2 && !std::is_same<S, bool>::value) {
        using U = std::make_unsigned_t<S>;
        constexpr std::size_t span = valueCount<S>();
        std::vector<T> table;
        if (n >= 4 * span) {
            try {
                table.resize(span);
            } catch (const std::bad_alloc&) {
            }
        }
        if (!table.empty()) {
            for (std::size_t u = 0; u < span; ++u)
                table[u] = f(static_cast<S>(static_cast<U>(u)));
            lookUpEach(s, d, n, table);
            return;
        }
    }
    mapEachPiece(s, d, n, f);
}

}  // namespace ImageDatasetOps::detail
