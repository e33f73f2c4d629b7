#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <vector>

#include <QMetaType>

#include "core/DatasetCoordinates.h"

#include "dataset/ImageDatasetPtr.h"
#include "dataset/VoxelMemory.h"
#include "tools/regiongrowing/RadixQueue.h"

namespace vorl {
class ImageDataset;
class PieceWorkers;
template <typename T, std::size_t N>
class TImageDataset;
}

class IRGA;

// Interactive region growing: a region grows from a seed in order of
// geodesic distance, cut into distance shells (waves), with an exact undo
// history and barriers on wave fronts.
namespace IRGAH {

enum HomogeneityCriterion : int {
    Threshold = 0,      // lower <= value(neighbour) <= upper
    ValueDistance = 1,  // |value(voxel) - value(neighbour)| <= lower
};

struct Homogeneity {
    double lower = 0.0;
    double upper = 0.0;
};

struct GrowingParameters {
    int criterion = Threshold;
    // Input coordinates; only the first seed starts a growth.
    std::vector<vorl::DatasetCoordinates> seeds;
    // Test parameters per wave; a missing wave looked up reads as (0, 0).
    std::map<std::uint16_t, Homogeneity> homogeneity;

    // Drops the entries of `wave` and every later wave, then stores `value`.
    void setHomogeneity(std::uint16_t wave, Homogeneity value);
};

// A wave label written into the wave dataset: the voxel's input index and
// its new label (0 when a pop is undone).
struct WaveLabel {
    std::uint32_t inputIndex;
    std::uint16_t wave;
};
// A log of them, whose room is taken without being cleared first.
using WaveLabels = std::vector<WaveLabel, vorl::VoxelAllocator<WaveLabel>>;

// One of the 26 neighbour steps, with its index offsets in the padded grid
// (one voxel of border on every side) and in the input grid.
struct NeighbourOffset {
    int dx = 0, dy = 0, dz = 0;
    std::int64_t paddedOffset = 0;
    std::int64_t inputOffset = 0;
    double length = 0.0;  // physical step length from the voxel spacing
};

// A barrier on one connected piece of a wave front. Voxels are padded indices.
struct Barrier {
    std::int32_t kind = 1;
    std::vector<std::uint64_t> voxels;
    std::uint16_t id = 0;
    std::uint64_t firstStep = 0;  // history position of its first popped voxel, 0 = none
    std::uint16_t wave = 0;
};

// How growWaves spreads a growth over threads. Every choice grows the same
// region with the same pops in the same order, the same history and labels.
struct GrowthThreads {
    enum Mode : int {
        Auto = 0,    // on several threads for inputs of 2^21 voxels or more
        Never = 1,   // one pop after the other on the calling thread
        Always = 2,  // on `threads` threads whatever the size (tests)
    };
    int mode = Auto;
    unsigned threads = 0;     // 0: one per core
    unsigned blockEdge = 0;   // voxels along each edge of a piece of the volume (at least 2), 0: chosen
    bool plainPops = false;   // the portable pop step even where a vector one runs (tests)
    // How a way back through the history is taken. Every choice ends in the
    // same state: labels, costs, predecessors, queue and wave counts.
    enum RollBack : int {
        RollBackChosen = 0,       // by what each costs
        RollBackPointByPoint = 1, // each pop undone in turn, on the calling thread
        RollBackAtOnce = 2,       // all pops at once, spread over threads
        RollBackRegrow = 3,       // a way back to a wave start regrows from the seed where that is exact
        RollBackRewind = 4,       // a way back to a wave start recomputes the cells it undoes where that is exact
    };
    int rollBack = RollBackChosen;
    // The AVX-512 pop step where the processor has it (tests, measurements):
    // on a Zen 5 EPYC it took a tenth to a quarter more processor time per
    // pop than the portable step (128^3 and 256^3, 2 to 15 threads).
    bool vectorPops = false;
};

struct ParallelGrowth;
template <typename S, int Criterion>
struct ParallelSteps;

// What one piece of slices brings back from IRGA's rewind: the cells
// queued at the kept position with their costs, and per wave the change of
// its voxel count (index = wave).
struct RewindTally {
    std::vector<RadixQueue::Entry> queued;
    std::vector<std::int64_t> perWave;
};
template <typename S, int Criterion>
void rewindSlicesTyped(IRGA& a, const S* padded, const Homogeneity& h, const RadixQueue::Entry& cut,
                       std::uint64_t zFrom, std::uint64_t zTo, RewindTally& tally);

struct WaveState {
    vorl::DatasetPtr<vorl::TImageDataset<std::uint16_t, 3>> waveDataset;  // 0 never reached
    std::uint16_t currentWave = 0;
    std::uint16_t maxWave = 0;                 // largest number assigned since the last reset
    std::vector<std::int64_t> voxelsPerWave;   // index = wave number
};

// Per padded voxel: its path cost, its state byte and, for input types of up
// to four bytes, its value. A pop reads all three for each neighbour, so one
// neighbourhood row is one or two cache lines rather than one per array.
struct Cell {
    double cost;
    std::uint32_t value;  // the input value's bits, in its own type
    std::uint16_t wave;   // the wave dataset's label, read here on every pop
    std::uint8_t state;
};

// The typed part of the growth: the input copied with a one-voxel border of
// 0 (bool read as 0/1 bytes) and the pop that reads it in its own type.
class PaddedVolume {
public:
    virtual ~PaddedVolume();
    virtual bool growStep(IRGA& algorithm, int criterion) = 0;
    // The parallel growth's typed parts: the pops of one block in one
    // bucket, and the largest wave label a pop of `voxel` would give (0 none).
    virtual void popBlock(IRGA& algorithm, int criterion, ParallelGrowth& growth, std::uint32_t block) = 0;
    virtual std::uint16_t labelOfPop(IRGA& algorithm, int criterion, const ParallelGrowth& growth,
                                     std::uint32_t voxel) = 0;
    // The rewind's typed part: every cell of padded slices [zFrom, zTo)
    // queued, or popped at or after `cut` (the first pop undone), set to
    // what the pops before it made it.
    virtual void rewindSlices(IRGA& algorithm, int criterion, const Homogeneity& test,
                              const RadixQueue::Entry& cut, std::uint64_t zFrom, std::uint64_t zTo,
                              RewindTally& tally) = 0;
};

// Fills `cells` (one per padded voxel, sizes d + 2) with the input's values
// and the initial states, and returns the typed growth step for any input of
// TypeID 1 to 11 (holding the padded copy itself for 8-byte types); null
// for anything else.
std::unique_ptr<PaddedVolume> makePaddedVolume(const vorl::ImageDataset* input, Cell* cells);
template <typename T>
std::unique_ptr<PaddedVolume> makePaddedVolumeTyped(const vorl::ImageDataset* input, Cell* cells);

// Append-only byte stack in fixed chunks, so that a long history neither
// copies itself on growth nor doubles its footprint.
class ByteStack {
public:
    // Makes room for n more bytes at the top and returns where they start;
    // they are written with write() (each byte once) before anything pops.
    std::size_t extend(std::size_t n)
    {
        const std::size_t start = count;
        count += n;
        while (chunks.size() < ((count + chunkMask) >> chunkBits))
            addChunk();
        return start;
    }
    // The n bytes from `at` when they lie in one chunk, else null.
    std::uint8_t* span(std::size_t at, std::size_t n)
    {
        const std::size_t offset = at & chunkMask;
        return offset + n <= chunkMask + 1 ? chunks[at >> chunkBits].get() + offset : nullptr;
    }
    void write(std::size_t at, const std::uint8_t* bytes, std::size_t n)
    {
        while (n > 0) {
            const std::size_t offset = at & chunkMask;
            const std::size_t part = std::min(n, chunkMask + 1 - offset);
            std::memcpy(chunks[at >> chunkBits].get() + offset, bytes, part);
            at += part;
            bytes += part;
            n -= part;
        }
    }
    void push(std::uint8_t b)
    {
        if ((count & chunkMask) == 0 && (count >> chunkBits) == chunks.size())
            addChunk();
        chunks[count >> chunkBits][count & chunkMask] = b;
        ++count;
    }
    std::uint8_t at(std::size_t i) const { return chunks[i >> chunkBits][i & chunkMask]; }
    std::uint8_t pop()
    {
        --count;
        const std::uint8_t b = chunks[count >> chunkBits][count & chunkMask];
        // Keep one spare chunk to avoid thrashing at a boundary.
        if ((count >> chunkBits) + 2 < chunks.size())
            chunks.pop_back();
        return b;
    }
    std::size_t size() const { return count; }
    // Drops everything above the first n bytes.
    void truncate(std::size_t n)
    {
        if (n >= count)
            return;
        count = n;
        while (chunks.size() > ((count + chunkMask) >> chunkBits) + 1)
            chunks.pop_back();
    }
    void clear()
    {
        chunks.clear();
        count = 0;
    }

private:
    static constexpr unsigned chunkBits = 22;
    static constexpr std::size_t chunkMask = (std::size_t(1) << chunkBits) - 1;
    struct Release {
        void operator()(std::uint8_t* p) const { vorl::releaseVoxelMemory(p); }
    };
    // Voxel memory: huge pages, a few page faults per chunk rather than
    // one per 4 KiB written.
    void addChunk()
    {
        auto* p = static_cast<std::uint8_t*>(vorl::allocateVoxelMemory(std::size_t(1) << chunkBits, 1));
        if (!p)
            throw std::bad_alloc();
        chunks.emplace_back(p);
    }
    std::vector<std::unique_ptr<std::uint8_t[], Release>> chunks;
    std::size_t count = 0;
};

}  // namespace IRGAH

