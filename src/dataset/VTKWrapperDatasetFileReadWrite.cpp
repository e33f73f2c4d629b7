#include "dataset/VTKWrapperDatasetFileReadWrite.h"

#include <vtkImageData.h>
#include <vtkImageReader2.h>
#include <vtkImageWriter.h>

#include "dataset/Dataset.h"

namespace vorl {

VTKWrapperDatasetFileReadWrite::VTKWrapperDatasetFileReadWrite() : reader(nullptr), writer(nullptr)
{
}

VTKWrapperDatasetFileReadWrite::VTKWrapperDatasetFileReadWrite(vtkImageReader2* r, vtkImageWriter* w)
    : reader(r), writer(w)
{
}

VTKWrapperDatasetFileReadWrite::VTKWrapperDatasetFileReadWrite(
    const VTKWrapperDatasetFileReadWrite& other)
    : VTKDatasetFileReadWrite(other), reader(other.reader), writer(other.writer)
{
    if (reader)
        reader->Register(nullptr);
    if (writer)
        writer->Register(nullptr);
}

VTKWrapperDatasetFileReadWrite& VTKWrapperDatasetFileReadWrite::operator=(
    const VTKWrapperDatasetFileReadWrite& other)
{
    if (this == &other)
        return *this;
    // Take the new references before releasing the old ones: they may be
    // the same objects.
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

VTKWrapperDatasetFileReadWrite::~VTKWrapperDatasetFileReadWrite()
{
    if (reader)
        reader->UnRegister(nullptr);
    if (writer)
        writer->UnRegister(nullptr);
}

void VTKWrapperDatasetFileReadWrite::read(Dataset* dataset, int t)
{
    if (!reader || !dataset)
        return;
    reader->Update();
    dataset->fromImageData(reader->GetOutput(), t);
}

void VTKWrapperDatasetFileReadWrite::write(Dataset* dataset, int t)
{
    if (!writer || !dataset)
        return;
    vtkImageData* image = dataset->toImageData(t, false);
    if (!image)
        return;
    writer->SetInputData(image);
    writer->Write();
    writer->SetInputData(nullptr);
    image->Delete();
}

std::string VTKWrapperDatasetFileReadWrite::getFileName()
{
    // VTK hands out null for a name never set.
    const char* name = reader ? reader->GetFileName() : writer ? writer->GetFileName() : nullptr;
    return name ? std::string(name) : std::string();
}

void VTKWrapperDatasetFileReadWrite::setFileName(std::string name)
{
    if (reader)
        reader->SetFileName(name.c_str());
    if (writer)
        writer->SetFileName(name.c_str());
}

}  // namespace vorl
