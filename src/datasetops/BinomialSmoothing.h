#pragma once

namespace cv {
class Mat;
}

namespace ImageDatasetOps {

// cv::GaussianBlur of a single-channel int16 matrix with a 3 x 3 or 5 x 5
// kernel, sigmas 0 and BORDER_REFLECT_101, computed in integers: with sigma
// 0 OpenCV takes its fixed binomial weights (1 2 1)/4 and (1 4 6 4 1)/16, so
// every sum is an integer over 16 or 256 that its float path holds exactly
// and rounds half to even; the same rounding here gives the same values.
// Target is (re)made the source's size and type as OpenCV would; it may be
// the source itself. False, nothing written, for any other kernel size,
// type, a matrix that is a view into a larger one (OpenCV reads past a
// view's edges there) or a target that shares only part of the source's
// memory; the caller then calls OpenCV.
bool binomialSmoothInt16(const cv::Mat& source, cv::Mat& target, int kernelSize);

}  // namespace ImageDatasetOps