Q_DECLARE_METATYPE(IRGAH::HomogeneityCriterion)

// The interactive region growing algorithm. The caller serialises access;
// growWaves may spread one call over threads of its own (setGrowthThreads),
// which have ended when it returns. Voxels passed in are input coordinates (x, y, z in
// components 0 to 2).
//
// Per padded voxel it keeps a cost (double) and one state byte: the
// predecessor as a neighbour direction, the queued, border and barrier bits.
// The history keeps per pop only the voxel and the changes to its neighbours
// as one or two bytes each: everything else (new costs, old costs) follows
// exactly from the popped voxels' costs, which never change while popped.
class IRGA {
public:
    static constexpr std::uint16_t barrierIdBase = 3;

    explicit IRGA(const vorl::ImageDataset* input = nullptr);
    ~IRGA();
    IRGA(const IRGA&) = delete;
    IRGA& operator=(const IRGA&) = delete;

    void setInputDataset(const vorl::ImageDataset* input);
    void clear();

    void setParameters(IRGAH::GrowingParameters p);
    IRGAH::GrowingParameters getParameters() const { return parameters; }
    void setGrowthThreads(const IRGAH::GrowthThreads& t);
    const IRGAH::GrowthThreads& getGrowthThreads() const { return growthThreads; }

    bool isFinished() const;
    void growWaves(std::uint16_t count);
    bool growStep();
    void rollBack(std::uint64_t count);
    void setStateByWave(std::uint16_t wave);

