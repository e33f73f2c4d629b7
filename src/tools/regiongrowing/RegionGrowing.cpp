#include "tools/regiongrowing/RegionGrowing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "tools/regiongrowing/RegionGrowingParallel.h"

namespace IRGAH {

PaddedVolume::~PaddedVolume() = default;

std::unique_ptr<PaddedVolume> makePaddedVolume(const vorl::ImageDataset* input, Cell* cells)
{
    if (!input)
        return nullptr;
    return ImageDatasetOps::dispatchVoxelType(input->type_id(), std::unique_ptr<PaddedVolume>(),
                                              [&](auto tag) {
                                                  using T = typename decltype(tag)::type;
                                                  return makePaddedVolumeTyped<T>(input, cells);
                                              });
}

void GrowingParameters::setHomogeneity(std::uint16_t wave, Homogeneity value)
{
    homogeneity.erase(homogeneity.lower_bound(wave), homogeneity.end());
    homogeneity[wave] = value;
}

}  // namespace IRGAH

namespace {

// Padded voxel counts at or above this do not fit the 32-bit voxel indices
// of the queue and the history.
constexpr std::uint64_t indexLimit = std::uint64_t(1) << 32;
// Below this many pops the undo one by one is quicker than starting threads.
constexpr std::uint64_t atOnceMinimum = 4096;

// From this many pops on a rewind, which reads every cell of the slices
// the pops lie in, is quicker than undoing them from their records.
std::uint64_t rewindMinimum(std::size_t cells)
{
    return std::max<std::uint64_t>(atOnceMinimum, cells / 16);
}

template <typename T>
T* voxelData(vorl::TImageDataset<T, 3>* d)
{
    return d->blocks.empty() ? nullptr : d->blocks.front().voxels.data();
}

std::size_t bitWords(std::uint64_t bits)
{
    return std::size_t((bits + 63) / 64);
}

}  // namespace

IRGA::IRGA(const vorl::ImageDataset* in)
{
    parameters.homogeneity[0] = IRGAH::Homogeneity{0.0, 256.0};
    if (in)
        setInputDataset(in);
}

IRGA::~IRGA()
{
    clear();
}

void IRGA::releaseDatasets()
{
    waveState.waveDataset.reset();
    barrierDataset.reset();
    ++barrierRevision;
}

void IRGA::clear()
{
    for (IRGAH::Barrier* b : barriers)
        delete b;
    barriers.clear();
    usedBarrierIds.clear();
    releaseDatasets();
    decltype(cells)().swap(cells);
    decltype(heap)().swap(heap);
    rising.clear();
    parallel.reset();
    decltype(history)().swap(history);
    decltype(pendingLabels)().swap(pendingLabels);
    std::vector<WaveRise>().swap(waveRises);
    heapUnordered = false;
    changes.clear();
    queuedCount = 0;
    position = 0;
    validPosition = 0;
    regrowTestsHold = false;
    parameters.seeds.clear();
    cachedHomogeneity = nullptr;
    waveState = IRGAH::WaveState();
    startVoxel = 0;
    labelLog = WaveLabelLog();
    paddedVolume.reset();
    for (int i = 0; i < 3; ++i)
        dims[i] = paddedSizes[i] = 0;
}

