// The parallel growth of IRGA::growWaves: the untyped steps (collecting and
// sorting each slab's voxels of a bucket, the cut steps, the change records,
// the merge into the history) and the hand-over of the front between the
// bucket lists and the queue. See RegionGrowingParallel.h.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "dataset/TImageDataset.h"
#include "tools/RegionGrowing.h"
#include "tools/RegionGrowingParallel.h"

namespace {

using IRGAH::ParallelGrowth;
using Member = ParallelGrowth::Member;

// Inputs below this many voxels grow one pop after the other unless a
// parallel growth is asked for: a bucket of a small growth holds too few
// voxels for threads to pay.
constexpr std::uint64_t autoVoxels = std::uint64_t(1) << 21;
// Buckets with fewer voxels run on the calling thread alone.
constexpr std::size_t wideBucket = 4096;
// The costs a parallel growth takes stay this far below the last wave's.
constexpr double lastWaveMargin = 65000.0;
// Steps of very different lengths make many thin buckets; past this ratio
// the pops go one by one.
constexpr double stepRatioLimit = 1000.0;
// Pops per piece of the merge into the history.
constexpr std::size_t piecePops = 16384;
// With piecePops at 16384 the cap is reached at 1,048,576 pops in one bucket; beyond that the
// pieces get longer instead of more numerous.
constexpr std::size_t maxPieces = 64;

unsigned resolvedThreads(unsigned threads)
{
    return threads == 0 ? vorl::hardwareThreads() : threads;
}

// Compares the bytes, unlike ==: 0.0 and -0.0 count as different, and a NaN equals a NaN of the
// same bits.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// While the parallel growth is active the front lies in the bucket lists alone, so it goes back to
// the queue before the state holding them is destroyed. Slab layout and thread count follow from
// the settings, so the next growWavesParallel builds them anew.
void IRGA::setGrowthThreads(const IRGAH::GrowthThreads& t)
{
    if (parallel && parallel->active)
        frontFromBuckets();
    growthThreads = t;
    parallel.reset();
}

// Asked at the start of each growWavesParallel call, before any state is built. Mode Always skips
// only the test for size and thread count; the other conditions hold for it too.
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
    // Keys in a map are distinct, so starting at 0 with the last key one below the size leaves no
    // gap. Keys 0, 1, 3 fail, since 3 + 1 is not 3.
    if (map.empty() || map.begin()->first != 0 || std::size_t(map.rbegin()->first) + 1 != map.size())
        return false;
    const IRGAH::Homogeneity& first = map.begin()->second;
    // growWavesParallel takes lower and upper from the first entry and applies them to the whole
    // call, so a single differing bit in a later wave would change the result.
    for (const auto& entry : map)
        if (!sameBits(entry.second.lower, first.lower) || !sameBits(entry.second.upper, first.upper))
            return false;
    if (!waveRises.empty() && waveRises.back().wave > map.rbegin()->first)
        return false;
    double shortest = std::numeric_limits<double>::infinity();
    for (const IRGAH::NeighbourOffset& n : neighbours)
        shortest = std::min(shortest, n.length);
    // The bucket width is about the shortest step, so this ratio also bounds the ring: at 1000 a
    // pop can reach some 1000 buckets ahead, and each slab keeps three lists for each of them. A
    // shortest step of zero would give buckets of no width.
    return shortest > 0.0 && std::isfinite(maxStepLength) && maxStepLength <= shortest * stepRatioLimit;
}

// Empties the lists without saving the front; a caller that still needs the queued voxels goes
// through frontFromBuckets. Slabs, cuts and workers stay for the next frontToBuckets.
void IRGA::dropBuckets()
{
    if (!parallel)
        return;
    for (ParallelGrowth::Slab& s : parallel->slabs)
        for (auto& l : s.lists)
            l.clear();
    parallel->active = false;
}

