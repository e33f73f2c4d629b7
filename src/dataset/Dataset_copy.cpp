// Copying, conversion, placing, flips and value changes of Dataset.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/Progress.h"
#include "dataset/ArrayElementLoop.h"
#include "dataset/Dataset.h"

namespace vorl {

namespace {

// Box corners are inclusive at both ends, so an extent and an upper corner differ by one: a size
// of 10 spans 0..9, and a box 3..7 has the extent 7 - 3 + 1 = 5. These two constants carry that
// conversion in the methods below.
const DatasetCoordinates zeroCoordinates(0, 0, 0, 0, 0);
const DatasetCoordinates oneCoordinates(1, 1, 1, 1, 1);

// Visits every voxel of a box with x fastest, then y, z, t and the fifth
// index; stops when f returns false. Empty boxes visit nothing.
template <typename F>
void forEachVoxel(const DatasetBoundingBox& box, F f)
{
    DatasetCoordinates c;
    // An axis whose upper corner lies below its lower one ends its loop at once, which is how an
    // empty box never reaches f. The return inside leaves all five loops, not just the innermost.
    for (c[4] = box.lower[4]; c[4] <= box.upper[4]; ++c[4])
        for (c[3] = box.lower[3]; c[3] <= box.upper[3]; ++c[3])
            for (c[2] = box.lower[2]; c[2] <= box.upper[2]; ++c[2])
                for (c[1] = box.lower[1]; c[1] <= box.upper[1]; ++c[1])
                    for (c[0] = box.lower[0]; c[0] <= box.upper[0]; ++c[0])
                        if (!f(c))
                            return;
}

// A private copy of the source when it is the target itself, since the
// target is reset before it is filled.
Dataset* detachedSource(Dataset* source, Dataset* target, std::unique_ptr<Dataset>& holder)
{
    if (source != target)
        return source;
    // The caller's holder owns the copy, so it must outlive every use of the returned pointer.
    // When the two datasets differ, the holder stays untouched and the source itself is returned.
    holder.reset(new Dataset(true));
    holder->copyFrom(source);
    return holder.get();
}

}  // namespace

// A size of 0 on an axis gives the upper corner -1, below the lower corner 0, so the loops over
// this box visit nothing.
DatasetBoundingBox Dataset::getVoxelBoundingBox() const
{
    return DatasetBoundingBox(zeroCoordinates, size - oneCoordinates);
}

// Shrinks the full box from both ends, axis by axis, until the outermost plane on each side holds
// a voxel that reads as true. Later axes search inside what earlier ones left, so their planes get
// smaller. The fifth axis is not trimmed and keeps its whole range. If nothing is set, the result
// is an empty box, with lower above upper.
DatasetBoundingBox Dataset::getNonZeroVoxelBoundingBox()
{
    DatasetBoundingBox box = getVoxelBoundingBox();
    announceAccessToFullDataset();
    // Captures box by reference because it shrinks between calls and each plane must be cut from
    // its current state. The scan ends at the first set voxel.
    auto planeHasSetVoxel = [this, &box](int axis, int value) {
        DatasetBoundingBox plane = box;
        plane.lower[axis] = value;
        plane.upper[axis] = value;
        bool found = false;
        forEachVoxel(plane, [this, &found](const DatasetCoordinates& c) {
            getElementByBuffer(c, elementReadBuffer);
            found = DatasetMemory::getBufferValue<bool>(elementReadBuffer, elementType);
            return !found;
        });
        return found;
    };
    for (int axis = 0; axis < 4; ++axis) {
        // The upper side stops at lower even if that plane is empty too; the second loop then
        // decides. With four empty planes, upper goes from 3 to 0, then lower goes from 0 to 1,
        // leaving the empty range 1..0.
        while (box.lower[axis] < box.upper[axis] && !planeHasSetVoxel(axis, box.upper[axis]))
            --box.upper[axis];
        while (box.upper[axis] >= box.lower[axis] && !planeHasSetVoxel(axis, box.lower[axis]))
            ++box.lower[axis];
    }
    return box;
}

// Fills this dataset from a clone of the source's memory and takes over its embedding and
// modalityLut. A null source leaves the voxels as they are, but the depending datasets are still
// updated.
void Dataset::copyFrom(Dataset* source)
{
    if (source) {
        source->calculateFullDataset(nullptr);
        // The clone, embedding and table are all taken before initializeDataset, because source
        // may be this dataset and its members are then about to be replaced. Moving any of these
        // reads below that call would break a self copy.
        DatasetMemory* copy = source->memory->clone();
        const DatasetWorldEmbedding embedding = source->worldEmbedding;
        const ModalityLUT lut = source->modalityLut;
        initializeDataset(copy, embedding);
        // Comparing with memory tells whether initializeDataset kept the clone. If it did not, the
        // clone still belongs to this method and would leak without the delete.
        if (memory != copy)
            delete copy;  // not adopted
        modalityLut = lut;
    }
    updateDependingDatasets();
}

// Works as copyFrom does, with the type change done while cloning, but does not carry over the
// source's modalityLut.
void Dataset::convertFrom(Dataset* source, VORLElementType type)
{
    if (source) {
        source->calculateFullDataset(nullptr);
        DatasetMemory* copy = source->memory->clone(type);
        const DatasetWorldEmbedding embedding = source->worldEmbedding;
        // A null clone means there is nothing to install in the requested type; the dataset is
        // then reset instead of keeping its former content.
        if (copy) {
            initializeDataset(copy, embedding);
            if (memory != copy)
                delete copy;
        } else {
            reset();
        }
    }
    updateDependingDatasets();
}

// Takes over size, element type and embedding but no voxel values. The called method updates the
// depending datasets itself, so the update is needed here just for a null source.
void Dataset::initializeFrom(Dataset* source)
{
    if (source)
        initializeWithNewElementTypeFrom(source, source->elementType);
    else
        updateDependingDatasets();
}

void Dataset::initializeWithNewElementTypeFrom(Dataset* source, VORLElementType type)
{
    if (source) {
        // Held by value because source may be this dataset, whose size and embedding
        // initializeDataset replaces while it uses its arguments.
        const DatasetCoordinates newSize = source->size;
        const DatasetWorldEmbedding embedding = source->worldEmbedding;
        initializeDataset(newSize, type, embedding);
    }
    updateDependingDatasets();
}

// Shared body of the part copies and conversions. The target is rebuilt to the size of the fitted
// box, so its former size and content are lost. With copy set, the type argument is ignored and
// the source's element type and modalityLut are used.
void Dataset::copyOrConvertPart(Dataset* source, VORLElementType type,
                                const DatasetBoundingBox& box, bool copy)
{
    if (!source) {
        updateDependingDatasets();
        return;
    }
    std::unique_ptr<Dataset> holder;
    // From here on source differs from this dataset, which both paths below rely on:
    // initializeDataset would otherwise destroy the voxels still to be read.
    source = detachedSource(source, this, holder);
    if (!source->hasData()) {
        // Clamping into an empty source gives the voxel (-1, ..., -1): there
        // is nothing to copy.
        reset();
        updateDependingDatasets();
        return;
    }

    const DatasetBoundingBox part = source->fitBoxToInterior(box);
    const DatasetCoordinates newSize = part.upper - part.lower + oneCoordinates;
    DatasetWorldEmbedding embedding = source->worldEmbedding;
    // Voxel 0 of the target must keep the world position it had in the source. For a part 10..19
    // the target has size 10 and its origin is the world position of source voxel 10.
    embedding.setDatasetOrigin(source->worldEmbedding.voxelToWorld(part.lower));
    initializeDataset(newSize, copy ? source->elementType : type, embedding);
    if (copy)
        modalityLut = source->modalityLut;
    announceAccessToFullDataset();
    ArrayDatasetMemory* from = source->directArrayMemory();
    ArrayDatasetMemory* to = directArrayMemory();
    if (from && to) {
        // Both plain: one typed pass, the source walked by its box iterator
        // in the order of the target's layout.
        const unsigned char* src = from->getData();
        unsigned char* dst = to->getData();
        dispatchElementType(from->getElementType(), [&](auto srcTag) {
            using S = typename decltype(srcTag)::storage;
            dispatchElementType(to->getElementType(), [&](auto dstTag) {
                using D = typename decltype(dstTag)::storage;
                std::uint64_t i = 0;
                // The iterator skips what lies outside the part while i runs on without gaps. With
                // rows of 10 voxels stored one after another and a part x 2..4, y 1..2, the source
                // indices 12, 13, 14, 22, 23, 24 go to target indices 0 to 5. The qualified call
                // bypasses virtual dispatch in this inner loop.
                for (DatasetCoordinatesIterator it = from->getStartCoordinatesIterator(part); it.valid;
                     from->ArrayDatasetMemory::incrementCoordinatesIterator(part, it), ++i)
                    detail::storeAt<D>(dst, i,
                                       convertStoredValue<D>(detail::loadAt<S>(
                                           src, static_cast<std::uint64_t>(it.linearIndex))));
            });
        });
        // The raw stores bypass the element setters, so the cached extremes must be dropped here
        // or getMinimumValue could return a stale number.
        minMaxCacheValid = false;
    } else if (hasData()) {
        for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
             memory->incrementCoordinatesIterator(it)) {
            // The target iterator starts at 0 on each axis, so adding part.lower gives the
            // matching source voxel.
            readSourceElement(source, it.coordinates + part.lower, copy);
            setElementByBuffer(it, elementBuffer);
        }
    }
    updateDependingDatasets();
}

