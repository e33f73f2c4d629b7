#pragma once

// The typed growth step of the interactive region growing; included only by
// the per-type instance files.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "dataset/TImageDataset.h"
#include "datasetops/VoxelAccess.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include "tools/regiongrowing/RegionGrowingParallel.h"

namespace IRGAH::detail {

// Bool inputs are padded as bytes of 0 and 1.
template <typename T>
using Stored = std::conditional_t<std::is_same<T, bool>::value, std::uint8_t, T>;

// [lower, upper] as the closed range of S it selects; false when it selects
// nothing. Exact for every integer type, 64-bit ones included.
template <typename S>
bool integerBounds(double lower, double upper, S& lo, S& hi)
{
    using L = std::numeric_limits<S>;
    const double top = std::ldexp(1.0, L::digits);  // max + 1, exact
    const double bottom = double(L::min());          // exact
    if (std::isnan(lower) || std::isnan(upper) || lower > upper)
        return false;
    if (lower <= bottom) {
        lo = L::min();
    } else {
        const double c = std::ceil(lower);
        if (c >= top)
            return false;
        lo = S(c);
    }
    if (upper >= top) {
        hi = L::max();
    } else {
        const double f = std::floor(upper);
        if (f < bottom)
            return false;
        hi = S(f);
    }
    return lo <= hi;
}

template <typename S, bool = std::is_floating_point<S>::value>
struct ThresholdTest {
    double lo, hi;
    ThresholdTest(double lower, double upper) : lo(lower), hi(upper) {}
    // NaN voxels fail.
    bool operator()(S, S n) const { return lo <= double(n) && double(n) <= hi; }
};

template <typename S>
struct ThresholdTest<S, false> {
    S lo = std::numeric_limits<S>::max(), hi = std::numeric_limits<S>::min();
    ThresholdTest(double lower, double upper)
    {
        if (!integerBounds(lower, upper, lo, hi)) {
            lo = std::numeric_limits<S>::max();
            hi = std::numeric_limits<S>::min();
        }
    }
    bool operator()(S, S n) const { return lo <= n && n <= hi; }
};

template <typename S, bool = std::is_floating_point<S>::value>
struct DistanceTest {
    double limit;
    DistanceTest(double lower, double) : limit(lower) {}
    bool operator()(S a, S b) const { return std::fabs(double(a) - double(b)) <= limit; }
};

// The difference of two integers of any width, as an unsigned 64-bit
// magnitude: exact, also for 64-bit values of opposite signs.
template <typename S>
struct DistanceTest<S, false> {
    std::uint64_t limit = 0;
    bool any = false;
    DistanceTest(double lower, double)
    {
        if (std::isnan(lower) || lower < 0.0)
            return;
        any = true;
        limit = lower >= std::ldexp(1.0, 64) ? std::numeric_limits<std::uint64_t>::max()
                                             : std::uint64_t(std::floor(lower));
    }
    bool operator()(S a, S b) const
    {
        const std::uint64_t d = a >= b ? std::uint64_t(a) - std::uint64_t(b) : std::uint64_t(b) - std::uint64_t(a);
        return any && d <= limit;
    }
};

// Division of 32-bit numbers by a fixed divisor as a multiplication and a
// shift: exact for every 32-bit dividend (the rounded-up reciprocal of
// Granlund and Montgomery).
struct Divider {
    unsigned __int128 magic;
    unsigned shift;
    explicit Divider(std::uint32_t d)
    {
        unsigned l = 0;
        while ((std::uint64_t(1) << l) < d)
            ++l;
        shift = 32 + l;
        magic = ((static_cast<unsigned __int128>(1) << shift) + d - 1) / d;
    }
    std::uint32_t divide(std::uint32_t n) const { return std::uint32_t((magic * n) >> shift); }
};

// Types of up to four bytes keep their values in the cells; wider ones in a
// padded copy of their own.
template <typename S>
constexpr bool inCell = sizeof(S) <= sizeof(std::uint32_t);

template <typename S>
inline S valueAt(const Cell* cells, const S* padded, std::uint64_t i)
{
    if constexpr (inCell<S>) {
        S v;
        std::memcpy(&v, &cells[i].value, sizeof v);
        return v;
    } else {
        return padded[i];
    }
}

}  // namespace IRGAH::detail

