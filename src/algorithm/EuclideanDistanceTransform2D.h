#pragma once

#include <cstdint>

#include "dataset/TImageDataset.h"

namespace vorl {

class Dataset;
class ImageDataset;
struct DatasetPlaneView;
template <typename T>
struct PlaneView;

// Two-sided 2D Euclidean distance transform. Cuts a volume into 2D slices
// across one plane and writes, for every voxel, its distance within its slice
// to the nearest voxel of the other class: inside voxels (value above zero)
// get minus their distance to the outside, outside voxels plus their distance
// to the inside, in voxel index units. A slice holding one class only gets
// -(w^2 + h^2) or +(w^2 + h^2) throughout (w, h: slice width and height).
//
// The target is a float dataset of the source's dimensions, made by the
// caller. Calls whose datasets are missing, differ in size or name a slice
// outside the volume change nothing. One object serves one thread at a time:
// its square-root table grows in place.
class EuclideanDistanceTransform2D {
public:
    // The axis across which the volume is cut.
    enum PlaneOrientationE : std::int32_t {
        PlaneYZ = 0,  // slices along x, width y, height z
        PlaneXZ = 1,  // slices along y, width x, height z
        PlaneXY = 2   // slices along z, width x, height y
    };

    // Entry i is the single-precision square root of i; grows, never shrinks.
    class SqrtLookUpTable {
    public:
        SqrtLookUpTable();
        ~SqrtLookUpTable();
        SqrtLookUpTable(const SqrtLookUpTable& other);
        SqrtLookUpTable& operator=(const SqrtLookUpTable& other);

        // Makes the entries 0..n available; existing entries are kept. On
        // allocation failure std::bad_alloc leaves the table as it was.
        void init(int n);
        // No bounds check: i <= lastIndex().
        const float& operator[](const unsigned int& i) const { return entries[i]; }
        // -1 while empty.
        int lastIndex() const { return n; }
        const float* data() const { return entries; }

    private:
        float* entries;
        std::int32_t n;
    };

    EuclideanDistanceTransform2D();
    ~EuclideanDistanceTransform2D();
    // Copies get their own table and one more reference to the temporary
    // dataset.
    EuclideanDistanceTransform2D(const EuclideanDistanceTransform2D& other);
    EuclideanDistanceTransform2D& operator=(const EuclideanDistanceTransform2D& other);

    // Any value is stored; values other than 0, 1 and 2 make every entry a
    // no-op.
    void setPlane(const PlaneOrientationE& orientation);
    PlaneOrientationE getPlane() const { return plane; }
    // Kept for callers that set it; no result depends on it.
    void outerDist(bool outer);

    // Every slice of the source, one instance per voxel type.
    template <typename T>
    void computeTwoSidedT(const TImageDataset<T, 3>* source, TImageDataset<float, 3>* target);
    // Only the given slice; the rest of the target stays as it is.
    template <typename T>
    void computeTwoSidedT(const TImageDataset<T, 3>* const source,
                          TImageDataset<float, 3>* const target, int slice);

    // The entries above for the source's voxel type; nothing for a type
    // outside 1..11.
    void computeTwoSided(const ImageDataset* source, TImageDataset<float, 3>* target);
    void computeTwoSided(const ImageDataset* const source, TImageDataset<float, 3>* const target,
                         int slice);

    // Legacy dataset entries. The target needs a floating-point element type.
    // Unmaintained; prints a note and returns null.
    Dataset* compute(Dataset* source, Dataset* target);
    void computeTwoSided(Dataset* source, Dataset* target);
    void computeTwoSided(const Dataset* const source, Dataset* const target, int slice);

private:
    template <PlaneOrientationE P, typename T>
    void transformSlices(PlaneView<const T>& source, PlaneView<float>& target);
    template <PlaneOrientationE P, typename T>
    void transformSlice(PlaneView<const T>& source, PlaneView<float>& target, int slice);
    template <PlaneOrientationE P>
    void transformSlices(DatasetPlaneView& source, DatasetPlaneView& target);
    template <PlaneOrientationE P>
    void transformSlice(DatasetPlaneView& source, DatasetPlaneView& target, int slice);
    // Grows the table for slices of the given size; false when such slices
    // are too large for the kernel.
    bool prepareTable(std::int32_t width, std::int32_t height);

    PlaneOrientationE plane;
    // Shared through its reference count; released here, set by nothing in
    // this library.
    Dataset* temporaryDataset;
    bool outerDistance;
    SqrtLookUpTable table;
};

}  // namespace vorl