// Leaves the voxel at p in this dataset's elementBuffer, in this dataset's element type, ready for
// setElementByBuffer. With copy set, the bytes are taken unconverted, so both element types must
// be equal. Otherwise the source's own elementBuffer serves as scratch space and is overwritten.
void Dataset::readSourceElement(Dataset* source, const DatasetCoordinates& p, bool copy)
{
    if (copy) {
        source->getElementByBuffer(p, elementBuffer);
    } else {
        source->getElementByBuffer(p, source->elementBuffer);
        DatasetMemory::castBufferValue(source->elementBuffer, elementBuffer, source->elementType,
                                       elementType);
    }
}

void Dataset::copyPartFrom(Dataset* source, const DatasetBoundingBox& box)
{
    copyOrConvertPart(source, VORL_NO_TYPE, box, true);
}

void Dataset::convertPartFrom(Dataset* source, VORLElementType type, const DatasetBoundingBox& box)
{
    copyOrConvertPart(source, type, box, false);
}

namespace {
DatasetBoundingBox planeBox(Dataset* source, int z, int t)
{
    // z and t are fixed while the fifth index keeps its whole range, so a plane carries all its
    // fifth-index entries along.
    const DatasetCoordinates s = source->getSize();
    return DatasetBoundingBox(DatasetCoordinates(0, 0, z, t, 0),
                              DatasetCoordinates(s[0] - 1, s[1] - 1, z, t, s[4] - 1));
}
DatasetBoundingBox spaceBox(Dataset* source, int t)
{
    const DatasetCoordinates s = source->getSize();
    return DatasetBoundingBox(DatasetCoordinates(0, 0, 0, t, 0),
                              DatasetCoordinates(s[0] - 1, s[1] - 1, s[2] - 1, t, s[4] - 1));
}
}  // namespace

