#pragma once

#include <QTimer>
#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkSmartPointer.h>

#include "resources/MeshPlacement.h"
#include "tasks/BackgroundRun.h"
#include "tools/framework/Tool.h"
#include "tools/framework/ToolView.h"

class DecimateSmooth;
class KRV_ResourceMesh;
class vtkPolyData;

// Base of the tools that change a whole mesh through the post-processing
// worker: the worker runs on the global pool once the slider has settled, a
// new run aborts the old one and starts once that has ended (the GUI thread
// never waits for it), and the finished mesh is the preview that
// Apply hands over. The concrete tool only turns its slider into the
// worker's parameters.
class DecimateSmoothTool : public Tool {
    Q_OBJECT
public:
    // Settle delays after a release of the handle and after a step key.
    static constexpr int releaseDelayMs = 100;
    static constexpr int stepDelayMs = 700;

    explicit DecimateSmoothTool(QObject* parent = nullptr);
    ~DecimateSmoothTool() override;

    QList<ToolResult> results() override;
    bool showsToolDisplayIn(int) override { return false; }

    vtkPolyData* previewMesh() const;
    // Where the input structure's world matrix puts its mesh: the preview
    // stands there too, and Apply gives that matrix as the result's placement.
    const krv::MeshWorldMatrix& previewPlacement() const { return placement; }
    DecimateSmooth* computation() const { return worker; }
    QTimer* settleTimer() { return &timer; }
    bool isComputing() const { return watcher.isRunning(); }

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void valueChanged(int);
    void updateTimerMouse();
    void updateTimerArrowKey(int action);
    void abortProgress();
    void startWorker();
    void finishedCompute();

signals:
    void updateDataView(vtkPolyData* m_tempdata);
    void updateCountOfCells(int count = 0);
    void enableProgressBar(bool visible);
    void resetSlider();
    void saveCurrentSliderValue();
    void enableAcceptButton(bool enabled);

protected:
    // Writes a complete parameter record into the worker; false when nothing
    // can be computed.
    virtual bool configureWorker(DecimateSmooth* worker) = 0;
    // The factories wire the watcher and the timer after construction.
    void connectInternals();

private:
    vtkPolyData* inputPolyData() const;

    DecimateSmooth* worker;
    bool valueChangedFlag = false;
    // A start asked for while a run was still ending.
    bool restartPending = false;
    KRV_ResourceMesh* inputMesh = nullptr;
    krv::MeshWorldMatrix placement{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    vtkSmartPointer<vtkPolyData> preview;
    QTimer timer;
    BackgroundRun watcher;
};

// The preview of a whole-mesh tool: shows the tool's mesh in the annotation
// colour, in 3D viewports only.
class DecimateSmoothToolView : public ToolView {
    Q_OBJECT
public:
    explicit DecimateSmoothToolView(DecimateSmoothTool* tool);
    ~DecimateSmoothToolView() override;

    vtkActor* previewActor() const { return actor; }

public slots:
    void addDataActor(vtkPolyData* m_tempdata);
    void updateMeshColor();

private:
    void releaseActor();

    DecimateSmoothTool* tool;
    vtkSmartPointer<vtkPolyDataMapper> mapper;
    vtkSmartPointer<vtkActor> actor;
};
