/*
 * Serves elements from a value store and computes those whose status bit is clear. A read tests
 * the bit, calls calculateElement if needed and then copies the value out of the memory. Plain
 * writes store the value, drop the cached minimum and maximum and set the bit, while the reference
 * variants leave the bit to the caller. Both stores are set up together by initializeDataset and
 * given up together by reset, because status and value are addressed with the same coordinates.
 */
#include "dataset/CachedDataset.h"

#include <climits>
#include <cstring>

#include "core/Progress.h"
#include "dataset/ArrayDatasetMemory.h"

namespace vorl {

namespace {
const DatasetCoordinates zeroCoordinates(0, 0, 0, 0, 0);
const DatasetCoordinates oneCoordinates(1, 1, 1, 1, 1);
}  // namespace

// With create false the status store stays null. The status methods use it without a check, so one
// must be in place before they are called; the destructor then deletes it.
CachedDataset::CachedDataset(bool create)
    : Dataset(create), cacheStatusMemory(create ? new ArrayDatasetMemory() : nullptr)
{
    className = "CachedDataset";
    isCachedDataset = true;
}

CachedDataset::~CachedDataset()
{
    if (cacheStatusMemory) {
        cacheStatusMemory->release();
        delete cacheStatusMemory;
    }
}

int CachedDataset::getMemoryUsage() const
{
    // Added in 64 bits, since two parts of 1500000000 bytes each would already overflow an int.
    const long long total = static_cast<long long>(Dataset::getMemoryUsage()) +
                            (cacheStatusMemory ? cacheStatusMemory->getMemoryUsage() : 0);
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

bool CachedDataset::getElementCacheStatus(const DatasetCoordinates& c) const
{
    unsigned char b[16] = {};  // room for one element of any type
    cacheStatusMemory->getElementByBuffer(c, b);
    return b[0] != 0;
}

bool CachedDataset::getElementCacheStatus(const DatasetCoordinatesIterator& it) const
{
    unsigned char b[16] = {};
    cacheStatusMemory->getElementByBuffer(it, b);
    return b[0] != 0;
}

void CachedDataset::setElementCacheStatus(const DatasetCoordinates& c, bool value)
{
    const unsigned char b[16] = {static_cast<unsigned char>(value ? 1 : 0)};
    cacheStatusMemory->setElementByBuffer(c, b);
}

void CachedDataset::setElementCacheStatus(const DatasetCoordinatesIterator& it, bool value)
{
    const unsigned char b[16] = {static_cast<unsigned char>(value ? 1 : 0)};
    cacheStatusMemory->setElementByBuffer(it, b);
}

void CachedDataset::setCacheStatusValues(bool value)
{
    fillStatusMemory(cacheStatusMemory, value);
}

void CachedDataset::fillStatusMemory(DatasetMemory* status, bool value)
{
    if (!status->isAllocated())
        return;
    if (auto* array = dynamic_cast<ArrayDatasetMemory*>(status)) {
        // One bit per element: set or clear whole bytes.
        const std::uint64_t bytes = (array->getElementCount() + 7) / 8;
        // The byte count rounds up: 9 elements give (9 + 7) / 8 = 2 bytes, and the seven spare
        // bits of the last byte belong to no element.
        std::memset(array->getData(), value ? 0xFF : 0x00, static_cast<std::size_t>(bytes));
        return;
    }
    const unsigned char b[16] = {static_cast<unsigned char>(value ? 1 : 0)};
    for (DatasetCoordinatesIterator it = status->getStartCoordinatesIterator(); it.valid;
         status->incrementCoordinatesIterator(it))
        status->setElementByBuffer(it, b);
}

void CachedDataset::setCacheStatusValues(const DatasetBoundingBox& box, bool value)
{
    // The same fitted box must go to the start and to each increment, or the iteration would leave
    // the region it began in.
    const DatasetBoundingBox fitted = fitBoxToCacheInterior(box);
    const unsigned char b[16] = {static_cast<unsigned char>(value ? 1 : 0)};
    for (DatasetCoordinatesIterator it = cacheStatusMemory->getStartCoordinatesIterator(fitted);
         it.valid; cacheStatusMemory->incrementCoordinatesIterator(fitted, it))
        cacheStatusMemory->setElementByBuffer(it, b);
}

void CachedDataset::getElementReferenceByBuffer(const DatasetCoordinates& c, void* buffer)
{
    memory->getElementByBuffer(c, buffer);
}

void CachedDataset::getElementReferenceByBuffer(const DatasetCoordinatesIterator& it, void* buffer)
{
    memory->getElementByBuffer(it, buffer);
}

// Stores the value without setting the status bit. Until the caller sets it, the next normal read
// computes the element again.
void CachedDataset::setElementReferenceByBuffer(const DatasetCoordinates& c, const void* buffer)
{
    memory->setElementByBuffer(c, buffer);
    minMaxCacheValid = false;
}

void CachedDataset::setElementReferenceByBuffer(const DatasetCoordinatesIterator& it,
                                                const void* buffer)
{
    memory->setElementByBuffer(it, buffer);
    minMaxCacheValid = false;
}

void CachedDataset::setElementReference(const DatasetCoordinates& c, double value)
{
    // The conversion goes through the shared elementBuffer, so whatever that held before is
    // overwritten.
    DatasetMemory::setBufferValue<long double>(elementBuffer, elementType, value);
    memory->setElementByBuffer(c, elementBuffer);
    minMaxCacheValid = false;
}

void CachedDataset::getElementByBuffer(const DatasetCoordinates& c, void* buffer)
{
    // The bit is tested first, so calculateElement runs only for an element without a current
    // value. It puts its result in the memory, from where it is copied. If it returns false, the
    // buffer is left untouched.
    if (getElementCacheStatus(c) || calculateElement(c))
        memory->getElementByBuffer(c, buffer);
}

void CachedDataset::getElementByBuffer(const DatasetCoordinatesIterator& it, void* buffer)
{
    if (getElementCacheStatus(it) || calculateElement(it.coordinates))
        memory->getElementByBuffer(it, buffer);
}

void CachedDataset::setElementByBuffer(const DatasetCoordinates& c, const void* buffer)
{
    memory->setElementByBuffer(c, buffer);
    minMaxCacheValid = false;
    setElementCacheStatus(c, true);
}

void CachedDataset::setElementByBuffer(const DatasetCoordinatesIterator& it, const void* buffer)
{
    memory->setElementByBuffer(it, buffer);
    minMaxCacheValid = false;
    setElementCacheStatus(it, true);
}

void CachedDataset::calculate(const DatasetBoundingBox& box)
{
    // Announced before the iterator is made and the bits are read, since the announcement may
    // reshape the cache. Each result of calculateElement becomes the status bit, so a failed
    // element stays uncomputed and is tried again later.
    announceAccess(box);
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(box); it.valid;
         memory->incrementCoordinatesIterator(box, it))
        if (!getElementCacheStatus(it))
            setElementCacheStatus(it, calculateElement(it.coordinates));
}

void CachedDataset::calculateFullDataset(Progress* progress)
{
    announceAccessToFullDataset();
    // The count is taken after the announcement, which may reshape the cache.
    const double n = static_cast<double>(memory->getElementCount());
    std::uint64_t k = 0;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it)) {
        if (!getElementCacheStatus(it))
            setElementCacheStatus(it, calculateElement(it.coordinates));
        if (progress) {
            // Reports every 100000 elements: for 250000 these are 0.0, 0.4 and 0.8. Cancelling
            // keeps the elements computed so far, with their bits set.
            if (k % 100000 == 0) {
                progress->report(static_cast<double>(k) / n);
                if (progress->canceled())
                    return;
            }
            ++k;
        }
    }
}