void Dataset::copyPlaneFrom(Dataset* source, int z, int t)
{
    if (source)
        copyPartFrom(source, planeBox(source, z, t));
    else
        updateDependingDatasets();
}

void Dataset::convertPlaneFrom(Dataset* source, VORLElementType type, int z, int t)
{
    if (source)
        convertPartFrom(source, type, planeBox(source, z, t));
    else
        updateDependingDatasets();
}

void Dataset::copySpaceFrom(Dataset* source, int t)
{
    if (source)
        copyPartFrom(source, spaceBox(source, t));
    else
        updateDependingDatasets();
}

void Dataset::convertSpaceFrom(Dataset* source, VORLElementType type, int t)
{
    if (source)
        convertPartFrom(source, type, spaceBox(source, t));
    else
        updateDependingDatasets();
}

// Crops the source to its set voxels, widened by margin on both sides of each axis. Unlike
// copyOrConvertPart, the box is not fitted to the source: target voxels that fall outside it are
// filled with 0.
void Dataset::copyOrConvertNonZeroBox(Dataset* source, VORLElementType type,
                                      const DatasetCoordinates& margin, bool copy)
{
    if (!source) {
        updateDependingDatasets();
        return;
    }
    std::unique_ptr<Dataset> holder;
    source = detachedSource(source, this, holder);

    const DatasetBoundingBox nz = source->getNonZeroVoxelBoundingBox();
    // Corners and extents in 64 bits: a margin near the int range must not
    // wrap into a small box.
    DatasetCoordinates lower, upper, newSize;
    bool representable = true;
    for (int i = 0; i < 5; ++i) {
        // With set voxels in 3..7 and a margin of 2, lo is 1, hi is 9 and ext is 9. The margin
        // also applies to t and the fifth axis. It may be negative, which is why ext is checked
        // against the lower int limit as well.
        const std::int64_t lo = static_cast<std::int64_t>(nz.lower[i]) - margin[i];
        const std::int64_t hi = static_cast<std::int64_t>(nz.upper[i]) + margin[i];
        const std::int64_t ext = hi - lo + 1;
        if (lo < INT32_MIN || hi > INT32_MAX || ext > INT32_MAX || ext < INT32_MIN) {
            representable = false;
            break;
        }
        lower[i] = static_cast<int>(lo);
        upper[i] = static_cast<int>(hi);
        newSize[i] = static_cast<int>(ext);
    }
    if (!representable) {
        reset();
        updateDependingDatasets();
        return;
    }
    DatasetWorldEmbedding embedding = source->worldEmbedding;
    // lower can be negative here; the origin then lies before the source's first voxel, so set
    // voxels keep their world positions despite the added border.
    embedding.setDatasetOrigin(source->worldEmbedding.voxelToWorld(lower));
    initializeDataset(newSize, copy ? source->elementType : type, embedding);
    if (copy)
        modalityLut = source->modalityLut;
    announceAccessToFullDataset();
    if (hasData()) {
        for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
             memory->incrementCoordinatesIterator(it)) {
            const DatasetCoordinates p = it.coordinates + lower;
            // The margin can reach past the source, and such positions must not be read. Zero is
            // written in the target's element type, so it suits both copying and converting.
            if (!source->areCoordinatesInside(p))
                DatasetMemory::setBufferValue<int>(elementBuffer, elementType, 0);
            else
                readSourceElement(source, p, copy);
            setElementByBuffer(it, elementBuffer);
        }
    }
    updateDependingDatasets();
}

