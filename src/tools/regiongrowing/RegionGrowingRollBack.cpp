// The long ways back through the growth's history: all pops undone at once
// over threads, or the growth repeated from the seed.

#include "tools/regiongrowing/RegionGrowing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/ParallelFor.h"
#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/RegionGrowingParallel.h"

namespace {

// Slabs of the padded volume, each restored by one thread. Fixed, so the
// work does not depend on the thread count (the result does not either: a
// cell belongs to one slab).
constexpr std::uint64_t rollBackSlabs = 16;
// Slices recomputed by one piece of a rewind: fixed, so that the pieces do
// not depend on the thread count.
constexpr std::uint64_t rewindSlices = 2;

template <typename T>
T* voxelData(vorl::TImageDataset<T, 3>* d)
{
    return d->blocks.empty() ? nullptr : d->blocks.front().voxels.data();
}

// What one slab's thread brings back for the calling thread to merge.
struct SlabUndo {
    std::vector<std::uint32_t> touched;  // cells that may be queued again
    std::vector<IRGAH::RadixQueue::Entry> entries;
    std::vector<IRGAH::WaveLabel> labels;  // zeros written, in the order undone
    std::vector<std::pair<std::uint16_t, std::int64_t>> perWave;  // wave, voxels taken off
    std::int64_t queuedDelta = 0;
};

}  // namespace

void IRGA::rollBackAtOnce(std::uint64_t count)
{
    const std::uint64_t k = position - count;
    const std::uint64_t slice = paddedSizes[0] * paddedSizes[1];
    const std::uint64_t slabs = std::min<std::uint64_t>(rollBackSlabs, paddedSizes[2]);
    std::vector<SlabUndo> undo(slabs);
    std::vector<std::size_t> changesStart(slabs, 0);
    std::uint16_t* waves = voxelData(waveState.waveDataset.get());
    const IRGAH::NeighbourOffset* nb = neighbours.data();
    const unsigned threads = growthThreads.mode == IRGAH::GrowthThreads::Never ? 1u : growthThreads.threads;
    const double marker = std::numeric_limits<double>::quiet_NaN();

    // Each slab walks the history from its top, as undoLastPoint would, and
    // applies what falls in its cells. A shortened path's old cost needs the
    // old predecessor's cost, which may lie in another slab: it is marked
    // here and computed once every slab is done.
    vorl::parallelPieces(std::size_t(slabs), threads, [&](std::size_t j) {
        const std::uint64_t lo = (paddedSizes[2] * j / slabs) * slice;
        const std::uint64_t hi = (paddedSizes[2] * (j + 1) / slabs) * slice;
        SlabUndo& u = undo[j];
        std::vector<std::int64_t> taken;  // per wave, voxels whose label went to 0
        std::size_t top = changes.size();
        for (std::uint64_t i = position; i-- > k;) {
            const std::uint32_t v = history[std::size_t(i)];
            const unsigned n = changes.at(--top);
            for (unsigned r = 0; r < n; ++r) {
                const std::uint8_t h = changes.at(--top);
                const unsigned kind = h >> 5;
                std::uint8_t old = 0;
                if (kind != Reached)
                    old = changes.at(--top);
                const IRGAH::NeighbourOffset& off = nb[h & predMask];
                const std::uint64_t c = std::uint64_t(std::int64_t(v) + off.paddedOffset);
                if (c < lo || c >= hi)
                    continue;
                IRGAH::Cell& cell = cells[c];
                if (kind == Reached) {
                    if (cell.wave != 0) {
                        if (taken.size() <= cell.wave)
                            taken.resize(std::size_t(cell.wave) + 1, 0);
                        ++taken[cell.wave];
                    }
                    cell.wave = 0;
                    const std::uint64_t cin = inputIndexOfPadded(c);
                    waves[cin] = 0;
                    u.labels.push_back(IRGAH::WaveLabel{std::uint32_t(cin), 0});
                    if (cell.state & queuedBit)
                        --u.queuedDelta;
                    cell.state = std::uint8_t((cell.state & ~(predMask | queuedBit)) | predNone);
                    cell.cost = -1.0;
                } else if (kind == Shortened) {
                    cell.state = std::uint8_t((cell.state & ~predMask) | old);
                    cell.cost = marker;
                    u.touched.push_back(std::uint32_t(c));
                } else {
                    cell.state = std::uint8_t((cell.state & ~predMask) | old);
                }
            }
            if (v >= lo && v < hi) {
                if (!(cells[v].state & queuedBit)) {
                    cells[v].state |= queuedBit;
                    ++u.queuedDelta;
                }
                u.touched.push_back(v);
            }
        }
        changesStart[j] = top;
        for (std::size_t w = 0; w < taken.size(); ++w)
            if (taken[w])
                u.perWave.emplace_back(std::uint16_t(w), taken[w]);
    });

    // The marked costs: each from a predecessor popped before the kept
    // position, which no slab wrote, so the slabs read across freely.
    vorl::parallelPieces(std::size_t(slabs), threads, [&](std::size_t j) {
        SlabUndo& u = undo[j];
        for (const std::uint32_t c : u.touched) {
            IRGAH::Cell& cell = cells[c];
            if (std::isnan(cell.cost)) {
                const unsigned old = cell.state & predMask;
                cell.cost = cells[std::uint64_t(std::int64_t(c) + nb[old].paddedOffset)].cost + nb[25 - old].length;
            }
        }
        for (const std::uint32_t c : u.touched)
            if (cells[c].state & queuedBit)
                u.entries.push_back(HeapEntry{cells[c].cost, c});
        std::vector<std::uint32_t>().swap(u.touched);
    });

    history.resize(std::size_t(k));
    changes.truncate(changesStart[0]);
    position = k;
    while (!waveRises.empty() && waveRises.back().position >= k)
        waveRises.pop_back();
    std::size_t labelCount = 0;
    for (const SlabUndo& u : undo)
        labelCount += u.labels.size();
    const bool logged = logHasRoom(labelCount);
    heapUnordered = true;
    for (SlabUndo& u : undo) {
        queuedCount = std::uint64_t(std::int64_t(queuedCount) + u.queuedDelta);
        for (const auto& [w, taken] : u.perWave)
            waveState.voxelsPerWave[w] -= taken;
        if (logged)
            labelLog.labels.insert(labelLog.labels.end(), u.labels.begin(), u.labels.end());
        heap.insert(heap.end(), u.entries.begin(), u.entries.end());
        std::vector<HeapEntry>().swap(u.entries);
    }
    rebuildQueue();
}

