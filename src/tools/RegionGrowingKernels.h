#pragma once

// The typed growth step of the interactive region growing; included only by
// the per-type instance files.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "dataset/TImageDataset.h"
#include "datasetops/VoxelAccess.h"
#include "tools/RegionGrowing.h"
#include "tools/RegionGrowingParallel.h"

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
        a.waveRises.push_back(IRGA::WaveRise{a.history.size(), wave});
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

    // Pops the slab's first `pops` members in order. Voxels in the slices at
    // its cuts are left alone: what a pop could do to them is recorded as a
    // pending change for the cut step.
    static void popSlab(IRGA& a, ParallelGrowth& g, std::size_t index, const S* padded)
    {
        ParallelGrowth::Slab& slab = g.slabs[index];
        Cell* cells = a.cells.data();
        const Test accepts(g.lower, g.upper);
        const double waveWidth = a.waveWidth;
        std::int64_t offset[26], inputOffset[26];
        double length[26];
        for (unsigned d = 0; d < 26; ++d) {
            offset[d] = a.neighbours[d].paddedOffset;
            inputOffset[d] = a.neighbours[d].inputOffset;
            length[d] = a.neighbours[d].length;
        }
        const std::uint64_t slice = g.slice;
        // Voxels below lowerEnd or from upperBegin on lie in a cut's slices;
        // pops between calmBegin and calmEnd reach none of them.
        const std::uint64_t lowerEnd = slab.lowerCut ? (slab.z0 + 1) * slice : 0;
        const std::uint64_t upperBegin = slab.upperCut ? (slab.z1 - 1) * slice : ~std::uint64_t(0);
        const std::uint64_t calmBegin = slab.lowerCut ? (slab.z0 + 2) * slice : 0;
        const std::uint64_t calmEnd = slab.upperCut ? (slab.z1 - 2) * slice : ~std::uint64_t(0);
        std::uint16_t* waves = g.waves;
        slab.units.clear();
        slab.deferred[0].clear();
        slab.deferred[1].clear();
        slab.unitStart.resize(slab.pops + 1);
        const ParallelGrowth::Member* members = slab.members.data();
        const std::uint64_t px = a.paddedSizes[0];
        for (std::size_t i = 0; i < slab.pops; ++i) {
            // The pops of a bucket lie all over the slab's part of the front:
            // ask for the neighbourhood of one a few pops ahead.
            if (i + IRGA::prefetchDistance * 2 < slab.pops) {
                const std::uint64_t next = members[i + IRGA::prefetchDistance * 2].voxel;
                for (std::uint64_t row = next - slice - px - 1, z = 0; z < 3; ++z, row += slice - 3 * px)
                    for (unsigned y = 0; y < 3; ++y, row += px) {
                        __builtin_prefetch(cells + row);
                        __builtin_prefetch(reinterpret_cast<const char*>(cells + row + 3) - 1);
                        if constexpr (!detail::inCell<S>)
                            __builtin_prefetch(padded + row);
                    }
            }
            const std::uint32_t v = members[i].voxel;
            slab.unitStart[i] = std::uint32_t(slab.units.size());
            const double c = members[i].cost;
            const S value = detail::valueAt(cells, padded, v);
            const bool nearCut = v < calmBegin || v >= calmEnd;
            std::uint64_t vin = ~std::uint64_t(0);
            for (unsigned d = 0; d < 26; ++d) {
                const std::uint64_t n = std::uint64_t(std::int64_t(v) + offset[d]);
                Cell& cell = cells[n];
                const std::uint8_t s = cell.state;
                if (!(s & settled) && (s & IRGA::predMask) != IRGA::predNone)
                    continue;
                if ((s & IRGA::borderBit) || !accepts(value, detail::valueAt(cells, padded, n)))
                    continue;
                const std::uint8_t pred = s & IRGA::predMask;
                const double nc = c + length[d];
                if (nearCut && (n < lowerEnd || n >= upperBegin)) {
                    // Reached already and no shorter path: nothing, whatever
                    // the other slab's pops do to it meanwhile.
                    if (pred != IRGA::predNone && !((s & IRGA::queuedBit) && nc < cell.cost))
                        continue;
                    slab.deferred[n >= upperBegin].push_back(ParallelGrowth::Deferred{
                        c, nc, v, std::uint32_t(n), std::uint32_t(slab.units.size()), std::uint8_t(d), 0});
                    slab.units.push_back(ParallelGrowth::unit(ParallelGrowth::Pending, d));
                    continue;
                }
                const std::uint8_t back = std::uint8_t(25 - d);
                if (pred == IRGA::predNone) {
                    // Below the last wave: the bucket loop stops well before it.
                    const double q = nc / waveWidth;
                    slab.units.push_back(ParallelGrowth::unit(ParallelGrowth::Reached, d));
                    cell.state = std::uint8_t((s & ~IRGA::predMask) | back | IRGA::queuedBit);
                    cell.cost = nc;
                    g.list(slab, ParallelGrowth::Interior, g.slotOf(nc)).push_back(std::uint32_t(n));
                    if (vin == ~std::uint64_t(0))
                        vin = a.inputIndexOfPadded(v);
                    const std::uint16_t nw = std::uint16_t(std::uint16_t(q) + 1);
                    slab.tally.label(cell.wave, nw);
                    cell.wave = nw;
                    waves[std::uint64_t(std::int64_t(vin) + inputOffset[d])] = nw;
                } else if ((s & IRGA::queuedBit) && nc < cell.cost) {
                    slab.units.push_back(ParallelGrowth::unit(ParallelGrowth::Shortened, d, pred));
                    const std::uint64_t was = g.bucketOf(cell.cost);
                    cell.state = std::uint8_t((s & ~IRGA::predMask) | back);
                    cell.cost = nc;
                    if (g.bucketOf(nc) != was)
                        g.list(slab, ParallelGrowth::Interior, g.slotOf(nc)).push_back(std::uint32_t(n));
                }
            }
        }
        slab.unitStart[slab.pops] = std::uint32_t(slab.units.size());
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

template <typename S>
class TypedPaddedVolume : public PaddedVolume {
public:
    std::vector<S, vorl::VoxelAllocator<S>> data;
    bool growStep(IRGA& a, int criterion) override
    {
        return criterion == ValueDistance ? growStepTyped<S, ValueDistance>(a, data.data())
                                          : growStepTyped<S, Threshold>(a, data.data());
    }
    void popSlab(IRGA& a, int criterion, ParallelGrowth& g, std::size_t slab) override
    {
        if (criterion == ValueDistance)
            ParallelSteps<S, ValueDistance>::popSlab(a, g, slab, data.data());
        else
            ParallelSteps<S, Threshold>::popSlab(a, g, slab, data.data());
    }
    std::uint16_t labelOfPop(IRGA& a, int criterion, const ParallelGrowth& g, std::uint32_t voxel) override
    {
        return criterion == ValueDistance ? ParallelSteps<S, ValueDistance>::labelOfPop(a, g, voxel, data.data())
                                          : ParallelSteps<S, Threshold>::labelOfPop(a, g, voxel, data.data());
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
    std::vector<S> buffer(nx);
    for (std::size_t z = 0; z < pz; ++z)
        for (std::size_t y = 0; y < py; ++y) {
            Cell* row = cells + (z * py + y) * px;
            // The border layer is never entered; marking it spares a bounds
            // test per neighbour.
            const bool border = z == 0 || y == 0 || z + 1 == pz || y + 1 == py;
            for (std::size_t x = 0; x < px; ++x) {
                row[x].value = 0;
                row[x].wave = 0;
                row[x].state = std::uint8_t(border ? IRGA::predNone | IRGA::borderBit : IRGA::predNone);
            }
            row[0].state |= IRGA::borderBit;
            row[px - 1].state |= IRGA::borderBit;
            if (border || empty)
                continue;
            const std::size_t first = ((z - 1) * ny + (y - 1)) * nx;
            const S* src;
            if constexpr (std::is_same<T, bool>::value) {
                vorl::detail::readBits(ImageDatasetOps::detail::words(input), first, nx, buffer.data());
                src = buffer.data();
            } else {
                src = ImageDatasetOps::detail::elements<T>(input) + first;
            }
            if constexpr (detail::inCell<S>) {
                for (std::size_t x = 0; x < nx; ++x)
                    std::memcpy(&row[x + 1].value, src + x, sizeof(S));
            } else {
                std::copy(src, src + nx, result->data.data() + (z * py + y) * px + 1);
            }
        }
    return result;
}

}  // namespace IRGAH

#define VORL_REGION_GROWING_INSTANCES(T) \
    template std::unique_ptr<IRGAH::PaddedVolume> IRGAH::makePaddedVolumeTyped<T>(const vorl::ImageDataset*, IRGAH::Cell*);
