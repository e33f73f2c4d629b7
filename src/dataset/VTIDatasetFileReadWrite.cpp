/*
 * Connects VTK's XML image reader and writer to the dataset file interface. The object creates
 * both and hands them to the shared reader and writer helper for each operation, which reports
 * failures through lastError. Copies share the same two VTK objects by reference count.
 */
#include "dataset/VTIDatasetFileReadWrite.h"

#include <vtkImageData.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLImageDataWriter.h>

#include "dataset/VtkReaderWriterPair.h"

namespace vorl {

namespace {
using Pair = detail::VtkReaderWriterPair<vtkXMLImageDataReader, vtkXMLImageDataWriter>;
}

// New() returns an object with one reference, which the destructor gives back.
VTIDatasetFileReadWrite::VTIDatasetFileReadWrite()
    : reader(vtkXMLImageDataReader::New()), writer(vtkXMLImageDataWriter::New())
{
}

VTIDatasetFileReadWrite::VTIDatasetFileReadWrite(const VTIDatasetFileReadWrite& other)
    : VTKDatasetFileReadWrite(other), reader(other.reader), writer(other.writer)
{
    // The pointers were only copied, so this adds the references that the copy's destructor will
    // release.
    Pair::retain(reader, writer);
}

VTIDatasetFileReadWrite& VTIDatasetFileReadWrite::operator=(const VTIDatasetFileReadWrite& other)
{
    if (this == &other)
        return *this;
    VTKDatasetFileReadWrite::operator=(other);
    Pair::assign(reader, writer, other.reader, other.writer);
    return *this;
}

VTIDatasetFileReadWrite::~VTIDatasetFileReadWrite()
{
    Pair::release(reader, writer);
}

bool VTIDatasetFileReadWrite::read(Dataset* dataset, int t)
{
    return Pair::read(reader, dataset, t, lastError);
}

bool VTIDatasetFileReadWrite::readHeader(detail::ImageFileHeader& header)
{
    // Checked here because the header is read without going through the pair's read.
    if (!reader) {
        lastError = "no reader";
        return false;
    }
    return detail::readImageFileHeader(reader, Pair::fileName(reader, nullptr), header, lastError);
}

bool VTIDatasetFileReadWrite::read(Dataset* dataset, int t, Progress* progress)
{
    return Pair::read(reader, dataset, t, lastError, progress);
}

bool VTIDatasetFileReadWrite::write(Dataset* dataset, int t)
{
    // The wrapper class passes false here: its images get origin 0 and spacing 1, while this
    // format carries the dataset's own.
    return Pair::write(writer, dataset, t, true, lastError);
}

std::string VTIDatasetFileReadWrite::getFileName()
{
    return Pair::fileName(reader, writer);
}

void VTIDatasetFileReadWrite::setFileName(std::string name)
{
    Pair::setFileName(reader, writer, name);
}

}  // namespace vorl
