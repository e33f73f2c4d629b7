#pragma once

#include "dataset/VTKWrapperDatasetFileReadWrite.h"

class vtkTIFFReader;
class vtkTIFFWriter;

namespace vorl {

// TIFF pictures through VTK, written without compression.
class TIFFDatasetFileReadWrite : public VTKWrapperDatasetFileReadWrite {
public:
    TIFFDatasetFileReadWrite();
    TIFFDatasetFileReadWrite(const TIFFDatasetFileReadWrite& other) = default;
    TIFFDatasetFileReadWrite& operator=(const TIFFDatasetFileReadWrite& other) = default;
    ~TIFFDatasetFileReadWrite() override;

protected:
    // The base's reader and writer, typed for the format settings.
    vtkTIFFReader* tiffReader;
    vtkTIFFWriter* tiffWriter;
};

}  // namespace vorl
