/*
 * Caches only a box of a five-dimensional dataset and moves or grows that box as elements are
 * accessed. An access outside the box goes through reshapeCacheForCalculation, which picks a new
 * region and leaves the work to reshapeCache. The value memory and the status memory, one bit per
 * element for whether it is computed, must cover exactly cacheRegion. The region counts only while
 * the status memory is allocated, so that is tested before the region is used.
 */
#include "dataset/ROICachedDataset.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace vorl {

namespace {
// Stands for no region, as no element has negative coordinates.
const DatasetCoordinates minusOne(-1, -1, -1, -1, -1);
const DatasetCoordinates zeroCoordinates(0, 0, 0, 0, 0);
const DatasetCoordinates oneCoordinates(1, 1, 1, 1, 1);

int clampInt(std::int64_t v, std::int64_t lo, std::int64_t hi)
{
    return static_cast<int>(std::min(std::max(v, lo), hi));
}
}  // namespace

ROICachedDataset::ROICachedDataset(bool create)
    : CachedDataset(create),
      cacheRegion(minusOne, minusOne),
      minimalROIEnforcement(false),
      lookAheadRange(10, 10, 10, 0, 4)
{
    className = "ROICachedDataset";
}

ROICachedDataset::~ROICachedDataset() = default;

void ROICachedDataset::announceAccess(const DatasetBoundingBox& box)
{
    reshapeCacheToIncludeBox(box);
}

void ROICachedDataset::announceAccessToFullDataset()
{
    reshapeCacheToFullDataset();
}

// Coordinates outside the dataset are a caller's error; the reshape clamps
// its region into the dataset, so they are tested again after it rather
// than used to index outside the cache.
void ROICachedDataset::getElementByBuffer(const DatasetCoordinates& c, void* buffer)
{
    // The second test runs only after a reshape. If that fails, the buffer is left untouched.
    if (areCoordinatesInsideCache(c) ||
        (reshapeCacheForCalculation(c) && areCoordinatesInsideCache(c)))
        CachedDataset::getElementByBuffer(c, buffer);
}

void ROICachedDataset::setElementByBuffer(const DatasetCoordinates& c, const void* buffer)
{
    if (areCoordinatesInsideCache(c) ||
        (reshapeCacheForCalculation(c) && areCoordinatesInsideCache(c)))
        CachedDataset::setElementByBuffer(c, buffer);
}

bool ROICachedDataset::areCoordinatesInsideCache(const DatasetCoordinates& c)
{
    if (!cacheStatusMemory->isAllocated())
        return false;
    for (int i = 0; i < 5; ++i)
        if (c[i] < cacheRegion.lower[i] || c[i] > cacheRegion.upper[i])
            return false;
    return true;
}

bool ROICachedDataset::isBoxInsideCache(const DatasetBoundingBox& box)
{
    if (!cacheStatusMemory->isAllocated())
        return false;
    for (int i = 0; i < 5; ++i)
        if (box.lower[i] < cacheRegion.lower[i] || box.upper[i] > cacheRegion.upper[i])
            return false;
    return true;
}

DatasetBoundingBox ROICachedDataset::fitBoxToCacheInterior(const DatasetBoundingBox& box)
{
    DatasetBoundingBox r = box;
    for (int i = 0; i < 5; ++i) {
        const int lo = cacheRegion.lower[i], hi = cacheRegion.upper[i];
        // Clamping moves a box beyond the region to its nearest edge: with region 0 to 9, 12 to 15
        // becomes 9 to 9. Order survives clamping, so the swap below acts only on a box given with
        // its ends reversed.
        r.lower[i] = std::min(std::max(r.lower[i], lo), hi);
        r.upper[i] = std::min(std::max(r.upper[i], lo), hi);
        if (r.upper[i] < r.lower[i])
            std::swap(r.lower[i], r.upper[i]);
    }
    return r;
}