// The reverse of frontToBuckets. The cells hold the true state and cost and the lists only say
// where to look, so heap entries are made from the cells. Does nothing when the front is already
// in the queue.
void IRGA::frontFromBuckets()
{
    if (!parallel || !parallel->active)
        return;
    ParallelGrowth& g = *parallel;
    heap.clear();
    rising.clear();
    // Slots are bucket numbers modulo the ring, so the absolute bucket is recovered by the
    // distance ahead of the current one. With ring 5 and bucket 12, base is 2, and slot 1 stands
    // for 12 + (1 + 5 - 2) % 5 = 16.
    const std::size_t base = std::size_t(g.bucket % g.ring);
    for (ParallelGrowth::Slab& s : g.slabs)
        for (std::size_t z = 0; z < 3; ++z)
            for (std::size_t slot = 0; slot < g.ring; ++slot) {
                // Each queued voxel is live in the one list of its bucket.
                const std::uint64_t bucket = g.bucket + (slot + g.ring - base) % g.ring;
                // A shortened path leaves the old entry behind in a later bucket's list, and a
                // popped voxel may still be listed. The two tests skip both, so a voxel does not
                // enter the heap twice.
                for (std::uint32_t v : s.lists[z * g.ring + slot])
                    if ((cells[v].state & queuedBit) && g.bucketOf(cells[v].cost) == bucket)
                        heap.push_back(HeapEntry{cells[v].cost, v});
            }
    dropBuckets();
    rebuildQueue();
}

// Moves the front from the queue into the slabs' lists, sizing the ring to fit it. On false the
// lists are not in use, active stays unset and the queue has been rebuilt with the front.
bool IRGA::frontToBuckets()
{
    ParallelGrowth& g = *parallel;
    // Only heap is read from here on, so the entries of rising have to join it first.
    rising.drainTo(heap);
    std::vector<std::uint32_t> live;
    live.reserve(heap.size());
    // An entry whose cost is no longer the cell's is left from before a shortening; the cell's
    // cost is the one that counts.
    for (const HeapEntry& e : heap)
        if ((cells[e.voxel].state & queuedBit) && cells[e.voxel].cost == e.cost)
            live.push_back(e.voxel);
    // The order by voxel index serves twice: unique needs equal indices side by side, and the
    // distribution below walks the slabs forward only.
    std::sort(live.begin(), live.end());
    live.erase(std::unique(live.begin(), live.end()), live.end());
    double lowest = std::numeric_limits<double>::infinity(), highest = 0;
    for (std::uint32_t v : live) {
        lowest = std::min(lowest, cells[v].cost);
        highest = std::max(highest, cells[v].cost);
    }
    // A pop in bucket k costs less than (k + 1) * delta, so its longest step ends at most
    // ceil(maxStepLength / delta) buckets on. With delta near 1 and a longest step of 1.7 that is
    // k + 2: three buckets in use at once, and four slots with the spare one.
    const std::size_t steps = std::size_t(std::ceil(maxStepLength * g.invDelta)) + 2;
    // Counts both end buckets: with delta near 1, costs from 3.2 to 9.7 lie in buckets 3 to 9, a
    // span of 7. An empty front has span 0, and its lowest of infinity passes the test below.
    const std::uint64_t span = live.empty() ? 0 : g.bucketOf(highest) - g.bucketOf(lowest) + 1;
    if (live.size() != queuedCount || !(lowest >= 0.0) || span > 4096) {
        // A front the buckets cannot hold: it stays in the queue.
        heapUnordered = true;
        rebuildQueue();
        return false;
    }
    heap.clear();
    heapUnordered = false;
    // The ring must cover both the front as it stands and the reach of any later pop; otherwise
    // two buckets in use would share a slot. The bucket number starts at the cheapest queued
    // voxel, since pops go upwards from there.
    g.ring = std::max<std::size_t>(steps, std::size_t(span) + 1);
    g.bucket = live.empty() ? 0 : g.bucketOf(lowest);
    for (ParallelGrowth::Slab& s : g.slabs) {
        s.lists.assign(3 * g.ring, {});
    }
    std::size_t slab = 0;
    for (std::uint32_t v : live) {
        // v / slice is the padded slice. Slab limits are padded too, starting at 1, and both slabs
        // and live are in rising order, so the slab index never has to go back.
        const std::uint64_t z = v / g.slice;
        while (g.slabs[slab].z1 <= z)
            ++slab;
        ParallelGrowth::Slab& s = g.slabs[slab];
        // A slab between two cuts has at least two slices, so its lower and upper cut slices
        // differ and the order of these tests decides nothing.
        const ParallelGrowth::Zone zone = s.lowerCut && z == s.z0       ? ParallelGrowth::LowerCut
                                          : s.upperCut && z + 1 == s.z1 ? ParallelGrowth::UpperCut
                                                                        : ParallelGrowth::Interior;
        g.list(s, zone, g.slotOf(cells[v].cost)).push_back(v);
    }
    g.active = true;
    return true;
}

