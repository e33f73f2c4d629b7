#pragma once

#include <cmath>
#include <cfloat>
#include <cstdint>
#include <cstring>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "core/DatasetCoordinatesIterator.h"
#include "dataset/ElementTypeTraits.h"
#include "dataset/VORLElementType.h"

namespace vorl {

// Voxel store of the dataset graph: one block of elements of one element
// type over a five-dimensional box of coordinates (x, y, z, t, fifth). Access
// runs through untyped one-element buffers (the virtual core), typed
// templates that convert between the stored and the caller's type, and
// coordinate iterators. Not copyable: duplicates are made with clone.
class DatasetMemory {
public:
    DatasetMemory();
    virtual ~DatasetMemory();
    DatasetMemory(const DatasetMemory&) = delete;
    DatasetMemory& operator=(const DatasetMemory&) = delete;

    virtual DatasetMemory* cloneEmpty() const = 0;
    // Converting copy; null for a type outside 3..14. The copy is returned
    // unallocated when this memory is unallocated or the copy cannot
    // allocate.
    virtual DatasetMemory* clone(VORLElementType type) const;
    virtual DatasetMemory* clone() const;
    // Bytes of the element block, saturated at INT_MAX.
    virtual int getMemoryUsage() const = 0;

    virtual DatasetCoordinatesIterator getStartCoordinatesIterator(
        const DatasetBoundingBox& box) const = 0;
    virtual DatasetCoordinatesIterator getStartCoordinatesIterator() const = 0;
    virtual void incrementCoordinatesIterator(const DatasetBoundingBox& box,
                                              DatasetCoordinatesIterator& it) const = 0;
    virtual void incrementCoordinatesIterator(DatasetCoordinatesIterator& it) const = 0;

    // One element in the stored type, without bounds checks: coordinates
    // must lie between start and end, iterators must be valid.
    virtual void getElementByBuffer(const DatasetCoordinatesIterator& it, void* buffer) const = 0;
    virtual void getElementByBuffer(const DatasetCoordinates& c, void* buffer) const = 0;
    virtual void setElementByBuffer(const DatasetCoordinatesIterator& it, const void* buffer) = 0;
    virtual void setElementByBuffer(const DatasetCoordinates& c, const void* buffer) = 0;

    // Allocates an uninitialised block of size elements whose first element
    // has the coordinates start. False without any change for a size
    // component below 1, a type outside 3..14 or an element count or byte
    // size that does not fit in 64 bits; false and unallocated when the
    // heap refuses the block.
    bool allocate(const DatasetCoordinates& size, VORLElementType type,
                  const DatasetCoordinates& start);
    template <typename T>
    bool allocate(const DatasetCoordinates& size, const DatasetCoordinates& start)
    {
        return allocate(size, elementTypeOf<T>, start);
    }
    void release();

    template <typename T>
    DatasetMemory* clone() const
    {
        return clone(elementTypeOf<T>);
    }

    template <typename T>
    T getElement(const DatasetCoordinates& c) const
    {
        getElementByBuffer(c, elementBuffer);
        return getBufferValue<T>(elementBuffer, elementType);
    }
    template <typename T>
    T getElement(const DatasetCoordinatesIterator& it) const
    {
        getElementByBuffer(it, elementBuffer);
        return getBufferValue<T>(elementBuffer, elementType);
    }
    template <typename T>
    void setElement(const DatasetCoordinates& c, T value)
    {
        setBufferValue<T>(elementBuffer, elementType, value);
        setElementByBuffer(c, elementBuffer);
    }
    template <typename T>
    void setElement(const DatasetCoordinatesIterator& it, T value)
    {
        setBufferValue<T>(elementBuffer, elementType, value);
        setElementByBuffer(it, elementBuffer);
    }

    // Reads one element of type from the buffer and converts it to T; 0 for
    // a type outside 3..14.
    template <typename T>
    static T getBufferValue(const void* buffer, VORLElementType type)
    {
        using Dst = typename ElementTypeOf<T>::storage;
        return static_cast<T>(dispatchElementType(
            type,
            [buffer](auto tag) -> Dst {
                return convertStoredValue<Dst>(loadStored<typename decltype(tag)::storage>(buffer));
            },
            []() -> Dst { return Dst(0); }));
    }