bool IRGA::testsAreOneTest(const IRGAH::GrowingParameters& p, const IRGAH::Homogeneity& test) const
{
    // Waves 0..n, each with the same bits: a wave past n takes wave n's.
    const auto& map = p.homogeneity;
    if (map.empty() || map.begin()->first != 0 || std::size_t(map.rbegin()->first) + 1 != map.size())
        return false;
    for (const auto& entry : map)
        if (std::memcmp(&entry.second.lower, &test.lower, sizeof test.lower) != 0 ||
            std::memcmp(&entry.second.upper, &test.upper, sizeof test.upper) != 0)
            return false;
    return true;
}

bool IRGA::regrowIsExact() const
{
    // Barriers are drawn on a grown front: a growth from the seed would meet
    // them earlier than the recorded one did. Past validPosition the history
    // still holds what a removed barrier or a barrier edit changed.
    if (!barriers.empty() || startVoxel == 0 || !regrowTestsHold || activeCriterion != regrowCriterion)
        return false;
    if (parameters.seeds.empty() || !insideInput(parameters.seeds.front()))
        return false;
    return paddedIndex(parameters.seeds.front()) == startVoxel;
}

bool IRGA::regrowTo(std::uint16_t wave, std::uint64_t k)
{
    if (!regrowIsExact() || k > validPosition)
        return false;
    const std::uint16_t maxWave = waveState.maxWave;
    const std::uint64_t valid = validPosition;
    const std::size_t waveCounts = waveState.voxelsPerWave.size();
    // The growth adds the test of the wave it stops in; the undo would not.
    const auto tests = parameters.homogeneity;
    // The labels change nearly everywhere: a copy is taken whole.
    stopWaveLabelLog();
    dropBuckets();

    // Every cell back to unreached, the border and barrier marks kept.
    const std::uint64_t slice = paddedSizes[0] * paddedSizes[1];
    const std::uint64_t slabs = std::min<std::uint64_t>(rollBackSlabs, paddedSizes[2]);
    std::uint16_t* waves = voxelData(waveState.waveDataset.get());
    const unsigned threads = growthThreads.mode == IRGAH::GrowthThreads::Never ? 1u : growthThreads.threads;
    vorl::parallelPieces(std::size_t(slabs), threads, [&](std::size_t j) {
        const std::uint64_t lo = (paddedSizes[2] * j / slabs) * slice;
        const std::uint64_t hi = (paddedSizes[2] * (j + 1) / slabs) * slice;
        for (std::uint64_t c = lo; c < hi; ++c) {
            IRGAH::Cell& cell = cells[c];
            if ((cell.state & (predMask | queuedBit)) != predNone || cell.wave != 0) {
                cell.state = std::uint8_t((cell.state & ~(predMask | queuedBit)) | predNone);
                cell.cost = -1.0;
                cell.wave = 0;
            }
        }
        const std::uint64_t zlo = paddedSizes[2] * j / slabs, zhi = paddedSizes[2] * (j + 1) / slabs;
        const std::uint64_t from = std::clamp<std::uint64_t>(zlo, 1, dims[2] + 1) - 1;
        const std::uint64_t to = std::clamp<std::uint64_t>(zhi, 1, dims[2] + 1) - 1;
        std::fill(waves + from * dims[0] * dims[1], waves + to * dims[0] * dims[1], std::uint16_t(0));
    });
    std::fill(waveState.voxelsPerWave.begin(), waveState.voxelsPerWave.end(), 0);
    history.clear();
    changes.clear();
    waveRises.clear();
    heap.clear();
    rising.clear();
    heapUnordered = false;
    queuedCount = 0;
    position = 0;
    validPosition = 0;
    startVoxel = 0;
    waveState.maxWave = 0;
    waveState.currentWave = 0;

    // Grows to the first pop past `wave`, which growWaves gives back: the
    // kept position k of the way back.
    growWaves(wave);
    // A later pop stands where the undo would stop only if the history did
    // not repeat: undo the difference rather than leave another state.
    if (position > k)
        rollBack(position - k);
    waveState.maxWave = std::max(waveState.maxWave, maxWave);
    if (waveState.voxelsPerWave.size() < waveCounts)
        waveState.voxelsPerWave.resize(waveCounts, 0);
    waveState.currentWave = waveState.maxWave;
    validPosition = valid;
    parameters.homogeneity = tests;
    cachedHomogeneity = nullptr;
    return true;
}

