/*
 * Runs the two-sided slice distance for typed image datasets and for legacy datasets. Typed calls
 * look up the source's voxel type and go on to the matching computeTwoSidedT. Legacy calls check
 * the pair, turn the plane into a compile-time constant and take each slice through a byte mask,
 * the kernel and a float buffer. Both ways pass prepareTable, which has to succeed before the
 * kernel runs, because the kernel is handed the square-root table. That table and a counted
 * reference to the temporary dataset are what copying and destruction have to look after.
 */
#include "algorithm/EuclideanDistanceTransform2D.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iostream>
#include <new>
#include <vector>

#include "algorithm/DatasetPlaneView.h"
#include "algorithm/SignedSliceDistance.h"
#include "dataset/Dataset.h"
#include "dataset/ImageDataset.h"
#include "dataset/VoxelTypes.h"

namespace vorl {

// --- Square-root table ---------------------------------------------------

EuclideanDistanceTransform2D::SqrtLookUpTable::SqrtLookUpTable() : entries(nullptr), n(-1) {}

EuclideanDistanceTransform2D::SqrtLookUpTable::~SqrtLookUpTable()
{
    delete[] entries;
}

EuclideanDistanceTransform2D::SqrtLookUpTable::SqrtLookUpTable(const SqrtLookUpTable& other)
    : entries(nullptr), n(-1)
{
    *this = other;
}

EuclideanDistanceTransform2D::SqrtLookUpTable&
EuclideanDistanceTransform2D::SqrtLookUpTable::operator=(const SqrtLookUpTable& other)
{
    if (this == &other)
        return *this;
    // The copy is finished before the old array goes, so a failed allocation leaves this table
    // unchanged. The last index is n, so the array holds n + 1 floats, and -1 stands for no array.
    float* copy = nullptr;
    if (other.n >= 0) {
        copy = new float[std::size_t(other.n) + 1];
        std::copy(other.entries, other.entries + std::size_t(other.n) + 1, copy);
    }
    delete[] entries;
    entries = copy;
    n = other.n;
    return *this;
}

void EuclideanDistanceTransform2D::SqrtLookUpTable::init(int newN)
{
    if (newN <= n)
        return;
    float* grown = new float[std::size_t(newN) + 1];
    if (n >= 0)
        std::copy(entries, entries + std::size_t(n) + 1, grown);
    // The 64-bit counter can step past newN even at the largest int, where an int counter would
    // overflow. Growing from n = 2 to newN = 5 copies entries 0 to 2 and computes 3, 4 and 5.
    for (std::int64_t i = std::int64_t(n) + 1; i <= newN; ++i)
        grown[i] = std::sqrt(static_cast<float>(i));
    delete[] entries;
    entries = grown;
    n = newN;
}

// --- Object ----------------------------------------------------------------

EuclideanDistanceTransform2D::EuclideanDistanceTransform2D()
    : plane(PlaneXY), temporaryDataset(nullptr), outerDistance(false)
{
}

namespace {

// Gives up one reference and deletes the dataset if that was the last. The pointer becomes null
// only on deletion; while others still hold the dataset it keeps its value, so the caller must
// overwrite it or stop using it.
void releaseShared(Dataset*& dataset)
{
    if (dataset == nullptr)
        return;
    dataset->unrefer();
    if (!dataset->isRefered()) {
        delete dataset;
        dataset = nullptr;
    }
}

}  // namespace

EuclideanDistanceTransform2D::~EuclideanDistanceTransform2D()
{
    releaseShared(temporaryDataset);
}

EuclideanDistanceTransform2D::EuclideanDistanceTransform2D(const EuclideanDistanceTransform2D& other)
    : plane(other.plane),
      temporaryDataset(other.temporaryDataset),
      outerDistance(other.outerDistance),
      table(other.table)
{
    // Balances the release in this copy's destructor; without it the dataset could be deleted
    // while the other object still points to it.
    if (temporaryDataset != nullptr)
        temporaryDataset->refer();
}

EuclideanDistanceTransform2D&
EuclideanDistanceTransform2D::operator=(const EuclideanDistanceTransform2D& other)
{
    if (this == &other)
        return *this;
    // The table copy allocates, so it comes first: if it throws, the reference and the settings
    // are still as they were.
    table = other.table;
    // Taken before the old reference is dropped, so the count of a dataset that both objects share
    // does not dip in between.
    if (other.temporaryDataset != nullptr)
        other.temporaryDataset->refer();
    releaseShared(temporaryDataset);
    temporaryDataset = other.temporaryDataset;
    plane = other.plane;
    outerDistance = other.outerDistance;
    return *this;
}

void EuclideanDistanceTransform2D::setPlane(const PlaneOrientationE& orientation)
{
    plane = orientation;
}

void EuclideanDistanceTransform2D::outerDist(bool outer)
{
    outerDistance = outer;
}

bool EuclideanDistanceTransform2D::prepareTable(std::int32_t width, std::int32_t height)
{
    if (width < 1 || height < 1)
        return false;
    // No squared distance between two points of a slice reaches width squared plus height squared,
    // so a table up to c covers them all; a 3 x 4 slice gives 25. The sum needs 64 bits, since a
    // width of 50000 alone squares to 2.5 billion.
    const std::int64_t c = std::int64_t(width) * width + std::int64_t(height) * height;
    if (c > SignedSliceDistance::maxSliceConstant)
        return false;
    table.init(static_cast<int>(c));
    return true;
}

// --- Dispatchers -----------------------------------------------------------

void EuclideanDistanceTransform2D::computeTwoSided(const ImageDataset* source,
                                                   TImageDataset<float, 3>* target)
{
    if (source == nullptr)
        return;
    dispatchTypeId<VoxelTypes>(source->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The tag was chosen by the source's type id, which is what makes this cast match the
        // dataset. A null target is left to the pair check in computeTwoSidedT.
        computeTwoSidedT<T>(static_cast<const TImageDataset<T, 3>*>(source), target);
    });
}

