#pragma once

#include <functional>
#include <string>

#include <vtkNew.h>

class vtkAlgorithm;
class vtkExecutive;
class vtkXMLReader;

namespace vorl::detail {

class VtkErrorCatcher;

// Collects the errors an algorithm and its executive report, which VTK would
// otherwise print, for as long as it lives.
class VtkCaughtErrors {
public:
    explicit VtkCaughtErrors(vtkAlgorithm* algorithm);
    ~VtkCaughtErrors();
    VtkCaughtErrors(const VtkCaughtErrors&) = delete;
    VtkCaughtErrors& operator=(const VtkCaughtErrors&) = delete;

    // False, with the error text, once the algorithm raised an error event
    // or changed its error code.
    bool fine(std::string& error) const;
    // Whether an error event came.
    bool raised() const;
    // errno as it was when the first error event came, else 0: a writer
    // that fails at fwrite or fclose says so only in its message.
    int systemError() const;

private:
    vtkAlgorithm* m_algorithm;
    vtkExecutive* m_executive;
    vtkXMLReader* m_xmlReader = nullptr;
    vtkNew<VtkErrorCatcher> m_catcher;
    unsigned long m_algorithmTag = 0;
    unsigned long m_executiveTag = 0;
    unsigned long m_initialCode = 0;
};

// The VTK error code for a write that failed with this errno:
// OutOfDiskSpaceError for a full disk, quota or file size limit, else
// `otherwise`.
unsigned long vtkWriteErrorCode(int systemError, unsigned long otherwise);

// Runs a VTK file writer through `write` (which calls its Write()) and tells
// whether the file it made is complete. VTK's writers tell a failed write in
// different ways: an error code (the XML, legacy and STL writers), only an
// error event with the code left at 0 (vtkIVWriter on a failed close), or
// nothing at all (vtkPLYWriter: PlyExporter has it write into memory and
// copies the bytes with checked writes). False when `write` gave false, an
// error event came or the writer's code is not 0 afterwards; `code` then
// holds the writer's code, else OutOfDiskSpaceError when the system said the
// disk or the file size limit was full, else UnknownError; `error` the first
// error text. Nothing is printed.
bool runVtkWriter(vtkAlgorithm* writer, const std::function<bool()>& write, unsigned long& code,
                  std::string& error);

}  // namespace vorl::detail
