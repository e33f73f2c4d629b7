// The parallel growth of IRGA::growWaves: the untyped steps (collecting and
// sorting a bucket's voxels, the outer layers' pending changes, the change
// records, the history) and the hand-over of the front between the bucket
// lists and the queue. See RegionGrowingParallel.h.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

#include "dataset/TImageDataset.h"
#include "tools/regiongrowing/CostOrder.h"
#include "tools/regiongrowing/RegionGrowing.h"
#include "tools/regiongrowing/RegionGrowingParallel.h"

namespace {

using IRGAH::ParallelGrowth;
using Member = ParallelGrowth::Member;
using Sorted = ParallelGrowth::Sorted;

// Inputs below this many voxels grow one pop after the other unless a
// parallel growth is asked for: a bucket of a small growth holds too few
// voxels for threads to pay.
constexpr std::uint64_t autoVoxels = std::uint64_t(1) << 21;
// Buckets with fewer voxels run on the calling thread alone: 512 grew
// 128^3 (15 threads) some 8% faster than 4096, idle and beside ten busy
// processes, since a loop of the kept helpers costs some microseconds.
constexpr std::size_t wideBucket = 512;
// A bucket taken up again is only scanned for its target wave, a few
// nanoseconds a voxel, before its pops: on the calling thread alone below
// this many listed voxels.
constexpr std::size_t scanBucket = std::size_t(1) << 18;
// The labels a call wrote go into the log of an animated growth on the
// threads from this many on: copied on the calling thread alone, the log
// of every wave of 256^3 took a tenth of the growth while the others waited.
constexpr std::size_t wideLog = std::size_t(1) << 15;
// The costs a parallel growth takes stay this far below the last wave's.
constexpr double lastWaveMargin = 65000.0;
// Steps of very different lengths make many thin buckets; past this ratio
// the pops go one by one.
constexpr double stepRatioLimit = 1000.0;
// Voxels per piece of a bucket's pop order: a bucket of 128^3 (some 17000
// voxels) comes in 33 pieces, more than the threads; with 2048 (8 pieces)
// its growth took a sixth longer on 11 threads.
constexpr std::size_t piecePops = 512;
constexpr std::size_t maxPieces = 64;
// Listed voxels of a bucket per thread up to which the pops classify their
// neighbours with the vector step, where it is asked for: its fewer
// instructions pay only while a thread's share of the front (about 90 bytes
// a listed voxel) stays in a 1 MB L2; past it the portable step measures
// faster.
constexpr std::size_t vectorShare = 12288;
// Edge of a block: its part of a bucket's front stays within the cache.
// 48, 96 and 128 grew no faster than 64 on 256^3 (8 and 15 threads) nor on
// 512^3 (8 threads), 32 slower on 256^3. Where 64 leaves fewer blocks than
// threads (128^3 has 8), the blocks are 32: 128^3 on 15 threads grew some
// 15% faster so, though its outer layers cost more processor time.
constexpr std::uint64_t defaultBlockEdge = 64;
constexpr std::uint64_t smallBlockEdge = 32;
// A bucket runs some three loops over the threads, one after the other
// within microseconds: the helpers wait awake that long for the next one
// rather than sleep: waking them for each (on a loaded machine, each
// waiting for a core) took a quarter of a growth of 128^3 on 11 threads.
// 200 microseconds grew 128^3 (8 threads) and 256^3 (15) some 7% faster
// than 50: the calling thread's work between two loops can take longer.
constexpr std::chrono::microseconds helpersAwake{200};
// Bytes of a page (the least the kernel gives) and of a huge page: the
// history's fresh pages are taken a huge page per piece.
constexpr std::uintptr_t pageBytes = 4096;
constexpr std::uintptr_t touchSpan = std::uintptr_t(2) << 20;
// Fronts the bucket lists take over span at most this many buckets.
constexpr std::uint64_t maxRing = 4096;

unsigned resolvedThreads(unsigned threads)
{
    return threads == 0 ? vorl::hardwareThreads() : threads;
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void IRGA::setGrowthThreads(const IRGAH::GrowthThreads& t)
{
    frontFromBuckets();
    growthThreads = t;
    parallel.reset();
}

bool IRGA::parallelEligible() const
{
    if (growthThreads.mode == IRGAH::GrowthThreads::Never || !paddedVolume || !barriers.empty())
        return false;
    const std::uint64_t voxels = dims[0] * dims[1] * dims[2];
    if (voxels > std::uint64_t(std::numeric_limits<int>::max()))
        return false;
    if (growthThreads.mode == IRGAH::GrowthThreads::Auto &&
        (voxels < autoVoxels || resolvedThreads(growthThreads.threads) < 2))
        return false;
    // One test for every wave: the map holds waves 0..n, all alike, and no
    // voxel popped so far has a wave past n (a later wave takes the one before).
    const auto& map = parameters.homogeneity;
    if (map.empty() || map.begin()->first != 0 || std::size_t(map.rbegin()->first) + 1 != map.size())
        return false;
    const IRGAH::Homogeneity& first = map.begin()->second;
    for (const auto& entry : map)
        if (!sameBits(entry.second.lower, first.lower) || !sameBits(entry.second.upper, first.upper))
            return false;
    if (!waveRises.empty() && waveRises.back().wave > map.rbegin()->first)
        return false;
    double shortest = std::numeric_limits<double>::infinity();
    for (const IRGAH::NeighbourOffset& n : neighbours)
        shortest = std::min(shortest, n.length);
    return shortest > 0.0 && std::isfinite(maxStepLength) && maxStepLength <= shortest * stepRatioLimit;
}

void IRGA::dropBuckets()
{
    if (!parallel)
        return;
    ParallelGrowth& g = *parallel;
    for (std::size_t slot = 0; slot < g.bySlot.size(); ++slot)
        g.clearSlot(slot);
    g.holdsFront = false;
    g.preparedValid = false;
    g.resumeValid = false;
}

void IRGA::frontFromBuckets()
{
    if (!parallel || !parallel->holdsFront)
        return;
    ParallelGrowth& g = *parallel;
    heap.clear();
    rising.clear();
    const std::size_t base = std::size_t(g.bucket & (g.ring - 1));
    for (std::size_t slot = 0; slot < g.ring; ++slot) {
        // Each queued voxel is live in the one list of its bucket.
        const std::uint64_t bucket = g.bucket + ((slot + g.ring - base) & (g.ring - 1));
        for (std::uint32_t id : g.bySlot[slot])
            for (int z = 0; z < 2; ++z)
                for (std::uint32_t v : g.list(g.blocks[id], ParallelGrowth::Zone(z), slot))
                    if ((cells[v].state & queuedBit) && g.bucketOf(cells[v].cost) == bucket)
                        heap.push_back(HeapEntry{cells[v].cost, v});
    }
    dropBuckets();
    rebuildQueue();
}

bool IRGA::frontToBuckets()
{
    ParallelGrowth& g = *parallel;
    rising.drainTo(heap);
    // The live entries with their costs, so that each queued cell is read
    // once: the front of a way back holds some 10^5 voxels spread over the
    // volume, each a cache miss.
    std::vector<HeapEntry>& live = g.live;
    live.clear();
    live.reserve(heap.size());
    for (const HeapEntry& e : heap)
        if ((cells[e.voxel].state & queuedBit) && cells[e.voxel].cost == e.cost)
            live.push_back(e);
    // By voxel, with counting passes (a comparison sort took milliseconds);
    // a voxel's live entries all carry its cost.
    g.liveScratch.resize(live.size());
    IRGAH::radixRuns(
        live.data(), live.size(), g.liveScratch.data(), [](const HeapEntry& e) { return std::uint64_t(e.voxel); },
        [](HeapEntry*, std::size_t, HeapEntry*) {}, [](const HeapEntry& a, const HeapEntry& b) { return a.voxel < b.voxel; });
    live.erase(std::unique(live.begin(), live.end(),
                           [](const HeapEntry& a, const HeapEntry& b) { return a.voxel == b.voxel; }),
               live.end());
    double lowest = std::numeric_limits<double>::infinity(), highest = 0;
    for (const HeapEntry& e : live) {
        lowest = std::min(lowest, e.cost);
        highest = std::max(highest, e.cost);
    }
    const std::uint64_t steps = std::uint64_t(std::ceil(maxStepLength * g.invDelta)) + 2;
    const std::uint64_t span = live.empty() ? 0 : g.bucketOf(highest) - g.bucketOf(lowest) + 1;
    if (live.size() != queuedCount || !(lowest >= 0.0) || span >= maxRing || steps >= maxRing) {
        // A front the buckets cannot hold: it stays in the queue.
        rebuildQueue();
        return false;
    }
    heap.clear();
    heapUnordered = false;
    g.ring = 1;
    while (g.ring < std::max(steps, span + 1))
        g.ring *= 2;
    g.bucket = live.empty() ? 0 : g.bucketOf(lowest);
    // Emptied, their storage kept from one take-over to the next (each
    // undo hands the front back).
    for (ParallelGrowth::Block& b : g.blocks) {
        b.lists.resize(2 * g.ring);
        for (std::vector<std::uint32_t>& l : b.lists)
            l.clear();
        b.listed.assign(g.ring, 0);
    }
    g.bySlot.resize(g.ring);
    for (std::vector<std::uint32_t>& s : g.bySlot)
        s.clear();
    // The voxels come by index: a row's place and blocks are worked out
    // once a row, the blocks along it from a table.
    g.blockOfX.resize(std::size_t(paddedSizes[0]));
    for (std::uint64_t x = 1; x + 1 < paddedSizes[0]; ++x)
        g.blockOfX[std::size_t(x)] = g.blockAt(x, 1, 1);
    std::uint64_t rowBegin = 0, rowEnd = 0, c[3] = {0, 0, 0};
    std::uint32_t rowBlocks = 0;
    for (const HeapEntry& e : live) {
        const std::uint32_t v = e.voxel;
        if (v >= rowEnd) {
            c[1] = v / paddedSizes[0] % paddedSizes[1];
            c[2] = v / g.slice;
            rowBegin = v - v % paddedSizes[0];
            rowEnd = rowBegin + paddedSizes[0];
            rowBlocks = g.blockAt(1, c[1], c[2]);
        }
        c[0] = v - rowBegin;
        const std::uint32_t id = rowBlocks + g.blockOfX[std::size_t(c[0])];
        ParallelGrowth::Block& b = g.blocks[id];
        const std::size_t slot = g.slotOf(e.cost);
        g.list(b, g.outer(b, c) ? ParallelGrowth::Outer : ParallelGrowth::Inner, slot).push_back(v);
        if (!b.listed[slot]) {
            b.listed[slot] = 1;
            g.bySlot[slot].push_back(id);
        }
    }
    g.holdsFront = true;
    return true;
}

IRGA::ParallelOutcome IRGA::growWavesParallel(int target)
{
    if (!parallelEligible())
        return ParallelOutcome::Declined;
    if (!parallel) {
        auto g = std::make_unique<ParallelGrowth>();
        double shortest = std::numeric_limits<double>::infinity();
        for (const IRGAH::NeighbourOffset& n : neighbours)
            shortest = std::min(shortest, n.length);
        // A step of at least `shortest` always lands in a later bucket, with
        // room for rounding.
        g->delta = shortest * (1.0 - std::ldexp(1.0, -20));
        g->invDelta = 1.0 / g->delta;
        g->row = paddedSizes[0];
        g->slice = paddedSizes[0] * paddedSizes[1];
        g->plainKernel = growthThreads.plainPops;
        g->threads = resolvedThreads(growthThreads.threads);
        std::uint64_t edge = growthThreads.blockEdge;
        if (edge < 1) {
            // Fewer blocks than threads leave threads without a block to pop
            // and each bucket waiting for the slowest: smaller ones, a few a
            // thread, which the threads share as they come free.
            edge = defaultBlockEdge;
            auto blocksAt = [&](std::uint64_t e) {
                return ((dims[0] + e - 1) / e) * ((dims[1] + e - 1) / e) * ((dims[2] + e - 1) / e);
            };
            if (blocksAt(edge) < g->threads)
                edge = smallBlockEdge;
        }
        std::uint64_t total = 1;
        for (int i = 0; i < 3; ++i) {
            g->blockEdge[i] = std::max<std::uint64_t>(1, std::min(edge, dims[i]));
            g->blockCount[i] = (dims[i] + g->blockEdge[i] - 1) / g->blockEdge[i];
            total *= g->blockCount[i];
        }
        // A bucket's pops spread over its blocks: a thread past one a block
        // finds nothing to pop, yet every bucket wakes it and, on a loaded
        // machine, waits for it to get a core.
        if (growthThreads.mode == IRGAH::GrowthThreads::Auto)
            g->threads = unsigned(std::min<std::uint64_t>(g->threads, std::max<std::uint64_t>(total, 1)));
        if (g->threads > 1)
            g->workers = std::make_unique<vorl::PieceWorkers>(g->threads - 1, helpersAwake);
        g->blocks.resize(std::size_t(total));
        for (std::uint64_t bz = 0; bz < g->blockCount[2]; ++bz)
            for (std::uint64_t by = 0; by < g->blockCount[1]; ++by)
                for (std::uint64_t bx = 0; bx < g->blockCount[0]; ++bx) {
                    ParallelGrowth::Block& b = g->blocks[std::size_t((bz * g->blockCount[1] + by) * g->blockCount[0] + bx)];
                    const std::uint64_t at[3] = {bx, by, bz};
                    for (int i = 0; i < 3; ++i) {
                        b.begin[i] = 1 + at[i] * g->blockEdge[i];
                        b.end[i] = std::min(b.begin[i] + g->blockEdge[i], dims[i] + 1);
                        b.lowCut[i] = at[i] > 0;
                        b.highCut[i] = at[i] + 1 < g->blockCount[i];
                    }
                }
        parallel = std::move(g);
    }
    ParallelGrowth& g = *parallel;
    g.preparedValid = false;
    if (!g.holdsFront && !frontToBuckets())
        return ParallelOutcome::Declined;

    const bool always = growthThreads.mode == IRGAH::GrowthThreads::Always;
    g.lower = parameters.homogeneity.begin()->second.lower;
    g.upper = parameters.homogeneity.begin()->second.upper;
    g.target = target;
    g.waves = waveState.waveDataset->blocks.front().voxels.data();
    g.logLabels = labelLog.on;
    std::uint16_t mapTop = parameters.homogeneity.rbegin()->first;
    std::uint16_t lastWave = waveState.currentWave;
    std::uint16_t maxPopped = 0;
    bool popped = false;
    std::size_t emptyBuckets = 0;
    // Blocks whose tallies hold something of this call.
    std::vector<std::uint32_t>& tallied = g.tallied;
    tallied.clear();
    auto tally = [&](std::uint32_t id) -> ParallelGrowth::Tally& { return g.blocks[id].tally; };

    // A bucket's change records wait, their room in the change stack taken,
    // to be copied in the next bucket's pops loop beside the pops: the first
    // write to a fresh page of the stack costs milliseconds, which on this
    // thread holds up every other. Nothing reads the stack within a call.
    auto writeRecords = [&](std::size_t j) {
        const ParallelGrowth::WaitingRecords& r = g.waiting[j];
        changes.write(std::size_t(r.at), r.bytes.data(), r.count);
    };
    // Wave counts, labels and queue size from the blocks, and the records
    // still waiting, at the end. A block that wrote a label has a tally. No
    // voxel is labelled twice in a call (none is undone), so the blocks'
    // logs go in in any order.
    auto settleTallies = [&] {
        for (std::size_t j = 0; j < g.waitingCount; ++j)
            writeRecords(j);
        g.waitingCount = 0;
        std::sort(tallied.begin(), tallied.end());
        tallied.erase(std::unique(tallied.begin(), tallied.end()), tallied.end());
        std::size_t logged = 0;
        for (std::uint32_t id : tallied)
            logged += g.blocks[id].logged.size();
        if (logged > 0 && logHasRoom(logged)) {
            IRGAH::WaveLabels& log = labelLog.labels;
            std::size_t at = log.size();
            log.resize(at + logged);
            g.loggedAt.resize(tallied.size());
            for (std::size_t k = 0; k < tallied.size(); ++k) {
                g.loggedAt[k] = at;
                at += g.blocks[tallied[k]].logged.size();
            }
            // Each block's labels from the thread that wrote them.
            g.runSeated(
                tallied.size(), logged >= wideLog,
                [&](std::size_t k) {
                    const std::vector<ParallelGrowth::Label>& l = g.blocks[tallied[k]].logged;
                    std::copy(l.begin(), l.end(), log.begin() + std::ptrdiff_t(g.loggedAt[k]));
                },
                [&](std::size_t k) { return tallied[k]; });
        }
        for (std::uint32_t id : tallied) {
            g.blocks[id].logged.clear();
            ParallelGrowth::Tally& t = tally(id);
            waveState.maxWave = std::max(waveState.maxWave, t.maxLabel);
            if (waveState.voxelsPerWave.size() < t.perWave.size())
                waveState.voxelsPerWave.resize(t.perWave.size(), 0);
            for (std::size_t w = 0; w < t.perWave.size(); ++w)
                waveState.voxelsPerWave[w] += t.perWave[w];
            t.reset();
        }
        tallied.clear();
        waveState.maxWave = std::max(waveState.maxWave, maxPopped);
        if (waveState.voxelsPerWave.size() < std::size_t(waveState.maxWave) + 1)
            waveState.voxelsPerWave.resize(std::size_t(waveState.maxWave) + 1, 0);
        if (popped)
            waveState.currentWave = lastWave;
    };
    // The wave dataset's fresh pages: the first label written to one waits
    // for it (a huge page zeroed), in the pops loop where the others wait in
    // turn. The slices a block's depth beyond this bucket's blocks are taken
    // beside its pops, each once; no pop of the bucket writes them.
    const std::uint64_t sliceVoxels = dims[0] * dims[1];
    auto planWaveSpans = [&] {
        g.waveSpans.clear();
        if (g.takenWaves != g.waves) {
            g.takenWaves = g.waves;
            g.takenSlices.assign(std::size_t(dims[2]), 0);
        }
        std::uint64_t low = dims[2] + 1, high = 0;  // padded z of the bucket's blocks
        for (std::uint32_t id : g.active) {
            low = std::min(low, g.blocks[id].begin[2]);
            high = std::max(high, g.blocks[id].end[2]);
        }
        // Input slices the pops may write, with one to spare on each side.
        const std::uint64_t reachLow = low >= 2 ? low - 2 : 0;
        const std::uint64_t reachHigh = std::min(dims[2], high);
        const std::uint64_t depth = g.blockEdge[2];
        auto take = [&](std::uint64_t from, std::uint64_t to) {
            std::uint64_t z = from;
            while (z < to) {
                if (g.takenSlices[z]) {
                    ++z;
                    continue;
                }
                std::uint64_t runEnd = z;
                while (runEnd < to && !g.takenSlices[runEnd])
                    g.takenSlices[runEnd++] = 1;
                // Cut at huge page bounds, so that no two pieces wait for the same page.
                std::uint16_t* at = g.waves + z * sliceVoxels;
                std::uint16_t* const stop = g.waves + runEnd * sliceVoxels;
                while (at < stop) {
                    const std::uintptr_t next = (reinterpret_cast<std::uintptr_t>(at) | (touchSpan - 1)) + 1;
                    std::uint16_t* const spanEnd = std::min(stop, reinterpret_cast<std::uint16_t*>(next));
                    g.waveSpans.emplace_back(at, spanEnd);
                    at = spanEnd;
                }
                z = runEnd;
            }
        };
        take(reachLow > depth ? reachLow - depth : 0, reachLow);
        take(reachHigh, std::min(dims[2], reachHigh + depth));
    };
    auto endBucket = [&](std::size_t slot) {
        g.clearSlot(slot);
        ++g.bucket;
    };
    // Work on no block (pages taken, records copied, the history walk) goes
    // to the seats from the last down, the blocks' from the first up.
    auto otherSeat = [&](std::size_t j) { return std::size_t(g.threads) - 1 - j % std::max(1u, g.threads); };
    auto decline = [&] {
        settleTallies();
        frontFromBuckets();
        return ParallelOutcome::Declined;
    };

    // A block's largest wave of the bucket and its first member with the
    // target wave (in its pop order).
    auto findTarget = [&](ParallelGrowth::Block& b) {
        const std::size_t n = b.members.size();
        b.maxWave = 0;
        b.firstAtTarget = n;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint16_t w = b.members[i].wave;
            b.maxWave = std::max(b.maxWave, w);
            if (b.firstAtTarget == n && int(w) >= target)
                b.firstAtTarget = i;
        }
    };
    // A bucket's pieces of its pop order and the bits of their sub-buckets,
    // each a few voxels deep, for its number of listed voxels.
    auto piecesOf = [](std::size_t listed) {
        const std::size_t pieceCount = std::min(maxPieces, std::max<std::size_t>(1, listed / piecePops));
        unsigned subBits = 0;
        while (subBits < 12 && (std::size_t(4) << subBits) * pieceCount < listed)
            ++subBits;
        return std::make_pair(pieceCount, subBits);
    };
    // One block's voxels of bucket k (listed in `slot`) into its members in
    // pop order, counted by piece.
    auto gatherBlock = [&](ParallelGrowth::Block& b, std::size_t slot, std::uint64_t k, std::size_t pieceCount,
                           unsigned subBits) {
        const std::size_t subCount = pieceCount << subBits;
        const double bucketStart = double(k) * g.delta;
        const double subScale = double(subCount) * g.invDelta;
        // Monotone in the cost, so sub-buckets follow the pop order.
        auto subOf = [=](double cost) {
            const double x = (cost - bucketStart) * subScale;
            return x <= 0.0 ? std::size_t(0) : std::min(subCount - 1, std::size_t(x));
        };
        const std::vector<std::uint32_t>& inner = g.list(b, ParallelGrowth::Inner, slot);
        const std::vector<std::uint32_t>& outer = g.list(b, ParallelGrowth::Outer, slot);
        if (b.raw.size() < inner.size() + outer.size())
            b.raw.resize(inner.size() + outer.size());
        // Written field by field: a member built whole and copied would
        // wait for its parts' stores on every voxel.
        Member* out = b.raw.data();
        for (const std::vector<std::uint32_t>* l : {&inner, &outer}) {
            const std::uint32_t* at = l->data();
            const std::size_t size = l->size();
            for (std::size_t i = 0; i < size; ++i) {
                // The listed voxels lie anywhere in the block.
                if (i + 16 < size)
                    __builtin_prefetch(&cells[at[i + 16]]);
                const std::uint32_t v = at[i];
                const IRGAH::Cell& cell = cells[v];
                if ((cell.state & queuedBit) && g.bucketOf(cell.cost) == k) {
                    out->cost = cell.cost;
                    out->voxel = v;
                    out->wave = cell.wave;
                    out->sub = 0;
                    ++out;
                }
            }
        }
        const std::size_t n = std::size_t(out - b.raw.data());
        b.members.resize(n);
        b.pieceStart.assign(pieceCount + 1, 0);
        IRGAH::sortByCostAndVoxel(
            b.raw.data(), n, b.members.data(), [](const Member& x) { return x.cost; },
            [](const Member& x) { return x.voxel; });
        Member* m = b.members.data();
        for (std::size_t i = 0; i < n; ++i) {
            m[i] = b.raw[i];
            const std::size_t sub = subOf(m[i].cost);
            m[i].sub = std::uint16_t(sub & ((std::size_t(1) << subBits) - 1));
            ++b.pieceStart[(sub >> subBits) + 1];
        }
        for (std::size_t p = 1; p <= pieceCount; ++p)
            b.pieceStart[p] += b.pieceStart[p - 1];
        findTarget(b);
    };

    for (;;) {
        if (queuedCount == 0 || emptyBuckets > g.ring) {
            settleTallies();
            // Queued voxels the lists lost track of: the queue takes over.
            if (queuedCount != 0) {
                frontFromBuckets();
                return ParallelOutcome::Declined;
            }
            return ParallelOutcome::Exhausted;
        }
        const std::uint64_t k = g.bucket;
        const std::size_t slot = std::size_t(k & (g.ring - 1));
        g.active = g.bySlot[slot];
        std::size_t listed = 0;
        for (std::uint32_t id : g.active)
            listed += g.list(g.blocks[id], ParallelGrowth::Inner, slot).size() +
                      g.list(g.blocks[id], ParallelGrowth::Outer, slot).size();
        if (listed == 0) {
            endBucket(slot);
            ++emptyBuckets;
            continue;
        }
        emptyBuckets = 0;
        // The wave numbers of this bucket's paths stay well below the last.
        if (!(double(k + 2) * g.delta + maxStepLength < lastWaveMargin * waveWidth))
            return decline();
        const bool wide = always || listed >= wideBucket;
        const std::size_t popThreads = wide && g.workers ? std::size_t(g.workers->helpers()) + 1 : 1;
        g.plainPops = g.plainKernel || !growthThreads.vectorPops || listed > vectorShare * popThreads;
        const std::size_t activeCount = g.active.size();

        // Blocks are dealt to the threads largest first, so that a large one
        // does not start last and hold up the others at the end.
        auto heaviestFirst = [&](auto&& load) {
            g.heavyFirst.resize(activeCount);
            for (std::size_t a = 0; a < activeCount; ++a)
                g.heavyFirst[a] = std::uint32_t(a);
            if (wide)
                std::sort(g.heavyFirst.begin(), g.heavyFirst.end(), [&](std::uint32_t x, std::uint32_t y) {
                    const std::size_t lx = load(g.blocks[g.active[x]]), ly = load(g.blocks[g.active[y]]);
                    return lx > ly || (lx == ly && x < y);
                });
        };

        unsigned subBits = 0;  // per piece, the bits of a sub-bucket
        // A piece of the pop order: the blocks' voxels in its cost range
        // (each block's share in one run of its members), counted into its
        // sub-buckets, each of those ordered by (cost, voxel), in its items.
        auto orderPiece = [&](std::size_t p) {
            ParallelGrowth::Piece& piece = g.pieces[p];
            const std::size_t subs = std::size_t(1) << subBits;
            // Each block's share of the piece, gathered once into a small
            // array (the blocks' own records lie far apart), its first lines
            // asked for while the rest are gathered.
            piece.shareBegin.resize(activeCount);
            piece.shareEnd.resize(activeCount);
            for (std::size_t a = 0; a < activeCount; ++a) {
                ParallelGrowth::Block& b = g.blocks[g.active[a]];
                Member* first = b.walkMembers.data() + b.walkPieceStart[p];
                __builtin_prefetch(first);
                piece.shareBegin[a] = first;
                piece.shareEnd[a] = b.walkMembers.data() + b.walkPieceStart[p + 1];
            }
            piece.counts.assign(subs + 1, 0);
            for (std::size_t a = 0; a < activeCount; ++a)
                for (const Member* m = piece.shareBegin[a]; m != piece.shareEnd[a]; ++m)
                    ++piece.counts[m->sub + 1];
            for (std::size_t j = 1; j <= subs; ++j)
                piece.counts[j] += piece.counts[j - 1];
            std::vector<Sorted>& items = piece.items;
            items.resize(piece.size);
            for (std::size_t a = 0; a < activeCount; ++a)
                for (const Member* m = piece.shareBegin[a]; m != piece.shareEnd[a]; ++m)
                    items[piece.counts[m->sub]++] = Sorted{*m, std::uint32_t(a)};
            piece.scratch.resize(piece.size);
            std::size_t begin = 0;
            for (std::size_t j = 0; j < subs; ++j) {
                const std::size_t end = piece.counts[j];
                if (end - begin > 1)
                    IRGAH::sortByCostAndVoxel(
                        items.data() + begin, end - begin, piece.scratch.data() + begin,
                        [](const Sorted& x) { return x.m.cost; }, [](const Sorted& x) { return x.m.voxel; });
                begin = end;
            }
        };

        // A bucket the last call stopped in holds what it had not popped,
        // still in order: none of its pops changes a voxel of its bucket.
        std::size_t pieceCount = 0, members = 0;
        const bool resumed = g.resumeValid && g.resumeBucket == k && g.resumeActive == activeCount;
        g.resumeValid = false;
        // Gathered beside the last bucket's walk, from the same lists.
        const bool prepared = !resumed && g.preparedValid && g.preparedBucket == k && g.nextActive == g.active;
        g.preparedValid = false;
        if (resumed) {
            pieceCount = g.pieces.size();
            subBits = g.resumeSubBits;
            // A scan of the members alone: worth waking threads for only in
            // large buckets.
            g.runSeated(
                activeCount, wide && (always || listed >= scanBucket),
                [&](std::size_t a) { findTarget(g.blocks[g.active[a]]); }, [&](std::size_t a) { return g.active[a]; });
        } else if (prepared) {
            pieceCount = g.preparedPieces;
            subBits = g.preparedSubBits;
            g.pieces.resize(pieceCount);
        } else {
            // The pop order comes in pieces of the bucket's cost range, each cut
            // into sub-buckets a few voxels deep.
            std::tie(pieceCount, subBits) = piecesOf(listed);
            g.pieces.resize(pieceCount);
            // Each block's voxels of the bucket in its own pop order (sorted
            // where it collects them, so its pops need no order made across
            // the blocks), which also groups them by piece.
            heaviestFirst([&](ParallelGrowth::Block& b) {
                return g.list(b, ParallelGrowth::Inner, slot).size() + g.list(b, ParallelGrowth::Outer, slot).size();
            });
            g.runSeated(
                activeCount, wide,
                [&](std::size_t j) { gatherBlock(g.blocks[g.active[g.heavyFirst[j]]], slot, k, pieceCount, subBits); },
                [&](std::size_t j) { return g.active[g.heavyFirst[j]]; });
        }
        for (std::size_t p = 0; p < pieceCount; ++p) {
            g.pieces[p].start = members;
            g.pieces[p].size = 0;
            for (std::uint32_t id : g.active)
                g.pieces[p].size += g.blocks[id].pieceStart[p + 1] - g.blocks[id].pieceStart[p];
            members += g.pieces[p].size;
        }
        if (members == 0) {
            endBucket(slot);
            continue;
        }
        std::uint16_t bucketMaxWave = 0;
        for (std::uint32_t id : g.active)
            bucketMaxWave = std::max(bucketMaxWave, g.blocks[id].maxWave);
        // A pop's wave may pass the test map's last by one (it takes the one
        // before); any further and the one-by-one growth would read a test
        // of (0, 0) for it, so the pops go on one by one.
        if (bucketMaxWave > mapTop + 1)
            return decline();

        // Up to the first voxel of the target wave: the one-by-one growth
        // pops it and takes it back at once, unless it is past the target.
        // It is the first in pop order of the blocks' first ones.
        const Member* stop = nullptr;
        std::size_t stopBlock = 0;
        for (std::size_t a = 0; a < activeCount; ++a) {
            const ParallelGrowth::Block& b = g.blocks[g.active[a]];
            if (b.firstAtTarget < b.members.size() &&
                (!stop || ParallelGrowth::before(b.members[b.firstAtTarget], *stop))) {
                stop = &b.members[b.firstAtTarget];
                stopBlock = a;
            }
        }
        const bool stopped = stop != nullptr;
        Member stopMember{0, 0, 0, 0};
        bool keepStop = false;
        std::size_t total = members;
        if (stopped) {
            stopMember = *stop;
            keepStop = int(stopMember.wave) > target;
            total = 0;
            for (std::size_t a = 0; a < activeCount; ++a) {
                ParallelGrowth::Block& b = g.blocks[g.active[a]];
                const Member* first = b.members.data();
                b.pops = std::size_t(std::lower_bound(first, first + b.members.size(), stopMember, ParallelGrowth::before) -
                                     first) +
                         (keepStop && a == stopBlock ? 1 : 0);
                total += b.pops;
            }
        } else {
            for (std::uint32_t id : g.active)
                g.blocks[id].pops = g.blocks[id].members.size();
        }

        if (total > 0) {
            for (std::uint32_t id : g.active)
                tallied.push_back(id);
            heaviestFirst([](ParallelGrowth::Block& b) { return b.pops; });
            // The bucket's room in the history, its pages taken now: the
            // first write to a fresh page costs milliseconds (a huge page
            // zeroed), which in the short history walk holds up the whole
            // loop, while beside the pops the other threads carry on.
            // Handed out first, as the heaviest pieces. The walk writes
            // every element of the room.
            const std::uint64_t historyStart = history.size();
            history.resize(std::size_t(historyStart + total));
            std::uint32_t* historyData = history.data();
            // By spans of whole huge pages, so that no two threads wait for
            // the same page.
            const std::uintptr_t roomBegin = reinterpret_cast<std::uintptr_t>(historyData + historyStart);
            const std::uintptr_t roomEnd = reinterpret_cast<std::uintptr_t>(historyData + historyStart + total);
            const std::uintptr_t firstSpan = roomBegin & ~std::uintptr_t(touchSpan - 1);
            const std::size_t touches = wide ? std::size_t((roomEnd - firstSpan + touchSpan - 1) / touchSpan) : 0;
            if (wide && g.workers)
                planWaveSpans();
            else
                g.waveSpans.clear();
            const std::size_t waveTouches = g.waveSpans.size();
            const std::size_t copies = g.waitingCount;
            const std::size_t extras = touches + waveTouches + copies;
            g.runSeated(touches + waveTouches + copies + activeCount, wide, [&](std::size_t j) {
                if (j >= touches && j < touches + waveTouches) {
                    // Written as it is (no pop of the bucket reaches these
                    // slices): only the page is taken.
                    const auto& span = g.waveSpans[j - touches];
                    for (std::uintptr_t at = reinterpret_cast<std::uintptr_t>(span.first),
                                        end = reinterpret_cast<std::uintptr_t>(span.second);
                         at < end; at = (at | (pageBytes - 1)) + 1)
                        __atomic_fetch_or(reinterpret_cast<std::uint16_t*>(at), std::uint16_t(0), __ATOMIC_RELAXED);
                    return;
                }
                if (j >= touches + waveTouches && j < touches + waveTouches + copies) {
                    writeRecords(j - touches - waveTouches);
                    return;
                }
                if (j < touches) {
                    const std::uintptr_t from = std::max(roomBegin, firstSpan + j * touchSpan);
                    const std::uintptr_t to = std::min(roomEnd, firstSpan + (j + 1) * touchSpan);
                    for (std::uintptr_t at = from; at < to; at = (at | (pageBytes - 1)) + 1)
                        historyData[(at - reinterpret_cast<std::uintptr_t>(historyData)) / sizeof(std::uint32_t)] = 0;
                    return;
                }
                paddedVolume->popBlock(*this, activeCriterion, g,
                                       g.active[g.heavyFirst[j - touches - waveTouches - copies]]);
            }, [&](std::size_t j) { return j < extras ? otherSeat(j) : std::size_t(g.active[g.heavyFirst[j - extras]]); });
            g.waitingCount = 0;

            // The blocks that may hold pending changes: the active ones and
            // those beside them.
            std::vector<std::uint32_t>& owners = g.touched;
            owners.clear();
            const std::uint64_t mark = ++g.bucketMarks;
            for (std::uint32_t id : g.active) {
                const std::uint64_t bx = id % g.blockCount[0], by = id / g.blockCount[0] % g.blockCount[1],
                                    bz = id / (g.blockCount[0] * g.blockCount[1]);
                for (int dz = -1; dz <= 1; ++dz)
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const std::uint64_t x = bx + std::uint64_t(dx), y = by + std::uint64_t(dy),
                                                z = bz + std::uint64_t(dz);
                            if (x >= g.blockCount[0] || y >= g.blockCount[1] || z >= g.blockCount[2])
                                continue;
                            const std::uint32_t o = std::uint32_t((z * g.blockCount[1] + y) * g.blockCount[0] + x);
                            if (g.blocks[o].mark != mark) {
                                g.blocks[o].mark = mark;
                                owners.push_back(o);
                            }
                        }
            }
            // Each block's pending changes to its outer layer in pop order,
            // voxel by voxel.
            g.runSeated(owners.size(), wide, [&](std::size_t oi) {
                ParallelGrowth::Block& owner = g.blocks[owners[oi]];
                // Its pops in the outer layer, marked popped now that no
                // pop reads them; no pending change is to a voxel of this
                // bucket, so the changes below never read them.
                for (std::uint32_t v : owner.outerPops)
                    cells[v].state &= std::uint8_t(~queuedBit);
                owner.outerPops.clear();
                std::vector<ParallelGrowth::Deferred>& events = owner.events;
                events.clear();
                for (auto& in : owner.incoming) {
                    events.insert(events.end(), in.pending.begin(), in.pending.end());
                    in.pending.clear();
                }
                if (events.empty())
                    return;
                // By voxel, then its pops in order: (cost, voxel), the pop
                // being the voxel less its step.
                auto popBefore = [&](const ParallelGrowth::Deferred& a, const ParallelGrowth::Deferred& b) {
                    return a.popCost < b.popCost ||
                           (a.popCost == b.popCost && neighbours[a.d].paddedOffset > neighbours[b.d].paddedOffset);
                };
                auto before = [&](const ParallelGrowth::Deferred& a, const ParallelGrowth::Deferred& b) {
                    return a.voxel < b.voxel || (a.voxel == b.voxel && popBefore(a, b));
                };
                // At most 26 pops reach one voxel.
                auto samePops = [&](ParallelGrowth::Deferred* run, std::size_t m, ParallelGrowth::Deferred*) {
                    IRGAH::detail::insertionSort(run, m, popBefore);
                };
                owner.eventScratch.resize(events.size());
                IRGAH::radixRuns(
                    events.data(), events.size(), owner.eventScratch.data(),
                    [](const ParallelGrowth::Deferred& e) { return std::uint64_t(e.voxel); }, samePops, before);
                for (std::size_t i = 0; i < events.size();) {
                    const std::uint32_t n = events[i].voxel;
                    IRGAH::Cell& cell = cells[n];
                    std::uint8_t s = cell.state;
                    double cost = cell.cost;
                    const bool wasReached = (s & predMask) != predNone;
                    const std::uint64_t wasBucket = wasReached ? g.bucketOf(cost) : 0;
                    double firstCost = -1.0;
                    for (; i < events.size() && events[i].voxel == n; ++i) {
                        const ParallelGrowth::Deferred& e = events[i];
                        const double through = e.popCost + neighbours[e.d].length;
                        std::uint16_t& u = g.blocks[e.block].units[e.unit];
                        const std::uint8_t pred = s & predMask;
                        const std::uint8_t back = std::uint8_t(25 - e.d);
                        if (pred == predNone) {
                            u = ParallelGrowth::unit(ParallelGrowth::Reached, e.d);
                            s = std::uint8_t((s & ~predMask) | back | queuedBit);
                            cost = through;
                            firstCost = through;
                        } else if ((s & queuedBit) && through < cost) {
                            u = ParallelGrowth::unit(ParallelGrowth::Shortened, e.d, pred);
                            s = std::uint8_t((s & ~predMask) | back);
                            cost = through;
                        } else {
                            u = ParallelGrowth::unit(ParallelGrowth::NoChange, e.d);
                        }
                    }
                    cell.state = s;
                    cell.cost = cost;
                    if (firstCost >= 0.0) {
                        const std::uint16_t nw = std::uint16_t(std::uint16_t(firstCost / waveWidth) + 1);
                        owner.tally.label(cell.wave, nw);
                        cell.wave = nw;
                        const std::uint32_t index = std::uint32_t(inputIndexOfPadded(n));
                        g.waves[index] = nw;
                        if (g.logLabels)
                            owner.log(index, nw);
                    }
                    if (!wasReached || g.bucketOf(cost) != wasBucket)
                        g.list(owner, ParallelGrowth::Outer, g.slotOf(cost)).push_back(n);
                }
            }, [&](std::size_t oi) { return owners[oi]; });
            for (std::uint32_t id : owners)
                if (!g.blocks[id].events.empty())
                    tallied.push_back(id);

            // Lists that have grown, by slot; from here on they tell the next
            // bucket's blocks.
            for (std::uint32_t id : owners) {
                ParallelGrowth::Block& b = g.blocks[id];
                for (std::size_t s = 0; s < g.ring; ++s)
                    if (!b.listed[s] && (!g.list(b, ParallelGrowth::Inner, s).empty() ||
                                         !g.list(b, ParallelGrowth::Outer, s).empty())) {
                        b.listed[s] = 1;
                        g.bySlot[s].push_back(id);
                    }
            }

            // The pops into the history and their records into the change
            // stack, piece by piece of the pop order, as the one-by-one
            // growth writes them: per record the old predecessor (shortened
            // paths) and a header, then the number of records. Each piece
            // turns its pops' units into bytes in a buffer of its own while
            // it walks them in order; the buffers then wait for the stack.
            // The pieces that hold pops.
            std::size_t usedPieces = pieceCount;
            while (usedPieces > 0 && g.pieces[usedPieces - 1].start >= total)
                --usedPieces;
            // The next bucket's voxels are all known now, with their final
            // costs (no pop of a later bucket reaches them): they are
            // gathered beside this walk, which spares a loop of the threads
            // a bucket. The walk reads this bucket's members from the blocks'
            // second buffers, which the gathering leaves alone.
            const std::uint64_t nextBucket = k + 1;
            const std::size_t nextSlot = std::size_t(nextBucket & (g.ring - 1));
            std::size_t nextCount = 0, nextPieces = 0;
            unsigned nextSubBits = 0;
            bool nextWide = false;
            if (!stopped) {
                g.nextActive = g.bySlot[nextSlot];
                std::size_t nextListed = 0;
                for (std::uint32_t id : g.nextActive)
                    nextListed += g.list(g.blocks[id], ParallelGrowth::Inner, nextSlot).size() +
                                  g.list(g.blocks[id], ParallelGrowth::Outer, nextSlot).size();
                if (nextListed > 0) {
                    nextCount = g.nextActive.size();
                    std::tie(nextPieces, nextSubBits) = piecesOf(nextListed);
                    nextWide = always || nextListed >= wideBucket;
                    auto load = [&](std::uint32_t a) {
                        ParallelGrowth::Block& b = g.blocks[g.nextActive[a]];
                        return g.list(b, ParallelGrowth::Inner, nextSlot).size() +
                               g.list(b, ParallelGrowth::Outer, nextSlot).size();
                    };
                    g.nextHeavy.resize(nextCount);
                    for (std::size_t a = 0; a < nextCount; ++a)
                        g.nextHeavy[a] = std::uint32_t(a);
                    if (nextWide)
                        std::sort(g.nextHeavy.begin(), g.nextHeavy.end(), [&](std::uint32_t x, std::uint32_t y) {
                            const std::size_t lx = load(x), ly = load(y);
                            return lx > ly || (lx == ly && x < y);
                        });
                }
            }
            for (std::uint32_t id : g.active) {
                ParallelGrowth::Block& b = g.blocks[id];
                b.members.swap(b.walkMembers);
                b.pieceStart.swap(b.walkPieceStart);
            }
            g.runSeated(nextCount + usedPieces, wide || nextWide, [&](std::size_t j) {
                if (j < nextCount) {
                    gatherBlock(g.blocks[g.nextActive[g.nextHeavy[j]]], nextSlot, nextBucket, nextPieces, nextSubBits);
                    return;
                }
                const std::size_t p = j - nextCount;
                ParallelGrowth::Piece& piece = g.pieces[p];
                piece.rises.clear();
                piece.any = false;
                piece.maxWave = 0;
                piece.records.resize(activeCount);
                std::size_t units = 0;
                const std::size_t end = std::min(piece.start + piece.size, total);
                for (std::size_t a = 0; a < activeCount; ++a) {
                    const ParallelGrowth::Block& b = g.blocks[g.active[a]];
                    const std::size_t from = std::min<std::size_t>(b.walkPieceStart[p], b.pops);
                    const std::size_t to = std::min<std::size_t>(b.walkPieceStart[p + 1], b.pops);
                    piece.records[a] = {b.unitStart.data() + from, b.units.data()};
                    units += b.unitStart[to] - b.unitStart[from];
                }
                // At most two bytes a unit and one a pop.
                const std::size_t most = 2 * units + (end > piece.start ? end - piece.start : 0);
                if (piece.bytes.size() < most)
                    piece.bytes.resize(most);
                std::uint8_t* const first = piece.bytes.data();
                std::uint8_t* w = first;
                // The pops of the piece in order, made here from the blocks'
                // shares while they go to the history.
                orderPiece(p);
                const Sorted* items = piece.items.data() - piece.start;
                for (std::size_t i = piece.start; i < end; ++i) {
                    const Member& o = items[i].m;
                    ParallelGrowth::Piece::Records& r = piece.records[items[i].block];
                    historyData[historyStart + i] = o.voxel;
                    const std::uint16_t* u = r.units + r.start[0];
                    const std::uint16_t* const uEnd = r.units + r.start[1];
                    ++r.start;
                    const std::size_t popBytes = std::size_t(w - first);
                    unsigned recorded = 0;
                    for (; u != uEnd; ++u) {
                        const unsigned kind = (*u >> 5) & 3u, d = *u & 31u;
                        if (kind == ParallelGrowth::Reached) {
                            *w++ = std::uint8_t((Reached << 5) | d);
                            ++recorded;
                        } else if (kind == ParallelGrowth::Shortened) {
                            *w++ = std::uint8_t(*u >> 7);
                            *w++ = std::uint8_t((Shortened << 5) | d);
                            ++recorded;
                        }
                    }
                    *w++ = std::uint8_t(recorded);
                    if (!piece.any || o.wave > piece.maxWave)
                        piece.rises.emplace_back(historyStart + i, o.wave, popBytes);
                    piece.maxWave = std::max(piece.maxWave, o.wave);
                    piece.lastWave = o.wave;
                    piece.any = true;
                }
                piece.byteCount = std::size_t(w - first);
            }, [&](std::size_t j) {
                return j < nextCount ? std::size_t(g.nextActive[g.nextHeavy[j]]) : otherSeat(j - nextCount);
            });
            if (nextCount > 0) {
                g.preparedValid = true;
                g.preparedBucket = nextBucket;
                g.preparedPieces = nextPieces;
                g.preparedSubBits = nextSubBits;
            }
            if (stopped)
                for (std::uint32_t id : g.active) {
                    ParallelGrowth::Block& b = g.blocks[id];
                    b.members.swap(b.walkMembers);
                    b.pieceStart.swap(b.walkPieceStart);
                }
            std::uint64_t bytesTotal = 0;
            for (std::size_t p = 0; p < usedPieces; ++p) {
                g.pieces[p].byte = bytesTotal;
                bytesTotal += g.pieces[p].byteCount;
            }
            const std::uint64_t bytesStart = changes.extend(std::size_t(bytesTotal));
            if (g.waiting.size() < usedPieces)
                g.waiting.resize(usedPieces);
            for (std::size_t p = 0; p < usedPieces; ++p) {
                ParallelGrowth::Piece& piece = g.pieces[p];
                // The buffer goes to the waiting records; the piece takes
                // the one they held for its next walk.
                ParallelGrowth::WaitingRecords& r = g.waiting[p];
                r.bytes.swap(piece.bytes);
                r.at = bytesStart + piece.byte;
                r.count = piece.byteCount;
                if (!piece.any)
                    continue;
                for (const auto& [at, wave, bytes] : piece.rises)
                    if (waveRises.empty() || waveRises.back().wave < wave)
                        waveRises.push_back(WaveRise{at, wave, bytesStart + piece.byte + bytes});
                lastWave = piece.lastWave;
                maxPopped = std::max(maxPopped, piece.maxWave);
            }
            g.waitingCount = usedPieces;
            popped = true;
            position += total;
            std::int64_t reached = 0;
            for (std::uint32_t id : owners) {
                reached += g.blocks[id].tally.reached;
                g.blocks[id].tally.reached = 0;
            }
            for (std::uint32_t id : g.active) {
                reached += g.blocks[id].tally.reached;
                g.blocks[id].tally.reached = 0;
            }
            queuedCount = queuedCount + std::uint64_t(reached) - total;
            // Each new wave takes the test of the wave before, as a pop of it does.
            while (mapTop < maxPopped)
                homogeneityForWave(++mapTop);
            homogeneityForWave(lastWave);
        }

        if (stopped) {
            // What is left of the bucket, for the next call.
            for (std::uint32_t id : g.active) {
                ParallelGrowth::Block& b = g.blocks[id];
                b.members.erase(b.members.begin(), b.members.begin() + std::ptrdiff_t(b.pops));
                for (std::uint32_t& at : b.pieceStart)
                    at = std::uint32_t(std::max<std::size_t>(at, b.pops) - b.pops);
            }
            for (ParallelGrowth::Piece& piece : g.pieces) {
                const std::size_t from = std::max(piece.start, total) - total;
                const std::size_t to = std::max(piece.start + piece.size, total) - total;
                piece.start = from;
                piece.size = to - from;
            }
            g.resumeValid = true;
            g.resumeBucket = k;
            g.resumeActive = activeCount;
            g.resumeSubBits = subBits;
        }
        if (stopped && !keepStop) {
            // The first voxel of the target wave, popped and taken back: what
            // stays of it is the highest label its pop gives and its wave's test.
            settleTallies();
            const std::uint16_t label = paddedVolume->labelOfPop(*this, activeCriterion, g, stopMember.voxel);
            waveState.maxWave = std::max({waveState.maxWave, stopMember.wave, label});
            if (waveState.voxelsPerWave.size() < std::size_t(waveState.maxWave) + 1)
                waveState.voxelsPerWave.resize(std::size_t(waveState.maxWave) + 1, 0);
            homogeneityForWave(stopMember.wave);
            waveState.currentWave = waveState.maxWave;
            return ParallelOutcome::Stopped;
        }
        if (stopped) {
            settleTallies();
            return ParallelOutcome::Stopped;
        }
        endBucket(slot);
    }
}