void EuclideanDistanceTransform2D::computeTwoSided(const ImageDataset* const source,
                                                   TImageDataset<float, 3>* const target,
                                                   int slice)
{
    if (source == nullptr)
        return;
    dispatchTypeId<VoxelTypes>(source->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        computeTwoSidedT<T>(static_cast<const TImageDataset<T, 3>*>(source), target, slice);
    });
}

// --- Legacy dataset entries ------------------------------------------------

namespace {

bool isFloatingPoint(VORLElementType type)
{
    return type == VORL_FLOAT || type == VORL_DOUBLE || type == VORL_LONG_DOUBLE;
}

// Both present with the same x, y and z extents, every extent at least 1.
bool isTransformablePair(const Dataset* source, const Dataset* target)
{
    if (source == nullptr || target == nullptr)
        return false;
    const DatasetCoordinates s = source->getSize();
    const DatasetCoordinates t = target->getSize();
    // All five components must be at least 1, but only the first three have to agree. The cursors
    // stay at 0 in the last two, so only that one volume of a larger dataset is read and written.
    for (int i = 0; i < 5; ++i)
        if (s[i] < 1 || t[i] < 1)
            return false;
    return s[0] == t[0] && s[1] == t[1] && s[2] == t[2];
}

// Maps a slice number and a point (u, v) to x, y and z, matching the way DatasetPlaneView assigns
// width and height. For PlaneXZ, slice 5 and point (2, 7) become x = 2, y = 5, z = 7. The last two
// components are left alone.
template <EuclideanDistanceTransform2D::PlaneOrientationE P>
void placeCursor(DatasetCoordinates& cursor, int slice, int u, int v)
{
    if constexpr (P == EuclideanDistanceTransform2D::PlaneYZ) {
        cursor[0] = slice;
        cursor[1] = u;
        cursor[2] = v;
    } else if constexpr (P == EuclideanDistanceTransform2D::PlaneXZ) {
        cursor[0] = u;
        cursor[1] = slice;
        cursor[2] = v;
    } else {
        cursor[0] = u;
        cursor[1] = v;
        cursor[2] = slice;
    }
}

// One slice through the element access of the legacy datasets: read into
// the kernel's mask, transform into a float slice, write back.
template <EuclideanDistanceTransform2D::PlaneOrientationE P>
void transformLegacySlice(DatasetPlaneView& source, DatasetPlaneView& target,
                          SignedSliceDistance& kernel, const float* sqrtTable,
                          std::vector<float>& slice)
{
    const int w = source.width, h = source.height;
    std::uint8_t* mask = kernel.mask();
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            placeCursor<P>(source.cursor, source.currentSlice, u, v);
            // NaN compares false and so counts as outside. The mask is stored row by row: with w =
            // 4, point (1, 2) is byte 9.
            mask[std::size_t(v) * w + u] = source.dataset->getElement<float>(source.cursor) > 0.0f;
        }
    // Strides 1 and w give the result the same dense order as the mask, which the loop below
    // relies on.
    kernel.run(sqrtTable, slice.data(), 1, w);
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
            placeCursor<P>(target.cursor, target.currentSlice, u, v);
            target.dataset->setElement<float>(target.cursor, slice[std::size_t(v) * w + u]);
        }
}

