#pragma once

#include <string>

#include "dataset/VORLElementType.h"

namespace vorl {

class Dataset;

// Bare element streams: headerSize bytes, then for every voxel (x fastest,
// then y, z and t; fifth index 0) elementPrefixSize bytes, the element and
// elementSuffixSize bytes, then trailerSize bytes. The surrounding bytes
// are zero when written and skipped when read. The dataset's size and type
// must be set before reading; elements are converted to and from it.
class RawDatasetFileReadWrite {
public:
    RawDatasetFileReadWrite() = default;
    RawDatasetFileReadWrite(const RawDatasetFileReadWrite&) = default;
    RawDatasetFileReadWrite(RawDatasetFileReadWrite&&) = default;
    RawDatasetFileReadWrite& operator=(const RawDatasetFileReadWrite&) = default;
    RawDatasetFileReadWrite& operator=(RawDatasetFileReadWrite&&) = default;
    ~RawDatasetFileReadWrite() = default;

    // Fills the dataset when the file size matches its layout; otherwise
    // leaves it unchanged. Returns whether it was filled.
    bool read(Dataset* dataset);
    // Returns false when nothing or not all of it could be written.
    bool write(Dataset* dataset);

    std::string fileName;
    VORLElementType elementType = VORL_DOUBLE;
    bool bigEndian = false;
    int headerSize = 0;
    int trailerSize = 0;
    int elementPrefixSize = 0;
    int elementSuffixSize = 0;

private:
    void clampNegativeSizes();
};

}  // namespace vorl
