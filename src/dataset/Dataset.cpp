/*
 * Manages a voxel volume's storage, its size and type, and the links to the datasets computed from
 * it. Both newDataset calls first reset the old state, then adopt or allocate memory, and finally
 * tell the dependents to update. Element access is forwarded to the memory, and each write through
 * it drops the cached minimum and maximum. Dependents are held as plain pointers in a set that
 * changes while they are being detached or deleted, so the loops over it are written to survive
 * that.
 */
#include "dataset/Dataset.h"

#include <cstring>
#include <iterator>

#include "dataset/ArrayDatasetMemory.h"
#include "dataset/DcmHeader.h"
#include "dataset/DependentDataset.h"

namespace vorl {

namespace {
const DatasetCoordinates zeroCoordinates(0, 0, 0, 0, 0);
}

// Without memory the element operations of this class have no store to forward to, so a subclass
// built that way has to override them or supply memory first. Each buffer holds a single element,
// not a row.
Dataset::Dataset(bool withMemory)
    : className("Dataset"),
      isCachedDataset(false),
      isDependentDataset(false),
      tempId(-1),
      size(zeroCoordinates),
      memory(withMemory ? new ArrayDatasetMemory() : nullptr),
      elementType(VORL_NO_TYPE),
      elementBuffer(new unsigned char[16]()),
      elementReadBuffer(new unsigned char[16]()),
      minMaxCacheValid(false),
      cachedMinimum(0.0),
      cachedMaximum(0.0),
      dicomTags(nullptr)
{
}

// Dependents are detached while the memory object and the buffers still exist; the deletes must
// stay after that step. Virtual calls made from here reach this class's versions, because the
// derived part is already gone.
Dataset::~Dataset()
{
    if (memory) {
        memory->release();
        size = memory->getSize();
    }
    minMaxCacheValid = false;
    // Dependent datasets are detached, never deleted by their source.
    changeSourceDatasetOfDependingDatasets(nullptr);
    delete dicomTags;
    delete memory;
    delete[] elementBuffer;
    delete[] elementReadBuffer;
}

bool Dataset::hasData() const
{
    // One extent of zero or less is enough to make the dataset empty.
    for (int i = 0; i < 5; ++i)
        if (size[i] <= 0)
            return false;
    return true;
}

bool Dataset::isInputOk() const
{
    return true;
}

int Dataset::getMemoryUsage() const
{
    return memory ? memory->getMemoryUsage() : 0;
}

void Dataset::announceAccess(const DatasetBoundingBox&) {}

void Dataset::announceAccessToFullDataset() {}

void Dataset::getElementByBuffer(const DatasetCoordinatesIterator& it, void* buffer)
{
    memory->getElementByBuffer(it, buffer);
}

void Dataset::getElementByBuffer(const DatasetCoordinates& c, void* buffer)
{
    memory->getElementByBuffer(c, buffer);
}

// Takes the block copy when the store is a directly read array, and otherwise reads element by
// element. With count 4, a fifth extent of 3 and 2-byte elements, the copy moves 4 * 3 * 2 = 24
// bytes.
void Dataset::getRowByBuffer(const DatasetCoordinates& c, int count, void* buffer)
{
    if (count <= 0)
        return;
    auto* out = static_cast<unsigned char*>(buffer);
    const auto elementBytes = static_cast<std::size_t>(getElementByteSize());
    const int samples = size[4];
    // The fifth index varies fastest, then x: a row is one run of the store.
    ArrayDatasetMemory* array = directArrayMemory();
    // One-bit elements are left to the loop below, since the buffer gets a whole byte for each of
    // them and a raw copy would deliver packed bits.
    if (array && getElementBitSize() != 1) {
        std::memcpy(out, array->getData() + static_cast<std::size_t>(array->layoutIndex(c)) * elementBytes,
                    static_cast<std::size_t>(count) * static_cast<std::size_t>(samples) * elementBytes);
        return;
    }
    DatasetCoordinates p = c;
    for (int x = 0; x < count; ++x) {
        p[0] = c[0] + x;
        for (p[4] = 0; p[4] < samples; ++p[4], out += elementBytes)
            getElementByBuffer(p, out);
    }
}

void Dataset::setElementByBuffer(const DatasetCoordinatesIterator& it, const void* buffer)
{
    memory->setElementByBuffer(it, buffer);
    // The new value may lie outside the cached range, or may have replaced the element that
    // defined it.
    minMaxCacheValid = false;
}

void Dataset::setElementByBuffer(const DatasetCoordinates& c, const void* buffer)
{
    memory->setElementByBuffer(c, buffer);
    minMaxCacheValid = false;
}

void Dataset::calculate(const DatasetBoundingBox&) {}

void Dataset::calculateFullDataset(Progress*) {}

// Dependents are updated even when the initialization fails, so they also learn that their source
// has become empty.
void Dataset::newDataset(const DatasetCoordinates& newSize, VORLElementType type,
                         const DatasetWorldEmbedding& embedding)
{
    initializeDataset(newSize, type, embedding);
    updateDependingDatasets();
}

void Dataset::newDataset(DatasetMemory* newMemory, const DatasetWorldEmbedding& embedding)
{
    initializeDataset(newMemory, embedding);
    updateDependingDatasets();
}

// Releases the contents but keeps the memory object for a later allocate. Registered dependents
// stay registered and are not notified here; newDataset does that after the new state is in place.
void Dataset::reset()
{
    if (memory) {
        memory->release();
        size = memory->getSize();
    } else {
        size = zeroCoordinates;
    }
    elementType = VORL_NO_TYPE;
    worldEmbedding.reset();
    modalityLut.reset();
    resetMetaInformations();
    minMaxCacheValid = false;
}

// A bad type, a size that fails the element count check or a failed allocation leaves the dataset
// in its reset state. Size, type and embedding are set only after allocate succeeds, so they never
// describe memory that was not obtained.
void Dataset::initializeDataset(const DatasetCoordinates& newSize, VORLElementType type,
                                const DatasetWorldEmbedding& embedding)
{
    reset();
    std::uint64_t count = 0;
    if (!isValidElementType(type) || !DatasetMemory::checkedElementCount(newSize, count))
        return;
    if (memory && memory->allocate(newSize, type, zeroCoordinates)) {
        size = newSize;
        elementType = memory->getElementType();
        worldEmbedding = embedding;
    }
}

void Dataset::initializeDataset(DatasetMemory* newMemory, const DatasetWorldEmbedding& embedding)
{
    // The old contents are gone even if the new memory is then refused; in that case the caller
    // still owns newMemory.
    reset();
    if (!newMemory || newMemory->getStart() != zeroCoordinates)
        return;
    if (memory != newMemory)
        delete memory;
    memory = newMemory;
    size = memory->getSize();
    elementType = memory->getElementType();
    worldEmbedding = embedding;
}

// This and the type queries below are answered by the memory; without one they yield 0 or false.
int Dataset::getElementBitSize() const
{
    return memory ? memory->getElementBitSize() : 0;
}

int Dataset::getElementByteSize() const
{
    return memory ? memory->getElementByteSize() : 0;
}

bool Dataset::hasLogicalElementType() const
{
    return memory && memory->hasLogicalElementType();
}

bool Dataset::hasIntegerElementType() const
{
    return memory && memory->hasIntegerElementType();
}

bool Dataset::hasFloatingPointElementType() const
{
    return memory && memory->hasFloatingPointElementType();
}

bool Dataset::hasNumericalElementType() const
{
    return memory && memory->hasNumericalElementType();
}

std::uint64_t Dataset::getElementCount() const
{
    std::uint64_t n = 0;
    // Yields 0 when the size fails the check, so callers cannot tell that case from an empty
    // dataset.
    return DatasetMemory::checkedElementCount(size, n) ? n : 0;
}

// Looks at y and z only, so a time series may still be 1D. Extents (5, 1, 1) satisfy both is1D and
// is2D.
bool Dataset::is1D() const
{
    return size[1] == 1 && size[2] == 1;
}

bool Dataset::is2D() const
{
    return size[2] == 1;
}

bool Dataset::is3D() const
{
    return size[2] > 1;
}

bool Dataset::is4D() const
{
    return size[3] > 1;
}

bool Dataset::hasSameSize(Dataset* other) const
{
    return other && size == other->size;
}

bool Dataset::hasSameWorldEmbedding(Dataset* other)
{
    return other && worldEmbedding == other->worldEmbedding;
}

bool Dataset::isCompatible(Dataset* other)
{
    return hasSameSize(other) && hasSameWorldEmbedding(other);
}

bool Dataset::areCoordinatesInside(const DatasetCoordinates& c) const
{
    for (int i = 0; i < 5; ++i)
        if (c[i] < 0 || c[i] >= size[i])
            return false;
    return true;
}

// Both corners are inclusive, so with extent 10 the highest allowed upper value is 9. The order of
// the corners is not compared here; isBoxValid does that.
bool Dataset::isBoxInside(const DatasetBoundingBox& box) const
{
    for (int i = 0; i < 5; ++i)
        if (box.lower[i] < 0 || box.upper[i] >= size[i])
            return false;
    return true;
}

bool Dataset::isBoxValid(const DatasetBoundingBox& box) const
{
    for (int i = 0; i < 5; ++i)
        if (box.upper[i] < box.lower[i])
            return false;
    return true;
}

// Clamps both corners, then swaps them where they are reversed. With extent 10, -3..14 becomes
// 0..9, and 12..4 becomes 9..4 and then 4..9. A box fully outside is not emptied: 12..15 turns
// into the border layer 9..9.
DatasetBoundingBox Dataset::fitBoxToInterior(const DatasetBoundingBox& box) const
{
    DatasetBoundingBox r = box;
    for (int i = 0; i < 5; ++i) {
        const int extent = size[i];
        auto clamp = [extent](int v) {
            if (v < 0)
                v = 0;
            if (v >= extent)
                v = extent - 1;
            return v;
        };
        r.lower[i] = clamp(r.lower[i]);
        r.upper[i] = clamp(r.upper[i]);
        if (r.upper[i] < r.lower[i]) {
            const int tmp = r.lower[i];
            r.lower[i] = r.upper[i];
            r.upper[i] = tmp;
        }
    }
    return r;
}

DatasetCoordinatesIterator Dataset::getStartCoordinatesIterator()
{
    // Announced before the iterator is made, so that a caching subclass can prepare the region
    // before the first read.
    announceAccessToFullDataset();
    return memory->getStartCoordinatesIterator();
}

DatasetCoordinatesIterator Dataset::getStartCoordinatesIterator(const DatasetBoundingBox& box)
{
    announceAccess(box);
    return memory->getStartCoordinatesIterator(box);
}

void Dataset::incrementCoordinatesIterator(DatasetCoordinatesIterator& it)
{
    memory->incrementCoordinatesIterator(it);
}

void Dataset::incrementCoordinatesIterator(const DatasetBoundingBox& box,
                                           DatasetCoordinatesIterator& it)
{
    memory->incrementCoordinatesIterator(box, it);
}

void Dataset::addDependingDataset(DependentDataset* d)
{
    dependingDatasets.insert(d);
}

void Dataset::removeDependingDataset(DependentDataset* d)
{
    dependingDatasets.erase(d);
}

bool Dataset::isDependingDataset(DependentDataset* d) const
{
    return dependingDatasets.count(d) != 0;
}

bool Dataset::areDependingDatasetsExistant() const
{
    return !dependingDatasets.empty();
}

void Dataset::updateDependingDatasets()
{
    // A member's update may change the set of a source it shares with this
    // dataset; walk a snapshot.
    const std::set<DependentDataset*> members = dependingDatasets;
    // The second lookup skips members that an earlier update removed from the set. It compares the
    // pointer without following it, so it also works for one already deleted.
    for (DependentDataset* d : members)
        if (dependingDatasets.count(d))
            d->updateToChangedSourceDatasets();
}

void Dataset::resetCacheOfDependingDatasets()
{
    const std::set<DependentDataset*> members = dependingDatasets;
    for (DependentDataset* d : members)
        if (dependingDatasets.count(d))
            d->resetCache();
}

// Passing null detaches the dependents without giving them another source.
void Dataset::changeSourceDatasetOfDependingDatasets(Dataset* newSource)
{
    // The call removes the member from this set: take the successor first.
    for (auto it = dependingDatasets.begin(); it != dependingDatasets.end();) {
        DependentDataset* d = *it;
        ++it;
        d->changeSourceDataset(this, newSource);
    }
}

void Dataset::changeSourceDatasetOfGivenDependingDatasets(Dataset* newSource,
                                                          const std::set<DependentDataset*>& given)
{
    for (auto it = dependingDatasets.begin(); it != dependingDatasets.end();) {
        DependentDataset* d = *it;
        ++it;
        // Dependents not in the given set keep this dataset as their source.
        if (given.count(d))
            d->changeSourceDataset(this, newSource);
    }
}

void Dataset::unregisterDependingDatasets()
{
    changeSourceDatasetOfDependingDatasets(nullptr);
}

void Dataset::deleteDependingDatasetRecursively(DependentDataset* d)
{
    if (!d)
        return;
    // Works depth first: everything computed from d is deleted before d itself. Each pass removes
    // the first member from d's set, which is what ends the loop.
    while (d->areDependingDatasetsExistant())
        d->deleteDependingDatasetRecursively(*d->getDependingDatasets().begin());
    dependingDatasets.erase(d);
    delete d;
}

void Dataset::deleteDependingDatasetsRecursively()
{
    while (!dependingDatasets.empty())
        deleteDependingDatasetRecursively(*dependingDatasets.begin());
}

void Dataset::clear()
{
    // Detaching comes first, so the former dependents no longer refer to this dataset when its
    // contents are released.
    changeSourceDatasetOfDependingDatasets(nullptr);
    reset();
}

// The pair stays valid until an element write, a reset or an explicit status change.
void Dataset::setCachedMinimumAndMaximumValue(double minimum, double maximum)
{
    cachedMinimum = minimum;
    cachedMaximum = maximum;
    minMaxCacheValid = true;
}

// Takes ownership of the record and deletes the previous one. Setting the same pointer again must
// not delete it, hence the comparison.
void Dataset::setDicomTags(DcmHeader* tags)
{
    if (dicomTags != tags)
        delete dicomTags;
    dicomTags = tags;
}

// Null means the caller has to go element by element. Writes made through the returned array
// bypass setElementByBuffer, so they do not invalidate the minimum and maximum cache.
ArrayDatasetMemory* Dataset::directArrayMemory()
{
    if (!readsMemoryDirectly() || !memory || !memory->isAllocated())
        return nullptr;
    return dynamic_cast<ArrayDatasetMemory*>(memory);
}

void Dataset::resetMetaInformations()
{
    delete dicomTags;
    // Cleared so that the destructor or a later setDicomTags does not delete the record twice.
    dicomTags = nullptr;
}

}  // namespace vorl
