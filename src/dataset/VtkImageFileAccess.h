#pragma once

#include <cstdint>
#include <functional>
#include <string>

class vtkAlgorithm;

namespace vorl {
class Dataset;
class Progress;
}

namespace vorl::detail {

// What an image file's header says, as its reader takes it in before any
// voxel is read.
struct ImageFileHeader {
    int extent[6] = {0, -1, 0, -1, 0, -1};
    double spacing[3] = {1.0, 1.0, 1.0};
    double origin[3] = {0.0, 0.0, 0.0};
    int scalarType = 0;  // VTK's
    int components = 1;
};

// The header part of readImageFile: the file is checked and the reader reads
// its header only. False, with error as readImageFile gives it, for what
// readImageFile refuses before it reads voxels: a damaged file, a size the
// file cannot hold, a voxel type no dataset holds. Where VTK's XML image
// reader falls back to its default for a Spacing or Origin it cannot read as
// three numbers ("nan", "inf", "1e999", too few), the header holds NaN in
// place of the value the file gave, so that a geometry check refuses it.
bool readImageFileHeader(vtkAlgorithm* reader, const std::string& path, ImageFileHeader& header, std::string& error);

// One time step of a dataset from an image file through a VTK reader whose
// file name is path. The file is checked first (see below); the reader's
// errors are caught (not printed) and give false with error set, leaving the
// dataset unchanged; so do headers that claim more data than the file holds
// and allocation failures. True when the dataset holds the image. The
// progress (may be null) hears the reader's progress; a cancel aborts the
// reader and gives false, the dataset unchanged.
bool readImageFile(vtkAlgorithm* reader, const std::string& path, Dataset* dataset, int t, std::string& error,
                   Progress* progress = nullptr);

// One time step of a dataset into path through a VTK writer: refused before
// the file is touched when there is no image or the format cannot store its
// type; else writeTo(name) points the writer at name and writes, into a file
// beside path that replaces it only when the writer reported no error.
bool writeImageFile(vtkAlgorithm* writer, const std::string& path, Dataset* dataset, int t, bool withGeometry,
                    const std::function<void(const std::string& name)>& writeTo, std::string& error);

// Checks around the VTK image readers and writers, which trust their files
// and report failures only through their error state.

// Whether the writer (by its VTK class) can store images of this scalar type
// with one component; refused types are turned down before the file is touched.
bool vtkWriterAcceptsScalarType(vtkAlgorithm* writer, int scalarType);

// Decodes the whole file once with the format's own library, where the VTK
// reader of that format crashes on damage the library reports (a corrupt
// PNG header, TIFF strips that do not match the image); checks the block
// tables of compressed VTI arrays, which VTK allocates as the file says.
// True for files of other formats; false, with a reason, for damaged ones.
bool checkFileBeforeVtk(vtkAlgorithm* reader, const std::string& path, std::string& reason);

}  // namespace vorl::detail
