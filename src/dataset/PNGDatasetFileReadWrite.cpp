/*
 * Plugs VTK's PNG reader and writer into the general VTK wrapper.
 */
#include "dataset/PNGDatasetFileReadWrite.h"

#include <vtkPNGReader.h>
#include <vtkPNGWriter.h>

namespace vorl {

PNGDatasetFileReadWrite::PNGDatasetFileReadWrite()
    : VTKWrapperDatasetFileReadWrite(vtkPNGReader::New(), vtkPNGWriter::New())
{
    // The base was constructed with these very types, so the casts hold.
    pngReader = static_cast<vtkPNGReader*>(reader);
    pngWriter = static_cast<vtkPNGWriter*>(writer);
    formatCode = 3;
}

PNGDatasetFileReadWrite::~PNGDatasetFileReadWrite() = default;

}  // namespace vorl
