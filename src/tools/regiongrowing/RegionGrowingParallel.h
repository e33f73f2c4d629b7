#pragma once

// The state of the parallel growth; included only by the region growing
// sources.
//
// The growth pops voxels in order of (cost, voxel index); a pop changes only
// neighbours it reaches first or to which it gives a shorter path. Costs are
// cut into buckets a little narrower than the shortest step, so that a pop
// never changes a voxel of its own bucket: when a bucket starts, its voxels
// have their final costs and are all known, and their pops may run at once
// except where two of them change a common neighbour, whose changes must
// follow the pops' order.
//
// The volume is cut into blocks. Each block sorts its voxels of the bucket
// as it collects them, pops them in that order and applies their changes to its inner voxels, which only its own
// pops can reach; a pop's changes to a voxel in the outer layer of a block
// (its own or the next one's), which pops of several blocks reach, are
// collected and applied in order afterwards by that voxel's block. Blocks
// keep a pop's neighbourhood within a small part of the front, so the pops
// of a bucket mostly find it in the cache. Then the bucket's pops are put in
// order across the blocks, piece by piece of its cost range, and go to the
// history with their change records in the same walk; the next bucket's
// voxels, all known by then, are gathered beside that walk.
// Everything the one-by-one growth would leave (costs, states, labels,
// history, change records, queue contents, wave counts) comes out the same,
// for any number of threads and any block size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

#include "core/ParallelFor.h"
#include "tools/regiongrowing/RegionGrowing.h"

namespace IRGAH {

struct ParallelGrowth {
    // A voxel of the bucket; a block's pops run through these in order.
    struct Member {
        double cost;
        std::uint32_t voxel;
        std::uint16_t wave;
        std::uint16_t sub;  // its sub-bucket in its piece of the pop order
    };
    static bool before(const Member& a, const Member& b)
    {
        return a.cost < b.cost || (a.cost == b.cost && a.voxel < b.voxel);
    }
    // A voxel of the bucket with the index of its block in `active`.
    struct Sorted {
        Member m;
        std::uint32_t block;
    };

    // One change record of a pop, in neighbour order: the neighbour's
    // direction (5 bits), the kind (2 bits) and, for a shortened path, the
    // old predecessor (5 bits). Pending: decided by the neighbour's block.
    enum Kind : std::uint16_t { Reached = 0, Shortened = 1, NoChange = 2, Pending = 3 };
    static std::uint16_t unit(Kind kind, unsigned d, unsigned old = 0)
    {
        return std::uint16_t(d | (unsigned(kind) << 5) | (old << 7));
    }

    // A pop's possible change to a voxel in a block's outer layer (the pop
    // is the voxel less the step in direction d).
    struct Deferred {
        double popCost;
        std::uint32_t voxel;
        std::uint32_t unit;    // the pending record in the pop's block
        std::uint32_t block;   // the pop's block
        std::uint8_t d;        // direction from the pop to the voxel
    };
    // A wave label written to the wave dataset, for the label log.
    using Label = WaveLabel;

    // What the pops and outer-layer steps of a call change in the wave
    // counts and the queue, added up at the end.
    struct Tally {
        std::vector<std::int64_t> perWave;  // changes of the wave counts
        std::int64_t reached = 0;
        std::uint16_t maxLabel = 0;
        void label(std::uint16_t old, std::uint16_t wave)
        {
            if (old != 0)
                count(old, -1);
            count(wave, 1);
            ++reached;
            if (wave > maxLabel)
                maxLabel = wave;
        }
        // Empty again, keeping its storage for the next call.
        void reset()
        {
            perWave.clear();
            reached = 0;
            maxLabel = 0;
        }
        void count(std::uint16_t wave, std::int64_t change)
        {
            if (perWave.size() <= wave)
                perWave.resize(std::size_t(wave) + 1, 0);
            perWave[wave] += change;
        }
    };

    // Queued voxels of a block are listed by bucket (ring slot), the inner
    // ones apart from the outer layer: each list is written by one step.
    enum Zone { Inner = 0, Outer = 1 };