DatasetBoundingBox ROICachedDataset::getCacheRegion()
{
    return hasData() ? cacheRegion : DatasetBoundingBox(minusOne, minusOne);
}

void ROICachedDataset::resetCache()
{
    // cacheRegion keeps its old numbers here; the next reshape sees no allocated status memory and
    // ignores them.
    memory->release();
    cacheStatusMemory->release();
    resetCacheOfDependingDatasets();
}

void ROICachedDataset::reset()
{
    CachedDataset::reset();
    cacheRegion = DatasetBoundingBox(minusOne, minusOne);
}

void ROICachedDataset::initializeDataset(const DatasetCoordinates& newSize, VORLElementType type,
                                         const DatasetWorldEmbedding& embedding)
{
    reset();
    std::uint64_t count = 0;
    // The count itself is not used; the call serves to reject sizes that cannot be handled. The
    // dataset then stays in its reset state.
    if (!isValidElementType(type) || !DatasetMemory::checkedElementCount(newSize, count))
        return;
    // No memory yet: the cache is created by the first access.
    size = newSize;
    elementType = type;
    worldEmbedding = embedding;
}

void ROICachedDataset::initializeDataset(DatasetMemory* newMemory,
                                         const DatasetWorldEmbedding& embedding)
{
    reset();
    // A memory refused here is not taken over and stays with the caller; past this point the
    // dataset owns it. The start must be zero because the region set below begins there.
    if (!newMemory || newMemory->getStart() != zeroCoordinates)
        return;
    if (memory != newMemory)
        delete memory;
    memory = newMemory;
    size = memory->getSize();
    elementType = memory->getElementType();
    worldEmbedding = embedding;
    if (hasData() && cacheStatusMemory->allocate<bool>(size, zeroCoordinates)) {
        cacheRegion = DatasetBoundingBox(zeroCoordinates, size - oneCoordinates);
        // The values handed over count as computed.
        setCacheStatusValues(true);
    } else {
        reset();
    }
}

bool ROICachedDataset::reshapeCache(const DatasetBoundingBox& box)
{
    const bool cacheExists = cacheStatusMemory->isAllocated();
    // Same region, so the cached values stay and nothing is allocated.
    if (cacheExists && box.lower == cacheRegion.lower && box.upper == cacheRegion.upper)
        return true;
    if (!isValidElementType(elementType))
        return false;

    // The new memories are built beside the old ones, so every failed return below leaves the
    // current cache and region as they were.
    std::unique_ptr<DatasetMemory> newValues(memory->cloneEmpty());
    std::unique_ptr<DatasetMemory> newStatus(cacheStatusMemory->cloneEmpty());
    DatasetCoordinates newSize;
    for (int i = 0; i < 5; ++i) {
        // Taken in 64 bits: 0 to INT32_MAX holds one element more than an int can count and must
        // be refused, not wrapped. A reversed box gives less than 1 and is refused too.
        const std::int64_t e = static_cast<std::int64_t>(box.upper[i]) - box.lower[i] + 1;
        if (e < 1 || e > INT32_MAX)
            return false;
        newSize[i] = static_cast<int>(e);
    }
    if (!newValues->allocate(newSize, elementType, box.lower) ||
        !newStatus->allocate<bool>(newSize, box.lower))
        return false;

    // Start with every bit clear; then carry over what was computed in the
    // overlap of the old region and the new one.
    fillStatusMemory(newStatus.get(), false);
    if (cacheExists) {
        DatasetBoundingBox overlap;
        bool empty = false;
        for (int i = 0; i < 5; ++i) {
            overlap.lower[i] = std::max(cacheRegion.lower[i], box.lower[i]);
            overlap.upper[i] = std::min(cacheRegion.upper[i], box.upper[i]);
            empty = empty || overlap.upper[i] < overlap.lower[i];
        }
        if (!empty) {
            unsigned char bit[16] = {};  // room for one element of any type
            const unsigned char one[16] = {1};
            void* valueBuffer = newValues->getElementBuffer();
            // The iterator belongs to newValues and also fits newStatus, which has the same size
            // and start. The old memories are laid out differently and are therefore addressed by
            // coordinates.
            for (DatasetCoordinatesIterator it = newValues->getStartCoordinatesIterator(overlap);
                 it.valid; newValues->incrementCoordinatesIterator(overlap, it)) {
                cacheStatusMemory->getElementByBuffer(it.coordinates, bit);
                if (!bit[0])
                    continue;
                memory->getElementByBuffer(it.coordinates, valueBuffer);
                newValues->setElementByBuffer(it, valueBuffer);
                newStatus->setElementByBuffer(it, one);
            }
        }
    }
    // Nothing can be refused from here on, so region and memories change together.
    cacheRegion = box;
    delete memory;
    delete cacheStatusMemory;
    memory = newValues.release();
    cacheStatusMemory = newStatus.release();
    return true;
}