// Turns the run-time plane into a type, so f is compiled once for each plane and placeCursor has
// no branch left per voxel.
template <typename F>
void withPlane(EuclideanDistanceTransform2D::PlaneOrientationE plane, F&& f)
{
    using E = EuclideanDistanceTransform2D;
    switch (plane) {
    case E::PlaneYZ: f(std::integral_constant<E::PlaneOrientationE, E::PlaneYZ>()); break;
    case E::PlaneXZ: f(std::integral_constant<E::PlaneOrientationE, E::PlaneXZ>()); break;
    case E::PlaneXY: f(std::integral_constant<E::PlaneOrientationE, E::PlaneXY>()); break;
    default: break;
    }
}

}  // namespace

template <EuclideanDistanceTransform2D::PlaneOrientationE P>
void EuclideanDistanceTransform2D::transformSlices(DatasetPlaneView& source, DatasetPlaneView& target)
{
    if (!prepareTable(source.width, source.height))
        return;
    SignedSliceDistance kernel(source.width, source.height);
    std::vector<float> slice(std::size_t(source.width) * std::size_t(source.height));
    // One kernel and one buffer serve all slices, as they share a size. Both views step together
    // because each supplies its own slice number.
    for (; source.currentSlice < source.sliceCount; ++source.currentSlice, ++target.currentSlice)
        transformLegacySlice<P>(source, target, kernel, table.data(), slice);
}

template <EuclideanDistanceTransform2D::PlaneOrientationE P>
void EuclideanDistanceTransform2D::transformSlice(DatasetPlaneView& source, DatasetPlaneView& target,
                                                  int slice)
{
    // The slice is tested first, so an index outside the volume does not make the table grow.
    if (slice < 0 || slice >= source.sliceCount || !prepareTable(source.width, source.height))
        return;
    SignedSliceDistance kernel(source.width, source.height);
    std::vector<float> values(std::size_t(source.width) * std::size_t(source.height));
    source.currentSlice = target.currentSlice = slice;
    transformLegacySlice<P>(source, target, kernel, table.data(), values);
}

Dataset* EuclideanDistanceTransform2D::compute(Dataset*, Dataset*)
{
    std::cerr << "This part of the code is currently not maintained and needs revision." << std::endl;
    return nullptr;
}

void EuclideanDistanceTransform2D::computeTwoSided(Dataset* source, Dataset* target)
{
    if (source == nullptr || target == nullptr)
        return;
    // Distances are fractional, so integer elements could not hold them. This test precedes the
    // size check, so the message appears even for a pair that does not match.
    if (!isFloatingPoint(target->getElementType())) {
        std::cerr << " EuclideanDistanceTransform2D::computeTwoSided(): Element datatype of "
                     "dataset needs to be a floating point type."
                  << std::endl;
        return;
    }
    if (!isTransformablePair(source, target))
        return;
    withPlane(plane, [&](auto p) {
        constexpr PlaneOrientationE P = decltype(p)::value;
        DatasetPlaneView targetView(target, P);
        DatasetPlaneView sourceView(source, P);
        transformSlices<P>(sourceView, targetView);
    });
}

void EuclideanDistanceTransform2D::computeTwoSided(const Dataset* const source,
                                                   Dataset* const target, int slice)
{
    // The pair check has to stay on the left: it rejects a null target before its element type is
    // asked for. A target of another type is refused here without a message.
    if (!isTransformablePair(source, target) || !isFloatingPoint(target->getElementType()))
        return;
    // Element reads go through the dataset's own buffers; the voxels stay as
    // they are.
    Dataset* readable = const_cast<Dataset*>(source);
    withPlane(plane, [&](auto p) {
        constexpr PlaneOrientationE P = decltype(p)::value;
        DatasetPlaneView targetView(target, P);
        DatasetPlaneView sourceView(readable, P);
        transformSlice<P>(sourceView, targetView, slice);
    });
}

}  // namespace vorl
