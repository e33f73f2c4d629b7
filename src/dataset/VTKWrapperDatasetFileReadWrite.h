#pragma once

#include "dataset/VTKDatasetFileReadWrite.h"

class vtkImageReader2;
class vtkImageWriter;

namespace vorl {

// Pairs one VTK image reader with one image writer of the same format.
// Copies share the reader and writer, each holding its own reference.
class VTKWrapperDatasetFileReadWrite : public VTKDatasetFileReadWrite {
public:
    VTKWrapperDatasetFileReadWrite();
    // Takes ownership of both; either may be null.
    VTKWrapperDatasetFileReadWrite(vtkImageReader2* reader, vtkImageWriter* writer);
    VTKWrapperDatasetFileReadWrite(const VTKWrapperDatasetFileReadWrite& other);
    VTKWrapperDatasetFileReadWrite& operator=(const VTKWrapperDatasetFileReadWrite& other);
    ~VTKWrapperDatasetFileReadWrite() override;

    // Nothing without a reader; otherwise the reader's image fills time
    // step t of the dataset.
    bool read(Dataset* dataset, int t) override;
    // Nothing without a writer or when the dataset yields no image; the
    // image is written with origin 0 and spacing 1.
    bool write(Dataset* dataset, int t) override;
    // The reader's name, else the writer's; empty when never set.
    std::string getFileName() override;
    void setFileName(std::string name) override;

protected:
    vtkImageReader2* reader;
    vtkImageWriter* writer;
};

}  // namespace vorl
