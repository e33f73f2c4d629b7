#pragma once

#include <string>

namespace vorl {

class Dataset;

// Reads one time step of a dataset from, and writes one to, a picture or
// VTK image file; the format is entirely the matter of the VTK reader and
// writer of the implementation, which also keep the file name.
class VTKDatasetFileReadWrite {
public:
    VTKDatasetFileReadWrite() = default;
    VTKDatasetFileReadWrite(const VTKDatasetFileReadWrite&) = default;
    VTKDatasetFileReadWrite& operator=(const VTKDatasetFileReadWrite&) = default;
    virtual ~VTKDatasetFileReadWrite();

    // True when time step t of the dataset holds the file's image. A file
    // the reader cannot use (missing, damaged, a header claiming more data
    // than the file holds, not enough memory) leaves the dataset as it was.
    virtual bool read(Dataset* dataset, int t) = 0;
    // True when the whole file was written. What the format cannot store is
    // refused before the file is touched, and the file is written beside the
    // target and renamed over it only when complete, so a failure leaves an
    // existing file as it was.
    virtual bool write(Dataset* dataset, int t) = 0;
    virtual std::string getFileName() = 0;
    virtual void setFileName(std::string name) = 0;

    // Why the last read or write failed; empty after a success.
    const std::string& getLastError() const { return lastError; }

protected:
    // Kept for compatibility with existing users: 11 in general, 3 for the
    // picture formats. Nothing in this library reads it.
    int formatCode = 11;
    std::string lastError;
};

}  // namespace vorl
