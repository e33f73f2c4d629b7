/*
 * Plugs VTK's TIFF reader and writer into the shared wrapper and selects uncompressed output.
 */
#include "dataset/TIFFDatasetFileReadWrite.h"

#include <vtkTIFFReader.h>
#include <vtkTIFFWriter.h>

namespace vorl {

TIFFDatasetFileReadWrite::TIFFDatasetFileReadWrite()
    : VTKWrapperDatasetFileReadWrite(vtkTIFFReader::New(), vtkTIFFWriter::New())
{
    // The downcasts hold because the base was handed exactly these types.
    tiffReader = static_cast<vtkTIFFReader*>(reader);
    tiffWriter = static_cast<vtkTIFFWriter*>(writer);
    tiffWriter->SetCompressionToNoCompression();
    formatCode = 3;
}

TIFFDatasetFileReadWrite::~TIFFDatasetFileReadWrite() = default;

}  // namespace vorl