void Dataset::copyNonZeroBoxFrom(Dataset* source, const DatasetCoordinates& margin)
{
    copyOrConvertNonZeroBox(source, VORL_NO_TYPE, margin, true);
}

void Dataset::convertNonZeroBoxFrom(Dataset* source, VORLElementType type,
                                    const DatasetCoordinates& margin)
{
    copyOrConvertNonZeroBox(source, type, margin, false);
}

// The source block and its placed copy are clipped by the same offsets, so
// every voxel lands exactly at its position + shift; a block that misses the
// target writes nothing.
void Dataset::copyAndPlaceBlockFrom(Dataset* source, const DatasetCoordinates& position,
                                    const DatasetBoundingBox& block)
{
    if (!source || !source->hasData() || !hasData()) {
        updateDependingDatasets();
        return;
    }
    std::unique_ptr<Dataset> holder;
    // With overlapping blocks, a self copy would read voxels it has already overwritten; reading
    // from a detached copy avoids that.
    if (source == this) {
        holder.reset(new Dataset(true));
        holder->copyFrom(this);
        source = holder.get();
    }
    DatasetCoordinates shift;
    DatasetBoundingBox dst;
    bool empty = false;
    for (int i = 0; i < 5; ++i) {
        // The shift takes block.lower to position. For a block 2..5, position 8, source size 20
        // and target size 10, s is 6: the source range 2..5 moves to 8..11 and is clipped to 8..9,
        // which reads source voxels 2..3.
        const std::int64_t s = static_cast<std::int64_t>(position[i]) - block.lower[i];
        // Source range clipped to the source, moved, then clipped to the target.
        std::int64_t lo = std::max<std::int64_t>(block.lower[i], 0);
        std::int64_t hi = std::min<std::int64_t>(block.upper[i], source->size[i] - 1);
        lo = std::max<std::int64_t>(lo + s, 0);
        hi = std::min<std::int64_t>(hi + s, size[i] - 1);
        if (hi < lo) {
            empty = true;
            break;
        }
        // The cast cannot overflow: a range that survived clipping pairs a valid target index with
        // a valid source index, and s is their difference.
        shift[i] = static_cast<int>(s);
        dst.lower[i] = static_cast<int>(lo);
        dst.upper[i] = static_cast<int>(hi);
    }
    if (!empty) {
        // Derived back from the clipped target box, so both boxes have equal extents and access is
        // announced just for the source voxels that are read.
        const DatasetBoundingBox src(dst.lower - shift, dst.upper - shift);
        source->announceAccess(src);
        const bool sameType = source->elementType == elementType;
        for (DatasetCoordinatesIterator it = getStartCoordinatesIterator(dst); it.valid;
             memory->incrementCoordinatesIterator(dst, it)) {
            readSourceElement(source, it.coordinates - shift, sameType);
            setElementByBuffer(it, elementBuffer);
        }
    }
    updateDependingDatasets();
}