void IRGA::setInputDataset(const vorl::ImageDataset* in)
{
    clear();
    input = in;
    if (!in)
        return;
    const std::size_t* d = in->dimensions();
    std::uint64_t total = 1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] >= indexLimit)
            return;
        total *= d[i] + 2;
        if (total >= indexLimit)
            return;
    }
    try {
        // Cells are left as the allocator hands them over; the padded copy
        // writes every one (value, state, the border marked so that it is
        // never entered). Costs are read only where the state says reached.
        cells.resize(total);
        paddedVolume = IRGAH::makePaddedVolume(in, cells.data());
        if (!paddedVolume) {
            decltype(cells)().swap(cells);
            return;
        }
        for (int i = 0; i < 3; ++i) {
            dims[i] = d[i];
            paddedSizes[i] = d[i] + 2;
        }
        const std::size_t extent[3] = {d[0], d[1], d[2]};
        waveState.waveDataset = vorl::makeDataset<vorl::TImageDataset<std::uint16_t, 3>>();
        waveState.waveDataset->setDimensions(extent);
        waveState.waveDataset->worldEmbedding = in->worldEmbedding;
        barrierDataset = vorl::makeDataset<vorl::TImageDataset<std::uint8_t, 3>>();
        barrierDataset->setDimensions(extent);
        barrierDataset->worldEmbedding = in->worldEmbedding;
        barrierDataset->setMinMaxValue(0.0, 0.0);
        ++barrierRevision;
        // A voxel is popped at most once at a time: the history never
        // outgrows the input, and reserving it spares the copies of a
        // doubling vector (the pages are taken only when written).
        history.reserve(std::size_t(d[0] * d[1] * d[2]));
    } catch (const std::bad_alloc&) {
        // Too large for this machine: the algorithm stays without input.
        clear();
        input = in;
        return;
    }

    // Non-finite spacings count as 1; a grid whose steps would all be of
    // length 0 (or infinite) is measured in voxels.
    double s[3];
    const vorl::WorldCoordinates& spacing = in->worldEmbedding.getVoxelSpacing();
    for (int i = 0; i < 3; ++i)
        s[i] = std::isfinite(spacing[i]) ? spacing[i] : 1.0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        neighbours.clear();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    if (dx == 0 && dy == 0 && dz == 0)
                        continue;
                    IRGAH::NeighbourOffset n;
                    n.dx = dx;
                    n.dy = dy;
                    n.dz = dz;
                    n.paddedOffset = dx + std::int64_t(paddedSizes[0]) * (dy + std::int64_t(paddedSizes[1]) * dz);
                    n.inputOffset = dx + std::int64_t(dims[0]) * (dy + std::int64_t(dims[1]) * dz);
                    const double a = s[0] * dx, b = s[1] * dy, c = s[2] * dz;
                    n.length = std::sqrt(a * a + b * b + c * c);
                    neighbours.push_back(n);
                }
        maxStepLength = neighbours[0].length;
        if (maxStepLength > 0.0 && std::isfinite(maxStepLength))
            break;
        s[0] = s[1] = s[2] = 1.0;
    }
    waveWidth = 2.0 * maxStepLength;
}

void IRGA::setParameters(IRGAH::GrowingParameters p)
{
    parameters = std::move(p);
    cachedHomogeneity = nullptr;
    if (parameters.criterion == IRGAH::Threshold || parameters.criterion == IRGAH::ValueDistance)
        activeCriterion = parameters.criterion;
    if (regrowTestsHold)
        regrowTestsHold = activeCriterion == regrowCriterion && testsAreOneTest(parameters, regrowTest);
}

bool IRGA::insideInput(const vorl::DatasetCoordinates& v) const
{
    for (int i = 0; i < 3; ++i)
        if (v[i] < 0 || std::uint64_t(v[i]) >= dims[i])
            return false;
    return paddedVolume != nullptr;
}

std::uint64_t IRGA::paddedIndex(const vorl::DatasetCoordinates& v) const
{
    return ((std::uint64_t(v[2]) + 1) * paddedSizes[1] + (std::uint64_t(v[1]) + 1)) * paddedSizes[0] +
           (std::uint64_t(v[0]) + 1);
}

std::uint16_t IRGA::waveOfPadded(std::uint64_t p) const
{
    return cells[p].wave;
}

void IRGA::label(std::uint64_t padded, std::uint64_t inputIndex, std::uint16_t wave)
{
    if (wave > waveState.maxWave)
        waveState.maxWave = wave;
    if (waveState.voxelsPerWave.size() < std::size_t(waveState.maxWave) + 1)
        waveState.voxelsPerWave.resize(std::size_t(waveState.maxWave) + 1, 0);
    std::uint16_t& slot = cells[padded].wave;
    if (slot != 0)
        --waveState.voxelsPerWave[slot];
    slot = wave;
    voxelData(waveState.waveDataset.get())[inputIndex] = wave;
    const IRGAH::WaveLabel written{std::uint32_t(inputIndex), wave};
    logLabels(&written, 1);
    if (wave != 0)
        ++waveState.voxelsPerWave[wave];
}

