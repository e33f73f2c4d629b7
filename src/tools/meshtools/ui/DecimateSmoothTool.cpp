/*
 * Turns slider movement into background runs of a mesh filter and keeps the newest mesh as the
 * preview that the views draw and results() hands over. Slider signals set a flag and start a
 * settle timer; its timeout calls startWorker, and the end of the run calls finishedCompute, which
 * either adopts the output or goes back to a copy of the input. The one worker object is
 * reconfigured only while no run is active, so a request during a run is parked in restartPending.
 * Nothing runs until connectInternals has wired the timer and the watcher.
 */
#include "tools/meshtools/ui/DecimateSmoothTool.h"

#include <QColor>

#include <vtkActor.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

#include "app/services/ColorManager.h"
#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "meshgen/DecimateSmooth.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/ThreadProgress.h"
#include "tools/framework/SceneEvents.h"
#include "tools/meshtools/ui/MeshToolInput.h"
#include "tools/framework/ToolResult.h"

DecimateSmoothTool::DecimateSmoothTool(QObject* parent)
    : Tool(parent), worker(new DecimateSmooth), preview(vtkSmartPointer<vtkPolyData>::New())
{
    timer.setParent(this);
    // The timer repeats, so startWorker has to stop it first; otherwise it would fire again after
    // each delay.
    timer.setSingleShot(false);
}

DecimateSmoothTool::~DecimateSmoothTool()
{
    // The order matters: with the timer dead no new run can start, and the worker may be deleted
    // only after the wait, because the running lambda uses the raw pointer.
    timer.stop();
    timer.disconnect();
    worker->abort();
    watcher.waitForFinished();
    delete worker;
}

void DecimateSmoothTool::connectInternals()
{
    connect(&watcher, &BackgroundRun::finished, this, &DecimateSmoothTool::finishedCompute);
    connect(&timer, &QTimer::timeout, this, &DecimateSmoothTool::startWorker);
}

vtkPolyData* DecimateSmoothTool::previewMesh() const
{
    return preview;
}

vtkPolyData* DecimateSmoothTool::inputPolyData() const
{
    return inputMesh ? inputMesh->polyData() : nullptr;
}

void DecimateSmoothTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    // Null for anything but a mesh structure; its world matrix is then the identity.
    kernel::InformationTreeNode* entry = firstMeshEntry(structure);
    if (entry)
        inputMesh = firstMeshResource(structure, resourceManager);
    placement = krv::CaseEntries::worldMatrix(entry);
    vtkPolyData* input = inputPolyData();
    if (!input)
        return;
    const int count = int(input->GetNumberOfCells());
    // A deep copy keeps the preview independent of the stored mesh.
    preview->DeepCopy(input);
    emit updateCountOfCells(count);
    emit updateDataView(preview);
    emit finishedLoading();
}

// The argument is unused: the value is fetched when a run starts. Apply goes off because the
// preview no longer matches the slider.
void DecimateSmoothTool::valueChanged(int)
{
    valueChangedFlag = true;
    emit enableAcceptButton(false);
}

void DecimateSmoothTool::updateTimerMouse()
{
    // Pressing and releasing the handle without moving it leaves the flag clear and starts
    // nothing.
    if (valueChangedFlag)
        timer.start(releaseDelayMs);
}

// Does not test valueChangedFlag, since Qt emits actionTriggered before the slider's value
// changes. Each start restarts the countdown: key steps at 0, 300 and 600 ms give a single run at
// 1300 ms.
void DecimateSmoothTool::updateTimerArrowKey(int action)
{
    // Single and page steps only; wheel, drag, Home and End start nothing.
    if (action >= 1 && action <= 4)
        timer.start(stepDelayMs);
}

void DecimateSmoothTool::abortProgress()
{
    // Cleared first, so that finishedCompute treats the end of this run as a cancel instead of
    // launching the parked one.
    restartPending = false;
    progress()->cancel();
    worker->abort();
}