    // Each on cache lines of its own: blocks on different threads write
    // their fields at once.
    struct alignas(64) Block {
        std::uint64_t begin[3] = {0, 0, 0}, end[3] = {0, 0, 0};  // padded coordinates
        bool lowCut[3] = {false, false, false}, highCut[3] = {false, false, false};
        std::vector<std::vector<std::uint32_t>> lists;  // [zone * ring + slot]
        std::vector<std::uint8_t> listed;               // per slot: in `bySlot`
        // This bucket: its voxels as listed, then in pop order (so also by
        // piece of the bucket's pop order).
        std::vector<Member> raw, members;
        std::vector<std::uint32_t> pieceStart;  // in members, pieces + 1
        // The bucket's members and piece starts while its history is
        // written, so that the next bucket's can be gathered meanwhile.
        std::vector<Member> walkMembers;
        std::vector<std::uint32_t> walkPieceStart;
        std::uint16_t maxWave = 0;
        std::size_t firstAtTarget = 0;  // its first member of wave >= target
        std::size_t pops = 0;
        std::vector<std::uint32_t> unitStart;  // pops + 1
        std::vector<std::uint16_t> units;
        // Pending changes to this block's outer layer, by the pops' block
        // (13 + its step to this one). Each is written by that block's pops
        // while this one's run: in a cache line of its own, apart from what
        // this block's pops write.
        struct alignas(64) Inbox {
            std::vector<Deferred> pending;
        };
        Inbox incoming[27];
        std::vector<Deferred> events, eventScratch;
        // Every label this block wrote in this call, while the labels are
        // logged; into the log when the call ends.
        std::vector<Label> logged;
        // Stored field by field into the log: a label made whole and then
        // copied in was read back as one word from two narrower stores,
        // which stalled every pop that logged one (a sixth of the pop
        // step's time in an animated growth).
        void log(std::uint32_t index, std::uint16_t wave)
        {
            Label& l = logged.emplace_back();
            l.inputIndex = index;
            l.wave = wave;
        }
        // Its pops in the outer layer, marked popped with its pending changes.
        std::vector<std::uint32_t> outerPops;
        Tally tally;
        std::uint64_t mark = 0;  // last bucket it was taken as a step's piece
    };

    // One stretch of the bucket's pop order: a range of costs, cut into
    // sub-buckets so that sorting it is mostly a counting pass.
    struct Piece {
        std::size_t start = 0;  // in the bucket's pop order
        std::size_t size = 0;
        std::vector<Sorted> items, scratch;  // its voxels in pop order
        std::vector<std::uint32_t> counts;
        // Per active block: its share of the piece, and its next pop's units.
        std::vector<Member*> shareBegin, shareEnd;
        struct Records {
            const std::uint32_t* start;  // in the block's unitStart
            const std::uint16_t* units;
        };
        std::vector<Records> records;
        std::vector<std::uint8_t> bytes;  // its pops' change records, as the stack takes them
        std::size_t byteCount = 0;
        std::uint64_t byte = 0;           // its first change record, from the bucket's first
        // (history position, wave, the pop's first byte in `bytes`)
        std::vector<std::tuple<std::uint64_t, std::uint16_t, std::size_t>> rises;
        std::uint16_t lastWave = 0, maxWave = 0;
        bool any = false;
    };

