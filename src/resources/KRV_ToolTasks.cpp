/*
 * Runs the tool computations on worker threads: a mesh from a mask, a mask from a mesh, inverted
 * values and intensity statistics. Each task adds one node with one thread, and its setters or
 * constructor give that thread raw pointers. run() passes them to the resource services, and the
 * outcome lands in the thread, in the target resource or in objects of the caller. Nothing here
 * locks the inputs, so they are set before the start and must stay alive until the run ends.
 */
#include "resources/KRV_ToolTasks.h"

#include "dataset/ImageDataset.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/MeshDisplayGeometry.h"
#include "tasks/ThreadProgress.h"

#include <vtkCallbackCommand.h>

void KRV_TaskNodeThreadCreateMesh::run()
{
    // Without a mask the run ends here and leaves result and outOfMemory as they were.
    if (!maskDataset)
        return;
    outOfMemory = false;
    ThreadProgress* progress = getThreadProgress();
    vtkSmartPointer<vtkPolyData> created =
        krv::resourceServices().createMesh(parameters, dataset, maskDataset, progress, &outOfMemory);
    // A cancelled run leaves before result or the resource is touched, so a partly made mesh is
    // not handed on.
    if (ThreadProgress::canceledOf(progress))
        return;
    auto* mesh = qobject_cast<KRV_ResourceMesh*>(meshResource);
    // What the 3D view draws of the new mesh is prepared here: on the GUI
    // thread it would hold the window for tens of seconds for big meshes.
    // The creation has filled the progress; this step only listens for the
    // cancel.
    ThreadProgress* displayProgress = ThreadProgress::createSubProgressOf(progress, 1.0, 1.0);
    vtkSmartPointer<vtkCallbackCommand> observer;
    if (displayProgress)
        observer = ThreadProgress::createVtkProgressCallback(displayProgress);
    // The observer lets a cancel reach this step, and a false return ends the run with nothing
    // handed on. When no mesh was created the step is skipped, and the null goes on into result.
    if (created && !krv::MeshDisplayGeometry::prepare(created, observer))
        return;
    if (ThreadProgress::canceledOf(progress))
        return;
    result = created;
    if (mesh) {
        mesh->setPolyData(result);
        // The resource may hold a completed copy, which the views show too.
        vtkPolyData* held = mesh->polyData();
        // The resource's own mesh needs preparing just when it is another object than result,
        // whose display data is ready by now.
        if (held && held != result.Get())
            krv::MeshDisplayGeometry::prepare(held);
    }
}

KRV_TaskCreateMesh::KRV_TaskCreateMesh() : node(new KRV_TaskNodeCreateMesh)
{
    setMaxParallelNodes(1);
    addNode(node);
    // The thread reads the task's own member through this pointer, so it sees values that
    // setParameters stores later. They must not change during a run.
    node->thread->parameters = &parameters;
}

void KRV_TaskCreateMesh::setParameters(const MeshCreatorParameters& p)
{
    parameters = p;
    node->thread->parameters = &parameters;
}

void KRV_TaskCreateMesh::setMaskDataset(vorl::ImageDataset* d)
{
    // The node is followed only while the task still lists it; otherwise the call does nothing.
    if (getNodes().contains(node))
        node->thread->maskDataset = d;
}

void KRV_TaskCreateMesh::setDataset(vorl::ImageDataset* d)
{
    if (getNodes().contains(node))
        node->thread->dataset = d;
}

void KRV_TaskCreateMesh::setMeshResource(KRV_Resource* r)
{
    meshResource = r;
    if (getNodes().contains(node))
        node->thread->meshResource = r;
}

vtkPolyData* KRV_TaskCreateMesh::getResult() const
{
    // The thread's smart pointer holds the mesh, so a caller that needs it longer than the node
    // lives must take a reference of its own.
    return getNodes().contains(node) ? node->thread->result.GetPointer() : nullptr;
}

