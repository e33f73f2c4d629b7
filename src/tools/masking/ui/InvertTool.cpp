/*
 * Runs one inversion at a time as a task of the task manager and hands the new dataset over when
 * it ends. The member task names the run that counts: both end handlers compare their argument
 * with it and drop signals of a run that was replaced. A refusal, a termination or a missing task
 * manager ends in invertingStopped, which gives the widget its input back.
 */
#include "tools/masking/ui/InvertTool.h"

#include <QCoreApplication>
#include <QDebug>

#include "datasetops/DatasetFactory.h"
#include "tasks/KRV_TaskManager.h"
#include "resources/KRV_ToolTasks.h"
#include "tools/masking/ui/InvertToolWidget.h"

InvertTool::InvertTool(QObject* parent) : Tool(parent) {}

InvertTool::~InvertTool()
{
    if (task) {
        // Disconnecting first keeps the cancelled task from calling into a tool that is being
        // destroyed.
        disconnect(task, nullptr, this, nullptr);
        task->cancel();
    }
}

QString InvertToolInfo::displayName() const
{
    return QCoreApplication::translate("Tool", "Invert");
}

OwnerResult InvertTool::ownerResult()
{
    if (!output)
        return {};
    return DatasetResult{output};
}

ToolWidget* InvertTool::createWidget(QWidget* parent)
{
    return new InvertToolWidget(this, parent);
}

ToolView* InvertTool::createView(int)
{
    return new InvertToolView(this);
}

void InvertTool::setInputStructure(kernel::CRSegmentedStructure* structure)
{
    Tool::setInputStructure(structure);
    emit finishedLoading();
}

void InvertTool::performInverting()
{
    qDebug() << "Performing invert";
    const int type = inputDataset ? int(inputDataset->type_id()) : 0;
    // A missing input counts as type 0, so this range check refuses it as well and inputDataset
    // can be used below.
    if (type < 2 || type > 11) {
        emit invertingStopped(tr("Only datasets of integer or real voxel values can be inverted."));
        return;
    }
    // A second start replaces the first. The old task is cut off before its cancel, so its
    // termination cannot clear the output created below.
    if (task) {
        disconnect(task, nullptr, this, nullptr);
        task->cancel();
        task = nullptr;
    }
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, type);
    output.reset(created);
    ImageDatasetOps::setDimensions(created, inputDataset->dimensions());
    created->worldEmbedding = inputDataset->worldEmbedding;
    // The task reads the input and writes the output; both stay alive through
    // this tool, which cancels the task before it lets either go.
    auto* t = new KRV_TaskInvertTool(const_cast<vorl::ImageDataset*>(inputDataset), created);
    t->setName(tr("Inverting dataset ..."));
    connect(t, &KRV_Task::taskFinished, this, &InvertTool::invertingFinished);
    connect(t, &KRV_Task::taskTerminated, this, &InvertTool::invertingTerminated);
    // Set before addTask, so that an end signal sent during that call already matches in the
    // handlers.
    task = t;
    if (taskManager) {
        taskManager->addTask(t, true);
    } else {
        task = nullptr;
        delete t;
        emit invertingStopped(tr("No task manager is available."));
    }
}

void InvertTool::invertingFinished(KRV_Task* finished)
{
    if (finished != task)
        return;
    qDebug() << "done!";
    task = nullptr;
    rewriteMaskToCaseRecord();
}

void InvertTool::invertingTerminated(KRV_Task* terminated)
{
    if (terminated != task)
        return;
    qDebug() << "inverting process canceled";
    task = nullptr;
    // A cancelled run may have filled just part of the output, so it is dropped and ownerResult()
    // returns an empty result.
    output = nullptr;
    emit invertingStopped(tr("Inverting was cancelled; the dataset is unchanged."));
}

#include "moc_InvertTool.cpp"