void CachedDataset::resetCache()
{
    // Only the bits are cleared; the old values stay in the memory until they are computed again.
    setCacheStatusValues(false);
    resetCacheOfDependingDatasets();
}

DatasetBoundingBox CachedDataset::getCacheRegion()
{
    // The upper corner is inclusive, so an extent of 4 ends at 3.
    return DatasetBoundingBox(zeroCoordinates, size - oneCoordinates);
}

bool CachedDataset::areCoordinatesInsideCache(const DatasetCoordinates& c)
{
    return cacheStatusMemory->isAllocated() && areCoordinatesInside(c);
}

bool CachedDataset::isBoxInsideCache(const DatasetBoundingBox& box)
{
    return cacheStatusMemory->isAllocated() && isBoxInside(box);
}

DatasetBoundingBox CachedDataset::fitBoxToCacheInterior(const DatasetBoundingBox& box)
{
    return fitBoxToInterior(box);
}

void CachedDataset::reset()
{
    Dataset::reset();
    cacheStatusMemory->release();
}

void CachedDataset::initializeDataset(const DatasetCoordinates& newSize, VORLElementType type,
                                      const DatasetWorldEmbedding& embedding)
{
    Dataset::initializeDataset(newSize, type, embedding);
    // The bits start clear because no value has been computed yet. If either store is lacking,
    // reset gives up both, so values do not remain without their status bits.
    if (hasData() && cacheStatusMemory->allocate<bool>(size, zeroCoordinates))
        setCacheStatusValues(false);
    else
        reset();
}

void CachedDataset::initializeDataset(DatasetMemory* newMemory,
                                      const DatasetWorldEmbedding& embedding)
{
    Dataset::initializeDataset(newMemory, embedding);
    // The memory handed in already holds the values, so the bits start set and nothing is computed
    // until the cache is reset.
    if (hasData() && cacheStatusMemory->allocate<bool>(size, zeroCoordinates))
        setCacheStatusValues(true);
    else
        reset();
}

}  // namespace vorl