// A 4-ary heap: shallower than a binary one, and its four children share a
// cache line.
void IRGA::pushToHeap(const HeapEntry& entry)
{
    std::size_t i = heap.size();
    heap.push_back(entry);
    if (heapUnordered)
        return;
    const HeapEntry e = heap[i];
    while (i > 0) {
        const std::size_t parent = (i - 1) / 4;
        if (!comesBefore(e, heap[parent]))
            break;
        heap[i] = heap[parent];
        i = parent;
    }
    heap[i] = e;
}

void IRGA::siftDown(std::size_t i, HeapEntry e)
{
    const std::size_t n = heap.size();
    for (;;) {
        const std::size_t first = 4 * i + 1;
        if (first >= n)
            break;
        const std::size_t end = std::min(first + 4, n);
        std::size_t best = first;
        for (std::size_t c = first + 1; c < end; ++c)
            if (comesBefore(heap[c], heap[best]))
                best = c;
        if (!comesBefore(heap[best], e))
            break;
        heap[i] = heap[best];
        i = best;
    }
    heap[i] = e;
}

// Keeps the live entries only and puts them in the radix queue, from the
// smallest on: after a long rollback the queue is as small as the front it
// holds, and the growth that follows takes its rising keys again.
void IRGA::rebuildQueue()
{
    rising.drainTo(heap);
    std::size_t n = 0;
    for (const HeapEntry& e : heap)
        if ((cells[e.voxel].state & queuedBit) && cells[e.voxel].cost == e.cost)
            heap[n++] = e;
    heap.resize(n);
    heapUnordered = false;
    if (n == 0)
        return;
    HeapEntry smallest = heap[0];
    for (const HeapEntry& e : heap)
        if (comesBefore(e, smallest))
            smallest = e;
    rising.restartAt(smallest);
    std::size_t kept = 0;
    for (const HeapEntry& e : heap) {
        if (rising.accepts(e))
            rising.push(e);
        else
            heap[kept++] = e;
    }
    heap.resize(kept);
    for (std::size_t i = kept / 4 + 1; i-- > 0;)
        if (4 * i + 1 < kept)
            siftDown(i, heap[i]);
}

bool IRGA::popMin(std::uint32_t& voxel)
{
    for (;;) {
        HeapEntry top;
        // The smaller of the two fronts; equal entries are interchangeable.
        bool fromHeap = !heap.empty();
        if (fromHeap && !rising.empty()) {
            fromHeap = comesBefore(heap.front(), rising.top());
        }
        if (fromHeap) {
            top = heap.front();
            const HeapEntry last = heap.back();
            heap.pop_back();
            if (!heap.empty())
                siftDown(0, last);
        } else if (!rising.empty()) {
            top = rising.top();
            rising.pop();
        } else {
            return false;
        }
        // An entry is live while its voxel is queued at exactly that cost;
        // equal live duplicates are interchangeable.
        std::uint8_t& s = cells[top.voxel].state;
        if ((s & queuedBit) && cells[top.voxel].cost == top.cost) {
            s &= std::uint8_t(~queuedBit);
            --queuedCount;
            voxel = top.voxel;
            return true;
        }
    }
}

void IRGA::enqueue(std::uint32_t voxel)
{
    if (!(cells[voxel].state & queuedBit)) {
        cells[voxel].state |= queuedBit;
        ++queuedCount;
    }
    push(cells[voxel].cost, voxel);
}

const IRGAH::Homogeneity& IRGA::homogeneityForWave(std::uint16_t wave)
{
    // Repeated look-ups of one wave change nothing more: skip the map.
    if (cachedHomogeneity && cachedWave == wave)
        return *cachedHomogeneity;
    auto& map = parameters.homogeneity;
    // A new wave starts with the parameters of the wave before.
    if (map.size() < std::size_t(wave) + 1) {
        const IRGAH::Homogeneity before = map[std::uint16_t(wave - 1)];
        map[wave] = before;
    }
    cachedWave = wave;
    cachedHomogeneity = &map[wave];
    return *cachedHomogeneity;
}

