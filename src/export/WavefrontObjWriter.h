#pragma once

#include <vtkPolyDataAlgorithm.h>

// Writes one surface mesh as a Wavefront OBJ text file: points, point
// normals and texture coordinates when present, then every vertex, line,
// polygon and triangle-strip cell; no materials. A pipeline sink: set the
// input data and the file name (UTF-8 bytes), Update, then read
// GetErrorCode (0 on success).
//
// Numbers are written as with printf's "%.6g" whatever the locale; point
// numbers are 1-based and serve for the point, its normal and its texture
// coordinate alike. Strips become one face per triangle, every second one
// flipped so that all keep the strip's orientation.
//
// The file is replaced only by a complete new version (written beside it
// and renamed): a failed or killed write leaves the old file whole. A file
// that cannot be created gives the system's error number as error code; a
// failed write after that (full disk) gives OutOfDiskSpaceError or the
// system's error number; either makes RequestData return 0.
//
// Named apart from VTK's own vtkOBJWriter, which writes another layout.
class vtkWavefrontOBJWriter : public vtkPolyDataAlgorithm {
public:
    static vtkWavefrontOBJWriter* New();
    vtkTypeMacro(vtkWavefrontOBJWriter, vtkPolyDataAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    // Copies the name; the same name again changes nothing.
    void SetFileName(const char* name);
    const char* GetFileName() const { return FileName; }

protected:
    vtkWavefrontOBJWriter();
    ~vtkWavefrontOBJWriter() override;

    int FillOutputPortInformation(int port, vtkInformation* info) override;
    int RequestData(vtkInformation* request, vtkInformationVector** inputVector,
                    vtkInformationVector* outputVector) override;

private:
    vtkWavefrontOBJWriter(const vtkWavefrontOBJWriter&) = delete;
    void operator=(const vtkWavefrontOBJWriter&) = delete;

    char* FileName = nullptr;
};