// One pop; see IRGA::growStep. S is the stored voxel type of the padded copy,
// which is null where the values are in the cells.
template <typename S, int Criterion>
bool growStepTyped(IRGA& a, const S* padded)
{
    std::uint32_t v;
    if (!a.popMin(v))
        return false;
    const std::uint64_t vin = a.inputIndexOfPadded(v);
    IRGAH::Cell* cells = a.cells.data();
    const std::uint16_t wave = cells[v].wave;
    a.waveState.currentWave = wave;
    if (a.waveState.maxWave < wave)
        a.waveState.maxWave = wave;
    ++a.position;
    if (a.waveRises.empty() || a.waveRises.back().wave < wave)
        a.waveRises.push_back(IRGA::WaveRise{a.history.size(), wave, a.changes.size()});
    a.history.push_back(v);
    if (cells[v].state & IRGA::barrierBit) {
        // Recorded, but a barrier voxel does not grow further.
        a.changes.push(0);
        return true;
    }
    const IRGAH::Homogeneity h = a.homogeneityForWave(wave);
    using Test = std::conditional_t<Criterion == IRGAH::ValueDistance, IRGAH::detail::DistanceTest<S>,
                                    IRGAH::detail::ThresholdTest<S>>;
    const Test accepts(h.lower, h.upper);
    const double c = cells[v].cost;
    const S value = IRGAH::detail::valueAt(cells, padded, v);
    const double waveWidth = a.waveWidth;
    unsigned recorded = 0;
    for (unsigned d = 0; d < 26; ++d) {
        const IRGAH::NeighbourOffset& off = a.neighbours[d];
        const std::uint64_t n = std::uint64_t(std::int64_t(v) + off.paddedOffset);
        IRGAH::Cell& cell = cells[n];
        const std::uint8_t s = cell.state;
        // A popped neighbour, neither queued nor behind a barrier, takes no
        // change whatever its value: its value is not read.
        constexpr std::uint8_t settled = IRGA::queuedBit | IRGA::barrierBit | IRGA::borderBit;
        if (!(s & settled) && (s & IRGA::predMask) != IRGA::predNone)
            continue;
        if ((s & IRGA::borderBit) || !accepts(value, IRGAH::detail::valueAt(cells, padded, n)))
            continue;
        const std::uint8_t pred = s & IRGA::predMask;
        const std::uint8_t back = std::uint8_t(25 - d);  // direction from n back to v
        if (pred == IRGA::predNone) {
            if (s & IRGA::barrierBit)
                continue;
            const double nc = c + off.length;
            const double q = nc / waveWidth;
            // Wave numbers are 16-bit: past the last one the growth ends.
            if (!(q < 65535.0))
                continue;
            a.changes.push(std::uint8_t((IRGA::Reached << 5) | d));
            cell.state = std::uint8_t((s & ~IRGA::predMask) | back | IRGA::queuedBit);
            ++a.queuedCount;
            cell.cost = nc;
            a.push(nc, std::uint32_t(n));
            const std::uint64_t nin = std::uint64_t(std::int64_t(vin) + off.inputOffset);
            const std::uint16_t nw = std::uint16_t(std::uint16_t(q) + 1);
            // The usual case inline: a wave that already has its count.
            if (nw < a.waveState.voxelsPerWave.size()) {
                std::int64_t* perWave = a.waveState.voxelsPerWave.data();
                if (cell.wave != 0)
                    --perWave[cell.wave];
                cell.wave = nw;
                a.pendingLabels.push_back(IRGA::PendingLabel{std::uint32_t(nin), nw});
                ++perWave[nw];
            } else {
                a.label(n, nin, nw);
            }
            ++recorded;
        } else if (!(s & IRGA::barrierBit)) {
            const double nc = c + off.length;
            // Popped voxels keep their cost: the undo of shorter paths
            // recomputes old costs from them.
            if ((s & IRGA::queuedBit) && nc < cell.cost) {
                a.changes.push(pred);
                a.changes.push(std::uint8_t((IRGA::Shortened << 5) | d));
                cell.state = std::uint8_t((s & ~IRGA::predMask) | back);
                cell.cost = nc;
                a.push(nc, std::uint32_t(n));
                ++recorded;
            }
        } else {
            a.changes.push(pred);
            a.changes.push(std::uint8_t((IRGA::Blocked << 5) | d));
            cell.state = std::uint8_t((s & ~IRGA::predMask) | IRGA::predNone);
            ++recorded;
        }
    }
    a.changes.push(std::uint8_t(recorded));
    // The coming pops lie elsewhere on the front, each a cache miss in every
    // per-voxel array: ask now for the neighbourhood of the one a few pops
    // ahead, so that its rows arrive while the pops before it run.
    if (a.heap.empty()) {
        if (const IRGAH::RadixQueue::Entry* ahead = a.rising.peek(IRGA::prefetchDistance)) {
            const std::uint64_t next = ahead->voxel;
            const std::uint64_t px = a.paddedSizes[0], slice = px * a.paddedSizes[1];
            for (std::uint64_t row = next - slice - px - 1, z = 0; z < 3; ++z, row += slice - 3 * px)
                for (unsigned y = 0; y < 3; ++y, row += px) {
                    __builtin_prefetch(cells + row);
                    __builtin_prefetch(reinterpret_cast<const char*>(cells + row + 3) - 1);
                    if constexpr (!IRGAH::detail::inCell<S>)
                        __builtin_prefetch(padded + row);
                }
        }
    }
    return true;
}

namespace IRGAH {

// The typed parts of the parallel growth (see RegionGrowingParallel.h). The
// same tests as growStepTyped, in the same order, for inputs without
// barriers and with one test for every wave.
template <typename S, int Criterion>
struct ParallelSteps {
    using Test = std::conditional_t<Criterion == ValueDistance, detail::DistanceTest<S>, detail::ThresholdTest<S>>;
    static constexpr std::uint8_t settled = IRGA::queuedBit | IRGA::barrierBit | IRGA::borderBit;

    // Which neighbours of a pop it reaches first (reach) and to which it
    // gives a shorter path (shorter), one bit per direction: the neighbours
    // growStepTyped records, the rest being popped, border, refused or no
    // shorter.
    struct Changes {
        std::uint32_t reach = 0, shorter = 0;
    };
    struct Steps {
        std::int64_t offset[26], inputOffset[26];
        double length[26];
        // The vector step reads the neighbourhood as nine rows of three
        // cells (plane dz, row dy): each row's first cell from the pop, and
        // the step lengths in the order the rows give (per plane: the rows
        // dy = -1 and 0, then the row dy = +1).
        std::int64_t rows[9];
        alignas(64) double near[3][8];
        alignas(64) double far[3][8];
    };
    static Changes changesPlain(const Cell* cells, const S* padded, std::uint32_t v, double c, const Test& accepts,
                                const Steps& st)
    {
        Changes ch;
        const S value = detail::valueAt(cells, padded, v);
        for (unsigned d = 0; d < 26; ++d) {
            const std::uint64_t n = std::uint64_t(std::int64_t(v) + st.offset[d]);
            const Cell& cell = cells[n];
            const std::uint8_t s = cell.state;
            if (!(s & settled) && (s & IRGA::predMask) != IRGA::predNone)
                continue;
            if ((s & IRGA::borderBit) || !accepts(value, detail::valueAt(cells, padded, n)))
                continue;
            if ((s & IRGA::predMask) == IRGA::predNone)
                ch.reach |= 1u << d;
            else if ((s & IRGA::queuedBit) && c + st.length[d] < cell.cost)
                ch.shorter |= 1u << d;
        }
        return ch;
    }

