/*
 * Measures the value statistics of the input dataset and of the selected structure's mask, and
 * shows them in two result blocks. A new structure, or a direct call of measureSegment, cancels
 * the running task, stores both datasets in members and hands the manager a new task that gets the
 * addresses of the tool's two records. When the current task finishes, the tool emits the records
 * and the widget's blocks draw them; a replaced task is ignored. The progress display follows the
 * task manager's signals, not the tool's. The registration at the end must run before the registry
 * can create the tool.
 */
#include "tools/intensity/ui/IntensityMeasuringTool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "caselayer/CaseEntries.h"
#include "kernel/CRSegmentedStructure.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "resources/KRV_ToolTasks.h"
#include "tools/intensity/IntensityStatistics.h"
#include "tools/intensity/ui/IntensityMeasuringToolResultWidget.h"
#include "tools/intensity/ui/IntensityRegistration.h"

QString IntensityMeasuringToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Intensity");
}

IntensityMeasuringTool::IntensityMeasuringTool() : AnalysisTool(nullptr), measuringTasks(new KRV_TaskManager)
{
    // Queued connections look the record type up by name, so the name given here has to match the
    // one in the signal signatures.
    qRegisterMetaType<IntensityMeasuringToolResult>("IntensityMeasuringToolResult");
}

IntensityMeasuringTool::~IntensityMeasuringTool()
{
    // Ends a running measurement; its worker has stopped when this returns.
    measuringTasks->cancelAllTasks();
    // The manager was created without a parent, so it is deleted by hand. Tasks hold the addresses
    // of datasetResult and segmentResult, which are destroyed only after this body, so cancelling
    // has to come first.
    delete measuringTasks;
}

ToolWidget* IntensityMeasuringTool::createWidget(QWidget* parent)
{
    return new IntensityMeasuringToolWidget(this, parent);
}

ToolView* IntensityMeasuringTool::createView(int)
{
    return new IntensityMeasuringToolView(this);
}

void IntensityMeasuringTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    AnalysisTool::setInputStructure(structure);
    measureSegment();
    emit finishedLoading();
}

void IntensityMeasuringTool::measureSegment()
{
    qDebug() << "Performing intensity measuring for selected segment";
    emit finishedLoading();
    // The cancelled task may still report its end later. By then currentTask names its successor,
    // which is how both end slots tell the two apart.
    if (currentTask)
        currentTask->cancel();
    emit measuringStarted();

    // The mask stays null without a structure, a resource manager or a mask resource. The task is
    // started all the same, with a null mask.
    vorl::ImageDataset* mask = nullptr;
    if (inputStructure && resourceManager) {
        if (const auto maskResource = krv::CaseEntries::maskOf(resourceManager, inputStructure))
            mask = maskResource->dataset();
    }
    // For a record that is not valid, this flag decides whether the result block shows its
    // emptiness warning or only "n/a" values.
    if (mask)
        segmentResult.empty = mask->isEmpty();
    auto* dataset = const_cast<vorl::ImageDataset*>(getInputDataset());
    if (dataset)
        datasetResult.empty = dataset->isEmpty();
    // These members are not cleared when a task ends, so the datasets stay held until the next
    // measurement or the tool's destruction.
    measuredDataset = vorl::ImageDatasetPtr::share(dataset);
    measuredMask = vorl::ImageDatasetPtr::share(mask);

    currentTask = new KRV_TaskIntensityMeasuringTool(dataset, mask, &datasetResult, &segmentResult);
    qDebug() << "Created task for intensity measuring for selected segment" << currentTask;
    // Both ends are connected before the task is handed over, so that none can be missed even if
    // it starts at once.
    connect(currentTask, &KRV_Task::taskFinished, this, &IntensityMeasuringTool::measuringFinished);
    connect(currentTask, &KRV_Task::taskTerminated, this, &IntensityMeasuringTool::measuringTerminated);
    measuringTasks->addTask(currentTask, true);
}

void IntensityMeasuringTool::measuringFinished(KRV_Task* task)
{
    qDebug() << "Measuring intensity done for task" << task;
    // If task A is replaced by B and A still finishes, A differs from currentTask and nothing is
    // emitted; only B's end publishes the records.
    if (task != currentTask)
        return;
    // Cleared before the signals go out: a slot then sees no running task, and if it starts a new
    // measurement, that task's pointer is not overwritten with null afterwards.
    currentTask = nullptr;
    emit datasetMeasured(datasetResult);
    emit segmentMeasured(segmentResult);
}

// Emits no results, so the blocks keep showing what they showed before the cancelled run.
void IntensityMeasuringTool::measuringTerminated(KRV_Task* task)
{
    qDebug() << "Measuring intensity cancelled for task" << task;
    if (task == currentTask)
        currentTask = nullptr;
}

IntensityMeasuringToolView::~IntensityMeasuringToolView() = default;