    // The new barrier, or null when the voxel carries no wave number or no
    // barrier id is left.
    IRGAH::Barrier* addBarrier(const vorl::DatasetCoordinates& voxel);
    void removeBarrier(IRGAH::Barrier* barrier);
    IRGAH::Barrier* findBarrier(const vorl::DatasetCoordinates& voxel) const;
    std::uint16_t getHighestBarrierId() const;
    const std::vector<IRGAH::Barrier*>& getBarriers() const { return barriers; }

    std::uint16_t getMaxWave() const { return waveState.maxWave; }
    std::uint16_t getCurrentWave() const { return waveState.currentWave; }
    vorl::TImageDataset<std::uint16_t, 3>* getWaveDataset() const { return waveState.waveDataset.get(); }
    // 0 none, otherwise 3 + (id - 3) mod 253: a barrier's mark never reads
    // as 0, 1 or 2, however many barriers there are.
    vorl::TImageDataset<std::uint8_t, 3>* getBarrierDataset() const { return barrierDataset.get(); }
    // Rises whenever a barrier voxel is written or the barrier dataset is
    // replaced: a copy taken at an equal revision is still exact.
    std::uint64_t getBarrierRevision() const { return barrierRevision; }
    const std::vector<std::int64_t>& getVoxelsPerWave() const { return waveState.voxelsPerWave; }

