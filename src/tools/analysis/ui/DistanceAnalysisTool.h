#pragma once

#include <QList>
#include <QVector>

#include "core/WorldCoordinates.h"
#include "tools/analysis/DistanceAnalysisThread.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/framework/ToolInfo.h"

class DistanceAnalysisToolWidget;
class ToolRegistry;

namespace DistanceAnalysis {
// The kind of target: a point picked in a view, a mask, a mesh or a point
// annotation's position.
enum DistanceMode : int { Point = 0, Mask = 1, Mesh = 2, Annotation = 3 };
}  // namespace DistanceAnalysis

// Tool 14, "Distance": the signed shortest distance from the selected mask,
// mesh or point annotation to a target, shown as an arrow in every view and
// kept as distance annotations on Apply.
//
// The geometry runs on the tool's DistanceAnalysisThread. The tool hands
// the thread its structures with each start and takes the result the run
// brings back when it ends: a target chosen (or Shift-clicked) while a run
// is in progress is held and measured when the run ends, and a result
// discarded during a run is dropped when the run ends.
class DistanceAnalysisTool : public AnalysisTool {
    Q_OBJECT
public:
    DistanceAnalysisTool();
    ~DistanceAnalysisTool() override;

    QList<ToolResult> results() override;
    QList<int> helpLineItems() override { return {27}; }
    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    void startAnalysis(bool inputConversion, int kind);
    bool isInputValid() const { return inputValid; }
    // Until the run's outcome has been taken.
    bool isRunning() const { return thread.isPending(); }
    const DistanceAnalysisThread& worker() const { return thread; }
    // The structures the next run is given, and the result shown.
    const DistanceAnalysisThread::Structures& analysisStructures() const { return runInputs; }
    const DistanceAnalysisThread::Result& shownResult() const { return shown; }
    const QList<QVector<double>>& keptMeasurements() const { return keptPairs; }
    DistanceAnalysis::DistanceMode mode() const { return distanceMode; }

signals:
    void showStatusMessage(QString message);
    void analysisStarted(bool interruptible);
    void analysisFinished();
    void initialConversionFinished();
    void noInputAvailable();
    void progressBarChanged(int progress);
    void allowViewInteraction(bool value);
    void distancePointCleared();
    void distanceResultComputed(double distance);
    void showInvalidFrame();

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void setInputAnnotation(kernel::CRAnnotation* annotation) override;
    void changeDistanceMode(int mode);
    void resetDistancePoint();
    void setTargetMask(int dbId);
    void setTargetMesh(int dbId);
    void setTargetPoint(const vorl::WorldCoordinates& coords);
    void clearTargetStructure();
    void finalizeDistanceAnalysis();
    void showArrow();
    void setShowArrow(bool show);
    void increaseArrowId();
    void cancelAnalysis();
    void waitForFinishedThread();
    int getArrowId() const { return arrowId; }

private:
    enum class Held { None, Mask, Mesh, Point };
    void threadFinished();
    void discardResult();
    void failInput();
    bool holdWhileRunning(Held kind, int dbId, const vorl::WorldCoordinates& point);

    QList<QVector<double>> keptPairs;
    DistanceAnalysisToolWidget* widget = nullptr;
    bool inputValid = false;
    DistanceAnalysis::DistanceMode distanceMode = DistanceAnalysis::Point;
    bool arrowEnabled = true;
    int arrowId = 0;
    bool discardWhenFinished = false;
    Held heldKind = Held::None;
    int heldId = -1;
    vorl::WorldCoordinates heldPoint;
    DistanceAnalysisThread::Structures runInputs;
    DistanceAnalysisThread::Result shown;
    bool lastRunCancelled = false;
    DistanceAnalysisThread thread;
};

class DistanceAnalysisToolInfo : public AnalysisToolInfo {
public:
    DistanceAnalysisToolInfo();
    QString displayName() const override;
    QString identifier() const override;
};

// The tool's part in a view: Shift + left click picks the target point
// while the target kind is a point; a click that hits nothing (empty 3D
// space, outside the slice) is left to the view.
class DistanceAnalysisToolView : public AnalysisToolView {
    Q_OBJECT
public:
    explicit DistanceAnalysisToolView(DistanceAnalysisTool* tool);
    bool mouseEventsAllowed() const { return allowMouseEvents; }
    // The pick itself, for a world position that was found: true when the
    // tool took it.
    bool pickTarget(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const double* world);

public slots:
    void setAllowMouseEvents(bool value) { allowMouseEvents = value; }

protected:
    void scenePressEvent(krv::SceneMouseEvent* event) override;

private:
    DistanceAnalysisTool* distanceTool;
    bool allowMouseEvents = true;
};
