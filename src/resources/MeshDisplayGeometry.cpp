#include "resources/MeshDisplayGeometry.h"

#include <vtkCallbackCommand.h>
#include <vtkClipClosedSurface.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkWeakPointer.h>

#include <map>
#include <mutex>

namespace krv {

namespace {

struct Entry {
    vtkWeakPointer<vtkPolyData> mesh;
    vtkMTimeType meshTime = 0;
    vtkSmartPointer<vtkPolyData> geometry;
    unsigned long deleteTag = 0;
};

// Never destroyed: a mesh let go during the program's exit still reports
// its deletion here.
std::mutex& memoryMutex()
{
    static auto* m = new std::mutex;
    return *m;
}

std::map<vtkPolyData*, Entry>& memory()
{
    static auto* entries = new std::map<vtkPolyData*, Entry>;
    return *entries;
}

// Runs while the mesh is being deleted, on whichever thread lets it go.
void meshDeleted(vtkObject* caller, unsigned long, void*, void*)
{
    vtkSmartPointer<vtkPolyData> released;
    {
        std::lock_guard<std::mutex> lock(memoryMutex());
        auto it = memory().find(static_cast<vtkPolyData*>(caller));
        if (it == memory().end())
            return;
        released = it->second.geometry;
        memory().erase(it);
    }
}

}  // namespace

void MeshDisplayGeometry::setUpClip(vtkClipClosedSurface* clip)
{
    vtkNew<vtkPlaneCollection> planes;
    clip->SetClippingPlanes(planes);
    clip->PassPointDataOn();
}

void MeshDisplayGeometry::setUpNormals(vtkPolyDataNormals* normals)
{
    normals->AutoOrientNormalsOn();
    normals->SplittingOff();
}

vtkSmartPointer<vtkPolyData> MeshDisplayGeometry::compute(vtkPolyData* mesh, vtkCommand* progress)
{
    if (!mesh)
        return nullptr;
    vtkNew<vtkClipClosedSurface> clip;
    setUpClip(clip);
    clip->SetInputData(mesh);
    vtkNew<vtkPolyDataNormals> normals;
    setUpNormals(normals);
    normals->SetInputConnection(clip->GetOutputPort());
    // The clip of an uncut mesh is a copy, short beside the orientation.
    if (progress)
        normals->AddObserver(vtkCommand::ProgressEvent, progress);
    normals->Update();
    if (normals->GetAbortExecute())
        return nullptr;
    auto geometry = vtkSmartPointer<vtkPolyData>::New();
    geometry->ShallowCopy(normals->GetOutput());
    return geometry;
}

bool MeshDisplayGeometry::prepare(vtkPolyData* mesh, vtkCommand* progress)
{
    vtkSmartPointer<vtkPolyData> geometry = compute(mesh, progress);
    if (!geometry)
        return false;
    remember(mesh, geometry);
    return true;
}

void MeshDisplayGeometry::remember(vtkPolyData* mesh, vtkPolyData* geometry)
{
    if (!mesh || !geometry)
        return;
    vtkSmartPointer<vtkPolyData> replaced;
    std::lock_guard<std::mutex> lock(memoryMutex());
    Entry& entry = memory()[mesh];
    if (!entry.mesh) {
        // A new mesh, or one at the address of a deleted one (whose entry
        // went with it).
        vtkNew<vtkCallbackCommand> onDelete;
        onDelete->SetCallback(meshDeleted);
        entry.mesh = mesh;
        entry.deleteTag = mesh->AddObserver(vtkCommand::DeleteEvent, onDelete);
    }
    entry.meshTime = mesh->GetMTime();
    replaced = entry.geometry;
    entry.geometry = geometry;
}

vtkSmartPointer<vtkPolyData> MeshDisplayGeometry::find(vtkPolyData* mesh)
{
    if (!mesh)
        return nullptr;
    vtkSmartPointer<vtkPolyData> stale;
    std::lock_guard<std::mutex> lock(memoryMutex());
    auto it = memory().find(mesh);
    if (it == memory().end() || it->second.mesh != mesh)
        return nullptr;
    if (it->second.meshTime != mesh->GetMTime()) {
        // A changed mesh never gets its old geometry back: let it go now.
        stale = it->second.geometry;
        it->second.geometry = nullptr;
        return nullptr;
    }
    return it->second.geometry;
}

}  // namespace krv