bool KRV_TaskCreateMesh::ranOutOfMemory() const
{
    return getNodes().contains(node) && node->thread->outOfMemory;
}

void KRV_TaskNodeThreadCreateMask::run()
{
    // Both casts give null for a missing resource or one of another type. The flag is cleared
    // before that test, so a run that stops there does not report an earlier shortage of memory.
    auto* mask = qobject_cast<KRV_ResourceImage*>(maskResource);
    auto* mesh = qobject_cast<KRV_ResourceMesh*>(meshResource);
    outOfMemory = false;
    if (!mask || !mesh || !referenceDataset)
        return;
    vtkSmartPointer<vtkPolyData> placed = mesh->polyData();
    // With an identity matrix, or one that placesMesh turns down, the mesh is used just as the
    // resource holds it and no placed mesh is made.
    if (!krv::isIdentity(worldMatrix) && krv::placesMesh(worldMatrix))
        placed = krv::placedInWorld(placed, worldMatrix);
    const vorl::ImageDatasetPtr dataset(krv::resourceServices().meshToMask(referenceDataset, placed,
                                                                           static_cast<int>(integerOption),
                                                                           flagOption > 0.0, getThreadProgress(),
                                                                           &outOfMemory));
    mask->setDataset(dataset.get());
}

KRV_TaskCreateMask::KRV_TaskCreateMask() : node(new KRV_TaskNodeCreateMask)
{
    setMaxParallelNodes(1);
    addNode(node);
}

void KRV_TaskCreateMask::setMeshResource(KRV_Resource* r)
{
    meshResource = r;
    node->thread->meshResource = r;
}

void KRV_TaskCreateMask::setMaskResource(KRV_Resource* r)
{
    maskResource = r;
    node->thread->maskResource = r;
}

void KRV_TaskCreateMask::setReferenceDataset(vorl::ImageDataset* d)
{
    node->thread->referenceDataset = d;
}

bool KRV_TaskCreateMask::ranOutOfMemory() const
{
    return getNodes().contains(node) && node->thread->outOfMemory;
}

void KRV_TaskNodeThreadInvertTool::run()
{
    krv::resourceServices().invertValues(input, output, getThreadProgress());
}

namespace {
// For threads that get all they need in their constructor and write to objects of the caller: the
// task has no reason to keep a typed pointer to them.
template <typename Thread>
class OwningNode : public KRV_TaskNode {
public:
    explicit OwningNode(Thread* thread) { setThread(thread); }
};
}  // namespace

KRV_TaskInvertTool::KRV_TaskInvertTool(vorl::ImageDataset* input, vorl::ImageDataset* output)
{
    addNode(new OwningNode<KRV_TaskNodeThreadInvertTool>(new KRV_TaskNodeThreadInvertTool(input, output)));
}

void KRV_TaskNodeThreadIntensityMeasuringTool::run()
{
    // The passes run one after the other, each on half of the progress: 0 to 0.5 for the whole
    // dataset, 0.5 to 1 for the segment under the mask.
    ThreadSubProgress* first = getThreadProgress()->createSubProgress(0.0, 0.5);
    krv::resourceServices().measureDataset(dataset, datasetStatistics, first);
    ThreadSubProgress* second = getThreadProgress()->createSubProgress(0.5, 1.0);
    krv::resourceServices().measureSegment(dataset, maskDataset, segmentStatistics, second);
}

KRV_TaskIntensityMeasuringTool::KRV_TaskIntensityMeasuringTool(vorl::ImageDataset* dataset,
                                                               vorl::ImageDataset* maskDataset,
                                                               IntensityMeasuringToolResult* datasetStatistics,
                                                               IntensityMeasuringToolResult* segmentStatistics)
{
    addNode(new OwningNode<KRV_TaskNodeThreadIntensityMeasuringTool>(new KRV_TaskNodeThreadIntensityMeasuringTool(
        dataset, maskDataset, datasetStatistics, segmentStatistics)));
}

#include "moc_KRV_ToolTasks.cpp"
