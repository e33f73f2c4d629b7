/*
 * Declares a measuring tool with its descriptive info, its view and its panel. The tool owns the
 * task manager and both result records; the panel keeps a plain pointer to the tool and listens to
 * the signals of the tool and of its manager. Control enters through setInputStructure or
 * measureSegment and returns through measuringFinished or measuringTerminated. After a finished
 * run datasetMeasured is emitted before segmentMeasured.
 */
#pragma once

#include "dataset/ImageDatasetPtr.h"
#include "resources/ResourceServices.h"
#include "tools/bases/AnalysisTool.h"
#include "tools/bases/AnalysisToolView.h"
#include "tools/framework/ToolInfo.h"
#include "tools/framework/ToolWidget.h"

Q_DECLARE_METATYPE(IntensityMeasuringToolResult)

class IntensityMeasuringToolResultWidget;
class KRV_Task;
class KRV_TaskManager;
class QFrame;
class QToolButton;

class IntensityMeasuringToolInfo : public AnalysisToolInfo {
public:
    QString displayName() const override;
    // Unlike displayName this is not translated, so it stays the same in every language.
    QString identifier() const override { return QStringLiteral("intensityAnalysis"); }
};

// Tool 18: value statistics of the input dataset and of the voxels under
// the selected structure's mask, measured one after the other in one task
// of the tool's own task manager; no parameters, nothing to apply.
class IntensityMeasuringTool : public AnalysisTool {
    Q_OBJECT
public:
    IntensityMeasuringTool();
    ~IntensityMeasuringTool() override;

    ToolWidget* createWidget(QWidget* parent) override;
    ToolView* createView(int kind) override;

    KRV_TaskManager* measuringTaskManager() const { return measuringTasks; }
    // Null when no measurement is current, that is before the first run and after the current task
    // has finished or been terminated.
    KRV_Task* runningTask() const { return currentTask; }
    // Both getters return references to the records whose addresses the running task holds, so
    // their contents are settled only while runningTask() is null.
    const IntensityMeasuringToolResult& datasetStatistics() const { return datasetResult; }
    const IntensityMeasuringToolResult& segmentStatistics() const { return segmentResult; }

signals:
    void showStatusMessage(QString message);
    void measuringStarted();
    void datasetMeasured(const IntensityMeasuringToolResult& statistics);
    void segmentMeasured(const IntensityMeasuringToolResult& statistics);

public slots:
    void setInputStructure(kernel::CRSegmentedStructure* structure) override;
    void measureSegment();
    void measuringFinished(KRV_Task* task);
    void measuringTerminated(KRV_Task* task);

private:
    KRV_TaskManager* measuringTasks;
    // Identifies the one task whose end counts; the end slots compare their argument with it.
    KRV_Task* currentTask = nullptr;
    IntensityMeasuringToolResult datasetResult;
    IntensityMeasuringToolResult segmentResult;
    // Held while a task reads them.
    vorl::ImageDatasetPtr measuredDataset;
    vorl::ImageDatasetPtr measuredMask;
};

class IntensityMeasuringToolView : public AnalysisToolView {
public:
    explicit IntensityMeasuringToolView(Tool* tool) : AnalysisToolView(tool) {}
    ~IntensityMeasuringToolView() override;
};

class IntensityMeasuringToolWidget : public ToolWidget {
    Q_OBJECT
public:
    IntensityMeasuringToolWidget(IntensityMeasuringTool* tool, QWidget* parent = nullptr);
    ~IntensityMeasuringToolWidget() override;

    // Builds the whole panel below the base class's progress bar, not just the bar. It needs a
    // layout: with a null one the blocks and the button are not created.
    void addProgressBar(Tool* tool, QGridLayout* layout) override;
    void retranslateButtons() override;

    // This and the next three getters return null until addProgressBar has built the panel.
    IntensityMeasuringToolResultWidget* datasetBlock() const { return datasetResultWidget; }
    IntensityMeasuringToolResultWidget* segmentBlock() const { return segmentResultWidget; }
    QToolButton* closeControl() const { return closeButton; }
    QFrame* separator() const { return separatorLine; }

protected slots:
    void showProgress();
    void hideProgress();

private:
    IntensityMeasuringTool* tool;
    IntensityMeasuringToolResultWidget* segmentResultWidget = nullptr;
    IntensityMeasuringToolResultWidget* datasetResultWidget = nullptr;
    QFrame* separatorLine = nullptr;
    QToolButton* closeButton = nullptr;
};