    // The same with AVX2 for values of up to 16 bits in the cells, eight
    // neighbours at a time: each neighbour's value and its wave and state
    // (the upper half of its cell, what the portable step reads of it) in
    // one load, packed into lanes by neighbour, all tested at once: a third
    // fewer instructions than the portable step, which spends about twenty
    // a neighbour. Lanes follow (dx + 1) * 9 + (dy + 1) * 3 + (dz + 1), the
    // direction order with the centre, which is dropped at the end.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    __attribute__((target("avx2"))) static Changes changesPacked(const Cell* cells, std::uint32_t v, double c,
                                                                  const Test& accepts, const Steps& st)
    {
        static_assert(offsetof(Cell, wave) == offsetof(Cell, value) + 4 &&
                          offsetof(Cell, state) == offsetof(Cell, value) + 6,
                      "the upper half of a cell holds value, wave and state in this order");
        Changes ch;
        if constexpr (wideValues) {
            const Cell* rows[9];
            for (unsigned r = 0; r < 9; ++r)
                rows[r] = cells + (std::int64_t(v) + st.rows[r]);
            // Place p of the neighbourhood (the centre, 13, for places past
            // the last: those lanes are dropped).
            auto upper = [&](unsigned p) {
                if (p >= 27)
                    p = 13;
                const unsigned x = p / 9, rest = p % 9;
                std::int64_t q;
                const Cell* cell = rows[(rest % 3) * 3 + rest / 3] + x;
                std::memcpy(&q, reinterpret_cast<const char*>(cell) + offsetof(Cell, value), sizeof q);
                return q;
            };
            constexpr int shift = 32 - 8 * int(sizeof(S));
            const __m256i ones = _mm256_set1_epi32(-1), zero = _mm256_setzero_si256();
            // The state byte sits in bits 16 to 23 of the upper dword.
            const __m256i pred = _mm256_set1_epi32(int(IRGA::predMask) << 16);
            const __m256i settledBits = _mm256_set1_epi32(int(settled) << 16);
            const __m256i border = _mm256_set1_epi32(int(IRGA::borderBit) << 16);
            const __m256i queued = _mm256_set1_epi32(int(IRGA::queuedBit) << 16);
            S self;
            std::memcpy(&self, &cells[v].value, sizeof self);
            std::uint32_t reach = 0, waiting = 0;
#pragma GCC unroll 4
            for (unsigned group = 0; group < 4; ++group) {
                const unsigned b = 8 * group;
                // Packed below as lanes [a0 a1 b0 b1 a2 a3 b2 b3].
                const __m256i qa = _mm256_set_epi64x(upper(b + 5), upper(b + 4), upper(b + 1), upper(b + 0));
                const __m256i qb = _mm256_set_epi64x(upper(b + 7), upper(b + 6), upper(b + 3), upper(b + 2));
                const __m256i values = _mm256_castps_si256(
                    _mm256_shuffle_ps(_mm256_castsi256_ps(qa), _mm256_castsi256_ps(qb), _MM_SHUFFLE(2, 0, 2, 0)));
                const __m256i words = _mm256_castps_si256(
                    _mm256_shuffle_ps(_mm256_castsi256_ps(qa), _mm256_castsi256_ps(qb), _MM_SHUFFLE(3, 1, 3, 1)));
                __m256i value;
                if constexpr (std::is_signed<S>::value)
                    value = _mm256_srai_epi32(_mm256_slli_epi32(values, shift), shift);
                else
                    value = _mm256_srli_epi32(_mm256_slli_epi32(values, shift), shift);
                __m256i pass;
                if constexpr (Criterion == ValueDistance) {
                    const std::uint64_t limit = std::min<std::uint64_t>(accepts.limit, 0x7fffffff);
                    const __m256i diff = _mm256_abs_epi32(_mm256_sub_epi32(value, _mm256_set1_epi32(int(self))));
                    const __m256i far = _mm256_cmpgt_epi32(diff, _mm256_set1_epi32(int(limit)));
                    pass = accepts.any ? _mm256_andnot_si256(far, ones) : zero;
                } else {
                    const __m256i below = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(accepts.lo)), value);
                    const __m256i above = _mm256_cmpgt_epi32(value, _mm256_set1_epi32(int(accepts.hi)));
                    pass = _mm256_andnot_si256(_mm256_or_si256(below, above), ones);
                }
                const __m256i unreached = _mm256_cmpeq_epi32(_mm256_and_si256(words, pred), pred);
                const __m256i calm = _mm256_cmpeq_epi32(_mm256_and_si256(words, settledBits), zero);
                const __m256i inside = _mm256_cmpeq_epi32(_mm256_and_si256(words, border), zero);
                const __m256i idle = _mm256_cmpeq_epi32(_mm256_and_si256(words, queued), zero);
                // Not popped (a settled bit, or no predecessor), not border, and passing.
                const __m256i open = _mm256_and_si256(
                    _mm256_and_si256(_mm256_or_si256(unreached, _mm256_andnot_si256(calm, ones)), inside), pass);
                const int r = _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(open, unreached)));
                const int w = _mm256_movemask_ps(
                    _mm256_castsi256_ps(_mm256_andnot_si256(idle, _mm256_andnot_si256(unreached, open))));
                reach |= std::uint32_t(r) << b;
                waiting |= std::uint32_t(w) << b;
            }
            // Places 0 to 26 without the centre, in direction order.
            constexpr std::uint32_t places = (std::uint32_t(1) << 27) - 1 - (std::uint32_t(1) << 13);
            reach &= places;
            waiting &= places;
            ch.reach = (reach & 0x1fffu) | ((reach >> 1) & ~0x1fffu);
            for (waiting = (waiting & 0x1fffu) | ((waiting >> 1) & ~0x1fffu); waiting; waiting &= waiting - 1) {
                const unsigned d = unsigned(__builtin_ctz(waiting));
                if (c + st.length[d] < cells[std::uint64_t(std::int64_t(v) + st.offset[d])].cost)
                    ch.shorter |= 1u << d;
            }
        }
        return ch;
    }