void Dataset::copyAndPlaceDatasetFrom(Dataset* source, const DatasetCoordinates& position)
{
    if (source)
        copyAndPlaceBlockFrom(source, position, source->getVoxelBoundingBox());
    else
        updateDependingDatasets();
}

void Dataset::copyAndPlaceFirstSliceFrom(Dataset* source, int z)
{
    if (!source) {
        updateDependingDatasets();
        return;
    }
    // Takes z = 0 and t = 0 of the source, with all its fifth-index entries, and puts them at
    // slice z and t = 0 of this dataset. The other slices stay as they are.
    const DatasetCoordinates s = source->size;
    copyAndPlaceBlockFrom(source, DatasetCoordinates(0, 0, z, 0, 0),
                          DatasetBoundingBox(zeroCoordinates,
                                             DatasetCoordinates(s[0] - 1, s[1] - 1, 0, 0, s[4] - 1)));
}

// Mirrors the voxels in place by swapping pairs about the middle of the axis, without a second
// dataset. The embedding is not changed, so values move to other world positions.
void Dataset::flipAxis(int axis)
{
    if (!hasData())
        return;
    // One element each, so no element type may be larger than 16 bytes.
    unsigned char a[16];
    unsigned char b[16];
    announceAccessToFullDataset();
    DatasetBoundingBox half = getVoxelBoundingBox();
    // Walking half the axis is essential, since a full walk would swap each pair twice and undo
    // the flip. For size 5 the pairs are 0-4 and 1-3 and voxel 2 stays; for size 1 upper becomes
    // -1 and nothing is swapped.
    half.upper[axis] = size[axis] / 2 - 1;
    const int last = size[axis] - 1;
    // t outermost, then z, y, the fifth index and x innermost.
    DatasetCoordinates c, m;
    for (c[3] = half.lower[3]; c[3] <= half.upper[3]; ++c[3])
        for (c[2] = half.lower[2]; c[2] <= half.upper[2]; ++c[2])
            for (c[1] = half.lower[1]; c[1] <= half.upper[1]; ++c[1])
                for (c[4] = half.lower[4]; c[4] <= half.upper[4]; ++c[4])
                    for (c[0] = half.lower[0]; c[0] <= half.upper[0]; ++c[0]) {
                        m = c;
                        m[axis] = last - c[axis];
                        // Both values must be read before either is written.
                        getElementByBuffer(c, a);
                        getElementByBuffer(m, b);
                        setElementByBuffer(c, b);
                        setElementByBuffer(m, a);
                    }
}

void Dataset::flipXAxis()
{
    flipAxis(0);
}

void Dataset::flipYAxis()
{
    flipAxis(1);
}

void Dataset::flipZAxis()
{
    flipAxis(2);
}

