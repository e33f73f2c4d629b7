#pragma once

#include "dataset/VTKWrapperDatasetFileReadWrite.h"

class vtkJPEGReader;
class vtkJPEGWriter;

namespace vorl {

// JPEG pictures through VTK, written at quality 100 unless set otherwise.
class JPEGDatasetFileReadWrite : public VTKWrapperDatasetFileReadWrite {
public:
    JPEGDatasetFileReadWrite();
    JPEGDatasetFileReadWrite(const JPEGDatasetFileReadWrite& other) = default;
    JPEGDatasetFileReadWrite& operator=(const JPEGDatasetFileReadWrite& other) = default;
    ~JPEGDatasetFileReadWrite() override;

    int getQuality();
    void setQuality(int quality);

protected:
    // The base's reader and writer, typed for the format settings.
    vtkJPEGReader* jpegReader;
    vtkJPEGWriter* jpegWriter;
};

}  // namespace vorl