bool IRGA::rewindTo(std::size_t rise)
{
    if (rise >= waveRises.size() || !paddedVolume)
        return false;
    const WaveRise to = waveRises[rise];
    const std::uint64_t k = to.position;
    if (k == 0 || k >= position || k > validPosition || position != history.size() || !regrowIsExact())
        return false;
    // The pops come by (cost, voxel) only while every step adds to the
    // largest cost a label allows.
    const double top = 65535.0 * waveWidth;
    for (const IRGAH::NeighbourOffset& n : neighbours)
        if (!(n.length > 0.0) || !(top + n.length > top))
            return false;
    // Most labels change: a copy is taken whole.
    stopWaveLabelLog();
    dropBuckets();
    const std::uint32_t first = history[std::size_t(k)];
    const HeapEntry cut{cells[first].cost, first};
    const unsigned threads = growthThreads.mode == IRGAH::GrowthThreads::Never ? 1u : growthThreads.threads;

    // Runs of slices taken alternately, so that no run reads a cell another
    // run is writing.
    const std::uint64_t zEnd = paddedSizes[2] - 1;
    const std::size_t runs = std::size_t((zEnd - 1 + rewindSlices - 1) / rewindSlices);
    std::vector<IRGAH::RewindTally> tallies(runs);
    for (std::size_t parity = 0; parity < 2; ++parity)
        vorl::parallelPieces((runs + 1 - parity) / 2, threads, [&](std::size_t j) {
            const std::size_t run = 2 * j + parity;
            const std::uint64_t z0 = 1 + run * rewindSlices;
            paddedVolume->rewindSlices(*this, activeCriterion, regrowTest, cut, z0, std::min(zEnd, z0 + rewindSlices),
                                       tallies[run]);
        });

    history.resize(std::size_t(k));
    changes.truncate(std::size_t(to.changesAt));
    position = k;
    waveRises.resize(rise);
    // Every queued cell is in the tallies: the queue is theirs alone.
    heap.clear();
    rising.clear();
    std::size_t entries = 0;
    for (const IRGAH::RewindTally& t : tallies)
        entries += t.queued.size();
    heap.reserve(entries);
    for (IRGAH::RewindTally& t : tallies) {
        heap.insert(heap.end(), t.queued.begin(), t.queued.end());
        if (waveState.voxelsPerWave.size() < t.perWave.size())
            waveState.voxelsPerWave.resize(t.perWave.size(), 0);
        for (std::size_t w = 0; w < t.perWave.size(); ++w)
            waveState.voxelsPerWave[w] += t.perWave[w];
        std::vector<HeapEntry>().swap(t.queued);
    }
    queuedCount = entries;
    rebuildQueue();
    waveState.currentWave = waveState.maxWave;
    waveState.waveDataset->setMinMaxValue(1.0, 0.0);
    return true;
}
