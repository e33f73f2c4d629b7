/*
 * Manages the lifetime, extent and duplication of a typed voxel block, while derived classes
 * supply the storage itself. allocate validates the request, drops the old block and then records
 * the new layout before asking allocateElements for memory. Both clones walk the voxels with an
 * iterator and pass each element through the one-element buffers.
 */
#include "dataset/DatasetMemory.h"

#include <limits>

namespace vorl {

// Entry i selects bit i of a byte, and the negated table holds its complement for clearing that
// bit: 8 and 0xF7 for i = 3.
const unsigned char DatasetMemory::bitMask[8] = {1, 2, 4, 8, 16, 32, 64, 128};
const unsigned char DatasetMemory::negatedBitMask[8] = {0xFE, 0xFD, 0xFB, 0xF7,
                                                        0xEF, 0xDF, 0xBF, 0x7F};

namespace {
const DatasetCoordinates zeroCoordinates(0, 0, 0, 0, 0);
const DatasetCoordinates oneCoordinates(1, 1, 1, 1, 1);
}  // namespace

DatasetMemory::DatasetMemory()
    : size(zeroCoordinates),
      allocated(false),
      start(zeroCoordinates),
      end(zeroCoordinates),
      elementType(VORL_NO_TYPE),
      elementByteSize(0),
      elementBitSize(0),
      elementBuffer(new unsigned char[16]())
{
}

DatasetMemory::~DatasetMemory()
{
    // The virtual releaseElements no longer reaches the derived class here, so just the exchange
    // buffer is freed.
    delete[] elementBuffer;
}

bool DatasetMemory::checkedElementCount(const DatasetCoordinates& s, std::uint64_t& count)
{
    std::uint64_t n = 1;
    for (int i = 0; i < 5; ++i) {
        // Also keeps the division below from dividing by zero.
        if (s[i] < 1)
            return false;
        const auto c = static_cast<std::uint64_t>(s[i]);
        // Dividing the limit avoids overflow in the test itself. With n = 2^40 and c = 2^23 the
        // quotient is 2^40 - 1, so the product 2^63 is refused.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / c)
            return false;
        n *= c;
    }
    count = n;
    return true;
}

bool DatasetMemory::allocate(const DatasetCoordinates& newSize, VORLElementType type,
                             const DatasetCoordinates& newStart)
{
    std::uint64_t count = 0;
    if (!isValidElementType(type) || !checkedElementCount(newSize, count))
        return false;
    // The byte size must fit as well; wider types need up to 8 bytes each.
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / 8)
        return false;

    // Runs even when nothing was allocated yet, so implementations must accept having no block.
    // Size and type are set before allocateElements because it receives no arguments.
    releaseElements();
    size = newSize;
    elementType = type;
    elementByteSize = elementByteSizeOf(type);
    elementBitSize = elementBitSizeOf(type);
    if (allocateElements()) {
        allocated = true;
        start = newStart;
        // The end is inclusive: start 10 and size 5 give end 14.
        end = newStart + newSize - oneCoordinates;
        return true;
    }
    allocated = true;  // so that release resets every field
    release();
    return false;
}

void DatasetMemory::release()
{
    if (!allocated)
        return;
    releaseElements();
    size = zeroCoordinates;
    start = zeroCoordinates;
    end = zeroCoordinates;
    allocated = false;
    elementType = VORL_NO_TYPE;
    elementByteSize = 0;
    elementBitSize = 0;
}

std::uint64_t DatasetMemory::getElementCount() const
{
    std::uint64_t n = 0;
    if (!allocated || !checkedElementCount(size, n))
        return 0;
    return n;
}

bool DatasetMemory::areCoordinatesInside(const DatasetCoordinates& c) const
{
    for (int i = 0; i < 4; ++i)
        if (c[i] < start[i] || c[i] > end[i])
            return false;
    return true;
}

bool DatasetMemory::isBoundingBoxInside(const DatasetBoundingBox& box) const
{
    // Testing two corners is enough because the extent is an axis-aligned box; it presumes lower
    // <= upper.
    return areCoordinatesInside(box.lower) && areCoordinatesInside(box.upper);
}

void DatasetMemory::castBufferValue(const void* source, void* destination,
                                    VORLElementType sourceType, VORLElementType destinationType)
{
    // The outer dispatch picks the destination type, the inner one the source type; an invalid
    // source type stores 0. The value is loaded completely before it is stored, so both pointers
    // may name the same buffer.
    dispatchElementType(destinationType, [&](auto dstTag) {
        using Dst = typename decltype(dstTag)::storage;
        const Dst v = dispatchElementType(
            sourceType,
            [source](auto srcTag) -> Dst {
                return convertStoredValue<Dst>(
                    loadStored<typename decltype(srcTag)::storage>(source));
            },
            []() -> Dst { return Dst(0); });
        storeStored<Dst>(destination, v);
    });
}

DatasetMemory* DatasetMemory::clone() const
{
    DatasetMemory* copy = cloneEmpty();
    if (allocated && copy->allocate(size, elementType, start)) {
        for (DatasetCoordinatesIterator it = getStartCoordinatesIterator(); it.valid;
             incrementCoordinatesIterator(it)) {
            // Even this const method writes to the shared elementBuffer, so two threads must not
            // read or clone one memory at the same time.
            getElementByBuffer(it.coordinates, elementBuffer);
            copy->setElementByBuffer(it.coordinates, elementBuffer);
        }
    }
    return copy;
}

DatasetMemory* DatasetMemory::clone(VORLElementType type) const
{
    if (!isValidElementType(type))
        return nullptr;
    DatasetMemory* copy = cloneEmpty();
    if (allocated && copy->allocate(size, type, start)) {
        for (DatasetCoordinatesIterator it = getStartCoordinatesIterator(); it.valid;
             incrementCoordinatesIterator(it)) {
            getElementByBuffer(it.coordinates, elementBuffer);
            // The converted value goes into the copy's own buffer, leaving this memory's buffer in
            // the source type.
            castBufferValue(elementBuffer, copy->elementBuffer, elementType, type);
            copy->setElementByBuffer(it.coordinates, copy->elementBuffer);
        }
    }
    return copy;
}

}  // namespace vorl
