#pragma once

#include <cstdint>

#include "dataset/DatasetMemory.h"

namespace vorl {

// The contiguous store: the fifth index varies fastest, then x, y, z and t.
// Elements of every type but bool take their byte size in machine order;
// bool elements are packed one bit each, the first in the lowest bit.
class ArrayDatasetMemory : public DatasetMemory {
public:
    ArrayDatasetMemory();
    ~ArrayDatasetMemory() override;

    using DatasetMemory::clone;
    DatasetMemory* cloneEmpty() const override;
    DatasetMemory* clone() const override;
    DatasetMemory* clone(VORLElementType type) const override;
    int getMemoryUsage() const override;

    DatasetCoordinatesIterator getStartCoordinatesIterator(
        const DatasetBoundingBox& box) const override;
    DatasetCoordinatesIterator getStartCoordinatesIterator() const override;
    void incrementCoordinatesIterator(const DatasetBoundingBox& box,
                                      DatasetCoordinatesIterator& it) const override;
    void incrementCoordinatesIterator(DatasetCoordinatesIterator& it) const override;

    void getElementByBuffer(const DatasetCoordinatesIterator& it, void* buffer) const override
    {
        getElementByBuffer(static_cast<std::uint64_t>(it.linearIndex), buffer);
    }
    void getElementByBuffer(const DatasetCoordinates& c, void* buffer) const override
    {
        getElementByBuffer(static_cast<std::uint64_t>(layoutIndex(c)), buffer);
    }
    void setElementByBuffer(const DatasetCoordinatesIterator& it, const void* buffer) override
    {
        setElementByBuffer(static_cast<std::uint64_t>(it.linearIndex), buffer);
    }
    void setElementByBuffer(const DatasetCoordinates& c, const void* buffer) override
    {
        setElementByBuffer(static_cast<std::uint64_t>(layoutIndex(c)), buffer);
    }

    // Layout index of coordinates, in signed 64-bit arithmetic. This and the
    // indexed element accesses are always inlined: sanitizer builds at -Og
    // would call each out of line for every voxel.
    __attribute__((always_inline)) std::int64_t layoutIndex(const DatasetCoordinates& c) const
    {
        return ((((static_cast<std::int64_t>(c[3]) - start[3]) * size[2] + (c[2] - start[2])) *
                     size[1] +
                 (c[1] - start[1])) *
                    size[0] +
                (c[0] - start[0])) *
                   size[4] +
               (c[4] - start[4]);
    }

    // The raw block for typed whole-volume loops (null while unallocated).
    unsigned char* getData() { return data; }
    const unsigned char* getData() const { return data; }

protected:
    std::uint64_t getByteSize() const;
    __attribute__((always_inline)) void getElementByBuffer(const std::uint64_t& index, void* buffer) const
    {
        switch (elementByteSize) {
        case 1:
            if (elementBitSize == 1)
                *static_cast<unsigned char*>(buffer) =
                    (data[index >> 3] & bitMask[index & 7]) ? 1 : 0;
            else
                *static_cast<unsigned char*>(buffer) = data[index];
            break;
        case 2: std::memcpy(buffer, data + index * 2, 2); break;
        case 4: std::memcpy(buffer, data + index * 4, 4); break;
        case 8: std::memcpy(buffer, data + index * 8, 8); break;
        default: break;
        }
    }
    __attribute__((always_inline)) void setElementByBuffer(const std::uint64_t& index, const void* buffer)
    {
        switch (elementByteSize) {
        case 1:
            if (elementBitSize == 1) {
                if (*static_cast<const unsigned char*>(buffer) != 0)
                    data[index >> 3] |= bitMask[index & 7];
                else
                    data[index >> 3] &= negatedBitMask[index & 7];
            } else {
                data[index] = *static_cast<const unsigned char*>(buffer);
            }
            break;
        case 2: std::memcpy(data + index * 2, buffer, 2); break;
        case 4: std::memcpy(data + index * 4, buffer, 4); break;
        case 8: std::memcpy(data + index * 8, buffer, 8); break;
        default: break;
        }
    }

    bool allocateElements() override;
    void releaseElements() override;

    unsigned char* data;
};

}  // namespace vorl
