#pragma once

#include "dataset/Dataset.h"

namespace vorl {

// A dataset whose elements are produced on demand by calculateElement and
// kept once produced. A second store of the same geometry holds one status
// bit per element: set when the element's value in the memory is current.
class CachedDataset : public Dataset {
public:
    explicit CachedDataset(bool create = true);
    ~CachedDataset() override;

    int getMemoryUsage() const override;
    void getElementByBuffer(const DatasetCoordinatesIterator& it, void* buffer) override;
    void getElementByBuffer(const DatasetCoordinates& c, void* buffer) override;
    void setElementByBuffer(const DatasetCoordinatesIterator& it, const void* buffer) override;
    void setElementByBuffer(const DatasetCoordinates& c, const void* buffer) override;
    void calculate(const DatasetBoundingBox& box) override;
    void calculateFullDataset(Progress* progress) override;

    // Makes every element uncomputed, here and in the datasets computed
    // from this one.
    virtual void resetCache();
    virtual DatasetBoundingBox getCacheRegion();

    // Status and raw value access for the read modules that fill a dataset
    // block by block.
    bool getElementCacheStatus(const DatasetCoordinates& c) const;
    bool getElementCacheStatus(const DatasetCoordinatesIterator& it) const;
    void setElementCacheStatus(const DatasetCoordinates& c, bool value);
    void setElementCacheStatus(const DatasetCoordinatesIterator& it, bool value);
    void setCacheStatusValues(bool value);
    void setCacheStatusValues(const DatasetBoundingBox& box, bool value);
    void getElementReferenceByBuffer(const DatasetCoordinates& c, void* buffer);
    void getElementReferenceByBuffer(const DatasetCoordinatesIterator& it, void* buffer);
    void setElementReferenceByBuffer(const DatasetCoordinates& c, const void* buffer);
    void setElementReferenceByBuffer(const DatasetCoordinatesIterator& it, const void* buffer);
    void setElementReference(const DatasetCoordinates& c, double value);

protected:
    // Computes the element, stores it with setElementReference or
    // setElementReferenceByBuffer, sets its status bit and returns true;
    // false when no value can be produced.
    virtual bool calculateElement(const DatasetCoordinates& c) = 0;
    virtual bool areCoordinatesInsideCache(const DatasetCoordinates& c);
    virtual bool isBoxInsideCache(const DatasetBoundingBox& box);
    virtual DatasetBoundingBox fitBoxToCacheInterior(const DatasetBoundingBox& box);

    bool readsMemoryDirectly() const override { return false; }
    void reset() override;
    void initializeDataset(DatasetMemory* newMemory, const DatasetWorldEmbedding& embedding) override;
    void initializeDataset(const DatasetCoordinates& newSize, VORLElementType type,
                           const DatasetWorldEmbedding& embedding) override;
    using Dataset::initializeDataset;

    // Sets or clears every bit of a status memory.
    static void fillStatusMemory(DatasetMemory* status, bool value);

    DatasetMemory* cacheStatusMemory;
};

}  // namespace vorl