// Runs f(v) -> (replace, newValue) over every element of the raw block of
// a plain dataset; false when the dataset needs element-wise access.
template <typename F>
bool Dataset::rewriteDirectly(F f)
{
    // True means that the values were handled here, even if none matched; callers then skip their
    // element-wise loop.
    ArrayDatasetMemory* array = directArrayMemory();
    if (!array)
        return false;
    bool written = false;
    detail::withTypedBlock(*array, [&](auto tag, unsigned char* data, std::uint64_t n) {
        using S = typename decltype(tag)::storage;
        for (std::uint64_t i = 0; i < n; ++i) {
            // Left unset here, so f must assign it whenever it returns true.
            double replacement;
            if (f(convertStoredValue<double>(detail::loadAt<S>(data, i)), replacement)) {
                detail::storeAt<S>(data, i, convertStoredValue<S>(replacement));
                written = true;
            }
        }
    });
    if (written)
        minMaxCacheValid = false;
    return true;
}

// Compares as double with exact equality, so a NaN passed as from matches nothing.
void Dataset::changeAllElementsValue(double from, double to)
{
    announceAccessToFullDataset();
    if (!hasData())
        return;
    if (rewriteDirectly([from, to](double v, double& r) {
            r = to;
            return v == from;
        }))
        return;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it))
        if (getElement<double>(it) == from)
            setElement<double>(it, to);
}

void Dataset::setAllElementsValue(double value, Progress* progress)
{
    // The value is converted to the element type once; both paths below then store the same bytes
    // for each element.
    DatasetMemory::setBufferValue<double>(elementBuffer, elementType, value);
    announceAccessToFullDataset();
    if (!hasData())
        return;
    if (ArrayDatasetMemory* array = directArrayMemory()) {
        // Chunks of 100000 elements, with the same cancellation points as
        // the element-wise loop.
        detail::withTypedBlock(*array, [&](auto tag, unsigned char* data, std::uint64_t n) {
            using S = typename decltype(tag)::storage;
            const S stored = DatasetMemory::loadStored<S>(elementBuffer);
            for (std::uint64_t begin = 0; begin < n; begin += 100000) {
                const std::uint64_t end = std::min<std::uint64_t>(n, begin + 100000);
                for (std::uint64_t i = begin; i < end; ++i)
                    detail::storeAt<S>(data, i, stored);
                // Progress is asked after full chunks only: with 250000 elements, after 100000 and
                // 200000 but not after the last 50000. Cancelling keeps what was written and
                // leaves the rest with its old values.
                if (end - begin == 100000 && progress && progress->canceled())
                    break;
            }
        });
        minMaxCacheValid = false;
        return;
    }
    std::uint64_t written = 0;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it)) {
        setElementByBuffer(it, elementBuffer);
        if (++written % 100000 == 0 && progress && progress->canceled())
            break;
    }
}

// Raises values below minimum to it. A NaN element fails the comparison and is kept, as it is in
// forceMaximumElementValue.
void Dataset::forceMinimumElementValue(double minimum)
{
    announceAccessToFullDataset();
    if (!hasData())
        return;
    if (rewriteDirectly([minimum](double v, double& r) {
            r = minimum;
            return v < minimum;
        }))
        return;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it))
        if (getElement<double>(it) < minimum)
            setElement<double>(it, minimum);
}

void Dataset::forceMaximumElementValue(double maximum)
{
    announceAccessToFullDataset();
    if (!hasData())
        return;
    if (rewriteDirectly([maximum](double v, double& r) {
            r = maximum;
            return v > maximum;
        }))
        return;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it))
        if (getElement<double>(it) > maximum)
            setElement<double>(it, maximum);
}

// Treats all elements as one vector and divides by its Euclidean length: 3 and 4 have length 5 and
// become 0.6 and 0.8 in a floating-point dataset. cosSimilarity and vectorSimilarity use it on
// their copy of the kernel.
void Dataset::normalizeVectorLength()
{
    announceAccessToFullDataset();
    if (!hasData())
        return;
    double sum = 0.0;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it)) {
        const double v = getElement<double>(it);
        sum += v * v;
    }
    const double length = std::sqrt(sum);
    // Written as a negation so that a NaN length is caught along with zero; in both cases the
    // elements stay unchanged.
    if (!(length > 0.0))
        return;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it))
        setElement<double>(it, getElement<double>(it) / length);
}

}  // namespace vorl
