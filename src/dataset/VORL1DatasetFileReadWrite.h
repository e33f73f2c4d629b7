#pragma once

#include <string>

namespace vorl {

class Dataset;

// The library's own volume file: a 2048-byte text header of "key = value"
// lines, then unsigned 16-bit samples, x fastest, then y, z and t. The
// writer quantises the values linearly (sample = (value - offset) * factor);
// the reader always produces a float dataset.
class VORL1DatasetFileReadWrite {
public:
    VORL1DatasetFileReadWrite() = default;
    VORL1DatasetFileReadWrite(const VORL1DatasetFileReadWrite&) = default;
    VORL1DatasetFileReadWrite(VORL1DatasetFileReadWrite&&) = default;
    VORL1DatasetFileReadWrite& operator=(const VORL1DatasetFileReadWrite&) = default;
    VORL1DatasetFileReadWrite& operator=(VORL1DatasetFileReadWrite&&) = default;
    ~VORL1DatasetFileReadWrite() = default;

    // Replaces the dataset by the file's volume, or clears it when the file
    // cannot be used. Returns whether the volume was read.
    bool read(Dataset* dataset);
    // Writes the dataset when it has data. Returns false when nothing or
    // not all of it could be written.
    bool write(Dataset* dataset);

    std::string fileName;
    // Byte order the writer uses; the reader takes it from the header.
    bool littleEndian = true;
};

}  // namespace vorl
