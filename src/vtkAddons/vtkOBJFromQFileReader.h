#pragma once

#include <string>

#include <vtkPolyDataAlgorithm.h>

class QFile;
class QIODevice;
class vtkPolyData;

// Wavefront OBJ geometry read from a QFile, so that models compiled in as Qt
// resources need no file on disk. Reads points ("v"), texture coordinates
// ("vt"), normals ("vn"), vertex cells ("p"), lines ("l") and polygons ("f");
// every other keyword is skipped. Numbers are read with "." as decimal point
// whatever the locale, and nothing process-wide is switched for it.
//
// Indices must be positive and name an entry already read; anything else is
// refused as a format error of its command. When texture coordinates or
// normals do not follow the vertex numbering, every face corner becomes a
// point of its own carrying its texture coordinate and normal.
//
// GetErrorCode() tells the outcome of the last update: 0 success; 1 no file,
// 2 missing file, 3 unreadable file (the request fails); 4 a read of zero
// bytes, 5 a failed read; 6, 7, 8 bad "v", "vt", "vn" arguments; 9-11 "p"
// (continuation, token, count), 12-14 "l", 15-17 "f" likewise. On any error
// the output is empty; the failure text goes to VTK's error output.
class vtkOBJFromQFileReader : public vtkPolyDataAlgorithm {
public:
    static vtkOBJFromQFileReader* New();
    vtkTypeMacro(vtkOBJFromQFileReader, vtkPolyDataAlgorithm);
    void PrintSelf(ostream& os, vtkIndent indent) override;

    vtkOBJFromQFileReader(const vtkOBJFromQFileReader&) = delete;
    void operator=(const vtkOBJFromQFileReader&) = delete;

    enum ErrorCode {
        NoError = 0,
        NoFile = 1,
        FileMissing = 2,
        FileUnreadable = 3,
        EmptyRead = 4,
        FailedRead = 5,
        BadVertex = 6,
        BadTextureCoordinate = 7,
        BadNormal = 8,
        PointContinuation = 9,
        PointToken = 10,
        PointCount = 11,
        LineContinuation = 12,
        LineToken = 13,
        LineCount = 14,
        FaceContinuation = 15,
        FaceToken = 16,
        FaceCount = 17,
    };

    // Not owned; the reader opens and closes it itself.
    void setFile(QFile* f)
    {
        file = f;
        Modified();
    }
    QFile* getFile() const { return file; }

    // The parse over an open device: fills `output` (left empty on failure)
    // and returns the error code with its text in `message`.
    static int parse(QIODevice& device, vtkPolyData* output, std::string& message);

protected:
    vtkOBJFromQFileReader();
    ~vtkOBJFromQFileReader() override;

    int RequestData(vtkInformation* request, vtkInformationVector** inputs, vtkInformationVector* output) override;

private:
    QFile* file = nullptr;
};
