/*
 * Smooths single 2D slices of a 3D voxel dataset with OpenCV. filterSlice drives the path: it
 * checks both datasets and the filter, copies the source slice into a matrix of its own, runs the
 * filter into a second matrix and writes that back into the target. sliceLayout works out how
 * matrix rows and columns map to linear voxel indexes, and toMat and fromMat walk that mapping in
 * opposite directions. The copies, the matrix checks and the supportsType answers all rely on
 * workingDepth, so that they agree on one element type per voxel type.
 */
#include "datasetops/SliceSmoothing.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "dataset/TImageDataset.h"
#include "datasetops/BinomialSmoothing.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace {

// Has to come before the depth tests in supportsType: cvDepthOfType answers CV_8U for unknown
// numbers such as 0, which would then pass as byte data.
bool isVoxelType(int typeId)
{
    return typeId >= 1 && typeId <= 11;
}

// uint32, int64 and uint64 have no OpenCV depth of their own.
bool isWideInteger(int typeId)
{
    return typeId >= 7 && typeId <= 9;
}

// Depth of the matrices filterSlice really uses: the table's depth, except
// for the wide integers, which are smoothed as doubles so that the result
// keeps their values instead of an 8-bit reinterpretation.
int workingDepth(int typeId)
{
    return isWideInteger(typeId) ? CV_64F : ImageDatasetOps::cvDepthOfType(typeId);
}

bool isOddAtLeast(int k, int least)
{
    return k >= least && k % 2 == 1;
}

// Element type of the slice matrix for voxel type T.
template <typename T>
using MatElement = std::conditional_t<std::is_same<T, bool>::value, std::uint8_t,
                                      std::conditional_t<(std::is_integral<T>::value && sizeof(T) >= 4 &&
                                                          !std::is_same<T, std::int32_t>::value),
                                                         double, T>>;

