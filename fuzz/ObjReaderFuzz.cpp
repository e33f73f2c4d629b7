// Wavefront OBJ text from arbitrary bytes through the orientation marker's
// reader. Besides the sanitizers: a failed parse leaves the output empty,
// and a successful one names only points that exist and carries texture
// coordinates and normals for every point when it carries them at all.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QBuffer>
#include <QByteArray>

#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include "vtkAddons/vtkOBJFromQFileReader.h"

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void checkCells(vtkCellArray* cells, vtkIdType nPoints)
{
    if (!cells) {
        return;
    }
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    for (cells->InitTraversal(); cells->GetNextCell(n, ids);) {
        for (vtkIdType i = 0; i < n; ++i) {
            check(ids[i] >= 0 && ids[i] < nPoints, "cell names a point that does not exist");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const QIODevice::OpenMode mode : {QIODevice::OpenMode(QIODevice::ReadOnly), QIODevice::ReadOnly | QIODevice::Text}) {
        QBuffer buffer(&bytes);
        buffer.open(mode);
        vtkNew<vtkPolyData> out;
        std::string message;
        const int code = vtkOBJFromQFileReader::parse(buffer, out, message);
        const vtkIdType nPoints = out->GetNumberOfPoints();
        if (code != 0) {
            check(nPoints == 0 && out->GetNumberOfCells() == 0, "failed parse left output");
            continue;
        }
        checkCells(out->GetVerts(), nPoints);
        checkCells(out->GetLines(), nPoints);
        checkCells(out->GetPolys(), nPoints);
        for (vtkDataArray* a : {out->GetPointData()->GetTCoords(), out->GetPointData()->GetNormals()}) {
            check(!a || a->GetNumberOfTuples() == nPoints, "attribute count differs from point count");
        }
    }
    return 0;
}
