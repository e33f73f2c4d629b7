#pragma once

#include <cstdint>

#include "core/DatasetCoordinates.h"

namespace vorl {

class Dataset;

// A legacy dataset seen as a stack of 2D slices across one plane (0: across
// x, 1: across y, 2: across z), with the cursor through which its voxels are
// read and written one at a time.
struct DatasetPlaneView {
    // Width, height and slice count from the first three size components of
    // the dataset by the plane; plane values other than 0..2 leave them 0.
    DatasetPlaneView(Dataset* dataset, std::int32_t plane);

    Dataset* dataset;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t sliceCount = 0;
    std::int32_t currentSlice = 0;
    DatasetCoordinates cursor;
};

}  // namespace vorl