void DecimateSmoothTool::startWorker()
{
    timer.stop();
    if (watcher.isRunning()) {
        // A filter step may take seconds to see the abort: the GUI thread
        // does not wait for it. The run's end starts the new one, with the
        // slider's values of then.
        worker->abort();
        // A flag, not a queue: several requests during one run lead to a single restart.
        restartPending = true;
        valueChangedFlag = false;
        return;
    }
    vtkPolyData* input = inputPolyData();
    if (input && configureWorker(worker)) {
        emit enableAcceptButton(true);
        // A cancel left over from the previous run would make finishedCompute discard the new
        // result.
        progress()->resetCancel();
        worker->setInput(input);
        worker->progress = progress();
        DecimateSmooth* w = worker;
        watcher.start([w] { w->run(); });
        emit enableProgressBar(true);
    }
    valueChangedFlag = false;
}

void DecimateSmoothTool::finishedCompute()
{
    // If the restart launches, the progress bar stays up and the new run reports the outcome. If
    // nothing could be started, the code falls through and closes the ended run.
    if (restartPending) {
        restartPending = false;
        startWorker();
        if (watcher.isRunning())
            return;
    }
    vtkPolyData* output = worker->output();
    // A cancel that reached the run only through the progress object ends
    // with the unprocessed input as output: still a cancel, not a result.
    if (worker->isAborted() || progress()->canceled() || !output) {
        if (vtkPolyData* input = inputPolyData()) {
            // A new object, because the old preview may be the output of an earlier run that a
            // view's mapper still shows.
            preview = vtkSmartPointer<vtkPolyData>::New();
            preview->DeepCopy(input);
        }
        emit resetSlider();
    } else {
        preview = output;
        emit updateDataView(preview);
        emit updateCountOfCells(int(preview->GetNumberOfCells()));
        emit saveCurrentSliderValue();
    }
    emit enableProgressBar(false);
    emit finishedLoading();
}

QList<ToolResult> DecimateSmoothTool::results()
{
    return {ToolResult(MeshResult{preview, resultPlacement(placement)})};
}

DecimateSmoothToolView::DecimateSmoothToolView(DecimateSmoothTool* tool) : ToolView(tool), tool(tool)
{
    connect(tool, &DecimateSmoothTool::updateDataView, this, &DecimateSmoothToolView::addDataActor);
    connect(tool, &Tool::annotationColorChanged, this, &DecimateSmoothToolView::updateMeshColor);
}

DecimateSmoothToolView::~DecimateSmoothToolView()
{
    releaseActor();
}

void DecimateSmoothToolView::releaseActor()
{
    mapper = nullptr;
    if (actor) {
        removeActor(actor);
        actor = nullptr;
    }
}

void DecimateSmoothToolView::addDataActor(vtkPolyData* m_tempdata)
{
    if (!viewport() || viewport()->viewType() != 2)
        return;
    releaseActor();
    mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    mapper->SetInputData(m_tempdata);
    drawInFrontOfItsMesh(mapper);
    actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    // The mesh points stay untransformed; the actor carries the placement as its user matrix.
    const krv::MeshWorldMatrix& placement = tool->previewPlacement();
    if (!krv::isIdentity(placement) && krv::placesMesh(placement)) {
        vtkNew<vtkMatrix4x4> matrix;
        matrix->DeepCopy(placement.data());
        actor->SetUserMatrix(matrix);
    }
    // Must follow the creation of the actor, as updateMeshColor returns early without one.
    updateMeshColor();
    addActor(actor, 0);
    updateView();
}

void DecimateSmoothToolView::updateMeshColor()
{
    if (!actor)
        return;
    const QColor c = ColorManager::getAnnotationColor();
    actor->GetProperty()->SetColor(c.redF(), c.greenF(), c.blueF());
}

#include "moc_DecimateSmoothTool.cpp"
