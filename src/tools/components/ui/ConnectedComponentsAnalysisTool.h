/*
 * Declares the tool that owns the labelling engine and its background job, the views that report
 * clicks, and the descriptor that names the tool. The panel sends size limits and commands to the
 * tool's slots. The tool answers with signals that carry a new histogram, swap the controls for a
 * progress bar, or have the Undo and Redo buttons refreshed. The mode, the picked ids, the size
 * limits and the pending save live in the tool, and the views hold no copy of them.
 */
#pragma once

#include <QList>
#include <vtkSmartPointer.h>
#include <memory>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tasks/BackgroundRun.h"
#include "tools/bases/SegmentationTool.h"
#include "tools/bases/SegmentationToolView.h"
#include "tools/framework/ToolInfo.h"
#include "vtkAddons/VolumeTransferFunction.h"

class ConnectedComponentsTwoPass;

// Keeps, erases or fills the components and holes of one structure's mask,
// picked by size range or by Shift+click, with undo and redo over every
// step. Labelling and edits run on the global thread pool; all slots run on
// the GUI thread, which reads the analyzer only between jobs.
class ConnectedComponentsAnalysisTool : public SegmentationTool {
    Q_OBJECT
public:
    explicit ConnectedComponentsAnalysisTool(QObject* parent = nullptr);
    ~ConnectedComponentsAnalysisTool() override;

    QList<ToolResult> results() override;
    QList<int> helpLineItems() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Dereferences without a check, so analyzer must be set by the time the panel asks it for
    // canUndo and canRedo.
    ConnectedComponentsTwoPass& labelling() { return *analyzer; }
    int mode() const { return analysisMode; }
    int currentSelectionKind() const { return selectionKind; }
    // Returns a reference to the live list: a caller that needs the ids after the selection
    // changes must copy them.
    const QList<int>& pickedIds() const { return selectedIds; }
    double lowerSizeLimit() const { return lowerSize; }
    double upperSizeLimit() const { return upperSize; }
    bool separated() const { return separatedMasks; }
    bool jobRunning() const { return watcher.isRunning(); }
    // Waits for the running job and runs the refresh it would trigger.
    void waitForJob();
    VolumeTransferFunction* previewFunction() const { return previewTransferFunction; }

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void selectComponent(const double* pos, Qt::KeyboardModifiers modifiers);
    void selectionFinished() { handleSelectedComponents(); }
    void handleSelectedComponents();
    void updatePreview() override;
    void updateTransferfunction() override;
    // The panel passes its range ends here as log axis values, not voxel counts: 1024 voxels
    // arrive as 2560.
    void setLowerSizeThreshold(double low);
    void setUpperSizeThreshold(double upp);
    // A radio button also emits clicked when it is already checked, so this and switchToHoles can
    // be called for the mode already in use.
    void switchToComponents();
    void switchToHoles();
    void applySelection();
    void applyDefault();
    void undo();
    void redo();
    // Takes an int because it is connected to QCheckBox::stateChanged, which sends 0 for unchecked
    // and 2 for checked.
    void setSeparatedMasks(int value);
    void applySelectionAndSave();
    void computeHistogramAndPreview();

signals:
    // The panel uses minval and maxval both as the axis limits and as the new selected range, and
    // ignores an empty histogram.
    void histogramChanged(double minval, double maxval, std::vector<double> histogram);
    // Must follow each hideGUI, which hides the panel's whole form until this signal brings it
    // back.
    void showGUI();
    void hideGUI();
    void resultComputed();

private:
    void startJob(const QList<int>& ids);
    // Takes the ids by value, so a later change to selectedIds cannot alter the list being worked
    // on.
    void applyToComponents(QList<int> ids);
    void switchMode(int mode);
    void connectRefresh(bool refresh);

    int analysisMode = 1;
    int selectionKind = -1;
    QList<int> selectedIds;
    vorl::ImageDataset* inputMask = nullptr;
    vorl::ImageDatasetPtr blankMask;
    double lowerSize = 0;
    double upperSize = 2147483647.0;
    double lastLowerSize = 0;
    double lastUpperSize = 2147483647.0;
    // Declared before watcher, so it is destroyed after it. The type is incomplete here, which is
    // why the destructor has to be defined where the full class is known.
    std::unique_ptr<ConnectedComponentsTwoPass> analyzer;
    BackgroundRun watcher;
    bool shiftSelecting = false;
    bool separatedMasks = false;
    bool savePending = false;
    vtkSmartPointer<VolumeTransferFunction> previewTransferFunction;
};

class ConnectedComponentToolInfo : public SegmentationEnhancedToolInfo {
public:
    QString displayName() const override;
    QString identifier() const override;
};

// The tool's part in a 2D or 3D view: the preview overlay and Shift+clicks
// (press and release at the same pixel) that pick a region.
class ConnectedComponentAnalysisToolView : public SegmentationToolView {
    Q_OBJECT
public:
    ConnectedComponentAnalysisToolView(ConnectedComponentsAnalysisTool* tool, bool is3D);
    ~ConnectedComponentAnalysisToolView() override;

    void scenePressEvent(krv::SceneMouseEvent* event) override;
    void sceneReleaseEvent(krv::SceneMouseEvent* event) override;
    const vorl::ImageDataset* shownOverlay() const { return currentOverlay; }

signals:
    void segmentationAvailable(bool available);
    // The pointer carries neither length nor ownership; a receiver that needs the position later
    // must copy the coordinates.
    void positionSelected(const double* pos, Qt::KeyboardModifiers modifiers);

public slots:
    void changePreviewMask(vorl::ImageDataset* previewMask, double r = 0, double g = 1, double b = 0);
    void reset() override;
    virtual void enableShiftInteraction();

private:
    void switchShiftInteraction(bool on);
    // Has no initialiser here, so the constructor must set it.
    bool threeD;
    vorl::ImageDataset* currentOverlay = nullptr;
    QPoint pressPosition{0, 0};
    double pickedPosition[3] = {0, 0, 0};
};

class ConnectedComponentAnalysisToolView2D : public ConnectedComponentAnalysisToolView {
    Q_OBJECT
public:
    explicit ConnectedComponentAnalysisToolView2D(ConnectedComponentsAnalysisTool* tool)
        : ConnectedComponentAnalysisToolView(tool, false)
    {
    }
};

class ConnectedComponentAnalysisToolView3D : public ConnectedComponentAnalysisToolView {
    Q_OBJECT
public:
    explicit ConnectedComponentAnalysisToolView3D(ConnectedComponentsAnalysisTool* tool)
        : ConnectedComponentAnalysisToolView(tool, true)
    {
    }
};