bool IRGA::isFinished() const
{
    if (!paddedVolume || parameters.seeds.empty() || !insideInput(parameters.seeds.front()))
        return true;
    // A barrier edit waits for its rollback and regrowth even after the
    // queue has run empty.
    if (position > validPosition)
        return false;
    if (position == 0)
        return false;
    return queuedCount == 0;
}

bool IRGA::startGrowth()
{
    if (parameters.seeds.empty() || !insideInput(parameters.seeds.front()))
        return false;
    dropBuckets();
    if (startVoxel != 0) {
        // All pops are undone; only the earlier start voxel is left over.
        label(startVoxel, inputIndexOfPadded(startVoxel), 0);
        cells[startVoxel].state = std::uint8_t((cells[startVoxel].state & ~(predMask | queuedBit)) | predNone);
        cells[startVoxel].cost = -1.0;
    }
    heap.clear();
    rising.clear();
    queuedCount = 0;
    const vorl::DatasetCoordinates& seed = parameters.seeds.front();
    const std::uint64_t p = paddedIndex(seed);
    cells[p].state = std::uint8_t((cells[p].state & ~predMask) | predSelf);
    cells[p].cost = 0.0;
    enqueue(std::uint32_t(p));
    label(p, inputIndexOfPadded(p), 1);
    waveState.currentWave = 1;
    startVoxel = p;
    regrowCriterion = activeCriterion;
    const auto& map = parameters.homogeneity;
    regrowTestsHold = !map.empty() && testsAreOneTest(parameters, map.begin()->second);
    if (regrowTestsHold)
        regrowTest = map.begin()->second;
    return true;
}

bool IRGA::growStep()
{
    if (!paddedVolume)
        return false;
    frontFromBuckets();
    const bool popped = paddedVolume->growStep(*this, activeCriterion);
    flushLabels();
    return popped;
}

void IRGA::flushLabels()
{
    std::uint16_t* waves = voxelData(waveState.waveDataset.get());
    for (const PendingLabel& l : pendingLabels)
        waves[l.inputIndex] = l.wave;
    logLabels(pendingLabels.data(), pendingLabels.size());
    pendingLabels.clear();
}

void IRGA::growWaves(std::uint16_t count)
{
    if (!paddedVolume)
        return;
    if (position > validPosition && validPosition <= history.size())
        rollBack(position - validPosition);
    if (position == 0 && !startGrowth())
        return;
    waveState.waveDataset->setMinMaxValue(1.0, 0.0);
    // Wide enough that no wave number wraps: past wave 65535 nothing grows.
    const int target = int(waveState.currentWave) + int(count);
    if (growWavesParallel(target) != ParallelOutcome::Declined) {
        validPosition = position;
        return;
    }
    frontFromBuckets();
    bool popped = paddedVolume->growStep(*this, activeCriterion);
    int counter = 0;
    while (popped && int(waveState.currentWave) < target && counter < std::numeric_limits<int>::max()) {
        ++counter;
        popped = paddedVolume->growStep(*this, activeCriterion);
    }
    flushLabels();
    // The first voxel of the target wave goes back: the earlier waves are
    // complete and nothing of the target wave is popped.
    if (popped && int(waveState.currentWave) == target)
        rollBack(1);
    validPosition = position;
}

