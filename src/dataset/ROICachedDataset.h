#pragma once

#include "dataset/CachedDataset.h"

namespace vorl {

// A cached dataset that keeps values and status bits only over a region of
// interest, the cache region. An access outside the region reshapes the
// cache: the region grows to take in the accessed element (with a look-ahead
// margin) or box, values computed in the overlap are carried over and the
// rest starts uncomputed. With minimal ROI enforcement the region shrinks to
// the single accessed element instead.
//
// A reshape replaces both memories: iterators taken before any access that
// may reshape must not be used afterwards.
class ROICachedDataset : public CachedDataset {
public:
    explicit ROICachedDataset(bool create = true);
    ~ROICachedDataset() override;

    void announceAccess(const DatasetBoundingBox& box) override;
    void announceAccessToFullDataset() override;
    void getElementByBuffer(const DatasetCoordinates& c, void* buffer) override;
    void setElementByBuffer(const DatasetCoordinates& c, const void* buffer) override;
    using CachedDataset::getElementByBuffer;
    using CachedDataset::setElementByBuffer;

    void resetCache() override;
    DatasetBoundingBox getCacheRegion() override;

    DatasetCoordinates getLookAheadRange() const { return lookAheadRange; }
    void setLookAheadRange(const DatasetCoordinates& range) { lookAheadRange = range; }
    bool hasMinimalROIEnforcement() const { return minimalROIEnforcement; }
    virtual void setMinimalROIEnforcement(bool enforce) { minimalROIEnforcement = enforce; }

protected:
    bool areCoordinatesInsideCache(const DatasetCoordinates& c) override;
    bool isBoxInsideCache(const DatasetBoundingBox& box) override;
    DatasetBoundingBox fitBoxToCacheInterior(const DatasetBoundingBox& box) override;

    void reset() override;
    void initializeDataset(DatasetMemory* newMemory, const DatasetWorldEmbedding& embedding) override;
    void initializeDataset(const DatasetCoordinates& newSize, VORLElementType type,
                           const DatasetWorldEmbedding& embedding) override;
    using CachedDataset::initializeDataset;

    // Each returns true when the cache covers the wanted box afterwards.
    bool reshapeCache(const DatasetBoundingBox& box);
    bool reshapeCacheToFullDataset();
    bool reshapeCacheToIncludeBox(const DatasetBoundingBox& box);
    bool reshapeCacheToIncludeElement(const DatasetCoordinates& c);
    bool reshapeCacheToIncludeOnlyElement(const DatasetCoordinates& c);
    virtual bool reshapeCacheForCalculation(const DatasetCoordinates& c);

    DatasetBoundingBox cacheRegion;
    bool minimalROIEnforcement;
    DatasetCoordinates lookAheadRange;
};

}  // namespace vorl
