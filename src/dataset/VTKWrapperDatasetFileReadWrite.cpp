/*
 * Adapts a VTK image reader and writer supplied by the caller to the dataset file interface. Every
 * operation goes through the shared pair helper, which gets lastError to fill in. Either pointer
 * may be null, and copies refer to the same VTK objects.
 */
#include "dataset/VTKWrapperDatasetFileReadWrite.h"

#include <vtkImageData.h>
#include <vtkImageReader2.h>
#include <vtkImageWriter.h>

#include "dataset/VtkReaderWriterPair.h"

namespace vorl {

namespace {
using Pair = detail::VtkReaderWriterPair<vtkImageReader2, vtkImageWriter>;
}

VTKWrapperDatasetFileReadWrite::VTKWrapperDatasetFileReadWrite() : reader(nullptr), writer(nullptr)
{
}

// Adds no reference: the caller's own one passes to this object and is released by the destructor,
// so the caller must not delete it as well.
VTKWrapperDatasetFileReadWrite::VTKWrapperDatasetFileReadWrite(vtkImageReader2* r, vtkImageWriter* w)
    : reader(r), writer(w)
{
}

VTKWrapperDatasetFileReadWrite::VTKWrapperDatasetFileReadWrite(const VTKWrapperDatasetFileReadWrite& other)
    : VTKDatasetFileReadWrite(other), reader(other.reader), writer(other.writer)
{
    // Unlike the constructor from raw pointers, a copy needs references of its own, since both
    // objects release theirs.
    Pair::retain(reader, writer);
}

VTKWrapperDatasetFileReadWrite& VTKWrapperDatasetFileReadWrite::operator=(const VTKWrapperDatasetFileReadWrite& other)
{
    if (this == &other)
        return *this;
    VTKDatasetFileReadWrite::operator=(other);
    Pair::assign(reader, writer, other.reader, other.writer);
    return *this;
}

VTKWrapperDatasetFileReadWrite::~VTKWrapperDatasetFileReadWrite()
{
    Pair::release(reader, writer);
}

bool VTKWrapperDatasetFileReadWrite::read(Dataset* dataset, int t)
{
    return Pair::read(reader, dataset, t, lastError);
}

bool VTKWrapperDatasetFileReadWrite::write(Dataset* dataset, int t)
{
    return Pair::write(writer, dataset, t, false, lastError);
}

std::string VTKWrapperDatasetFileReadWrite::getFileName()
{
    return Pair::fileName(reader, writer);
}

void VTKWrapperDatasetFileReadWrite::setFileName(std::string name)
{
    Pair::setFileName(reader, writer, name);
}

}  // namespace vorl
