#pragma once

#include "dataset/VTKWrapperDatasetFileReadWrite.h"

class vtkPNGReader;
class vtkPNGWriter;

namespace vorl {

// PNG pictures through VTK with VTK's default settings.
class PNGDatasetFileReadWrite : public VTKWrapperDatasetFileReadWrite {
public:
    PNGDatasetFileReadWrite();
    PNGDatasetFileReadWrite(const PNGDatasetFileReadWrite& other) = default;
    PNGDatasetFileReadWrite& operator=(const PNGDatasetFileReadWrite& other) = default;
    ~PNGDatasetFileReadWrite() override;

protected:
    // The base's reader and writer, typed for the format settings.
    vtkPNGReader* pngReader;
    vtkPNGWriter* pngWriter;
};

}  // namespace vorl