// Rounded back into a wide integer type, held inside its range.
template <typename T>
T fromSmoothed(double v)
{
    // NaN is the one value unequal to itself. Casting it to an integer is undefined, so it becomes
    // 0.
    if (!(v == v))
        return T(0);
    // In the default rounding mode halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives
    // 4.
    const double r = std::nearbyint(v);
    // The int64 maximum 2^63 - 1 becomes 2^63 as a double, which no longer fits the type. Testing
    // with >= catches that value before the cast, where it would overflow.
    if (r >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    if (r <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    return static_cast<T>(r);
}

// Voxel of matrix element (r, c): rowBase(r) + c * columnStride.
struct SliceLayout {
    std::size_t rows = 0, columns = 0, columnStride = 0;
    std::size_t X = 0, Y = 0, Z = 0;
    int plane = 0;
    std::size_t slice = 0;

    // Planes 0 and 1 run down from the highest z, plane 2 up from y = 0. With X = 4, Y = 3 and Z =
    // 2, slice 1 of plane 0 starts row 0 at 1 + 1 * 12 = 13 and, with a column stride of 4, covers
    // voxels 13, 17 and 21.
    std::size_t rowBase(std::size_t r) const
    {
        switch (plane) {
        case 0: return slice + (Z - 1 - r) * X * Y;
        case 1: return slice * X + (Z - 1 - r) * X * Y;
        default: return r * X + slice * X * Y;
        }
    }
};

// Fills the layout only after every test has passed, so on false it is left as it was. The plane
// is tested before it indexes the dimensions.
bool sliceLayout(const vorl::ImageDataset* d, int slice, int plane, SliceLayout& layout)
{
    if (!d || d->isEmpty() || plane < 0 || plane > 2 || slice < 0)
        return false;
    const std::size_t* n = d->dimensions();
    if (std::size_t(slice) >= n[plane] || n[0] == 0 || n[1] == 0 || n[2] == 0)
        return false;
    // cv::Mat counts rows and columns in int, so a longer axis could not be cast to a matrix size.
    if (n[0] > std::size_t(INT32_MAX) || n[1] > std::size_t(INT32_MAX) || n[2] > std::size_t(INT32_MAX))
        return false;
    int rowAxis = -1, columnAxis = -1;
    ImageDatasetOps::planeAxes(plane, rowAxis, columnAxis);
    layout.X = n[0];
    layout.Y = n[1];
    layout.Z = n[2];
    layout.rows = n[rowAxis];
    layout.columns = n[columnAxis];
    // Columns of plane 0 run along y, where neighbours lie a whole x row apart; the other planes
    // have adjacent voxels in adjacent columns.
    layout.columnStride = plane == 0 ? n[0] : 1;
    layout.plane = plane;
    layout.slice = std::size_t(slice);
    return true;
}

// toMat and fromMat use raw row pointers without further tests, so a wrong size or element type
// has to be stopped here. Types 7 to 9 need a CV_64F matrix, not the CV_8U that cvDepthOfType
// gives for them.
bool matchesSlice(const cv::Mat& m, const SliceLayout& l, int typeId)
{
    return m.dims == 2 && std::size_t(m.rows) == l.rows && std::size_t(m.cols) == l.columns &&
           m.type() == CV_MAKETYPE(workingDepth(typeId), 1);
}

// Fetches the pointer anew for each row, as a cv::Mat may have gaps between rows. Rows are taken
// in bulk only where their voxels are adjacent and need no conversion. Wide integers become
// doubles, which hold every whole number exactly only up to 2^53.
template <typename T>
void toMat(const vorl::ImageDataset* d, cv::Mat& m, const SliceLayout& l)
{
    using namespace ImageDatasetOps::detail;
    using M = MatElement<T>;
    for (std::size_t r = 0; r < l.rows; ++r) {
        M* out = m.ptr<M>(int(r));
        const std::size_t base = l.rowBase(r);
        if constexpr (std::is_same<T, bool>::value) {
            const BitWord* w = words(d);
            if (l.columnStride == 1)
                vorl::detail::readBits(w, base, l.columns, out);
            else
                for (std::size_t c = 0; c < l.columns; ++c)
                    out[c] = bitAt(w, base + c * l.columnStride);
        } else {
            const T* in = elements<T>(d) + base;
            if (std::is_same<M, T>::value && l.columnStride == 1)
                std::memcpy(static_cast<void*>(out), in, l.columns * sizeof(T));
            else
                for (std::size_t c = 0; c < l.columns; ++c)
                    out[c] = static_cast<M>(in[c * l.columnStride]);
        }
    }
}

// Mirrors toMat with the same base and stride, so a matrix copied out and back lands on the same
// voxels. The branches follow MatElement: bits for bool, unchanged elements where matrix and voxel
// type agree, and rounding through fromSmoothed where the matrix holds doubles.
template <typename T>
void fromMat(const cv::Mat& m, vorl::ImageDataset* d, const SliceLayout& l)
{
    using namespace ImageDatasetOps::detail;
    using M = MatElement<T>;
    for (std::size_t r = 0; r < l.rows; ++r) {
        const M* in = m.ptr<M>(int(r));
        const std::size_t base = l.rowBase(r);
        if constexpr (std::is_same<T, bool>::value) {
            BitWord* w = words(d);
            if (l.columnStride == 1)
                vorl::detail::writeBits(in, base, l.columns, w);
            else
                for (std::size_t c = 0; c < l.columns; ++c)
                    setBit(w, base + c * l.columnStride, in[c] != 0);
        } else if constexpr (std::is_same<M, T>::value) {
            T* out = elements<T>(d) + base;
            if (l.columnStride == 1)
                std::memcpy(static_cast<void*>(out), in, l.columns * sizeof(T));
            else
                for (std::size_t c = 0; c < l.columns; ++c)
                    out[c * l.columnStride] = in[c];
        } else {
            T* out = elements<T>(d) + base;
            for (std::size_t c = 0; c < l.columns; ++c)
                out[c * l.columnStride] = fromSmoothed<T>(in[c]);
        }
    }
}

// Both pointers must be non-null; filterSlice tests them first.
bool sameShape(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    const std::size_t* da = a->dimensions();
    const std::size_t* db = b->dimensions();
    return a->type_id() == b->type_id() && da[0] == db[0] && da[1] == db[1] && da[2] == db[2];
}

}  // namespace

namespace vorl {

// When binomialSmoothInt16 returns false, the general OpenCV call does the work. OpenCV reports a
// refusal by throwing, so exceptions are turned into the bool result here.
bool GaussianFilter::apply(const cv::Mat& source, cv::Mat& target) const
{
    try {
        // The common int16 case in integers: the same values, a fraction of the work.
        if (ImageDatasetOps::binomialSmoothInt16(source, target, kernelSize()))
            return true;
        cv::GaussianBlur(source, target, cv::Size(kernelSize(), kernelSize()), 0.0, 0.0, cv::BORDER_REFLECT_101);
        return true;
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// An even or zero kernel size is refused here, before a slice is copied. Leaving CV_8S and CV_32S
// out of the list is what refuses int8 and int32, while the wide integers pass as CV_64F.
bool GaussianFilter::supportsType(int typeId) const
{
    if (!isVoxelType(typeId) || !isOddAtLeast(kernelSize(), 1))
        return false;
    const int d = workingDepth(typeId);
    return d == CV_8U || d == CV_16U || d == CV_16S || d == CV_32F || d == CV_64F;
}

// std::bad_alloc is not caught here and passes to the caller; filterSlice turns it into false.
bool MedianFilter::apply(const cv::Mat& source, cv::Mat& target) const
{
    try {
        cv::medianBlur(source, target, kernelSize());
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

// Aperture 7, for example, passes for uint8 (limit 65) but not for int16 (limit 5), and 4 fails
// for both because it is even.
bool MedianFilter::supportsType(int typeId) const
{
    if (!isVoxelType(typeId) || isWideInteger(typeId))
        return false;
    const int d = workingDepth(typeId);
    // What cv::medianBlur takes: any odd aperture on 8-bit unsigned data,
    // 3 or 5 on 16-bit and float data, nothing on other depths.
    if (d != CV_8U && d != CV_16U && d != CV_16S && d != CV_32F)
        return false;
    return isOddAtLeast(kernelSize(), 3) && kernelSize() <= maximumKernelSize(typeId);
}

int MedianFilter::maximumKernelSize(int typeId)
{
    return ImageDatasetOps::cvDepthOfType(typeId) == CV_8U ? 65 : 5;
}

bool BilateralFilter::apply(const cv::Mat& source, cv::Mat& target) const
{
    try {
        cv::bilateralFilter(source, target, kernelSize(), sigmaColor(), sigmaSpace(), cv::BORDER_REFLECT_101);
        return true;
    } catch (const cv::Exception&) {
        return false;
    }
}

// The kernel size is not tested, since a diameter of 0 or less is valid for OpenCV.
bool BilateralFilter::supportsType(int typeId) const
{
    if (!isVoxelType(typeId) || isWideInteger(typeId))
        return false;
    const int d = workingDepth(typeId);
    return d == CV_8U || d == CV_32F;
}

}  // namespace vorl

namespace ImageDatasetOps {

int cvDepthOfType(int typeId)
{
    switch (typeId) {
    case 2: return CV_8S;
    case 4: return CV_16S;
    case 5: return CV_16U;
    case 6: return CV_32S;
    case 10: return CV_32F;
    case 11: return CV_64F;
    case 12: return CV_8SC3;
    default: return CV_8U;
    }
}

bool copySliceToMat(const vorl::ImageDataset* source, cv::Mat& matrix, int slice, int plane)
{
    SliceLayout layout;
    if (!sliceLayout(source, slice, plane, layout) || !matchesSlice(matrix, layout, source->type_id()))
        return false;
    return visitVoxelType(source->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        toMat<T>(source, matrix, layout);
    });
}

bool copyMatToSlice(const cv::Mat& matrix, vorl::ImageDataset* target, int slice, int plane)
{
    SliceLayout layout;
    if (!sliceLayout(target, slice, plane, layout) || !matchesSlice(matrix, layout, target->type_id()))
        return false;
    return visitVoxelType(target->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        fromMat<T>(matrix, target, layout);
    });
}

// Source and target may be the same dataset, because the whole slice is copied into its own matrix
// before anything is written back. Writing is the last step that can fail, and copyMatToSlice
// checks the filtered matrix before it touches a voxel.
bool filterSlice(const vorl::ImageDataset* source, vorl::ImageDataset* target, const vorl::OpencvFilter& filter,
                 int slice, int plane)
{
    SliceLayout layout;
    if (!source || !target || !sliceLayout(source, slice, plane, layout) || target->isEmpty() ||
        !sameShape(source, target) || !filter.supportsType(source->type_id()))
        return false;
    const int type = CV_MAKETYPE(workingDepth(source->type_id()), 1);
    try {
        cv::Mat in(int(layout.rows), int(layout.columns), type);
        cv::Mat out;
        if (!copySliceToMat(source, in, slice, plane) || !filter.apply(in, out))
            return false;
        // A filter that changed size or depth would be written out wrongly.
        if (!copyMatToSlice(out, target, slice, plane))
            return false;
    } catch (const cv::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The smoothed slice can change the target's extremes, so the range stored so far is replaced
    // by an inverted pair, 1 and 0.
    target->setMinMaxValue(1.0, 0.0);
    return true;
}

}  // namespace ImageDatasetOps
