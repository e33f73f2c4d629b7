#include "dataset/VTIDatasetFileReadWrite.h"

#include <vtkImageData.h>
#include <vtkXMLImageDataReader.h>
#include <vtkXMLImageDataWriter.h>

#include "dataset/Dataset.h"

namespace vorl {

VTIDatasetFileReadWrite::VTIDatasetFileReadWrite()
    : reader(vtkXMLImageDataReader::New()), writer(vtkXMLImageDataWriter::New())
{
}

VTIDatasetFileReadWrite::VTIDatasetFileReadWrite(const VTIDatasetFileReadWrite& other)
    : VTKDatasetFileReadWrite(other), reader(other.reader), writer(other.writer)
{
    if (reader)
        reader->Register(nullptr);
    if (writer)
        writer->Register(nullptr);
}

VTIDatasetFileReadWrite& VTIDatasetFileReadWrite::operator=(const VTIDatasetFileReadWrite& other)
{
    if (this == &other)
        return *this;
    if (other.reader)
        other.reader->Register(nullptr);
    if (other.writer)
        other.writer->Register(nullptr);
    if (reader)
        reader->UnRegister(nullptr);
    if (writer)
        writer->UnRegister(nullptr);
    VTKDatasetFileReadWrite::operator=(other);
    reader = other.reader;
    writer = other.writer;
    return *this;
}

VTIDatasetFileReadWrite::~VTIDatasetFileReadWrite()
{
    if (reader)
        reader->UnRegister(nullptr);
    if (writer)
        writer->UnRegister(nullptr);
}

void VTIDatasetFileReadWrite::read(Dataset* dataset, int t)
{
    if (!reader || !dataset)
        return;
    reader->Update();
    dataset->fromImageData(reader->GetOutput(), t);
}

void VTIDatasetFileReadWrite::write(Dataset* dataset, int t)
{
    if (!writer || !dataset)
        return;
    vtkImageData* image = dataset->toImageData(t, true);
    if (!image)
        return;
    writer->SetInputData(image);
    writer->Write();
    writer->SetInputData(nullptr);
    image->Delete();
}

std::string VTIDatasetFileReadWrite::getFileName()
{
    const char* name = reader ? reader->GetFileName() : writer ? writer->GetFileName() : nullptr;
    return name ? std::string(name) : std::string();
}

void VTIDatasetFileReadWrite::setFileName(std::string name)
{
    if (reader)
        reader->SetFileName(name.c_str());
    if (writer)
        writer->SetFileName(name.c_str());
}

}  // namespace vorl
