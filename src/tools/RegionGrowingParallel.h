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
// The volume is cut into slabs of whole slices. Each slab pops its voxels of
// the bucket in order and applies their changes to the voxels only its own
// pops can reach. Changes to the two slices on either side of a cut (pops of
// both slabs reach them) are collected and applied in order after the
// slabs, one cut at a time. Then each pop's change records are written out,
// and the bucket's pops are merged from the slabs into the history in order.
// Everything that the one-by-one growth would leave (costs, states, labels,
// history, change records, queue contents, wave counts) comes out the same,
// for any number of threads and slabs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ParallelFor.h"
#include "tools/RegionGrowing.h"

namespace IRGAH {

struct ParallelGrowth {
    // A voxel of the bucket, in pop order once sorted.
    struct Member {
        double cost;
        std::uint32_t voxel;
        std::uint16_t wave;
    };
    static bool before(const Member& a, const Member& b)
    {
        return a.cost < b.cost || (a.cost == b.cost && a.voxel < b.voxel);
    }

    // One change record of a pop, in neighbour order: the neighbour's
    // direction (5 bits), the kind (2 bits) and, for a shortened path, the
    // old predecessor (5 bits). Pending: beside a cut, decided after the slabs.
    enum Kind : std::uint16_t { Reached = 0, Shortened = 1, NoChange = 2, Pending = 3 };
    static std::uint16_t unit(Kind kind, unsigned d, unsigned old = 0)
    {
        return std::uint16_t(d | (unsigned(kind) << 5) | (old << 7));
    }

    // A pop's possible change to a voxel in a slice beside a cut.
    struct Deferred {
        double popCost;
        double cost;           // the path through the pop
        std::uint32_t pop;
        std::uint32_t voxel;
        std::uint32_t unit;    // the pending record in its slab's units
        std::uint8_t d;        // direction from the pop to the voxel
        std::uint8_t fromUpper;  // 1: the pop lies in the slab above the cut
    };

    // Where a queued voxel's list lies in its slab: the slices at its cuts
    // are written by the cut steps, the others by the slab's own pops.
    enum Zone { LowerCut = 0, Interior = 1, UpperCut = 2 };

    // What the pops and cut steps of a call change in the wave counts and
    // the queue, added up at the end.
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
        void count(std::uint16_t wave, std::int64_t change)
        {
            if (perWave.size() <= wave)
                perWave.resize(std::size_t(wave) + 1, 0);
            perWave[wave] += change;
        }
    };

    struct Slab {
        std::uint64_t z0 = 0, z1 = 0;        // padded slices [z0, z1)
        bool lowerCut = false, upperCut = false;
        // Queued voxels by zone and bucket (ring slot); entries whose cost
        // has since left the bucket, or that were popped, are skipped.
        std::vector<std::vector<std::uint32_t>> lists;
        // This bucket:
        std::vector<Member> members;  // sorted
        std::size_t firstAtTarget = 0;  // first member of wave >= target
        std::uint16_t maxWave = 0;
        std::size_t pops = 0;
        std::vector<std::uint32_t> unitStart;  // pops + 1
        std::vector<std::uint16_t> units;
        std::vector<Deferred> deferred[2];     // beside the lower, upper cut
        std::vector<std::uint32_t> byteStart;  // pops + 1
        std::vector<std::uint8_t> bytes;
        Tally tally;
    };

    // The events of one cut, gathered from both slabs.
    struct Cut {
        std::vector<Deferred> events;
        Tally tally;
    };

    // One stretch of the bucket's pop order for the merge into the history.
    struct Piece {
        std::vector<std::size_t> begin, end;  // per slab
        std::uint64_t position = 0;           // in the history
        std::uint64_t byte = 0;               // in the change records
        std::vector<std::pair<std::uint64_t, std::uint16_t>> rises;  // (history position, wave)
        std::uint16_t lastWave = 0, maxWave = 0;
        bool any = false;
    };

    std::vector<Slab> slabs;
    std::vector<Cut> cuts;  // cut c lies between slabs c and c + 1
    std::vector<Piece> pieces;
    std::size_t ring = 0;   // list slots per zone
    std::uint64_t bucket = 0;  // the bucket under way (absolute)
    double delta = 0, invDelta = 0;
    std::uint64_t slice = 0;   // padded voxels per slice
    bool active = false;  // the front is in the lists, not in the queue
    unsigned threads = 1;
    std::unique_ptr<vorl::PieceWorkers> workers;
    // Per call: the test parameters (the same for every wave) and target.
    double lower = 0, upper = 0;
    int target = 0;
    std::uint16_t* waves = nullptr;  // the wave dataset's voxels

    std::uint64_t bucketOf(double cost) const { return std::uint64_t(cost * invDelta); }
    std::size_t slotOf(double cost) const { return std::size_t(bucketOf(cost) % ring); }
    std::vector<std::uint32_t>& list(Slab& s, Zone z, std::size_t slot) { return s.lists[std::size_t(z) * ring + slot]; }

    template <typename F>
    void run(std::size_t count, bool wide, F&& work)
    {
        if (workers && wide && count > 1)
            workers->run(count, work);
        else
            for (std::size_t k = 0; k < count; ++k)
                work(k);
    }
};

}  // namespace IRGAH
