#pragma once

#include <set>
#include <string>

#include "tools/analysis/LateralCutThread.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/framework/ToolInfo.h"

class CrossSectionToolWidget;

// Tool 13, "Cross Section": area, diameter and dimensions of the current
// slice of a mask structure in the XY, XZ or YZ plane, next to the smallest
// and largest over all slices of that plane, with the diameters as arrows
// and the area as a text in the views; Apply keeps the chosen measurements
// as annotations.
//
// The slices are measured once per structure on the tool's LateralCutThread.
// The tool shows the tables the last run brought back, never a run in
// progress: slice changes, plane and check box changes are shown when the
// run has finished.
class CrossSectionTool : public AnalysisTool {
    Q_OBJECT
public:
    // Measurement ids of Apply, and the actor ids of the views.
    enum Result : int { CurrentDiameter = 0, MaximumDiameter = 1, MinimumDiameter = 2, CurrentArea = 3 };
    enum Actor : int { MinArrow = 0, MaxArrow = 1, CurrentArrow = 2, AreaText = 3 };

    CrossSectionTool();
    ~CrossSectionTool() override;

    QList<ToolResult> results() override;
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    void setPerspective(int perspective);
    void setResultSelected(int id, bool on);
    int currentPlane() const { return (currentPerspective + 2) % 3; }
    int perspective() const { return currentPerspective; }
    int minDiameterSlice() const;
    int maxDiameterSlice() const;
    int minAreaSlice() const;
    int maxAreaSlice() const;
    int localSlice(int perspective);
    QString dimensionText(const vorl::DatasetCoordinates& extent, int axis) const;
    std::string areaText();
    std::vector<double> areaTextPosition();
    int annotationTextSize() const { return textSize; }
    // Until the run's outcome has been taken.
    bool isRunning() const { return thread.isPending(); }
    const LateralCutThread& worker() const { return thread; }
    // What the last run found, as shown.
    const LateralCutThread::Outcome& shownOutcome() const { return shown; }

signals:
    void showStatusMessage(QString message);
    void closeRequest();
    void analysisStarted();
    void analysisFinished();
    void noInputAvailable();
    void progressBarChanged(int progress);
    void showInvalidFrame();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void handleArrowVisibility();
    void showMinArrow(bool show) { showArrow(show, MinArrow); }
    void showCurArrow(bool show) { showArrow(show, CurrentArrow); }
    void showMaxArrow(bool show) { showArrow(show, MaxArrow); }
    void showArrow(bool show, int id);
    void showAreaText(bool show);
    void handleSliceChanged(int perspective, int sliceIdx) override;
    void cancelComputation();
    void displayPropertyData(bool complete = true);
    void updateLabelCaptions();
    void finishLateralCutComputation();

private:
    const LateralCutRecord* currentRecord();
    bool boxOn(int result) const;

    LateralCutThread::Outcome shown;
    LateralCutThread thread;
    CrossSectionToolWidget* widget = nullptr;
    std::set<int> selectedResults{0, 1, 2, 3};
    int textSize = 12;
    int currentPerspective = 5;
};

class CrossSectionToolInfo : public AnalysisToolInfo {
public:
    CrossSectionToolInfo();
    QString displayName() const override;
    QString identifier() const override;
};

// Draws the tool's arrows and area text; adds nothing to its base.
class CrossSectionToolView : public AnalysisToolView {
    Q_OBJECT
public:
    explicit CrossSectionToolView(CrossSectionTool* tool) : AnalysisToolView(tool) {}
};
