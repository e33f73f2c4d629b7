#pragma once

#include <cstdint>
#include <type_traits>

#include "dataset/TImageDataset.h"

namespace vorl {

// A typed volume seen as a stack of 2D slices across one plane, handed to the
// slice workers of EuclideanDistanceTransform2D. PlaneView<const T> views a
// source that is only read, PlaneView<float> the target that is written.
template <typename T>
struct PlaneView {
    using DatasetType = std::conditional_t<std::is_const<T>::value,
                                           const TImageDataset<std::remove_const_t<T>, 3>,
                                           TImageDataset<T, 3>>;

    DatasetType* dataset = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t sliceCount = 0;
    std::int32_t currentSlice = 0;
};

}  // namespace vorl