bool ROICachedDataset::reshapeCacheToFullDataset()
{
    return reshapeCache(DatasetBoundingBox(zeroCoordinates, size - oneCoordinates));
}

bool ROICachedDataset::reshapeCacheToIncludeBox(const DatasetBoundingBox& box)
{
    const bool cacheExists = cacheStatusMemory->isAllocated();
    DatasetBoundingBox r;
    for (int i = 0; i < 5; ++i) {
        // An axis changes only where the box sticks out: region 5 to 20, box 10 to 30 and size 25
        // give 5 to 24. A box wholly past the dataset ends up reversed, and reshapeCache refuses
        // it.
        r.lower[i] = (!cacheExists || box.lower[i] < cacheRegion.lower[i])
                         ? std::max(box.lower[i], 0)
                         : cacheRegion.lower[i];
        r.upper[i] = (!cacheExists || box.upper[i] > cacheRegion.upper[i])
                         ? std::min(box.upper[i], size[i] - 1)
                         : cacheRegion.upper[i];
    }
    return reshapeCache(r);
}

bool ROICachedDataset::reshapeCacheToIncludeElement(const DatasetCoordinates& c)
{
    const bool cacheExists = cacheStatusMemory->isAllocated();
    DatasetBoundingBox r;
    for (int i = 0; i < 5; ++i) {
        // 64 bits keep v + l from overflowing near the largest int.
        const std::int64_t v = c[i], l = lookAheadRange[i];
        // With no cache, size 100 and a margin of 10, element 3 gives 0 to 13. A later access to
        // 14 moves only the upper end, to 24, so a steady walk does not reshape at every step.
        r.lower[i] = (!cacheExists || c[i] < cacheRegion.lower[i])
                         ? clampInt(v - l, 0, INT32_MAX)
                         : cacheRegion.lower[i];
        r.upper[i] = (!cacheExists || c[i] > cacheRegion.upper[i])
                         ? clampInt(v + l, INT32_MIN, static_cast<std::int64_t>(size[i]) - 1)
                         : cacheRegion.upper[i];
    }
    return reshapeCache(r);
}

bool ROICachedDataset::reshapeCacheToIncludeOnlyElement(const DatasetCoordinates& c)
{
    DatasetCoordinates e;
    for (int i = 0; i < 5; ++i)
        e[i] = std::max(0, std::min(c[i], size[i] - 1));
    // The rest of the cache is dropped; the element's own value is kept if it was already
    // computed.
    return reshapeCache(DatasetBoundingBox(e, e));
}

bool ROICachedDataset::reshapeCacheForCalculation(const DatasetCoordinates& c)
{
    if (minimalROIEnforcement)
        return reshapeCacheToIncludeOnlyElement(c);
    // If the grown region cannot be allocated, a single element may still fit, at the price of the
    // values cached so far.
    return reshapeCacheToIncludeElement(c) || reshapeCacheToIncludeOnlyElement(c);
}

}  // namespace vorl