    // For a copy of the wave dataset kept up to date by its changes alone,
    // which a follower applies while the growth goes on: startWaveLabelLog
    // says the copy equals the labels now; from then on every label written
    // is logged in order. takeWaveLabelLog swaps the log into `labels` (to
    // be written in that order) and starts the next one at once; it returns
    // false, with `labels` empty, when the log cannot tell: never started,
    // stopped, a clear, a new input, or more than `limit` labels logged (the
    // log then stops itself). The copy is then taken whole.
    void startWaveLabelLog(std::size_t limit);
    void stopWaveLabelLog();
    bool takeWaveLabelLog(IRGAH::WaveLabels& labels);

    std::vector<int> regionMembership(const vorl::DatasetCoordinates& voxel) const;
    void traceComponentEntry(std::int64_t x, std::int64_t y, std::int64_t z,
                             const vorl::TImageDataset<std::uint16_t, 3>* components, std::int64_t out[3]) const;

    // Inspection: applied history points, the position barrier edits roll
    // back to, and per voxel the path cost (-1 unreached) and predecessor.
    std::uint64_t getPosition() const { return position; }
    std::uint64_t getValidPosition() const { return validPosition; }
    bool getCost(const vorl::DatasetCoordinates& voxel, double& cost) const;
    bool getPredecessor(const vorl::DatasetCoordinates& voxel, vorl::DatasetCoordinates& predecessor) const;
    // The same for every voxel at once, x fastest, into vectors resized to
    // the input (empty without one): costs as getCost gives them, and each
    // predecessor as its direction, an index into getNeighbours() (predSelf
    // the start voxel, predNone none). One pass, for comparing whole growths.
    void copyCostsAndPredecessors(std::vector<double>& costs, std::vector<std::uint8_t>& predecessors) const;
    const std::vector<IRGAH::NeighbourOffset>& getNeighbours() const { return neighbours; }
    double getMaxStepLength() const { return maxStepLength; }

    // State byte layout.
    static constexpr std::uint8_t predMask = 0x1f;
    static constexpr std::uint8_t predSelf = 26;
    static constexpr std::uint8_t predNone = 31;
    static constexpr std::uint8_t queuedBit = 0x20;
    static constexpr std::uint8_t borderBit = 0x40;
    static constexpr std::uint8_t barrierBit = 0x80;
    // Change records: header byte (kind << 5 | neighbour), preceded by the
    // old predecessor for kinds 1 and 2; each pop ends with its change count.
    enum ChangeKind : std::uint8_t { Reached = 0, Shortened = 1, Blocked = 2 };
    // Pops between asking for a voxel's neighbourhood and reading it.
    static constexpr std::size_t prefetchDistance = 4;

private:
    template <typename S, int Criterion>
    friend bool growStepTyped(IRGA& a, const S* padded);
    template <typename S, int Criterion>
    friend struct IRGAH::ParallelSteps;
    template <typename S, int Criterion>
    friend void IRGAH::rewindSlicesTyped(IRGA& a, const S* padded, const IRGAH::Homogeneity& h,
                                         const IRGAH::RadixQueue::Entry& cut, std::uint64_t zFrom, std::uint64_t zTo,
                                         IRGAH::RewindTally& tally);