#pragma GCC diagnostic pop

    // The same for values of up to 16 bits in the cells, nine rows of
    // three cells at a time: each row is one load, its states and values
    // are picked out by permutes, and all 27 are tested at once. Bits come
    // in row order (dz, dy, dx) and are turned to direction order at the end.
    static constexpr bool wideValues = std::is_integral<S>::value && sizeof(S) <= 2;
    static std::uint32_t directionBits(std::uint32_t rowBits)
    {
        // Row bit (dy + 1) * 3 + (dx + 1) of plane dz = -1 to its place in
        // the order (dx, dy, dz) with the centre; the other planes shift by dz.
        struct Table {
            std::uint32_t bits[512];
            constexpr Table() : bits()
            {
                for (unsigned m = 0; m < 512; ++m)
                    for (unsigned j = 0; j < 9; ++j)
                        if (m >> j & 1u)
                            bits[m] |= 1u << ((j % 3) * 9 + (j / 3) * 3);
            }
        };
        static constexpr Table table;
        const std::uint32_t all = table.bits[rowBits & 511] | (table.bits[(rowBits >> 9) & 511] << 1) |
                                  (table.bits[(rowBits >> 18) & 511] << 2);
        // Directions skip the centre (place 13).
        return (all & 0x1fffu) | ((all >> 1) & ~0x1fffu);
    }
    // (GCC 12 reports its own intrinsics' undefined start values as unset.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    __attribute__((target("avx512f"))) static Changes changesWide(const Cell* cells, std::uint32_t v, double c,
                                                                  const Test& accepts, const Steps& st)
    {
        Changes ch;
        if constexpr (wideValues) {
            // Dword 3 of a cell holds wave, state and the spare byte, dword 2 the value.
            const __m512i pickRows = _mm512_setr_epi32(3, 7, 11, 19, 23, 27, 0, 0, 2, 6, 10, 18, 22, 26, 0, 0);
            const __m512i pickWords = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 19, 23, 27, 0, 0, 0, 0, 0, 0, 0);
            const __m512i pickValues = _mm512_setr_epi32(8, 9, 10, 11, 12, 13, 18, 22, 26, 0, 0, 0, 0, 0, 0, 0);
            const __m512i pickNear = _mm512_setr_epi64(0, 2, 4, 8, 10, 12, 0, 0);
            const __m512i pickFar = _mm512_setr_epi64(0, 2, 4, 0, 0, 0, 0, 0);
            const __m512i byte = _mm512_set1_epi32(0xff), predMask = _mm512_set1_epi32(IRGA::predMask);
            const __m512i none = _mm512_set1_epi32(IRGA::predNone), settledBits = _mm512_set1_epi32(settled);
            const __m512i border = _mm512_set1_epi32(IRGA::borderBit), queued = _mm512_set1_epi32(IRGA::queuedBit);
            const __m512d through = _mm512_set1_pd(c);
            S self;
            std::memcpy(&self, &cells[v].value, sizeof self);
            const Cell* centre = cells + v;
            std::uint32_t reach = 0, shorter = 0;
            for (unsigned plane = 0; plane < 3; ++plane) {
                // Three cells of each row, nothing past them (another
                // block's pops may be writing the next cell).
                const __mmask16 threeCells = 0x0fff;
                const __m512i r0 = _mm512_maskz_loadu_epi32(threeCells, centre + st.rows[3 * plane]);
                const __m512i r1 = _mm512_maskz_loadu_epi32(threeCells, centre + st.rows[3 * plane + 1]);
                const __m512i r2 = _mm512_maskz_loadu_epi32(threeCells, centre + st.rows[3 * plane + 2]);
                const __m512i two = _mm512_permutex2var_epi32(r0, pickRows, r1);
                const __m512i words = _mm512_permutex2var_epi32(two, pickWords, r2);
                __m512i value = _mm512_permutex2var_epi32(two, pickValues, r2);
                const __m512i state = _mm512_and_si512(_mm512_srli_epi32(words, 16), byte);
                // The pop itself is no neighbour.
                const __mmask16 lanes = plane == 1 ? __mmask16(0x1ef) : __mmask16(0x1ff);
                // Not popped (a settled bit, or no predecessor) and not border.
                const __mmask16 unreached = _mm512_mask_cmpeq_epi32_mask(lanes, _mm512_and_si512(state, predMask), none);
                const __mmask16 anySettled = _mm512_mask_test_epi32_mask(lanes, state, settledBits);
                const __mmask16 onBorder = _mm512_mask_test_epi32_mask(lanes, state, border);
                const __mmask16 open = __mmask16((unreached | anySettled) & ~onBorder);
                constexpr int shift = 32 - 8 * int(sizeof(S));
                if constexpr (std::is_signed<S>::value)
                    value = _mm512_srai_epi32(_mm512_slli_epi32(value, shift), shift);
                else
                    value = _mm512_and_si512(value, _mm512_set1_epi32(int((std::uint32_t(1) << (8 * sizeof(S))) - 1)));
                __mmask16 take;
                if constexpr (Criterion == ValueDistance) {
                    const __m512i diff = _mm512_abs_epi32(_mm512_sub_epi32(value, _mm512_set1_epi32(int(self))));
                    const std::uint64_t limit = std::min<std::uint64_t>(accepts.limit, 0x7fffffff);
                    take = accepts.any ? _mm512_mask_cmple_epi32_mask(open, diff, _mm512_set1_epi32(int(limit))) : 0;
                } else {
                    const __mmask16 above = _mm512_mask_cmpge_epi32_mask(open, value, _mm512_set1_epi32(int(accepts.lo)));
                    take = _mm512_mask_cmple_epi32_mask(above, value, _mm512_set1_epi32(int(accepts.hi)));
                }
                reach |= std::uint32_t(take & unreached) << (9 * plane);
                const __mmask16 waiting = _mm512_mask_test_epi32_mask(__mmask16(take & ~unreached), state, queued);
                if (waiting) {
                    // Their costs against the paths through this pop.
                    const __m512d nearCost = _mm512_permutex2var_pd(_mm512_castsi512_pd(r0), pickNear, _mm512_castsi512_pd(r1));
                    const __m512d farCost = _mm512_permutexvar_pd(pickFar, _mm512_castsi512_pd(r2));
                    const __mmask8 a = _mm512_mask_cmp_pd_mask(__mmask8(waiting & 0x3f),
                                                               _mm512_add_pd(through, _mm512_load_pd(st.near[plane])),
                                                               nearCost, _CMP_LT_OQ);
                    const __mmask8 b = _mm512_mask_cmp_pd_mask(__mmask8((waiting >> 6) & 7),
                                                               _mm512_add_pd(through, _mm512_load_pd(st.far[plane])),
                                                               farCost, _CMP_LT_OQ);
                    shorter |= (std::uint32_t(a) | (std::uint32_t(b) << 6)) << (9 * plane);
                }
            }
            ch.reach = directionBits(reach);
            ch.shorter = directionBits(shorter);
        }
        return ch;
    }