// Handles one bucket per round: gather and sort its live voxels, find the first at the target
// wave, pop everything before it slab by slab, replay the changes beside the cuts, write the
// change records, merge into the history. Stopped means the target was met, Exhausted that no
// voxel is queued, Declined that the growth cannot go on in buckets. Counts in the tallies reach
// waveState only through settleTallies, which must run before each return from the loop.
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
        // The width is short of the shortest step by about one part in a million. For a step of 1,
        // cost 4.0 gives 4.000004 and bucket 4, and 5.0 gives bucket 5, even if rounding makes a
        // cost slightly too small.
        g->invDelta = 1.0 / g->delta;
        g->slice = paddedSizes[0] * paddedSizes[1];
        g->threads = resolvedThreads(growthThreads.threads);
        if (g->threads > 1)
            g->workers = std::make_unique<vorl::PieceWorkers>(g->threads - 1);
        const std::uint64_t nz = dims[2];
        // A setting below 2 falls back to the default, because a slab between two cuts needs a
        // slice for each. The default aims at 16 slabs at most, of 8 slices or more: 100 slices
        // give max(8, 7) = 8 and so 12 slabs, 320 give 20 and 16 slabs.
        const std::uint64_t thick =
            growthThreads.slabSlices >= 2 ? growthThreads.slabSlices : std::max<std::uint64_t>(8, (nz + 15) / 16);
        const std::uint64_t count = std::max<std::uint64_t>(1, nz / thick);
        g->slabs.resize(std::size_t(count));
        for (std::uint64_t s = 0; s < count; ++s) {
            // Multiplying before dividing spreads the remainder and makes each slab end where the
            // next begins. For 100 slices in 12 slabs the first three are [1, 9), [9, 17) and [17,
            // 26). The leading 1 steps over the padding slice.
            g->slabs[s].z0 = 1 + s * nz / count;
            g->slabs[s].z1 = 1 + (s + 1) * nz / count;
            g->slabs[s].lowerCut = s > 0;
            g->slabs[s].upperCut = s + 1 < count;
        }
        g->cuts.resize(std::size_t(count - 1));
        parallel = std::move(g);
    }
    ParallelGrowth& g = *parallel;
    // A call that finds the front still in the lists goes on from the bucket where the last one
    // stopped.
    if (!g.active && !frontToBuckets())
        return ParallelOutcome::Declined;

    const bool always = growthThreads.mode == IRGAH::GrowthThreads::Always;
    g.lower = parameters.homogeneity.begin()->second.lower;
    g.upper = parameters.homogeneity.begin()->second.upper;
    g.target = target;
    g.waves = waveState.waveDataset->blocks.front().voxels.data();
    for (ParallelGrowth::Slab& s : g.slabs)
        s.tally = ParallelGrowth::Tally();
    for (ParallelGrowth::Cut& c : g.cuts)
        c.tally = ParallelGrowth::Tally();
    const std::size_t slabCount = g.slabs.size();
    std::uint16_t mapTop = parameters.homogeneity.rbegin()->first;
    std::uint16_t lastWave = waveState.currentWave;
    std::uint16_t maxPopped = 0;
    bool popped = false;
    const Member* stop = nullptr;
    std::size_t emptyBuckets = 0;

    // Wave counts, labels and queue size from the slabs and cuts, at the end.
    auto settleTallies = [&] {
        // Slabs and cuts count into their own tallies so that threads share no counter. perWave
        // holds signed changes, since a relabelled voxel leaves its old wave. Resetting the tally
        // afterwards keeps a second settling from adding it twice.
        auto fold = [&](ParallelGrowth::Tally& t) {
            waveState.maxWave = std::max(waveState.maxWave, t.maxLabel);
            if (waveState.voxelsPerWave.size() < std::size_t(waveState.maxWave) + 1)
                waveState.voxelsPerWave.resize(std::size_t(waveState.maxWave) + 1, 0);
            if (waveState.voxelsPerWave.size() < t.perWave.size())
                waveState.voxelsPerWave.resize(t.perWave.size(), 0);
            for (std::size_t w = 0; w < t.perWave.size(); ++w)
                waveState.voxelsPerWave[w] += t.perWave[w];
            t = ParallelGrowth::Tally();
        };
        for (ParallelGrowth::Slab& s : g.slabs)
            fold(s.tally);
        for (ParallelGrowth::Cut& c : g.cuts)
            fold(c.tally);
        waveState.maxWave = std::max(waveState.maxWave, maxPopped);
        // Without a pop in this call the current wave stays as it was.
        if (popped)
            waveState.currentWave = lastWave;
    };

    for (;;) {
        // Once more than a whole ring of empty slots has gone by, each slot has been looked at, so
        // a queue count above zero can no longer be met from the lists.
        if (queuedCount == 0 || emptyBuckets > g.ring) {
            settleTallies();
            if (queuedCount != 0) {
                // Queued voxels the lists lost track of: the queue takes over.
                frontFromBuckets();
                return ParallelOutcome::Declined;
            }
            return ParallelOutcome::Exhausted;
        }
        const std::uint64_t k = g.bucket;
        const std::size_t slot = std::size_t(k % g.ring);
        // Includes stale entries, so it is an upper bound on the bucket's voxels. It serves to
        // skip empty slots and to choose between threads and the calling thread.
        std::size_t listed = 0;
        for (ParallelGrowth::Slab& s : g.slabs)
            for (std::size_t z = 0; z < 3; ++z)
                listed += s.lists[z * g.ring + slot].size();
        if (listed == 0) {
            ++g.bucket;
            ++emptyBuckets;
            continue;
        }
        emptyBuckets = 0;
        // The wave numbers of this bucket's paths stay well below the last.
        if (!(double(k + 2) * g.delta + maxStepLength < lastWaveMargin * waveWidth)) {
            // A label is cost / waveWidth + 1 in 16 bits, and the bound tested lies above any path
            // this bucket's pops can make. With waveWidth 1 the hand-over comes near cost 65000,
            // short of 65535. This round has popped nothing yet, so the queue receives the whole
            // front.
            settleTallies();
            frontFromBuckets();
            return ParallelOutcome::Declined;
        }
        const bool wide = always || listed >= wideBucket;

        // The bucket's voxels, sorted, in each slab.
        g.run(slabCount, wide, [&](std::size_t si) {
            ParallelGrowth::Slab& s = g.slabs[si];
            s.members.clear();
            for (std::size_t z = 0; z < 3; ++z)
                for (std::uint32_t v : s.lists[z * g.ring + slot]) {
                    const IRGAH::Cell& cell = cells[v];
                    if ((cell.state & queuedBit) && g.bucketOf(cell.cost) == k)
                        s.members.push_back(Member{cell.cost, v, cell.wave});
                }
            // Cost with the voxel index as tie-break leaves no two members equal, so the result
            // does not depend on the order in which the lists were filled.
            std::sort(s.members.begin(), s.members.end(), ParallelGrowth::before);
            // The size stands for "none". The scan looks at each member because waves need not
            // rise with cost: a voxel keeps the label of its first reach when its path is
            // shortened later.
            s.firstAtTarget = s.members.size();
            s.maxWave = 0;
            for (std::size_t i = 0; i < s.members.size(); ++i) {
                if (s.firstAtTarget == s.members.size() && int(s.members[i].wave) >= target)
                    s.firstAtTarget = i;
                s.maxWave = std::max(s.maxWave, s.members[i].wave);
            }
        });
        std::size_t members = 0;
        std::uint16_t bucketMaxWave = 0;
        stop = nullptr;
        // The stop is the earliest in pop order among the slabs' first candidates, not the one
        // with the lowest wave.
        for (ParallelGrowth::Slab& s : g.slabs) {
            members += s.members.size();
            bucketMaxWave = std::max(bucketMaxWave, s.maxWave);
            if (s.firstAtTarget < s.members.size() &&
                (!stop || ParallelGrowth::before(s.members[s.firstAtTarget], *stop)))
                stop = &s.members[s.firstAtTarget];
        }
        // Only stale entries were listed. They are cleared because the slot will serve bucket k +
        // ring next.
        if (members == 0) {
            for (ParallelGrowth::Slab& s : g.slabs)
                for (std::size_t z = 0; z < 3; ++z)
                    s.lists[z * g.ring + slot].clear();
            ++g.bucket;
            continue;
        }
        // A pop's wave may pass the test map's last by one (it takes the one
        // before); any further and the one-by-one growth would read a test
        // of (0, 0) for it, so the pops go on one by one.
        if (bucketMaxWave > mapTop + 1) {
            settleTallies();
            frontFromBuckets();
            return ParallelOutcome::Declined;
        }
        // Up to the first voxel of the target wave: the one-by-one growth
        // pops it and takes it back at once, unless it is past the target.
        const bool keepStop = stop && int(stop->wave) > target;
        // The zero member is a filler; stopMember is read only where stop is set.
        const Member stopMember = stop ? *stop : Member{0, 0, 0};
        std::size_t total = 0;
        for (ParallelGrowth::Slab& s : g.slabs) {
            if (!stop) {
                s.pops = s.members.size();
            } else {
                // Each slab pops the members before the stop in the common order, not just the
                // slab that holds it. With costs 1.1, 1.4 in one slab and 1.2, 1.5 in the other
                // and the stop at 1.4, each pops one; when the stop is kept, the first pops two.
                s.pops = std::size_t(std::lower_bound(s.members.begin(), s.members.end(), stopMember,
                                                      ParallelGrowth::before) -
                                     s.members.begin());
                if (keepStop && s.pops < s.members.size() && s.members[s.pops].voxel == stopMember.voxel)
                    ++s.pops;
            }
            total += s.pops;
        }

        if (total > 0) {
            g.run(slabCount, wide, [&](std::size_t si) { paddedVolume->popSlab(*this, activeCriterion, g, si); });

            // Each cut's pending changes in pop order, voxel by voxel.
            g.run(g.cuts.size(), wide, [&](std::size_t ci) {
                // Cuts can be handled at the same time: each writes only the cells of its two
                // slices, the lists of those two zones and the pending units that point there. It
                // reads what both neighbouring slabs deferred, so all slabs must have finished
                // popping.
                ParallelGrowth::Cut& cut = g.cuts[ci];
                ParallelGrowth::Slab& below = g.slabs[ci];
                ParallelGrowth::Slab& above = g.slabs[ci + 1];
                cut.events.clear();
                cut.events.insert(cut.events.end(), below.deferred[1].begin(), below.deferred[1].end());
                const std::size_t fromBelow = cut.events.size();
                cut.events.insert(cut.events.end(), above.deferred[0].begin(), above.deferred[0].end());
                for (std::size_t i = fromBelow; i < cut.events.size(); ++i)
                    cut.events[i].fromUpper = 1;
                // Grouping by voxel lets each cell be loaded and stored once; within a group, pop
                // order decides who reaches the voxel first and which predecessor a tie keeps.
                std::sort(cut.events.begin(), cut.events.end(),
                          [](const ParallelGrowth::Deferred& a, const ParallelGrowth::Deferred& b) {
                              if (a.voxel != b.voxel)
                                  return a.voxel < b.voxel;
                              return a.popCost < b.popCost || (a.popCost == b.popCost && a.pop < b.pop);
                          });
                const std::uint64_t aboveBegin = above.z0 * g.slice;
                for (std::size_t i = 0; i < cut.events.size();) {
                    const std::uint32_t n = cut.events[i].voxel;
                    IRGAH::Cell& cell = cells[n];
                    std::uint8_t s = cell.state;
                    double cost = cell.cost;
                    const bool wasReached = (s & predMask) != predNone;
                    const std::uint64_t wasBucket = wasReached ? g.bucketOf(cost) : 0;
                    // Costs are not negative, so -1 marks a voxel that none of these events
                    // reached for the first time.
                    double firstCost = -1.0;
                    for (; i < cut.events.size() && cut.events[i].voxel == n; ++i) {
                        const ParallelGrowth::Deferred& e = cut.events[i];
                        std::uint16_t& u = (e.fromUpper ? above : below).units[e.unit];
                        const std::uint8_t pred = s & predMask;
                        // The predecessor is stored as the direction from the voxel back to the
                        // pop: d = 3 becomes 22.
                        const std::uint8_t back = std::uint8_t(25 - e.d);
                        if (pred == predNone) {
                            u = ParallelGrowth::unit(ParallelGrowth::Reached, e.d);
                            s = std::uint8_t((s & ~predMask) | back | queuedBit);
                            cost = e.cost;
                            firstCost = e.cost;
                        } else if ((s & queuedBit) && e.cost < cost) {
                            // The comparison is strict, so a path of equal cost leaves the earlier
                            // predecessor in place. The unit keeps the old predecessor, read
                            // before s is overwritten.
                            u = ParallelGrowth::unit(ParallelGrowth::Shortened, e.d, pred);
                            s = std::uint8_t((s & ~predMask) | back);
                            cost = e.cost;
                        } else {
                            u = ParallelGrowth::unit(ParallelGrowth::NoChange, e.d);
                        }
                    }
                    cell.state = s;
                    if ((s & predMask) == predNone)
                        continue;
                    cell.cost = cost;
                    if (firstCost >= 0.0) {
                        // The label comes from the first path, even if a later event in this loop
                        // shortened it. With waveWidth 2, a first cost of 7.9 gives wave 4, and a
                        // drop to 5.8 does not turn it into 3.
                        const std::uint16_t nw = std::uint16_t(std::uint16_t(firstCost / waveWidth) + 1);
                        // Must come before cell.wave is overwritten: the tally takes the voxel off
                        // its old wave, unless that is 0.
                        cut.tally.label(cell.wave, nw);
                        cell.wave = nw;
                        g.waves[inputIndexOfPadded(n)] = nw;
                    }
                    // A voxel whose bucket is unchanged is listed already; a second entry would
                    // make it a member twice. After a move the old entry stays and fails the
                    // bucket test when its turn comes.
                    if (!wasReached || g.bucketOf(cost) != wasBucket) {
                        if (n < aboveBegin)
                            g.list(below, ParallelGrowth::UpperCut, g.slotOf(cost)).push_back(n);
                        else
                            g.list(above, ParallelGrowth::LowerCut, g.slotOf(cost)).push_back(n);
                    }
                }
            });

            // Each pop's change records as the one-by-one growth writes them:
            // per record the old predecessor (shortened paths) and a header,
            // then the number of records.
            g.run(slabCount, wide, [&](std::size_t si) {
                ParallelGrowth::Slab& s = g.slabs[si];
                s.bytes.clear();
                s.byteStart.resize(s.pops + 1);
                for (std::size_t i = 0; i < s.pops; ++i) {
                    s.byteStart[i] = std::uint32_t(s.bytes.size());
                    unsigned records = 0;
                    for (std::uint32_t j = s.unitStart[i]; j < s.unitStart[i + 1]; ++j) {
                        const std::uint16_t u = s.units[j];
                        // Undoes ParallelGrowth::unit. Direction 3, Shortened and old predecessor
                        // 20 pack to 3 + 32 + 2560 = 2595, which gives back 3, kind 1 and, by the
                        // shift of 7, 20.
                        const unsigned kind = (u >> 5) & 3u, d = u & 31u;
                        if (kind == ParallelGrowth::Reached) {
                            // Reached and Shortened without the prefix are not the kinds of
                            // ParallelGrowth, so the kind is translated here rather than copied.
                            s.bytes.push_back(std::uint8_t((Reached << 5) | d));
                            ++records;
                        } else if (kind == ParallelGrowth::Shortened) {
                            s.bytes.push_back(std::uint8_t(u >> 7));
                            s.bytes.push_back(std::uint8_t((Shortened << 5) | d));
                            ++records;
                        }
                    }
                    // Written even when the pop changed nothing, as a single 0. With the count
                    // last, the records can be taken apart from the end.
                    s.bytes.push_back(std::uint8_t(records));
                    // The bit can stay set through the cut steps: a path through a pop of this
                    // bucket ends in a later one, so it cannot undercut a voxel popped here.
                    cells[s.members[i].voxel].state &= std::uint8_t(~queuedBit);
                }
                s.byteStart[s.pops] = std::uint32_t(s.bytes.size());
            });

            // The merge into the history, in pieces of the pop order cut at
            // keys sampled from the slabs.
            std::vector<Member> splitters;
            // 100000 pops make 6 pieces; fewer than 32768 make one, which needs no splitters.
            const std::size_t pieceCount = std::min(maxPieces, std::max<std::size_t>(1, total / piecePops));
            if (pieceCount > 1) {
                std::vector<Member> samples;
                // Each slab gives the same number of evenly spaced keys, however few its pops.
                // That affects only how even the pieces are: their limits come from searches, and
                // equal splitters just give an empty piece.
                for (ParallelGrowth::Slab& s : g.slabs)
                    for (std::size_t j = 1; j < 4 * pieceCount; ++j)
                        if (s.pops > 0)
                            samples.push_back(s.members[j * s.pops / (4 * pieceCount)]);
                std::sort(samples.begin(), samples.end(), ParallelGrowth::before);
                for (std::size_t p = 1; p < pieceCount; ++p)
                    splitters.push_back(samples[p * samples.size() / pieceCount]);
            }
            g.pieces.resize(pieceCount);
            const std::uint64_t historyStart = history.size();
            std::uint64_t bytesTotal = 0;
            for (ParallelGrowth::Slab& s : g.slabs)
                bytesTotal += s.byteStart[s.pops];
            // All room is made before the pieces run, so they write to ranges that do not overlap
            // and nothing grows meanwhile.
            const std::uint64_t bytesStart = changes.extend(std::size_t(bytesTotal));
            history.resize(std::size_t(historyStart + total));
            for (std::size_t p = 0; p < pieceCount; ++p) {
                ParallelGrowth::Piece& piece = g.pieces[p];
                piece.begin.resize(slabCount);
                piece.end.resize(slabCount);
                piece.position = historyStart;
                piece.byte = bytesStart;
                for (std::size_t si = 0; si < slabCount; ++si) {
                    ParallelGrowth::Slab& s = g.slabs[si];
                    auto at = [&](std::size_t q) {
                        if (q == 0)
                            return std::size_t(0);
                        if (q == pieceCount)
                            return s.pops;
                        return std::size_t(std::lower_bound(s.members.begin(), s.members.begin() + std::ptrdiff_t(s.pops),
                                                            splitters[q - 1], ParallelGrowth::before) -
                                           s.members.begin());
                    };
                    // The end of one piece and the start of the next come from the same search, so
                    // no pop is lost or merged twice. The pops before the start, summed over the
                    // slabs, give its place: starts of 5 and 3 put it 8 entries after
                    // historyStart.
                    piece.begin[si] = at(p);
                    piece.end[si] = at(p + 1);
                    piece.position += piece.begin[si];
                    piece.byte += s.byteStart[piece.begin[si]];
                }
            }
            // Taken after the resize, which may move the storage.
            std::uint32_t* historyData = history.data();
            g.run(pieceCount, wide, [&](std::size_t p) {
                ParallelGrowth::Piece& piece = g.pieces[p];
                piece.rises.clear();
                piece.any = false;
                piece.maxWave = 0;
                // A small heap of the slabs' next pops.
                std::vector<std::pair<const Member*, std::size_t>> heads;
                for (std::size_t si = 0; si < slabCount; ++si)
                    if (piece.begin[si] < piece.end[si])
                        heads.emplace_back(&g.slabs[si].members[piece.begin[si]], si);
                // The standard heap keeps its largest element on top, so the comparison is turned
                // round to bring up the earliest pop.
                auto later = [](const std::pair<const Member*, std::size_t>& a,
                                const std::pair<const Member*, std::size_t>& b) {
                    return ParallelGrowth::before(*b.first, *a.first);
                };
                std::make_heap(heads.begin(), heads.end(), later);
                std::vector<std::size_t> next(piece.begin);
                // This position is the piece's own and hides the growth's, which moves on in one
                // step after the merge.
                std::uint64_t position = piece.position, byte = piece.byte;
                while (!heads.empty()) {
                    std::pop_heap(heads.begin(), heads.end(), later);
                    const std::size_t si = heads.back().second;
                    ParallelGrowth::Slab& s = g.slabs[si];
                    const std::size_t i = next[si]++;
                    const Member& m = s.members[i];
                    historyData[position] = m.voxel;
                    const std::size_t n = s.byteStart[i + 1] - s.byteStart[i];
                    changes.write(std::size_t(byte), s.bytes.data() + s.byteStart[i], n);
                    if (!piece.any || m.wave > piece.maxWave)
                        piece.rises.emplace_back(position, m.wave);
                    piece.maxWave = std::max(piece.maxWave, m.wave);
                    piece.lastWave = m.wave;
                    piece.any = true;
                    ++position;
                    byte += n;
                    if (next[si] < piece.end[si]) {
                        heads.back().first = &s.members[next[si]];
                        std::push_heap(heads.begin(), heads.end(), later);
                    } else {
                        heads.pop_back();
                    }
                }
            });
            // Runs in piece order on the calling thread. A piece knows only its own waves, so a
            // rise may be none overall: after a piece reaching wave 5, rises to 4 and 6 in the
            // next add only the 6.
            for (ParallelGrowth::Piece& piece : g.pieces) {
                if (!piece.any)
                    continue;
                for (const auto& r : piece.rises)
                    if (waveRises.empty() || waveRises.back().wave < r.second)
                        waveRises.push_back(WaveRise{r.first, r.second});
                lastWave = piece.lastWave;
                maxPopped = std::max(maxPopped, piece.maxWave);
            }
            popped = true;
            position += total;
            std::int64_t reached = 0;
            for (ParallelGrowth::Slab& s : g.slabs) {
                reached += s.tally.reached;
                s.tally.reached = 0;
            }
            for (ParallelGrowth::Cut& c : g.cuts) {
                reached += c.tally.reached;
                c.tally.reached = 0;
            }
            // Kept up to date after each bucket because the loop ends on it: 100 queued, 10 popped
            // and 25 reached leave 115.
            queuedCount = queuedCount + std::uint64_t(reached) - total;
            // Each new wave takes the test of the wave before, as a pop of it does.
            while (mapTop < maxPopped)
                homogeneityForWave(++mapTop);
            homogeneityForWave(lastWave);
        }

        if (stop && !keepStop) {
            // The first voxel of the target wave, popped and taken back: what
            // stays of it is the highest label its pop gives and its wave's test.
            settleTallies();
            const std::uint32_t v = stopMember.voxel;
            const std::uint16_t label = paddedVolume->labelOfPop(*this, activeCriterion, g, v);
            waveState.maxWave = std::max({waveState.maxWave, stopMember.wave, label});
            if (waveState.voxelsPerWave.size() < std::size_t(waveState.maxWave) + 1)
                waveState.voxelsPerWave.resize(std::size_t(waveState.maxWave) + 1, 0);
            homogeneityForWave(stopMember.wave);
            waveState.currentWave = waveState.maxWave;
            // Neither the bucket number nor its lists have moved on. A later call gathers the same
            // bucket again, skips the popped voxels by their cleared bit and finds this one still
            // queued.
            return ParallelOutcome::Stopped;
        }
        if (stop) {
            settleTallies();
            return ParallelOutcome::Stopped;
        }
        // New paths land between bucket k + 1 and the last slot before k + ring, so this slot
        // holds nothing but the finished bucket and is free for k + ring.
        for (ParallelGrowth::Slab& s : g.slabs)
            for (std::size_t z = 0; z < 3; ++z)
                s.lists[z * g.ring + slot].clear();
        ++g.bucket;
    }
}