    using HeapEntry = IRGAH::RadixQueue::Entry;
    // Equal costs come out by voxel index, so the pops depend only on the
    // state and a growth regrown after an undo repeats the first one exactly.
    static bool comesBefore(const HeapEntry& a, const HeapEntry& b)
    {
        return (a.cost < b.cost) | ((a.cost == b.cost) & (a.voxel < b.voxel));
    }
    // A history position at which the largest wave popped so far rises,
    // and where that pop's change records start: a way back to it cuts both
    // stacks there without reading them.
    struct WaveRise {
        std::uint64_t position;
        std::uint16_t wave;
        std::uint64_t changesAt;
    };

    bool insideInput(const vorl::DatasetCoordinates& v) const;
    std::uint64_t paddedIndex(const vorl::DatasetCoordinates& v) const;
    std::uint64_t inputIndexOfPadded(std::uint64_t p) const
    {
        // Padded indices stay below 2^32 (checked on input): 32-bit
        // divisions, several times faster than 64-bit ones, on every pop.
        const std::uint32_t px = std::uint32_t(paddedSizes[0]);
        const std::uint32_t slice = px * std::uint32_t(paddedSizes[1]);
        const std::uint32_t q = std::uint32_t(p);
        const std::uint32_t r = q % slice;
        const std::uint64_t z = std::uint64_t(q / slice) - 1;
        const std::uint64_t y = std::uint64_t(r / px) - 1;
        const std::uint64_t x = std::uint64_t(r % px) - 1;
        return (z * dims[1] + y) * dims[0] + x;
    }
    std::uint16_t waveOfPadded(std::uint64_t p) const;
    void label(std::uint64_t padded, std::uint64_t inputIndex, std::uint16_t wave);
    // Writes the labels the growth left in the cells only into the wave
    // dataset: each a store at a scattered place, which in the pop would
    // hold up the loads after it.
    void flushLabels();
    // Most pushes go to the radix queue: inline; the rest to the heap.
    void push(double c, std::uint32_t voxel)
    {
        const HeapEntry e{c, voxel};
        if (!heapUnordered && rising.accepts(e))
            rising.push(e);
        else
            pushToHeap(e);
    }
    void pushToHeap(const HeapEntry& e);
    void siftDown(std::size_t hole, HeapEntry e);
    void rebuildQueue();
    bool popMin(std::uint32_t& voxel);
    void enqueue(std::uint32_t voxel);
    bool startGrowth();
    void undoLastPoint();
    // The last `count` pops undone together: the volume cut into slabs, each
    // slab's cells restored by one thread from the whole history walked
    // backwards, so every cell sees its changes undone in the order
    // undoLastPoint would undo them.
    void rollBackAtOnce(std::uint64_t count);
    // Back to the start of `wave`'s successor (history position k) by a
    // growth from the seed, which repeats the pops exactly: false, with
    // nothing changed, where that is not exact (barriers) or cheaper undone.
    bool regrowTo(std::uint16_t wave, std::uint64_t k);
    bool regrowIsExact() const;
    // Back to the wave rise `rise` (history position k) without reading the
    // history: the pops came by (cost, voxel), so a popped cell ordered
    // before pop k's was popped before it, and every other reached cell
    // takes again what those gave it (its cost and predecessor the shortest
    // of its popped neighbours', first popped among equals; its label from
    // the first popped), in one pass over the cells. Exact where the
    // regrowth is (one test, no barriers), else false with nothing changed.
    bool rewindTo(std::size_t rise);
    // The parallel growth of growWaves: Declined leaves everything as it was
    // (or as far as it got, always a state of the one-by-one growth) for the
    // pops one by one to go on from.
    enum class ParallelOutcome { Declined, Stopped, Exhausted };
    bool parallelEligible() const;
    ParallelOutcome growWavesParallel(int target);
    bool frontToBuckets();
    // Hands the front kept by a parallel growth back to the queue.
    void frontFromBuckets();
    void dropBuckets();
    // Whether the label log is kept and has room for `count` more labels;
    // past its limit it is dropped (keeping its storage for the next one)
    // before anything is copied into it.
    bool logHasRoom(std::size_t count)
    {
        if (!labelLog.on)
            return false;
        if (labelLog.labels.size() + count <= labelLog.limit)
            return true;
        labelLog.on = false;
        labelLog.labels.clear();
        return false;
    }
    void logLabels(const IRGAH::WaveLabel* labels, std::size_t count)
    {
        if (logHasRoom(count))
            labelLog.labels.insert(labelLog.labels.end(), labels, labels + count);
    }
    std::uint8_t markOf(std::uint16_t id) const;
    void setMark(std::uint64_t p, std::uint8_t mark);
    void releaseDatasets();
    const IRGAH::Homogeneity& homogeneityForWave(std::uint16_t wave);