IntensityMeasuringToolWidget::IntensityMeasuringToolWidget(IntensityMeasuringTool* tool, QWidget* parent)
    : ToolWidget(tool, parent), tool(tool)
{
    setProperty("LayoutType", "ControlsButtonPanel");
    auto* layout = new QGridLayout(this);
    layout->setSpacing(8);
    // Creates the result blocks, so it has to precede the hideData calls, which would otherwise
    // use null pointers. Inside a constructor the virtual call reaches this class's own version.
    addProgressBar(tool, layout);
    datasetResultWidget->hideData();
    segmentResultWidget->hideData();
}

IntensityMeasuringToolWidget::~IntensityMeasuringToolWidget() = default;

void IntensityMeasuringToolWidget::addProgressBar(Tool* t, QGridLayout* layout)
{
    ToolWidget::addProgressBar(t, layout);
    // datasetResultWidget doubles as the mark that the panel is built: a second call runs only the
    // base part and adds no second set of widgets or connections.
    if (datasetResultWidget || !layout)
        return;
    datasetResultWidget = new IntensityMeasuringToolResultWidget;
    segmentResultWidget = new IntensityMeasuringToolResultWidget;
    layout->addWidget(datasetResultWidget, 2, 0);
    layout->addWidget(segmentResultWidget, 3, 0);

    separatorLine = new QFrame(this);
    separatorLine->setMinimumWidth(240);
    separatorLine->setMinimumHeight(1);
    separatorLine->setMaximumHeight(1);
    separatorLine->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    separatorLine->setContentsMargins(9, 0, 9, 0);
    separatorLine->setProperty("LayoutType", "background");
    separatorLine->hide();
    auto* line = new QVBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(separatorLine);
    layout->addLayout(line, 3, 0);

    // The other panels' control buttons are styled through "ControlButton".
    closeButton = new QToolButton(this);
    closeButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    closeButton->setProperty("LayoutType", "ControlButton");
    auto* buttons = new QGridLayout;
    buttons->setSpacing(5);
    buttons->addWidget(closeButton, 0, 0, 1, 3);
    layout->addLayout(buttons, 4, 0);
    // Has to follow the creation of the button and both blocks, since it sets the texts of all
    // three.
    retranslateButtons();

    // The button does the same in both states; showProgress and hideProgress change its label, not
    // its connection.
    connect(closeButton, &QToolButton::clicked, this, &ToolWidget::closeRequest);
    connect(tool, &IntensityMeasuringTool::datasetMeasured, datasetResultWidget,
            &IntensityMeasuringToolResultWidget::setData);
    connect(tool, &IntensityMeasuringTool::segmentMeasured, segmentResultWidget,
            &IntensityMeasuringToolResultWidget::setData);
    KRV_TaskManager* manager = tool->measuringTaskManager();
    connect(manager, &KRV_TaskManagerInterface::taskStarted, this, &IntensityMeasuringToolWidget::showProgress);
    connect(manager, &KRV_TaskManagerInterface::tasksFinished, this, &IntensityMeasuringToolWidget::hideProgress);
    // progressUpdated is overloaded, so the int version has to be picked explicitly.
    connect(manager, qOverload<int>(&KRV_TaskManagerInterface::progressUpdated), this,
            &ToolWidget::updateProgressBar);
}

void IntensityMeasuringToolWidget::retranslateButtons()
{
    // Before addProgressBar has built the panel there is nothing to translate.
    if (!datasetResultWidget)
        return;
    datasetResultWidget->setCaption(tr("Intensity (Dataset)"));
    datasetResultWidget->setEmptinessWarning(tr("Intensity analysis cannot be done on empty dataset."));
    datasetResultWidget->retranslateLabels();
    segmentResultWidget->setCaption(tr("Intensity (Segmentation)"));
    segmentResultWidget->setEmptinessWarning(tr("Intensity analysis cannot be done on empty segmentation."));
    segmentResultWidget->retranslateLabels();
    closeButton->setText(tr("Close"));
}

void IntensityMeasuringToolWidget::showProgress()
{
    closeButton->setText(tr("Cancel"));
    separatorLine->show();
    setProgressBarVisible(true);
}

void IntensityMeasuringToolWidget::hideProgress()
{
    closeButton->setText(tr("Close"));
    separatorLine->hide();
    // Back to zero, so that the next run does not open with the last run's progress.
    updateProgressBar(0);
    setProgressBarVisible(false);
}

void registerIntensityMeasuringTool(ToolRegistry& registry)
{
    // Code that measures through the shared services record finds these functions only after this
    // has run. The info and the tool are both registered under 18 and have to keep the same
    // number.
    krv::resourceServices().measureDataset = &IntensityStatistics::measureDataset;
    krv::resourceServices().measureSegment = &IntensityStatistics::measureSegment;
    registry.registerToolInfo(18, [] { return new IntensityMeasuringToolInfo; });
    registry.registerTool(18, [] { return new IntensityMeasuringTool; });
}
