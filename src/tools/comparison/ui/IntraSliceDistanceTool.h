#pragma once

#include <memory>

#include <QPointer>

#include "resources/KRV_Resource.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/comparison/IntraSliceDistanceThread.h"

class IntraSliceDistanceToolWidget;

// Tool 15: per slice, the distance between the outlines of the selected
// structure (mask or mesh) and of a chosen target, shown for one plane as
// the current, minimal and maximal distance with arrows in the views
// (actor ids 0 minimum, 1 maximum, 2 current slice).
//
// The worker's inputs go to it whole at each start: a new input or target
// cancels a running computation, waits for it and starts again. Its results
// come back with its end, and only those of a complete run are shown.
class IntraSliceDistanceTool : public AnalysisTool {
    Q_OBJECT
public:
    IntraSliceDistanceTool();
    ~IntraSliceDistanceTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    // (perspective + 2) mod 3: XY slices along z, YZ along x, XZ along y.
    int analysisAxis() const { return (perspective + 2) % 3; }
    int analysisPerspective() const { return perspective; }
    int minimumSlice() const;
    int maximumSlice() const;
    void setAnalysisPlane(int newPerspective);
    const comparison::IntraSliceResults& shownResults() const { return shown; }
    IntraSliceDistanceThread* worker() const { return thread.get(); }
    // What the next (or running) computation is given.
    const comparison::IntraSliceInputs& analysisInputs() const { return inputs; }

signals:
    void showStatusMessage(QString message);
    void closeRequest();
    void analysisStarted();
    void analysisFinished();
    void noInputAvailable();
    void progressBarChanged(int percent);

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void setTargetMask(int dbId);
    void setTargetMesh(int dbId);
    void clearTargetStructure();
    void handleArrowVisibility();
    void showMinArrow(bool show) { showArrow(show, 0); }
    void showCurArrow(bool show) { showArrow(show, 2); }
    void showMaxArrow(bool show) { showArrow(show, 1); }
    void showArrow(bool show, int index);
    void handleSliceChanged(int direction, int slice) override;
    void cancelComputation();
    void displayPropertyData(bool complete = true);
    void updateLabelCaptions();
    void finishLateralCutComputation();

private:
    // Stops a running computation, hands the inputs over and starts anew.
    void startComputation();
    bool arrowChecked(int index) const;

    std::unique_ptr<IntraSliceDistanceThread> thread;
    QPointer<IntraSliceDistanceToolWidget> widget;
    comparison::IntraSliceInputs inputs;
    // The resources stay held while the tool uses their data.
    std::shared_ptr<KRV_Resource> inputMaskResource, inputMeshResource, targetMaskResource, targetMeshResource;
    comparison::IntraSliceResults shown;
    int perspective = 5;
    bool closing = false;
};

// Draws the tool's arrows as every analysis view does.
class IntraSliceDistanceToolView : public AnalysisToolView {
    Q_OBJECT
public:
    using AnalysisToolView::AnalysisToolView;
};
