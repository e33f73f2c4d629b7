#pragma once

#include <string>

namespace vorl {

class Dataset;

// Writes time step 0 of a dataset into a tiled (64 x 64 x 1), LZW
// compressed TIFF file; samples per voxel come from the fifth extent.
class TiffDatasetFileWrite {
public:
    TiffDatasetFileWrite() = default;
    TiffDatasetFileWrite(const TiffDatasetFileWrite&) = default;
    TiffDatasetFileWrite(TiffDatasetFileWrite&&) = default;
    TiffDatasetFileWrite& operator=(const TiffDatasetFileWrite&) = default;
    TiffDatasetFileWrite& operator=(TiffDatasetFileWrite&&) = default;
    ~TiffDatasetFileWrite() = default;

    // False when the file was not written completely. A dataset whose type
    // or sample count TIFF cannot hold is refused before the file is
    // touched.
    bool write(Dataset* dataset);

    std::string fileName;
};

}  // namespace vorl
