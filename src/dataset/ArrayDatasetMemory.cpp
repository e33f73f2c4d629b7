/*
 * Manages one contiguous block of elements: its size in bytes, allocation, copying and iteration.
 * Iterators carry coordinates and a linear index side by side, and the increment functions must
 * move both in step, since element access through an iterator uses the index alone. The
 * coordinates advance like an odometer, the fifth index first and then x, y, z and t, which
 * matches layoutIndex. A finished walk is signalled only by valid turning false.
 */
#include "dataset/ArrayDatasetMemory.h"
#include "dataset/ArrayBlockConversion.h"
#include "dataset/VoxelMemory.h"

#include <climits>
#include <cstdlib>
#include <new>

namespace vorl {

ArrayDatasetMemory::ArrayDatasetMemory() : data(nullptr) {}

ArrayDatasetMemory::~ArrayDatasetMemory()
{
    // A virtual call from the base destructor would no longer reach this class, so the block is
    // freed here.
    releaseElements();
}

DatasetMemory* ArrayDatasetMemory::cloneEmpty() const
{
    return new ArrayDatasetMemory();
}

std::uint64_t ArrayDatasetMemory::getByteSize() const
{
    std::uint64_t n = 0;
    if (!checkedElementCount(size, n))
        return 0;
    // allocate refuses counts whose byte size would not fit, so no overflow.
    const auto bits = static_cast<std::uint64_t>(elementBitSize);
    // Whole bytes and leftover bits are counted apart, and the bits are rounded up: 10 packed bool
    // elements give 0 + (10 + 7) / 8 = 2 bytes.
    return n * (bits / 8) + (n * (bits % 8) + 7) / 8;
}

int ArrayDatasetMemory::getMemoryUsage() const
{
    const std::uint64_t bytes = getByteSize();
    // Sizes beyond int saturate instead of wrapping to a negative number.
    return bytes > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
}

bool ArrayDatasetMemory::allocateElements()
{
    releaseElements();
    const std::uint64_t bytes = getByteSize();
    // Zero bytes also covers an element count that failed its check. The old block is already gone
    // by then, so a refusal leaves data null.
    if (bytes == 0 || bytes > static_cast<std::uint64_t>(PTRDIFF_MAX))
        return false;
    data = new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)];
    adviseHugePages(data, static_cast<std::size_t>(bytes));
    return data != nullptr;
}

void ArrayDatasetMemory::releaseElements()
{
    delete[] data;
    data = nullptr;
}

DatasetMemory* ArrayDatasetMemory::clone() const
{
    auto* copy = new ArrayDatasetMemory();
    // If the source has no storage or the allocation fails, the caller still gets an object, but
    // without copied elements.
    if (allocated && copy->allocate(size, elementType, start))
        std::memcpy(copy->data, data, static_cast<std::size_t>(getByteSize()));
    return copy;
}

// Same result as the element-wise converting copy of the base, in one typed
// pass over the two blocks (both share the layout).
DatasetMemory* ArrayDatasetMemory::clone(VORLElementType type) const
{
    // Only an invalid type returns null; a failed allocation returns an object, so callers have to
    // tell the two apart.
    if (!isValidElementType(type))
        return nullptr;
    auto* copy = new ArrayDatasetMemory();
    if (!allocated || !copy->allocate(size, type, start))
        return copy;
    const std::uint64_t n = getElementCount();
    // The source type is resolved here and the destination type inside convertArrayBlock, so one
    // instance per source type is enough.
    dispatchElementType(elementType, [&](auto srcTag) {
        detail::convertArrayBlock<decltype(srcTag)::value>(data, copy->data, n, type);
    });
    return copy;
}

DatasetCoordinatesIterator ArrayDatasetMemory::getStartCoordinatesIterator() const
{
    DatasetCoordinatesIterator it(start);
    it.linearIndex = 0;
    it.valid = allocated;
    return it;
}

DatasetCoordinatesIterator ArrayDatasetMemory::getStartCoordinatesIterator(
    const DatasetBoundingBox& box) const
{
    DatasetCoordinatesIterator it(box.lower);
    // layoutIndex only calculates and reads no element, so it can run before the box is known to
    // lie inside. The index may be used only if valid is set.
    it.linearIndex = layoutIndex(box.lower);
    // The fifth index is checked as well, so that no iterator can walk
    // outside the block.
    it.valid = allocated && !box.isEmpty() && isBoundingBoxInside(box) &&
               box.lower[4] >= start[4] && box.upper[4] <= end[4];
    return it;
}

void ArrayDatasetMemory::incrementCoordinatesIterator(DatasetCoordinatesIterator& it) const
{
    // A walk over the whole volume follows the storage order, so the index grows by one even where
    // coordinates wrap.
    ++it.linearIndex;
    DatasetCoordinates& c = it.coordinates;
    if (c[4] < end[4]) {
        ++c[4];
        return;
    }
    c[4] = start[4];
    for (int axis = 0; axis < 4; ++axis) {
        if (c[axis] < end[axis]) {
            ++c[axis];
            return;
        }
        c[axis] = start[axis];
    }
    it.coordinates = start;
    it.linearIndex = 0;
    it.valid = false;
}

void ArrayDatasetMemory::incrementCoordinatesIterator(const DatasetBoundingBox& box,
                                                      DatasetCoordinatesIterator& it) const
{
    DatasetCoordinates& c = it.coordinates;
    if (c[4] < box.upper[4]) {
        ++c[4];
        ++it.linearIndex;
        return;
    }
    // Strides of the fifth index, x, y, z and t in the layout.
    std::int64_t stride = 1;
    // Each wrapped axis takes back its travel and the next one adds a stride. With start 0,
    // size[4] = 1, size[0] = 10 and a box over x 2..4, the step from x 4, y 0 subtracts 2 and adds
    // 10, so index 4 becomes 12, which is x 2, y 1.
    it.linearIndex += static_cast<std::int64_t>(box.lower[4] - c[4]) * stride;
    c[4] = box.lower[4];
    stride *= size[4];
    for (int axis = 0; axis < 4; ++axis) {
        if (c[axis] < box.upper[axis]) {
            ++c[axis];
            it.linearIndex += stride;
            return;
        }
        it.linearIndex += static_cast<std::int64_t>(box.lower[axis] - c[axis]) * stride;
        c[axis] = box.lower[axis];
        stride *= size[axis];
    }
    it.coordinates = box.lower;
    it.linearIndex = layoutIndex(box.lower);
    it.valid = false;
}

}  // namespace vorl