#pragma GCC diagnostic pop

    // Pops the block's first `pops` members in order. Changes to voxels in
    // an outer layer (of this block or the next) are left as pending
    // records for the voxel's block.
    static void popBlock(IRGA& a, ParallelGrowth& g, std::uint32_t id, const S* padded)
    {
        ParallelGrowth::Block& block = g.blocks[id];
        Cell* cells = a.cells.data();
        const Test accepts(g.lower, g.upper);
        const double waveWidth = a.waveWidth;
        Steps st;
        for (unsigned plane = 0; plane < 3; ++plane)
            for (unsigned j = 0; j < 8; ++j)
                st.near[plane][j] = st.far[plane][j] = 0.0;
        // Directions by their step in each axis.
        std::uint32_t along[3][3] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        int step[26][3];
        for (unsigned d = 0; d < 26; ++d) {
            const IRGAH::NeighbourOffset& n = a.neighbours[d];
            st.offset[d] = n.paddedOffset;
            st.inputOffset[d] = n.inputOffset;
            st.length[d] = n.length;
            step[d][0] = n.dx;
            step[d][1] = n.dy;
            step[d][2] = n.dz;
            for (int i = 0; i < 3; ++i)
                along[i][step[d][i] + 1] |= 1u << d;
            // Row (dz, dy), cell dx.
            const unsigned plane = unsigned(n.dz + 1), row = unsigned(n.dy + 1), cell = unsigned(n.dx + 1);
            (row < 2 ? st.near[plane][row * 3 + cell] : st.far[plane][cell]) = n.length;
        }
        for (unsigned plane = 0; plane < 3; ++plane)
            for (unsigned row = 0; row < 3; ++row)
                st.rows[plane * 3 + row] = (std::int64_t(plane) - 1) * std::int64_t(g.slice) +
                                           (std::int64_t(row) - 1) * std::int64_t(g.row) - 1;
        static const bool vector = __builtin_cpu_supports("avx512f");
        static const bool packed = __builtin_cpu_supports("avx2");
        const bool wide = wideValues && detail::inCell<S> && vector && !g.plainPops;
        // Where the wide step is not taken for lack of AVX-512.
        const bool eightAtOnce = !vector && wideValues && detail::inCell<S> && packed && !g.plainKernel;
        const bool anyCut = block.lowCut[0] || block.lowCut[1] || block.lowCut[2] || block.highCut[0] ||
                            block.highCut[1] || block.highCut[2];
        const std::int64_t stride[3] = {1, std::int64_t(g.blockCount[0]), std::int64_t(g.blockCount[0] * g.blockCount[1])};
        // Coordinates from which on and up to which a voxel is inner: one
        // step from a cut face (a face on the volume's edge is no cut).
        std::int64_t innerFrom[3], innerTo[3];
        for (int k = 0; k < 3; ++k) {
            innerFrom[k] = block.lowCut[k] ? std::int64_t(block.begin[k]) + 1 : 0;
            innerTo[k] = block.highCut[k] ? std::int64_t(block.end[k]) - 2 : std::numeric_limits<std::int64_t>::max() / 2;
        }
        const detail::Divider bySlice(std::uint32_t(g.slice)), byRow(std::uint32_t(g.row));
        block.units.clear();
        block.outerPops.clear();
        block.unitStart.resize(block.pops + 1);
        const ParallelGrowth::Member* members = block.members.data();
        const std::uint64_t px = g.row, slice = g.slice;
        constexpr std::size_t prefetchAhead = 8;
        // A pop's labels are stored at the end of the next pop, their lines
        // asked for when the pop decides them: a label stored to a line not
        // at hand holds up the stores behind it, and asking for the label
        // rows of every neighbourhood ahead fetches nine lines a pop for
        // about one label. Nothing reads the labels until the call ends.
        struct HeldLabel {
            std::uint32_t index;
            std::uint16_t wave;
        };
        HeldLabel held[2][26];
        unsigned heldCount[2] = {0, 0};
        auto storeLabels = [&](unsigned k) {
            for (unsigned j = 0; j < heldCount[k]; ++j)
                g.waves[held[k][j].index] = held[k][j].wave;
            heldCount[k] = 0;
        };
        for (std::size_t i = 0; i < block.pops; ++i) {
            // The pops of a bucket lie all over the block's part of the
            // front: ask for the neighbourhood of one a few pops ahead.
            if (i + prefetchAhead < block.pops) {
                const std::uint64_t next = members[i + prefetchAhead].voxel;
                for (std::uint64_t row = next - slice - px - 1, z = 0; z < 3; ++z, row += slice - 3 * px)
                    for (unsigned y = 0; y < 3; ++y, row += px) {
                        __builtin_prefetch(cells + row);
                        __builtin_prefetch(reinterpret_cast<const char*>(cells + row + 3) - 1);
                        if constexpr (!detail::inCell<S>)
                            __builtin_prefetch(padded + row);
                    }
            }
            const std::uint32_t v = members[i].voxel;
            block.unitStart[i] = std::uint32_t(block.units.size());
            const double c = members[i].cost;
            const Changes ch = wide          ? changesWide(cells, v, c, accepts, st)
                               : eightAtOnce ? changesPacked(cells, v, c, accepts, st)
                                             : changesPlain(cells, padded, v, c, accepts, st);
            // Directions to inner voxels of this block, whose changes this
            // step makes itself; the others go to the voxel's block.
            std::uint32_t inner = ~0u;
            std::int64_t coord[3] = {0, 0, 0};
            bool popOuter = false;
            // The pop's padded coordinates, by multiplications.
            auto locate = [&] {
                const std::uint32_t zq = bySlice.divide(v);
                const std::uint32_t r = v - zq * std::uint32_t(slice);
                const std::uint32_t yq = byRow.divide(r);
                coord[0] = std::int64_t(r - yq * std::uint32_t(px));
                coord[1] = std::int64_t(yq);
                coord[2] = std::int64_t(zq);
            };
            if (anyCut) {
                locate();
                for (int k = 0; k < 3; ++k) {
                    // Steps from -room[0] to +room[1] stay inner.
                    const std::int64_t below = coord[k] - innerFrom[k], above = innerTo[k] - coord[k];
                    popOuter |= below < 0 || above < 0;
                    if (below >= 1 && above >= 1)
                        continue;
                    std::uint32_t ok = 0;
                    for (int s = -1; s <= 1; ++s)
                        if (s >= -below && s <= above)
                            ok |= along[k][s + 1];
                    inner &= ok;
                }
            }
            std::uint64_t vin = ~std::uint64_t(0);
            for (std::uint32_t e = ch.reach | ch.shorter; e; e &= e - 1) {
                const unsigned d = unsigned(__builtin_ctz(e));
                const std::uint64_t n = std::uint64_t(std::int64_t(v) + st.offset[d]);
                Cell& cell = cells[n];
                const std::uint8_t s = cell.state;
                const double nc = c + st.length[d];
                if (!((inner >> d) & 1u)) {
                    // Reached or shortened by this pop unless pops of another
                    // block get there first: decided by the voxel's block.
                    int to[3];
                    for (int k = 0; k < 3; ++k) {
                        const std::int64_t cc = coord[k] + step[d][k];
                        to[k] = cc < std::int64_t(block.begin[k]) ? -1 : (cc >= std::int64_t(block.end[k]) ? 1 : 0);
                    }
                    const std::int64_t owner = std::int64_t(id) + to[0] * stride[0] + to[1] * stride[1] + to[2] * stride[2];
                    // Filled in place, field by field: a record built on the
                    // stack and copied whole would wait for its parts' stores.
                    ParallelGrowth::Deferred& e =
                        g.blocks[std::size_t(owner)].incoming[13 - (to[0] + 3 * to[1] + 9 * to[2])].pending.emplace_back();
                    e.popCost = c;
                    e.voxel = std::uint32_t(n);
                    e.unit = std::uint32_t(block.units.size());
                    e.block = id;
                    e.d = std::uint8_t(d);
                    block.units.push_back(ParallelGrowth::unit(ParallelGrowth::Pending, d));
                    continue;
                }
                const std::uint8_t back = std::uint8_t(25 - d);
                if ((ch.reach >> d) & 1u) {
                    // Below the last wave: the bucket loop stops well before it.
                    const double q = nc / waveWidth;
                    block.units.push_back(ParallelGrowth::unit(ParallelGrowth::Reached, d));
                    cell.state = std::uint8_t((s & ~IRGA::predMask) | back | IRGA::queuedBit);
                    cell.cost = nc;
                    g.list(block, ParallelGrowth::Inner, g.slotOf(nc)).push_back(std::uint32_t(n));
                    if (vin == ~std::uint64_t(0)) {
                        if (!anyCut)
                            locate();
                        vin = (std::uint64_t(coord[2] - 1) * a.dims[1] + std::uint64_t(coord[1] - 1)) * a.dims[0] +
                              std::uint64_t(coord[0] - 1);
                    }
                    const std::uint16_t nw = std::uint16_t(std::uint16_t(q) + 1);
                    block.tally.label(cell.wave, nw);
                    cell.wave = nw;
                    // Into the wave dataset a pop later: no other pop writes
                    // this voxel's label.
                    const std::uint32_t index = std::uint32_t(std::int64_t(vin) + st.inputOffset[d]);
                    __builtin_prefetch(g.waves + index, 1);
                    held[i & 1][heldCount[i & 1]++] = HeldLabel{index, nw};
                    if (g.logLabels)
                        block.log(index, nw);
                } else {
                    block.units.push_back(ParallelGrowth::unit(ParallelGrowth::Shortened, d, s & IRGA::predMask));
                    const std::uint64_t was = g.bucketOf(cell.cost);
                    cell.state = std::uint8_t((s & ~IRGA::predMask) | back);
                    cell.cost = nc;
                    if (g.bucketOf(nc) != was)
                        g.list(block, ParallelGrowth::Inner, g.slotOf(nc)).push_back(std::uint32_t(n));
                }
            }
            // Popped; pops of other blocks read an outer voxel, so it is
            // marked popped only after the bucket.
            if (!popOuter)
                cells[v].state &= std::uint8_t(~IRGA::queuedBit);
            else
                block.outerPops.push_back(v);
            storeLabels(unsigned(~i & 1));
        }
        storeLabels(0);
        storeLabels(1);
        block.unitStart[block.pops] = std::uint32_t(block.units.size());
    }

    // The largest label a pop of `voxel` would give, now (0: none).
    static std::uint16_t labelOfPop(IRGA& a, const ParallelGrowth& g, std::uint32_t v, const S* padded)
    {
        const Cell* cells = a.cells.data();
        const Test accepts(g.lower, g.upper);
        const double c = cells[v].cost;
        const S value = detail::valueAt(cells, padded, v);
        std::uint16_t largest = 0;
        for (unsigned d = 0; d < 26; ++d) {
            const std::uint64_t n = std::uint64_t(std::int64_t(v) + a.neighbours[d].paddedOffset);
            const std::uint8_t s = cells[n].state;
            if (!(s & settled) && (s & IRGA::predMask) != IRGA::predNone)
                continue;
            if ((s & IRGA::borderBit) || !accepts(value, detail::valueAt(cells, padded, n)))
                continue;
            if ((s & IRGA::predMask) != IRGA::predNone)
                continue;
            const double q = (c + a.neighbours[d].length) / a.waveWidth;
            if (!(q < 65535.0))
                continue;
            largest = std::max(largest, std::uint16_t(std::uint16_t(q) + 1));
        }
        return largest;
    }
};

