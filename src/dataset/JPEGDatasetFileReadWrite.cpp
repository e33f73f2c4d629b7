/*
 * Plugs VTK's JPEG reader and writer into the general VTK wrapper and passes the quality setting
 * through to the writer.
 */
#include "dataset/JPEGDatasetFileReadWrite.h"

#include <vtkJPEGReader.h>
#include <vtkJPEGWriter.h>

namespace vorl {

JPEGDatasetFileReadWrite::JPEGDatasetFileReadWrite()
    : VTKWrapperDatasetFileReadWrite(vtkJPEGReader::New(), vtkJPEGWriter::New())
{
    // The static casts hold because the base was given exactly these two types in the initializer
    // above.
    jpegReader = static_cast<vtkJPEGReader*>(reader);
    jpegWriter = static_cast<vtkJPEGWriter*>(writer);
    jpegWriter->SetQuality(100);
    formatCode = 3;
}

JPEGDatasetFileReadWrite::~JPEGDatasetFileReadWrite() = default;

int JPEGDatasetFileReadWrite::getQuality()
{
    return jpegWriter->GetQuality();
}

void JPEGDatasetFileReadWrite::setQuality(int quality)
{
    jpegWriter->SetQuality(quality);
}

}  // namespace vorl