    // Whether the history was grown with one test for every wave, the
    // criterion and the start voxel of now: then a growth from the seed
    // repeats it. Set when a growth starts, dropped by a change of either.
    bool regrowTestsHold = false;
    IRGAH::Homogeneity regrowTest;
    int regrowCriterion = IRGAH::Threshold;
    bool testsAreOneTest(const IRGAH::GrowingParameters& p, const IRGAH::Homogeneity& test) const;

    IRGAH::GrowingParameters parameters;
    int activeCriterion = IRGAH::Threshold;
    const IRGAH::Homogeneity* cachedHomogeneity = nullptr;  // entry of cachedWave in the map
    std::uint16_t cachedWave = 0;
    const vorl::ImageDataset* input = nullptr;
    std::unique_ptr<IRGAH::PaddedVolume> paddedVolume;
    vorl::DatasetPtr<vorl::TImageDataset<std::uint8_t, 3>> barrierDataset;
    std::uint64_t barrierRevision = 0;  // never reset, so no later state reads as an earlier one
    std::vector<std::uint32_t, vorl::VoxelAllocator<std::uint32_t>> history;  // padded index per applied pop
    using PendingLabel = IRGAH::WaveLabel;
    std::vector<PendingLabel, vorl::VoxelAllocator<PendingLabel>> pendingLabels;  // newly reached voxels, not yet in the wave dataset
    IRGAH::ByteStack changes;
    std::uint64_t position = 0;
    std::uint64_t validPosition = 0;
    // The queue: entries at or above the last key taken in the radix queue,
    // the few below it (an undo puts voxels back) in the heap; stale entries
    // of either are skipped when taken.
    IRGAH::RadixQueue rising;
    std::vector<HeapEntry, vorl::VoxelAllocator<HeapEntry>> heap;  // lazy 4-ary min-heap; stale entries are skipped
    bool heapUnordered = false;   // during a long rollback: appended, ordered at its end
    std::vector<WaveRise> waveRises;  // ascending in position and wave
    std::uint64_t queuedCount = 0;
    // Read at scattered places along the front: huge pages spare most of the
    // address translation misses.
    std::vector<IRGAH::Cell, vorl::VoxelAllocator<IRGAH::Cell>> cells;
    std::vector<IRGAH::Barrier*> barriers;
    std::set<std::uint16_t> usedBarrierIds;
    IRGAH::WaveState waveState;
    std::uint64_t startVoxel = 0;  // padded index the growth was started from, 0 none
    // Every label written since startWaveLabelLog, while `on`.
    struct WaveLabelLog {
        bool on = false;
        std::size_t limit = 0;
        IRGAH::WaveLabels labels;
    } labelLog;
    std::uint64_t dims[3] = {0, 0, 0};
    std::uint64_t paddedSizes[3] = {0, 0, 0};
    double maxStepLength = 0.0;
    double waveWidth = 0.0;
    std::vector<IRGAH::NeighbourOffset> neighbours;
    IRGAH::GrowthThreads growthThreads;
    std::unique_ptr<IRGAH::ParallelGrowth> parallel;  // made at the first parallel growth
};