    // Converts the value to type and writes it into the buffer; nothing for
    // a type outside 3..14.
    template <typename T>
    static void setBufferValue(void* buffer, VORLElementType type, T value)
    {
        using Src = typename ElementTypeOf<T>::storage;
        const Src stored = toStorage<T>(value);
        dispatchElementType(type, [buffer, stored](auto tag) {
            using Dst = typename decltype(tag)::storage;
            storeStored<Dst>(buffer, convertStoredValue<Dst>(stored));
        });
    }

    // Converts one element between two buffers; a destination type outside
    // 3..14 leaves the destination unchanged.
    static void castBufferValue(const void* source, void* destination, VORLElementType sourceType,
                                VORLElementType destinationType);

    void* getElementBuffer() { return elementBuffer; }
    VORLElementType getElementType() const { return elementType; }
    int getElementByteSize() const { return elementByteSize; }
    int getElementBitSize() const { return elementBitSize; }
    // Product of the five size components; 0 while unallocated.
    std::uint64_t getElementCount() const;

    DatasetCoordinates getSize() const { return size; }
    DatasetCoordinates getStart() const { return start; }
    DatasetCoordinates getEnd() const { return end; }
    DatasetBoundingBox getExtent() const { return DatasetBoundingBox(start, end); }
    bool isAllocated() const { return allocated; }

    bool hasLogicalElementType() const { return elementType == VORL_BOOL; }
    bool hasIntegerElementType() const
    {
        return elementType >= VORL_SIGNED_CHAR && elementType <= VORL_UNSIGNED_LONG;
    }
    bool hasFloatingPointElementType() const
    {
        return elementType >= VORL_FLOAT && elementType <= VORL_LONG_DOUBLE;
    }
    bool hasNumericalElementType() const
    {
        return elementType >= VORL_SIGNED_CHAR && elementType <= VORL_LONG_DOUBLE;
    }

    // start <= c <= end for x, y, z and t; the fifth index is not tested.
    bool areCoordinatesInside(const DatasetCoordinates& c) const;
    bool isBoundingBoxInside(const DatasetBoundingBox& box) const;

    // Product of the five components, or false when a component is below 1
    // or the product does not fit in a signed 64-bit integer.
    static bool checkedElementCount(const DatasetCoordinates& size, std::uint64_t& count);

    template <typename S>
    static S loadStored(const void* buffer)
    {
        if constexpr (std::is_same<S, bool>::value) {
            return *static_cast<const unsigned char*>(buffer) != 0;
        } else {
            S v;
            std::memcpy(&v, buffer, sizeof(S));
            return v;
        }
    }
    template <typename S>
    static void storeStored(void* buffer, S v)
    {
        if constexpr (std::is_same<S, bool>::value) {
            *static_cast<unsigned char*>(buffer) = v ? 1 : 0;
        } else {
            std::memcpy(buffer, &v, sizeof(S));
        }
    }

protected:
    virtual bool allocateElements() = 0;
    virtual void releaseElements() = 0;

    static const unsigned char bitMask[8];
    static const unsigned char negatedBitMask[8];

    DatasetCoordinates size;
    bool allocated;
    DatasetCoordinates start;
    DatasetCoordinates end;
    VORLElementType elementType;
    std::int32_t elementByteSize;
    std::int32_t elementBitSize;
    // One element of any type; also the exchange buffer of clone.
    unsigned char* elementBuffer;

private:
    template <typename T>
    static typename ElementTypeOf<T>::storage toStorage(T value)
    {
        using S = typename ElementTypeOf<T>::storage;
        if constexpr (std::is_same<T, long double>::value) {
            // long double is a 64-bit double in the graph; wider values
            // overflow to infinity as a narrowing conversion would.
            if (value > static_cast<long double>(DBL_MAX))
                return HUGE_VAL;
            if (value < -static_cast<long double>(DBL_MAX))
                return -HUGE_VAL;
            return static_cast<double>(value);
        } else if constexpr (std::is_same<T, long>::value || std::is_same<T, unsigned long>::value) {
            // long is 32-bit in the graph: keep the low 32 bits.
            return static_cast<S>(static_cast<std::uint32_t>(value));
        } else {
            return static_cast<S>(value);
        }
    }
};

}  // namespace vorl
