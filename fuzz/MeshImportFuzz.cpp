// Poly data built from arbitrary bytes is imported into a plane and a spatial
// shape model, repaired and exported again. Cells may name any point id,
// be empty or short; besides the sanitizers, every exported cell must name a
// point that exists and every imported face must be complete.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "model/Face.h"
#include "model/SMSM2D.h"
#include "model/SMSM3D.h"

namespace {

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    bool empty() const { return at >= size; }
    int next() { return at < size ? data[at++] : 0; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
};

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

void checkCells(vtkPolyData* poly)
{
    const vtkIdType points = poly->GetNumberOfPoints();
    for (vtkCellArray* cells : {poly->GetVerts(), poly->GetLines(), poly->GetPolys()}) {
        if (!cells)
            continue;
        vtkIdType count = 0;
        const vtkIdType* ids = nullptr;
        for (cells->InitTraversal(); cells->GetNextCell(count, ids);)
            for (vtkIdType i = 0; i < count; ++i)
                check(ids[i] >= 0 && ids[i] < points, "an exported cell names a missing point");
    }
}

void checkModel(vorl::SMSM& model)
{
    for (vorl::Face* f : model.faceList)
        check(f->isConnected(), "an imported face is incomplete");
    model.makeValid();
    vtkSmartPointer<vtkPolyData> out;
    out.TakeReference(model.exportAsVTKPolyData({}, true, true, true, nullptr));
    checkCells(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    vtkNew<vtkPolyData> poly;
    vtkNew<vtkPoints> points;
    const int pointCount = in.next() % 24;
    for (int i = 0; i < pointCount; ++i)
        points->InsertNextPoint(in.next() - 128, in.next() - 128, in.next() - 128);
    poly->SetPoints(points);
    vtkNew<vtkCellArray> arrays[4];
    while (!in.empty()) {
        const int kind = in.next() % 4;
        const int count = in.next() % 7;
        std::vector<vtkIdType> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(static_cast<vtkIdType>(in.next()) - 2);  // some ids are negative
        arrays[kind]->InsertNextCell(count, ids.data());
    }
    poly->SetVerts(arrays[0]);
    poly->SetLines(arrays[1]);
    poly->SetPolys(arrays[2]);
    poly->SetStrips(arrays[3]);

    for (bool linesAreFaces : {false, true}) {
        vorl::SMSM2D plane;
        plane.importFrom2DVTKPolyData(poly, "mesh", linesAreFaces);
        checkModel(plane);
    }
    vorl::SMSM3D space;
    space.importFromVTKPolyData(poly, "mesh");
    checkModel(space);
    // Twice into the same model: identifiers stay apart.
    space.importFromVTKPolyData(poly, "again");
    checkModel(space);
    return 0;
}