void IRGA::undoLastPoint()
{
    const std::uint32_t v = history.back();
    history.pop_back();
    --position;
    if (!waveRises.empty() && waveRises.back().position >= history.size())
        waveRises.pop_back();
    const std::uint64_t vin = inputIndexOfPadded(v);
    const unsigned n = changes.pop();
    for (unsigned i = 0; i < n; ++i) {
        const std::uint8_t h = changes.pop();
        const unsigned d = h & predMask;
        const IRGAH::NeighbourOffset& off = neighbours[d];
        const std::uint64_t nb = std::uint64_t(std::int64_t(v) + off.paddedOffset);
        std::uint8_t& s = cells[nb].state;
        switch (h >> 5) {
        case Reached:
            label(nb, std::uint64_t(std::int64_t(vin) + off.inputOffset), 0);
            if (s & queuedBit)
                --queuedCount;
            s = std::uint8_t((s & ~(predMask | queuedBit)) | predNone);
            cells[nb].cost = -1.0;
            break;
        case Shortened: {
            const std::uint8_t old = changes.pop();
            // The old cost came from the old predecessor's cost, which has
            // not changed since it was popped: the same sum gives it exactly.
            const std::uint64_t q = std::uint64_t(std::int64_t(nb) + neighbours[old].paddedOffset);
            cells[nb].cost = cells[q].cost + neighbours[25 - old].length;
            s = std::uint8_t((s & ~predMask) | old);
            if (s & queuedBit)
                push(cells[nb].cost, std::uint32_t(nb));
            break;
        }
        default: {
            const std::uint8_t old = changes.pop();
            s = std::uint8_t((s & ~predMask) | old);
            break;
        }
        }
    }
    enqueue(v);
}

void IRGA::rollBack(std::uint64_t count)
{
    count = std::min<std::uint64_t>(count, position);
    if (count == 0)
        return;
    frontFromBuckets();
    const int mode = growthThreads.rollBack;
    if (mode == IRGAH::GrowthThreads::RollBackAtOnce || mode == IRGAH::GrowthThreads::RollBackRegrow ||
        (mode == IRGAH::GrowthThreads::RollBackChosen && count >= atOnceMinimum)) {
        rollBackAtOnce(count);
    } else {
        // Many points: their queue entries are ordered once at the end rather
        // than one by one, so the rollback costs as much as the points undone.
        heapUnordered = count >= 64 && count >= (heap.size() + rising.size()) / 4;
        for (std::uint64_t i = 0; i < count; ++i)
            undoLastPoint();
        if (heapUnordered)
            rebuildQueue();
    }
    waveState.currentWave = waveState.maxWave;
    waveState.waveDataset->setMinMaxValue(1.0, 0.0);
}

void IRGA::setStateByWave(std::uint16_t wave)
{
    if (!paddedVolume)
        return;
    if (wave == 0) {
        rollBack(position);
        return;
    }
    // Keep the leading points of waves up to the requested one, the start
    // voxel included: they end where the popped waves first exceed it.
    const auto rise = std::upper_bound(waveRises.begin(), waveRises.end(), wave,
                                       [](std::uint16_t w, const WaveRise& r) { return w < r.wave; });
    const std::uint64_t k = rise == waveRises.end() ? position : rise->position;
    if (position <= k)
        return;
    // A long way back recomputes the cells it undoes, in one pass over the
    // slices it touches, rather than walk the history's records.
    const int mode = growthThreads.rollBack;
    if ((mode == IRGAH::GrowthThreads::RollBackRewind ||
         (mode == IRGAH::GrowthThreads::RollBackChosen && position - k >= rewindMinimum(cells.size()))) &&
        rewindTo(std::size_t(rise - waveRises.begin())))
        return;
    // Or repeats the growth from the seed.
    if (mode == IRGAH::GrowthThreads::RollBackRegrow && k > 0 && regrowTo(wave, k))
        return;
    rollBack(position - k);
}

std::uint8_t IRGA::markOf(std::uint16_t id) const
{
    return std::uint8_t(barrierIdBase + (id - barrierIdBase) % (256 - barrierIdBase));
}

void IRGA::setMark(std::uint64_t p, std::uint8_t mark)
{
    if (mark)
        cells[p].state |= barrierBit;
    else
        cells[p].state &= std::uint8_t(~barrierBit);
    voxelData(barrierDataset.get())[inputIndexOfPadded(p)] = mark;
    ++barrierRevision;
}

