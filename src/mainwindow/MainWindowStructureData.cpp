// The structure commands that remove data or move the views: clearing a
// tree, deleting structures with their masks and meshes, focusing the views
// on a selection, and cleaning up after a cancelled conversion.

#include "mainwindow/MainWindowStructureCommands.h"

#include <algorithm>
#include <limits>

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

#include <vtkPolyData.h>

#include "app/services/MessageBoxPresenter.h"
#include "caselayer/CaseEntries.h"
#include "caselayer/CaseLayer.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "mainwindow/MainWindowStructureHost.h"
#include "mainwindow/MainWindowProject.h"
#include "mainwindow/MainWindowTools.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_Task.h"
#include "resources/KRV_ToolTasks.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "tools/framework/ToolInputValidator.h"
#include "mainwindow/RightControlPanel.h"
#include "trees/TreeWidgetItem.h"
#include "viewport/KRVViewport.h"
#include "widgets/StatusBarWidget.h"

namespace {

// False for a null list, for a list without an entries node and for an empty one, so callers need
// no null tests before it.
template <class List>
bool hasEntries(List* list)
{
    return list && list->getEntries() && list->getEntries()->getChildCount() > 0;
}

}  // namespace

// Asks first and changes nothing on No. On Yes the project is marked as modified and the dataset
// panel refreshed before the rows go. Any category other than Mask gets the 3D model wording.
void MainWindowStructureCommands::clearStructureTree(int category)
{
    const bool masks = category == TreeWidgetItem::Mask;
    const QString title = masks ? QObject::tr("Clear Segmentation List") : QObject::tr("Clear 3D Model List");
    const QString text = masks ? QObject::tr("Do you want to remove all items from the segmentations list?")
                               : QObject::tr("Do you want to remove all items from the 3D model list?");
    bool yes = false;
    // A question set from outside replaces the message box completely, so no dialog opens and its
    // bool alone decides.
    if (m_clearQuestion) {
        yes = m_clearQuestion(title, text);
    } else {
        krv::MessageBoxRequest request;
        request.iconType = QStringLiteral("Question");
        request.title = title;
        request.text = text;
        request.buttons = QDialogButtonBox::Yes | QDialogButtonBox::No;
        request.parent = m_host->dialogParent();
        yes = krv::MessageBoxPresenter::show(request) == QDialogButtonBox::Yes;
    }
    if (!yes)
        return;
    if (m_host->project())
        m_host->project()->setProjectModified(true);
    m_host->refreshDatasetPanel();
    removeAllStructures(category);
}

// Passes the root row on: deleteStructureItem then empties the tree and keeps the root itself.
void MainWindowStructureCommands::removeAllStructures(int category)
{
    TreeWidgetWrapper* trees = m_host->trees();
    if (!trees)
        return;
    deleteStructureItem(trees->rootIndex(category));
}

// Handles three kinds of row. A structure goes with its data; a group first loses the structures
// below it and then its own row; a root loses everything below it but stays. Structures are
// released one by one, because removing a group's row alone would not pass them through
// removeStructureData.
void MainWindowStructureCommands::deleteStructureItem(const QModelIndex& index)
{
    TreeWidgetWrapper* trees = m_host->trees();
    auto* item = trees && index.isValid() ? static_cast<TreeWidgetItem*>(index.internalPointer()) : nullptr;
    if (!item)
        return;
    // However many rows go, the project is checked once, afterwards.
    krv::ConsistencyBatch batch(&m_consistency);
    // Requested up front so that each return path below is covered; the batch ends when the
    // function is left, whichever way that happens.
    m_consistency.run();
    if (item->hasStructure()) {
        removeStructureData(index);
        return;
    }
    // Rows move up as others go: every row is held by a persistent index first.
    QList<QPersistentModelIndex> below;
    // For example, once row 0 of three is deleted, the old row 1 becomes row 0, and a plain index
    // to row 1 would now hit the old row 2. The persistent copies follow such moves.
    for (const QModelIndex& child : trees->structureIndexesBelow(index))
        below << QPersistentModelIndex(child);
    // An index turns invalid when its row has already gone with an earlier one; it is then
    // skipped.
    for (const QPersistentModelIndex& child : below)
        if (child.isValid())
            removeStructureData(child);
    if (!item->isRoot()) {
        trees->removeIndex(index);
        return;
    }
    const QPersistentModelIndex root(index);
    const QAbstractItemModel* model = index.model();
    // With the structures gone, what is left here is mainly groups. The first row is taken each
    // time because the next one moves up into its place, and a refused removal ends the loop,
    // which would otherwise try the same row forever.
    while (root.isValid() && model->rowCount(root) > 0)
        if (!trees->removeIndex(model->index(0, 0, root)))
            break;
}