    std::vector<Block> blocks;
    std::uint64_t blockCount[3] = {1, 1, 1}, blockEdge[3] = {1, 1, 1};
    std::vector<std::vector<std::uint32_t>> bySlot;  // blocks with lists in each slot
    std::vector<std::uint32_t> active;   // this bucket's blocks
    std::vector<std::uint32_t> heavyFirst;  // indices in `active`, the most work first
    std::vector<std::uint32_t> touched;  // blocks whose lists may have grown
    // The next bucket, gathered beside this one's history walk: its blocks
    // (heaviest first by `nextHeavy`), pieces and sub-bucket bits.
    std::vector<std::uint32_t> nextActive, nextHeavy;
    bool preparedValid = false;
    std::uint64_t preparedBucket = 0;
    std::size_t preparedPieces = 0;
    unsigned preparedSubBits = 0;
    std::vector<Piece> pieces;
    // A bucket's change records, by piece, not yet in the change stack.
    struct WaitingRecords {
        std::vector<std::uint8_t> bytes;
        std::uint64_t at = 0;  // in the change stack
        std::size_t count = 0;
    };
    std::vector<WaitingRecords> waiting;
    std::size_t waitingCount = 0;
    // Kept from call to call: the blocks whose tallies hold something of the
    // call, and the live front taken over from the queue (with room to
    // sort it).
    std::vector<std::uint32_t> tallied;
    std::vector<std::size_t> loggedAt;  // where each tallied block's labels go in the log
    std::vector<RadixQueue::Entry> live, liveScratch;
    std::vector<std::uint32_t> blockOfX;
    // A call that stopped inside a bucket leaves its unpopped members in
    // order (blocks' members, pieces) for the next call to go on.
    bool resumeValid = false;
    std::uint64_t resumeBucket = 0;
    std::size_t resumeActive = 0;
    unsigned resumeSubBits = 0;
    std::size_t ring = 0;      // list slots per zone, a power of two
    std::uint64_t bucket = 0;  // the bucket under way (absolute)
    std::uint64_t bucketMarks = 0;  // buckets started, for Block::mark
    double delta = 0, invDelta = 0;
    std::uint64_t slice = 0, row = 0;  // padded voxels per slice, per row
    bool holdsFront = false;   // the front is in the lists, not in the queue
    bool plainKernel = false;  // the portable pop classification even where a vector one runs
    bool plainPops = false;    // this bucket's pops classify with the portable step
    unsigned threads = 1;
    std::unique_ptr<vorl::PieceWorkers> workers;
    // Per call: the test parameters (the same for every wave) and target.
    double lower = 0, upper = 0;
    int target = 0;
    std::uint16_t* waves = nullptr;  // the wave dataset's voxels
    // Slices of the wave dataset (input z) whose pages were taken ahead of
    // the front, for the voxels at `takenWaves`.
    const std::uint16_t* takenWaves = nullptr;
    std::vector<std::uint8_t> takenSlices;
    // This bucket's spans of the wave dataset to take ahead, at most a huge
    // page apiece.
    std::vector<std::pair<std::uint16_t*, std::uint16_t*>> waveSpans;
    bool logLabels = false;          // whether the blocks keep what they write

    std::uint64_t bucketOf(double cost) const { return std::uint64_t(cost * invDelta); }
    std::size_t slotOf(double cost) const { return std::size_t(bucketOf(cost) & (ring - 1)); }
    std::vector<std::uint32_t>& list(Block& b, Zone z, std::size_t slot) { return b.lists[std::size_t(z) * ring + slot]; }
    // Empties every block's lists of one slot.
    void clearSlot(std::size_t slot)
    {
        for (std::uint32_t id : bySlot[slot]) {
            Block& b = blocks[id];
            list(b, Inner, slot).clear();
            list(b, Outer, slot).clear();
            b.listed[slot] = 0;
        }
        bySlot[slot].clear();
    }
    std::uint32_t blockAt(std::uint64_t x, std::uint64_t y, std::uint64_t z) const
    {
        return std::uint32_t(((z - 1) / blockEdge[2] * blockCount[1] + (y - 1) / blockEdge[1]) * blockCount[0] +
                             (x - 1) / blockEdge[0]);
    }
    // Whether a voxel lies in its block's outer layer: pops of a next block
    // reach it (a block face on the volume's edge is no cut).
    bool outer(const Block& b, const std::uint64_t c[3]) const
    {
        for (int i = 0; i < 3; ++i)
            if ((b.lowCut[i] && c[i] == b.begin[i]) || (b.highCut[i] && c[i] + 1 == b.end[i]))
                return true;
        return false;
    }

    template <typename F>
    void run(std::size_t count, bool wide, F&& work)
    {
        if (workers && wide && count > 1)
            workers->run(count, work);
        else
            for (std::size_t k = 0; k < count; ++k)
                work(k);
    }
    // The same with each piece offered first to the thread of seat(k): a
    // block's pops, outer layer and gathering stay on one core from bucket
    // to bucket, where its part of the front is in the cache.
    template <typename F, typename S>
    void runSeated(std::size_t count, bool wide, F&& work, S&& seat)
    {
        if (workers && wide && count > 1)
            workers->runSeated(count, 0, work, seat);
        else
            for (std::size_t k = 0; k < count; ++k)
                work(k);
    }
};

}  // namespace IRGAH
