#include "viewport/WatchedMeshData.h"

#include <algorithm>
#include <cstring>

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkFieldData.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>

namespace krv {

MeshChangeWatch::MeshChangeWatch(bool selfReporting)
    : command(vtkSmartPointer<vtkCallbackCommand>::New()), selfReporting(selfReporting)
{
    command->SetClientData(this);
    command->SetCallback([](vtkObject*, unsigned long, void* watch, void*) {
        static_cast<MeshChangeWatch*>(watch)->touch();
    });
}

MeshChangeWatch::~MeshChangeWatch()
{
    forget();
}

void MeshChangeWatch::forget()
{
    for (const auto& [part, tag] : observed)
        if (vtkObject* p = part)
            p->RemoveObserver(tag);
    observed.clear();
    watched = nullptr;
    composed = false;
    touch();
}

void MeshChangeWatch::add(vtkObject* part)
{
    if (part)
        observed.emplace_back(part, part->AddObserver(vtkCommand::ModifiedEvent, command));
}

void MeshChangeWatch::addContainer(vtkFieldData* data)
{
    if (!data)
        return;
    add(data);
    for (int i = 0; i < data->GetNumberOfArrays(); ++i)
        add(data->GetAbstractArray(i));
}

void MeshChangeWatch::observe(vtkPolyData* mesh)
{
    // What vtkPolyData::GetMTime reads: the data object and its field
    // data, the point and cell attributes with their arrays, the points
    // with their array, and the four cell arrays with theirs. A part
    // replaced or added marks its holder, so the parts are taken anew.
    forget();
    changed.store(false, std::memory_order_release);
    watched = mesh;
    if (!mesh || !watchable(mesh))
        return;
    if (!selfReporting)
        add(mesh);
    observeMesh(mesh);
}

void MeshChangeWatch::observeMesh(vtkPolyData* mesh)
{
    if (!mesh || !watchable(mesh))
        return;
    addContainer(mesh->GetFieldData());
    addContainer(mesh->GetPointData());
    addContainer(mesh->GetCellData());
    if (vtkPoints* points = mesh->GetPoints()) {
        add(points);
        add(points->GetData());
    }
    for (vtkCellArray* cells : {mesh->GetVerts(), mesh->GetLines(), mesh->GetPolys(), mesh->GetStrips()}) {
        if (!cells)
            continue;
        add(cells);
        add(cells->GetOffsetsArray());
        add(cells->GetConnectivityArray());
    }
}

bool watchable(const vtkDataObject* data)
{
    // Subclasses may add parts of their own to the time.
    const char* kind = data ? data->GetClassName() : "";
    return std::strcmp(kind, "vtkPolyData") == 0 || std::strcmp(kind, "WatchedPolyData") == 0;
}

vtkStandardNewMacro(WatchedProducer);
vtkStandardNewMacro(WatchedPolyData);

vtkMTimeType WatchedProducer::GetMTime()
{
    // As a trivial producer's: its own time and its data's.
    const vtkMTimeType own = vtkAlgorithm::GetMTime();
    if (!Output)
        return own;
    // The kind is looked up once per output (a safe down cast compares names).
    if (Output != kindOf) {
        kindOf = Output;
        plainMesh = watchable(Output) && !WatchedPolyData::SafeDownCast(Output);
    }
    if (!plainMesh)
        return std::max(own, Output->GetMTime());
    auto* mesh = static_cast<vtkPolyData*>(Output);
    return std::max(own, watch.time(mesh, [mesh] { return mesh->GetMTime(); }));
}

void WatchedProducer::SetOutput(vtkDataObject* output)
{
    // Another mesh, perhaps at a freed one's address.
    watch.forget();
    kindOf = nullptr;
    vtkTrivialProducer::SetOutput(output);
}

vtkMTimeType WatchedPolyData::GetMTime()
{
    return watch.time(this, [this] { return vtkPolyData::GetMTime(); });
}

void WatchedPolyData::Modified()
{
    vtkPolyData::Modified();
    watch.touch();
}

}  // namespace krv