// Releases the structure's data before its row is deleted. The order matters: the structure is
// reached through the row's item, and the layer needs it to announce the release. Without a case
// layer just the row goes.
void MainWindowStructureCommands::removeStructureData(const QModelIndex& index)
{
    TreeWidgetWrapper* trees = m_host->trees();
    auto* item = trees && index.isValid() ? static_cast<TreeWidgetItem*>(index.internalPointer()) : nullptr;
    kernel::CRSegmentedStructure* structure = item ? item->structure() : nullptr;
    if (!structure)
        return;
    // The views let go of its mask and mesh when the layer announces it.
    if (krv::CaseLayer* layer = m_host->caseLayer())
        layer->releaseStructure(structure);
    trees->deleteIndex(index);
}

// Views know an overlay by its dataset and a mesh by its poly data, so both are looked up through
// the resource manager here. This has to run while the resources still exist; afterwards there
// would be no pointer left to remove by.
void MainWindowStructureCommands::dropStructureDisplay(kernel::CRSegmentedStructure* structure)
{
    KRV_ResourceManager* resources = m_host->resources();
    if (auto mask = krv::CaseEntries::maskOf(resources, structure))
        for (int i = 0; i < MainWindowStructureHost::viewportCount; ++i)
            if (krv::KRVViewport* viewport = m_host->viewport(i)) {
                viewport->removeOverlay(mask->dataset());
                viewport->update();
            }
    if (auto mesh = krv::CaseEntries::meshOf(resources, structure))
        for (int i = 0; i < MainWindowStructureHost::viewportCount; ++i)
            if (krv::KRVViewport* viewport = m_host->viewport(i)) {
                viewport->removeMesh(mesh->polyData());
                viewport->update();
            }
}

// A mask's box comes from the extent of its voxel grid, not from the voxels that are set, so an
// empty mask has one too. A mesh's box comes from its poly data. When the result is false, box is
// left unwritten and must not be read.
bool MainWindowStructureCommands::structureWorldBounds(TreeWidgetItem* item, double box[6]) const
{
    kernel::CRSegmentedStructure* structure = item ? item->structure() : nullptr;
    if (!structure)
        return false;
    KRV_ResourceManager* resources = m_host->resources();
    if (item->category() == TreeWidgetItem::Mask) {
        auto mask = krv::CaseEntries::maskOf(resources, structure);
        const vorl::ImageDataset* dataset = mask ? mask->dataset() : nullptr;
        if (!dataset)
            return false;
        // The second corner uses the dimensions themselves, one past the last index: with 100
        // voxels along an axis it is index 100, not 99, so the last voxel's full width is counted.
        const std::size_t* d = dataset->dimensions();
        const vorl::WorldCoordinates a = dataset->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
        const vorl::WorldCoordinates b =
            dataset->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(int(d[0]), int(d[1]), int(d[2]), 0, 0));
        // The embedding may run against a world axis, so the two corners are sorted per axis: 50
        // and -50 become the range -50 to 50.
        for (int axis = 0; axis < 3; ++axis) {
            box[2 * axis] = std::min(a[axis], b[axis]);
            box[2 * axis + 1] = std::max(a[axis], b[axis]);
        }
        return true;
    }
    if (item->category() == TreeWidgetItem::Mesh && hasEntries(kernel::getMeshList(structure))) {
        auto mesh = krv::CaseEntries::meshOf(resources, structure);
        if (!mesh || !mesh->polyData())
            return false;
        mesh->polyData()->GetBounds(box);
        return true;
    }
    return false;
}

