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

    virtual void read(Dataset* dataset, int t) = 0;
    virtual void write(Dataset* dataset, int t) = 0;
    virtual std::string getFileName() = 0;
    virtual void setFileName(std::string name) = 0;

protected:
    // Kept for compatibility with existing users: 11 in general, 3 for the
    // picture formats. Nothing in this library reads it.
    int formatCode = 11;
};

}  // namespace vorl
