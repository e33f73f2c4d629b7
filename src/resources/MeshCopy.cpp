#include "resources/MeshCopy.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkFieldData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "core/ParallelFor.h"

namespace krv {

namespace {

// Below this many points and cells one DeepCopy costs less than starting
// threads.
constexpr vtkIdType parallelFrom = vtkIdType(1) << 17;
// Bytes per piece of a cell array copied by several threads.
constexpr std::size_t copyPiece = std::size_t(1) << 22;

vtkSmartPointer<vtkDataArray> copyOf(vtkDataArray* a)
{
    if (!a)
        return nullptr;
    auto copy = vtkSmartPointer<vtkDataArray>::Take(a->NewInstance());
    copy->DeepCopy(a);
    return copy;
}

// A cell array's offsets or connectivity, plain ids in one block without a
// name or keys, is copied in pieces on several cores: the largest arrays of
// a mesh, and each page of a fresh copy costs a fault. Anything else is left
// to its own DeepCopy.
struct PieceCopy {
    const char* from = nullptr;
    char* to = nullptr;
    std::size_t bytes = 0;
};

bool startPieceCopy(vtkDataArray* a, vtkSmartPointer<vtkDataArray>& copy, std::vector<PieceCopy>& pieces)
{
    if (!a || !a->HasStandardMemoryLayout() || a->GetNumberOfComponents() != 1 || a->GetName() ||
        a->HasInformation() || a->GetNumberOfValues() == 0)
        return false;
    copy = vtkSmartPointer<vtkDataArray>::Take(a->NewInstance());
    copy->SetNumberOfComponents(1);
    copy->SetNumberOfValues(a->GetNumberOfValues());
    const std::size_t bytes = std::size_t(a->GetNumberOfValues()) * std::size_t(a->GetDataTypeSize());
    const auto* from = static_cast<const char*>(a->GetVoidPointer(0));
    auto* to = static_cast<char*>(copy->GetVoidPointer(0));
    for (std::size_t at = 0; at < bytes; at += copyPiece)
        pieces.push_back({from + at, to + at, std::min(copyPiece, bytes - at)});
    return true;
}

}  // namespace

vtkSmartPointer<vtkPolyData> deepCopyMesh(vtkPolyData* mesh)
{
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    if (!mesh)
        return copy;
    if (mesh->GetNumberOfPoints() + mesh->GetNumberOfCells() < parallelFrom) {
        copy->DeepCopy(mesh);
        return copy;
    }
    // The structure and everything small by reference first, then every
    // array replaced by its own deep copy; the copies run side by side.
    copy->ShallowCopy(mesh);
    vtkCellArray* cells[4] = {mesh->GetVerts(), mesh->GetLines(), mesh->GetPolys(), mesh->GetStrips()};
    vtkSmartPointer<vtkPoints> points;
    std::array<vtkSmartPointer<vtkDataArray>, 8> cellArrays;  // offsets, then connectivity, per cell array
    auto pointData = vtkSmartPointer<vtkPointData>::New();
    auto cellData = vtkSmartPointer<vtkCellData>::New();
    auto fieldData = vtkSmartPointer<vtkFieldData>::New();
    std::vector<std::function<void()>> tasks;
    std::vector<PieceCopy> pieces;
    for (int k = 0; k < 8; ++k) {
        vtkCellArray* c = cells[k % 4];
        vtkDataArray* a = !c ? nullptr : k < 4 ? c->GetOffsetsArray() : c->GetConnectivityArray();
        if (a && !startPieceCopy(a, cellArrays[std::size_t(k)], pieces))
            tasks.push_back([&cellArrays, a, k] { cellArrays[std::size_t(k)] = copyOf(a); });
    }
    if (vtkPoints* source = mesh->GetPoints())
        tasks.push_back([&points, source] {
            points = vtkSmartPointer<vtkPoints>::Take(source->NewInstance());
            points->DeepCopy(source);
        });
    tasks.push_back([&] { pointData->DeepCopy(mesh->GetPointData()); });
    tasks.push_back([&] { cellData->DeepCopy(mesh->GetCellData()); });
    if (mesh->GetFieldData())
        tasks.push_back([&] { fieldData->DeepCopy(mesh->GetFieldData()); });
    vorl::parallelPieces(tasks.size() + pieces.size(), 0, [&](std::size_t k) {
        if (k < tasks.size())
            tasks[k]();
        else
            std::memcpy(pieces[k - tasks.size()].to, pieces[k - tasks.size()].from, pieces[k - tasks.size()].bytes);
    });
    copy->SetPoints(points);
    const auto rebuilt = [&](int k) {
        auto c = vtkSmartPointer<vtkCellArray>::New();
        if (!cells[k])
            return c;
        vtkDataArray* offsets = cellArrays[std::size_t(k)];
        vtkDataArray* connectivity = cellArrays[std::size_t(k + 4)];
        if (!offsets || !connectivity || !c->SetData(offsets, connectivity))
            c->DeepCopy(cells[k]);
        return c;
    };
    copy->SetVerts(rebuilt(0));
    copy->SetLines(rebuilt(1));
    copy->SetPolys(rebuilt(2));
    copy->SetStrips(rebuilt(3));
    // The source's cell map and links are caches it may change in place.
    copy->DeleteCells();
    copy->DeleteLinks();
    copy->GetPointData()->ShallowCopy(pointData);
    copy->GetCellData()->ShallowCopy(cellData);
    copy->SetFieldData(mesh->GetFieldData() ? fieldData.Get() : nullptr);
    return copy;
}

}  // namespace krv