// Joins the boxes of all selected structures, including those inside selected groups, and passes
// the result to the focus handler. Structures without a box are left out rather than stopping the
// focus.
void MainWindowStructureCommands::focusCurrentSelectedStructure(int category)
{
    TreeWidgetWrapper* trees = m_host->trees();
    QItemSelectionModel* selection = trees ? trees->selectionModel(category) : nullptr;
    if (!selection)
        return;
    QList<QModelIndex> work = selection->selectedRows(0);
    // Starts inverted, with each minimum at the largest double and each maximum at the lowest, so
    // the first box replaces both. Boxes of 0 to 10 and 5 to 20 along an axis then join to 0 to
    // 20.
    double bounds[6] = {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
    bool any = false;
    while (!work.isEmpty()) {
        auto* item = static_cast<TreeWidgetItem*>(work.takeFirst().internalPointer());
        if (!item)
            continue;
        // A group adds its children to the end of the work list, so nested groups are opened
        // without recursion. A structure selected both itself and through its group is visited
        // twice, which does not change the joined box.
        if (!item->hasStructure()) {
            for (int row = 0; row < item->childCount(); ++row)
                work << trees->indexOfItemInCategory(item->childAt(row), category);
            continue;
        }
        if (category == TreeWidgetItem::Mesh && !meshDataAvailable(item->structure()))
            continue;
        double box[6];
        if (!structureWorldBounds(item, box))
            continue;
        any = true;
        for (int axis = 0; axis < 3; ++axis) {
            bounds[2 * axis] = std::min(bounds[2 * axis], box[2 * axis]);
            bounds[2 * axis + 1] = std::max(bounds[2 * axis + 1], box[2 * axis + 1]);
        }
    }
    // A box flat along any axis (a planar mesh) gives the views nothing to frame.
    if (!any || bounds[1] == bounds[0] || bounds[3] == bounds[2] || bounds[5] == bounds[4])
        return;
    // The handler receives a pointer to a local array, valid only during the call; a handler that
    // needs the box later has to copy it.
    if (m_focus)
        m_focus(bounds);
}

// Sets up all that must happen when the task ends: undoing a cancelled conversion, selecting a
// finished result, and resetting the status bar and the tool validator. The connections use the
// dialog parent as context, so they end when it is destroyed.
void MainWindowStructureCommands::conversionTaskStarted(KRV_Task* task)
{
    if (!task)
        return;
    // A cancelled conversion leaves the project as it was, its modified mark
    // too: the row it made for its result before it started goes again.
    const bool wasModified = m_modifiedBeforeConversion;
    // wasModified is captured by value because the next conversion overwrites the member. The row
    // is deleted before the mark is cleared, so a mark set by the deletion does not remain. A
    // project that had changes before the conversion keeps its mark.
    QObject::connect(task, &KRV_Task::taskTerminated, m_host->dialogParent(), [this, wasModified](KRV_Task* t) {
        conversionTaskCanceled(t);
        if (!wasModified)
            if (MainWindowProject* project = m_host->project())
                project->setProjectModified(false);
    });
    // The new mask or model is selected once it holds its data, as a tool's
    // new structure is; a conversion that made nothing has removed its row.
    const int category = qobject_cast<KRV_TaskCreateMesh*>(task)   ? TreeWidgetItem::Mesh
                         : qobject_cast<KRV_TaskCreateMask*>(task) ? TreeWidgetItem::Mask
                                                                   : 0;
    TreeWidgetItem* item = category == TreeWidgetItem::Mesh ? static_cast<KRV_TaskCreateMesh*>(task)->getTreeItem()
                           : category == TreeWidgetItem::Mask ? static_cast<KRV_TaskCreateMask*>(task)->getTreeItem()
                                                              : nullptr;
    if (TreeWidgetWrapper* trees = m_host->trees(); trees && item) {
        // Held as a persistent index because the row can be deleted while the task runs; the
        // handler then finds it invalid and leaves the selection alone.
        const QPersistentModelIndex row(trees->indexOfItemInCategory(item, category));
        QObject::connect(task, &KRV_Task::taskFinished, m_host->dialogParent(), [this, trees, row, category] {
            QItemSelectionModel* selection = trees->selectionModel(category);
            if (!selection || !row.isValid())
                return;
            // Replaces the whole selection, so the result ends up as the only selected row. The
            // tools are told only after this has happened, not on the early return above.
            selection->select(QModelIndex(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            if (MainWindowTools* tools = m_host->tools())
                tools->noteOwnSelection();
        });
    }
    StatusBarWidget* status = m_host->statusBar();
    // Connected before the cancelable test, so the button is also hidden when a task that cannot
    // be cancelled finishes.
    QObject::connect(task, &KRV_Task::taskFinished, m_host->dialogParent(), [status] {
        if (status)
            status->hideCancelAllTasksButton();
    });
    // Tasks that cannot be cancelled stop here: they get no cancel button and the validator is not
    // told of them.
    if (!task->isCancelable())
        return;
    if (status) {
        // Every cancelable task started this way is connected, so one click asks all those still
        // alive to cancel. Qt drops the connection when a task is destroyed.
        QObject::connect(status, &StatusBarWidget::cancelAllTasksButtonClicked, task, &KRV_Task::requestCancel);
        status->showCancelAllTasksButton();
    }
    if (krv::RightControlPanel* bar = m_host->toolSideBar()) {
        krv::ToolInputValidator* validator = bar->validator();
        // Both ways of ending are connected before conversionStarted is called, so a start is not
        // left without its matching finish.
        QObject::connect(task, &KRV_Task::taskTerminated, validator, &krv::ToolInputValidator::conversionFinished);
        QObject::connect(task, &KRV_Task::taskFinished, validator, &krv::ToolInputValidator::conversionFinished);
        validator->conversionStarted();
    }
}

// Only a mesh task has its row deleted, through deleteStructureItem, so the data goes too and the
// project is checked. For any other task, or null, just the cancel button is hidden.
void MainWindowStructureCommands::conversionTaskCanceled(KRV_Task* task)
{
    TreeWidgetWrapper* trees = m_host->trees();
    if (auto* meshTask = qobject_cast<KRV_TaskCreateMesh*>(task))
        if (TreeWidgetItem* item = meshTask->getTreeItem(); item && trees)
            deleteStructureItem(trees->indexOfItem(item));
    if (StatusBarWidget* status = m_host->statusBar())
        status->hideCancelAllTasksButton();
}
