#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "dataset/DatasetWorldEmbedding.h"
#include "dataset/ModalityLUT.h"
#include "dataset/TypeID.h"

namespace vorl {

// Abstract 3D image dataset of one voxel type (TImageDataset<T,3> holds the
// voxels). Shared by pointer and reference count: a new dataset has a count
// of 1 owned by its creator, every further holder calls Register and
// UnRegister, and the UnRegister that reaches 0 deletes it. The cached value
// range uses min > max (construction stores 1, 0) as the unknown mark.
class ImageDataset {
public:
    ImageDataset();
    virtual ~ImageDataset();
    ImageDataset(const ImageDataset&) = delete;
    ImageDataset& operator=(const ImageDataset&) = delete;

    virtual TypeID type_id() const = 0;
    // True while the dataset has no voxel storage.
    virtual bool isEmpty() const = 0;
    // The three extents x, y, z.
    virtual const std::size_t* dimensions() const = 0;

    void Register() const;
    void UnRegister() const;
    int GetRefCount() const;

    // The cached range; an unknown range is computed first (and stays
    // unknown when the dataset holds no comparable voxel).
    double getMinValue() const;
    double getMaxValue() const;
    // Stored as given; (1, 0) marks the range unknown.
    void setMinMaxValue(double min, double max);

    // Only uint32 datasets can hold packed colours.
    bool isRGBA() const { return type_id() == TYPE_UINT32 && rgba; }
    TypeID original_type_id() const
    {
        return originalTypeId != TYPE_NONE ? originalTypeId : type_id();
    }
    void setOriginalTypeId(TypeID id) { originalTypeId = id; }

    // x * y * z, or false when the product does not fit in size_t.
    static bool voxelCount(const std::size_t extent[3], std::size_t& count);

    DatasetWorldEmbedding worldEmbedding;
    ModalityLUT modalityLut;
    ModalityLUT originalModalityLut;
    bool rgba = false;

private:
    void cachedRange(double& min, double& max) const;

    TypeID originalTypeId = TYPE_NONE;
    mutable double minValue = 1.0;
    mutable double maxValue = 0.0;
    mutable std::int32_t refCount = 0;
    // Guards refCount, and the cached range for the short moment it is read
    // or stored, so that concurrent readers may fill the cache.
    mutable std::mutex mutex;
};

// Value range of all voxels in storage order. Leaves min and max untouched
// for an empty dataset or a TypeID outside 1 to 11; NaN voxels take no part,
// and a dataset with no other voxel yields the unknown mark (1, 0).
void computeMinMaxValue(const ImageDataset* dataset, double& min, double& max);

}  // namespace vorl
