#pragma once

namespace cv {
class Mat;
}

namespace vorl {
class ImageDataset;

// One OpenCV smoothing call with its parameters, run on 2D slice matrices.
// Tools configure a filter, ask supportsType for the dataset's voxel type
// and then filter slice by slice with ImageDatasetOps::filterSlice; the
// parameters must not change while slices are being filtered.
class OpencvFilter {
public:
    virtual ~OpencvFilter() = default;

    // Runs the filter from source into target; false (target undefined)
    // when OpenCV refuses the matrix or the parameters.
    virtual bool apply(const cv::Mat& source, cv::Mat& target) const = 0;
    // Whether filterSlice can smooth datasets of this TypeID with the
    // current parameters.
    virtual bool supportsType(int typeId) const = 0;

    void setKernelSize(int size) { kernelSizeValue = size; }
    int kernelSize() const { return kernelSizeValue; }

private:
    int kernelSizeValue = 0;
};

// cv::GaussianBlur with a kernelSize x kernelSize kernel (odd, at least 1),
// sigmas derived from it, reflecting border. Every voxel type but int8 and
// int32: uint32, int64 and uint64 slices are smoothed in double precision
// and rounded back.
class GaussianFilter : public OpencvFilter {
public:
    bool apply(const cv::Mat& source, cv::Mat& target) const override;
    bool supportsType(int typeId) const override;
};

// cv::medianBlur with aperture kernelSize: odd, from 3 up to
// maximumKernelSize. OpenCV takes 8-bit unsigned slices (bool, uint8) with
// any such aperture and 16-bit and float slices with 3 or 5; other types are
// refused.
class MedianFilter : public OpencvFilter {
public:
    bool apply(const cv::Mat& source, cv::Mat& target) const override;
    bool supportsType(int typeId) const override;
    // 65 for types held in 8-bit unsigned matrices, 5 otherwise.
    static int maximumKernelSize(int typeId);
};

// cv::bilateralFilter with diameter kernelSize (derived from sigma space
// when not above 0), sigma color, sigma space and a reflecting border. Only
// 8-bit unsigned (bool, uint8) and float slices.
class BilateralFilter : public OpencvFilter {
public:
    bool apply(const cv::Mat& source, cv::Mat& target) const override;
    bool supportsType(int typeId) const override;

    void setSigmaColor(double value) { sigmaColorValue = value; }
    double sigmaColor() const { return sigmaColorValue; }
    void setSigmaSpace(double value) { sigmaSpaceValue = value; }
    double sigmaSpace() const { return sigmaSpaceValue; }

private:
    double sigmaColorValue = 0.0;
    double sigmaSpaceValue = 0.0;
};

}  // namespace vorl

namespace ImageDatasetOps {

// OpenCV depth of the slice matrix of a TypeID (CV_8U for bool and for the
// types OpenCV has no depth for, CV_8SC3 for rgb8).
int cvDepthOfType(int typeId);

// Smooths slice `slice` of plane `plane` (the axis the slice is normal to)
// of the source into the same slice of the target. Planes 0 and 1 put the
// highest z in the first matrix row. False, with the target slice
// untouched, when the filter does not support the source's type, the target
// differs from the source in type or dimensions, the plane or slice lies
// outside the dataset or OpenCV fails.
bool filterSlice(const vorl::ImageDataset* source, vorl::ImageDataset* target, const vorl::OpencvFilter& filter,
                 int slice, int plane);

// The two copy steps of filterSlice. The matrix must already have the
// slice's rows and columns and the type's depth; false otherwise (nothing
// copied).
bool copySliceToMat(const vorl::ImageDataset* source, cv::Mat& matrix, int slice, int plane);
bool copyMatToSlice(const cv::Mat& matrix, vorl::ImageDataset* target, int slice, int plane);

}  // namespace ImageDatasetOps