// The rewind of IRGA::rewindTo over padded slices [zFrom, zTo). A reached
// cell neither queued, border nor barrier was popped, before the kept
// position when it comes before `cut` by (cost, voxel); only those gave the
// other cells what they hold there: the first of them is the smallest such
// pair.
template <typename S, int Criterion>
void rewindSlicesTyped(IRGA& a, const S* padded, const Homogeneity& h, const RadixQueue::Entry& cut,
                       std::uint64_t zFrom, std::uint64_t zTo, RewindTally& tally)
{
    using Test = std::conditional_t<Criterion == IRGAH::ValueDistance, IRGAH::detail::DistanceTest<S>,
                                    IRGAH::detail::ThresholdTest<S>>;
    const Test accepts(h.lower, h.upper);
    IRGAH::Cell* cells = a.cells.data();
    std::uint16_t* waves = a.waveState.waveDataset->blocks.front().voxels.data();
    const IRGAH::NeighbourOffset* nb = a.neighbours.data();
    const double waveWidth = a.waveWidth;
    const std::uint64_t px = a.paddedSizes[0], py = a.paddedSizes[1];
    const std::uint64_t nx = a.dims[0], ny = a.dims[1];
    constexpr std::uint8_t notPopped = IRGA::queuedBit | IRGA::borderBit | IRGA::barrierBit;
    const double cutCost = cut.cost;
    const std::uint64_t cutVoxel = cut.voxel;
    auto kept = [&](const IRGAH::Cell& cell, std::uint64_t i) {
        const std::uint8_t s = cell.state;
        return ((s & notPopped) == 0) & ((s & IRGA::predMask) != IRGA::predNone) &
               ((cell.cost < cutCost) | ((cell.cost == cutCost) & (i < cutVoxel)));
    };
    auto count = [&](std::uint16_t w, std::int64_t by) {
        if (tally.perWave.size() <= w)
            tally.perWave.resize(std::size_t(w) + 1, 0);
        tally.perWave[w] += by;
    };
    // Per row, whether each cell has a kept neighbour, from three planes of
    // bytes: most cells to undo have none and go back to unreached without
    // reading their neighbourhood. A cell written here never reads as kept,
    // before or after, so the rows read ahead stay true.
    std::vector<std::uint8_t> buffer(6 * px, 0);
    std::uint8_t* plane[3] = {buffer.data(), buffer.data() + px, buffer.data() + 2 * px};
    std::uint8_t* near[3] = {buffer.data() + 3 * px, buffer.data() + 4 * px, buffer.data() + 5 * px};
    auto nearRow = [&](std::uint64_t y, std::uint64_t z, std::uint8_t* out) {
        for (int dz = 0; dz < 3; ++dz) {
            const std::uint64_t first = ((z + dz - 1) * py + y) * px;
            const IRGAH::Cell* r = cells + first;
            std::uint8_t* o = plane[dz];
            for (std::uint64_t x = 0; x < px; ++x)
                o[x] = std::uint8_t(kept(r[x], first + x));
        }
        out[0] = out[px - 1] = 0;
        for (std::uint64_t x = 1; x + 1 < px; ++x)
            out[x] = std::uint8_t(plane[0][x - 1] | plane[0][x] | plane[0][x + 1] | plane[1][x - 1] | plane[1][x] |
                                  plane[1][x + 1] | plane[2][x - 1] | plane[2][x] | plane[2][x + 1]);
    };
    for (std::uint64_t z = std::max<std::uint64_t>(zFrom, 1); z < zTo && z + 1 < a.paddedSizes[2]; ++z) {
        // Rows y - 1, y and y + 1 in near[0..2]; the border row has none.
        std::fill(near[0], near[0] + px, std::uint8_t(0));
        nearRow(1, z, near[1]);
        for (std::uint64_t y = 1; y + 1 < py; ++y) {
            nearRow(y + 1, z, near[2]);
            const std::uint64_t rowStart = (z * py + y) * px;
            IRGAH::Cell* row = cells + rowStart;
            for (std::uint64_t x = 1; x + 1 < px; ++x) {
                IRGAH::Cell& cell = row[x];
                const std::uint64_t c = rowStart + x;
                const std::uint8_t s = cell.state;
                // Unreached, or kept: as they were.
                if ((s & IRGA::predMask) == IRGA::predNone || (!(s & IRGA::queuedBit) && kept(cell, c)))
                    continue;
                bool reached = false;
                double best = 0, bestFrom = 0, firstFrom = 0, firstCost = 0;
                std::uint64_t bestVoxel = 0, firstVoxel = 0;
                unsigned bestDir = IRGA::predNone;
                if (near[0][x] | near[1][x] | near[2][x]) {
                    const S value = IRGAH::detail::valueAt(cells, padded, c);
                    for (unsigned e = 0; e < 26; ++e) {
                        const std::uint64_t n = std::uint64_t(std::int64_t(c) + nb[e].paddedOffset);
                        if (!kept(cells[n], n) || !accepts(IRGAH::detail::valueAt(cells, padded, n), value))
                            continue;
                        const double from = cells[n].cost;
                        const double nc = from + nb[25 - e].length;
                        if (!(nc / waveWidth < 65535.0))
                            continue;
                        if (!reached) {
                            reached = true;
                            best = firstCost = nc;
                            bestFrom = firstFrom = from;
                            bestVoxel = firstVoxel = n;
                            bestDir = e;
                            continue;
                        }
                        if ((from < firstFrom) | ((from == firstFrom) & (n < firstVoxel))) {
                            firstFrom = from;
                            firstVoxel = n;
                            firstCost = nc;
                        }
                        if ((nc < best) |
                            ((nc == best) & ((from < bestFrom) | ((from == bestFrom) & (n < bestVoxel))))) {
                            best = nc;
                            bestFrom = from;
                            bestVoxel = n;
                            bestDir = e;
                        }
                    }
                }
                const std::uint16_t old = cell.wave;
                std::uint16_t label = 0;
                if (reached) {
                    label = std::uint16_t(std::uint16_t(firstCost / waveWidth) + 1);
                    cell.state = std::uint8_t((s & ~IRGA::predMask) | bestDir | IRGA::queuedBit);
                    cell.cost = best;
                    tally.queued.push_back(IRGAH::RadixQueue::Entry{best, std::uint32_t(c)});
                } else {
                    cell.state = std::uint8_t((s & ~(IRGA::predMask | IRGA::queuedBit)) | IRGA::predNone);
                    cell.cost = -1.0;
                }
                if (label != old) {
                    cell.wave = label;
                    waves[((z - 1) * ny + (y - 1)) * nx + (x - 1)] = label;
                    if (old)
                        count(old, -1);
                    if (label)
                        count(label, 1);
                }
            }
            std::rotate(near, near + 1, near + 3);
        }
    }
}