IRGAH::Barrier* IRGA::addBarrier(const vorl::DatasetCoordinates& voxel)
{
    if (!insideInput(voxel))
        return nullptr;
    const std::uint64_t start = paddedIndex(voxel);
    const std::uint16_t wave = waveOfPadded(start);
    if (wave == 0)
        return nullptr;
    int id = barrierIdBase;
    for (std::uint16_t used : usedBarrierIds) {
        if (used == id)
            ++id;
        else if (used > id)
            break;
    }
    if (id > std::numeric_limits<std::uint16_t>::max())
        return nullptr;

    auto* b = new IRGAH::Barrier();
    b->id = std::uint16_t(id);
    b->wave = wave;
    const std::uint8_t mark = markOf(b->id);
    // The connected piece of the wave front around the voxel.
    std::vector<std::uint64_t> visited(bitWords(cells.size()), 0);
    auto visit = [&](std::uint64_t p) {
        const bool seen = (visited[p >> 6] >> (p & 63)) & 1;
        visited[p >> 6] |= std::uint64_t(1) << (p & 63);
        return !seen;
    };
    std::vector<std::uint64_t> stack{start};
    visit(start);
    while (!stack.empty()) {
        const std::uint64_t p = stack.back();
        stack.pop_back();
        b->voxels.push_back(p);
        setMark(p, mark);
        for (const auto& n : neighbours) {
            const std::uint64_t q = std::uint64_t(std::int64_t(p) + n.paddedOffset);
            if ((cells[q].state & borderBit) || waveOfPadded(q) != wave)
                continue;
            if (visit(q))
                stack.push_back(q);
        }
    }
    barrierDataset->setMinMaxValue(1.0, 0.0);
    usedBarrierIds.insert(b->id);
    barriers.push_back(b);

    for (std::uint64_t i = 0; i < position; ++i)
        if ((visited[history[i] >> 6] >> (history[i] & 63)) & 1) {
            b->firstStep = i + 1;
            break;
        }
    if (b->firstStep >= 1)
        validPosition = std::min(validPosition, b->firstStep - 1);
    return b;
}

void IRGA::removeBarrier(IRGAH::Barrier* barrier)
{
    auto it = std::find(barriers.begin(), barriers.end(), barrier);
    if (it == barriers.end())
        return;
    // Every pop that read one of its marks (of a barrier voxel or of a
    // neighbour of one) is undone, so the growth is as if it never was.
    std::vector<std::uint64_t> touched(bitWords(cells.size()), 0);
    std::vector<std::uint64_t> own(bitWords(cells.size()), 0);
    for (std::uint64_t p : barrier->voxels) {
        own[p >> 6] |= std::uint64_t(1) << (p & 63);
        touched[p >> 6] |= std::uint64_t(1) << (p & 63);
        for (const auto& n : neighbours) {
            const std::uint64_t q = std::uint64_t(std::int64_t(p) + n.paddedOffset);
            touched[q >> 6] |= std::uint64_t(1) << (q & 63);
        }
    }
    for (std::uint64_t i = 0; i < position; ++i)
        if ((touched[history[i] >> 6] >> (history[i] & 63)) & 1) {
            validPosition = std::min<std::uint64_t>(validPosition, i);
            break;
        }
    for (std::uint64_t p : barrier->voxels)
        setMark(p, 0);
    barriers.erase(it);
    // Voxels shared with another barrier stay blocked by it.
    for (IRGAH::Barrier* other : barriers)
        for (std::uint64_t p : other->voxels)
            if ((own[p >> 6] >> (p & 63)) & 1)
                setMark(p, markOf(other->id));
    barrierDataset->setMinMaxValue(1.0, 0.0);
    delete barrier;
}

IRGAH::Barrier* IRGA::findBarrier(const vorl::DatasetCoordinates& voxel) const
{
    if (!insideInput(voxel))
        return nullptr;
    const std::uint64_t p = paddedIndex(voxel);
    for (IRGAH::Barrier* b : barriers)
        if (std::find(b->voxels.begin(), b->voxels.end(), p) != b->voxels.end())
            return b;
    return nullptr;
}

std::uint16_t IRGA::getHighestBarrierId() const
{
    return usedBarrierIds.empty() ? std::uint16_t(barrierIdBase - 1) : *usedBarrierIds.rbegin();
}

