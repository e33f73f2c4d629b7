#pragma once

#include "dataset/VTKDatasetFileReadWrite.h"
#include "dataset/VtkImageFileAccess.h"

class vtkXMLImageDataReader;
class vtkXMLImageDataWriter;

namespace vorl {

class Progress;

// VTK XML image data files. Unlike the picture formats the file carries
// the dataset's origin and voxel spacing (not its orientation).
class VTIDatasetFileReadWrite : public VTKDatasetFileReadWrite {
public:
    VTIDatasetFileReadWrite();
    VTIDatasetFileReadWrite(const VTIDatasetFileReadWrite& other);
    VTIDatasetFileReadWrite& operator=(const VTIDatasetFileReadWrite& other);
    ~VTIDatasetFileReadWrite() override;

    bool read(Dataset* dataset, int t) override;
    // The file's header only, with what read() refuses before it reads
    // voxels; false with the reason as getLastError().
    bool readHeader(detail::ImageFileHeader& header);
    // The read with the reader's progress; a cancel stops it (false, with
    // "cancelled" as the last error).
    bool read(Dataset* dataset, int t, Progress* progress);
    bool write(Dataset* dataset, int t) override;
    std::string getFileName() override;
    void setFileName(std::string name) override;

protected:
    vtkXMLImageDataReader* reader;
    vtkXMLImageDataWriter* writer;
};

}  // namespace vorl