template <typename S>
class TypedPaddedVolume : public PaddedVolume {
public:
    std::vector<S, vorl::VoxelAllocator<S>> data;
    bool growStep(IRGA& a, int criterion) override
    {
        return criterion == ValueDistance ? growStepTyped<S, ValueDistance>(a, data.data())
                                          : growStepTyped<S, Threshold>(a, data.data());
    }
    void popBlock(IRGA& a, int criterion, ParallelGrowth& g, std::uint32_t block) override
    {
        if (criterion == ValueDistance)
            ParallelSteps<S, ValueDistance>::popBlock(a, g, block, data.data());
        else
            ParallelSteps<S, Threshold>::popBlock(a, g, block, data.data());
    }
    std::uint16_t labelOfPop(IRGA& a, int criterion, const ParallelGrowth& g, std::uint32_t voxel) override
    {
        return criterion == ValueDistance ? ParallelSteps<S, ValueDistance>::labelOfPop(a, g, voxel, data.data())
                                          : ParallelSteps<S, Threshold>::labelOfPop(a, g, voxel, data.data());
    }
    void rewindSlices(IRGA& a, int criterion, const Homogeneity& test, const RadixQueue::Entry& cut,
                      std::uint64_t zFrom, std::uint64_t zTo, RewindTally& tally) override
    {
        if (criterion == ValueDistance)
            rewindSlicesTyped<S, ValueDistance>(a, data.data(), test, cut, zFrom, zTo, tally);
        else
            rewindSlicesTyped<S, Threshold>(a, data.data(), test, cut, zFrom, zTo, tally);
    }
};