std::vector<int> IRGA::regionMembership(const vorl::DatasetCoordinates& voxel) const
{
    std::vector<int> result{0};
    if (insideInput(voxel) && waveOfPadded(paddedIndex(voxel)) != 0)
        result.push_back(1);
    return result;
}

void IRGA::traceComponentEntry(std::int64_t x, std::int64_t y, std::int64_t z,
                               const vorl::TImageDataset<std::uint16_t, 3>* components, std::int64_t out[3]) const
{
    if (!paddedVolume || !components || components->blocks.empty())
        return;
    for (int i = 0; i < 3; ++i)
        if (components->extent[i] != dims[i])
            return;
    if (x < 0 || y < 0 || z < 0 || std::uint64_t(x) >= dims[0] || std::uint64_t(y) >= dims[1] ||
        std::uint64_t(z) >= dims[2])
        return;
    const std::uint16_t* labels = components->blocks.front().voxels.data();
    std::uint64_t p = paddedIndex(vorl::DatasetCoordinates(int(x), int(y), int(z), 0, 0));
    const std::uint16_t l = labels[inputIndexOfPadded(p)];
    if (l == 0)
        return;
    const std::uint64_t slice = paddedSizes[0] * paddedSizes[1];
    for (std::uint64_t steps = 0; steps < cells.size(); ++steps) {
        const std::uint8_t pred = cells[p].state & predMask;
        if (pred == predNone)
            break;
        out[0] = std::int64_t(p % paddedSizes[0]) - 1;
        out[1] = std::int64_t((p % slice) / paddedSizes[0]) - 1;
        out[2] = std::int64_t(p / slice) - 1;
        // The start voxel is its own predecessor: the path ends there.
        if (pred == predSelf)
            break;
        const std::uint64_t q = std::uint64_t(std::int64_t(p) + neighbours[pred].paddedOffset);
        if (labels[inputIndexOfPadded(q)] != l)
            break;
        p = q;
    }
}

bool IRGA::getCost(const vorl::DatasetCoordinates& voxel, double& c) const
{
    if (!insideInput(voxel))
        return false;
    const std::uint64_t p = paddedIndex(voxel);
    c = (cells[p].state & predMask) == predNone ? -1.0 : cells[p].cost;
    return true;
}

bool IRGA::getPredecessor(const vorl::DatasetCoordinates& voxel, vorl::DatasetCoordinates& predecessor) const
{
    if (!insideInput(voxel))
        return false;
    const std::uint8_t pred = cells[paddedIndex(voxel)].state & predMask;
    if (pred == predNone)
        return false;
    if (pred == predSelf) {
        predecessor = voxel;
        return true;
    }
    const auto& n = neighbours[pred];
    predecessor = vorl::DatasetCoordinates(voxel[0] + n.dx, voxel[1] + n.dy, voxel[2] + n.dz, 0, 0);
    return true;
}

void IRGA::copyCostsAndPredecessors(std::vector<double>& costs, std::vector<std::uint8_t>& predecessors) const
{
    if (!paddedVolume) {
        costs.clear();
        predecessors.clear();
        return;
    }
    const std::size_t count = std::size_t(dims[0] * dims[1] * dims[2]);
    costs.resize(count);
    predecessors.resize(count);
    double* c = costs.data();
    std::uint8_t* d = predecessors.data();
    const IRGAH::Cell* all = cells.data();
    const std::uint64_t nx = dims[0], ny = dims[1], nz = dims[2], px = paddedSizes[0], py = paddedSizes[1];
    for (std::uint64_t z = 0; z < nz; ++z)
        for (std::uint64_t y = 0; y < ny; ++y) {
            const IRGAH::Cell* row = all + ((z + 1) * py + y + 1) * px + 1;
            for (std::uint64_t x = 0; x < nx; ++x) {
                const std::uint8_t pred = row[x].state & predMask;
                *d++ = pred;
                *c++ = pred == predNone ? -1.0 : row[x].cost;
            }
        }
}