template <typename T>
std::unique_ptr<PaddedVolume> makePaddedVolumeTyped(const vorl::ImageDataset* input, Cell* cells)
{
    using S = detail::Stored<T>;
    const std::size_t* d = input->dimensions();
    const std::size_t nx = d[0], ny = d[1], nz = d[2];
    const std::size_t px = nx + 2, py = ny + 2, pz = nz + 2;
    auto result = std::make_unique<TypedPaddedVolume<S>>();
    // Voxel memory comes zeroed and resize leaves it so: the border costs no
    // second pass over the copy.
    if constexpr (!detail::inCell<S>)
        result->data.resize(px * py * pz);
    const bool empty = input->isEmpty() || nx * ny * nz == 0;
    // Slice by slice on all cores: the cells are four times the input's
    // bytes or more, and their first writes fault in their pages.
    vorl::parallelPieces(pz, 0, [&](std::size_t z) {
        std::vector<S> buffer(std::is_same<T, bool>::value ? nx : 0);
        // Each cell is written whole, in one store: its cost too (read only
        // where the state says reached), so that no line is read to be
        // partly written.
        Cell edge{};
        edge.state = std::uint8_t(IRGA::predNone | IRGA::borderBit);
        Cell blank{};
        for (std::size_t y = 0; y < py; ++y) {
            Cell* row = cells + (z * py + y) * px;
            // The border layer is never entered; marking it spares a bounds
            // test per neighbour.
            const bool border = z == 0 || y == 0 || z + 1 == pz || y + 1 == py;
            if (border || empty) {
                blank.state = border ? edge.state : IRGA::predNone;
                std::fill(row, row + px, blank);
                row[0] = edge;
                row[px - 1] = edge;
                continue;
            }
            row[0] = edge;
            row[px - 1] = edge;
            const std::size_t first = ((z - 1) * ny + (y - 1)) * nx;
            const S* src;
            if constexpr (std::is_same<T, bool>::value) {
                vorl::detail::readBits(ImageDatasetOps::detail::words(input), first, nx, buffer.data());
                src = buffer.data();
            } else {
                src = ImageDatasetOps::detail::elements<T>(input) + first;
            }
            Cell inside{};
            inside.state = IRGA::predNone;
            if constexpr (detail::inCell<S>) {
                for (std::size_t x = 0; x < nx; ++x) {
                    Cell c = inside;
                    std::memcpy(&c.value, src + x, sizeof(S));
                    row[x + 1] = c;
                }
            } else {
                std::fill(row + 1, row + 1 + nx, inside);
                std::copy(src, src + nx, result->data.data() + (z * py + y) * px + 1);
            }
        }
    });
    return result;
}

}  // namespace IRGAH

#define VORL_REGION_GROWING_INSTANCES(T) \
    template std::unique_ptr<IRGAH::PaddedVolume> IRGAH::makePaddedVolumeTyped<T>(const vorl::ImageDataset*, IRGAH::Cell*);
