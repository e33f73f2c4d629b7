/*
 * Converts the selected structures between masks and meshes. A request collects the selected rows,
 * then gives each one an empty target resource and a converted tree item and hands both to a
 * background task through queue(). The task comes back to conversionTaskFinished, which completes
 * the new structure or takes it away again when the result is empty, or to conversionTaskCanceled,
 * which takes it away. Trees and resources are tied together by the resource id kept in a
 * structure's mask or mesh entry, so a resource is removed only after a check that no other
 * structure carries its id.
 */
#include "meshgen/conversion/ConversionControl.h"

#include <QItemSelectionModel>
#include <QStringList>

#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

#include "app/ApplicationState.h"
#include "caselayer/CaseEntries.h"
#include "dataset/ImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITListDataContainer.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "tasks/KRV_TaskManager.h"
#include "resources/KRV_ToolTasks.h"
#include "resources/MeshCreatorParameters.h"
#include "structuretrees/TreeWidgetWrapper.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

namespace krv {

namespace {

// Entry 0 of a structure's "Masks" or "Meshes" list when it has the wanted
// class; never creates a missing list or entry.
template <class Entry>
Entry* firstEntry(kernel::CRSegmentedStructure* structure, const char* listName)
{
    // A null structure, a missing list, an empty list and an entry of another class all end in
    // null, so callers need a single test.
    auto* list = structure ? dynamic_cast<kernel::InformationTreeNode*>(structure->findByPath(listName)) : nullptr;
    kernel::ITListDataContainer* entries = list ? list->getEntries() : nullptr;
    if (!entries || entries->getChildCount() == 0)
        return nullptr;
    return dynamic_cast<Entry*>(entries->childAt(0));
}

long dbIdOf(kernel::InformationTreeNode* entry)
{
    return CaseEntries::resourceId(entry);
}

// A mesh structure is turned back into a mask only when it was made from one,
// which leaves it a mask entry beside its mesh entry; an imported model or a
// tool's new 3D model has none.
bool madeFromMask(kernel::CRSegmentedStructure* structure)
{
    // Both entries are needed: createMasks takes the id of the mask to replace from the first and
    // the geometry from the second.
    return firstEntry<kernel::CRSegmentationMask>(structure, "Masks") &&
           firstEntry<kernel::CRSegmentationMesh>(structure, "Meshes");
}

}  // namespace

ConversionControl::ConversionControl(KRV_ResourceManager* resources, KRV_TaskManager* tasks, TreeWidgetWrapper* trees,
                                     QObject* parent)
    : QObject(parent), m_resources(resources), m_tasks(tasks), m_trees(trees)
{
}

// Pairs each structure to convert with its row in the category's tree. Structures selected
// directly win: groups are looked into only when no structure is selected, so a group selected
// beside a structure adds nothing.
QList<QPair<QModelIndex, kernel::CRSegmentedStructure*>> ConversionControl::selectedPairs(int category) const
{
    QList<QPair<QModelIndex, kernel::CRSegmentedStructure*>> pairs;
    QItemSelectionModel* selection = m_trees ? m_trees->selectionModel(category) : nullptr;
    TreeWidgetModel* model = m_trees ? m_trees->modelForCategory(category) : nullptr;
    if (!selection || !model)
        return pairs;
    const QModelIndexList rows = selection->selectedRows(0);
    for (const QModelIndex& row : rows) {
        TreeWidgetItem* item = model->itemOf(row);
        if (item && item->hasStructure() && item->category() == category)
            pairs.append({row, item->structure()});
    }
    if (!pairs.isEmpty())
        return pairs;
    // Only groups selected: convert the structures below them.
    const QMap<kernel::CRSegmentedStructure*, QModelIndex> indexes = m_trees->structureIndexMap(category);
    for (const QModelIndex& row : rows) {
        for (kernel::CRSegmentedStructure* structure : m_trees->descendantItems(model->itemOf(row))) {
            // A structure missing from the map gets a default, invalid index and is left out by
            // the test below.
            const QModelIndex index = indexes.value(structure);
            TreeWidgetItem* item = model->itemOf(index);
            if (index.isValid() && item && item->hasStructure() && item->category() == category)
                pairs.append({index, structure});
        }
    }
    return pairs;
}

// A missing reference is reported, an unknown direction is ignored silently. The pairs are
// collected before the first conversion, because createMeshes and createMasks change the trees the
// selection is read from.
void ConversionControl::convertStructures(vorl::ImageDataset* reference, int direction)
{
    if (!reference) {
        emit showError(tr("No reference dataset loaded! Conversion to segmentation is not possible."));
        return;
    }
    if (direction != MasksToMeshes && direction != MeshesToMasks)
        return;
    const auto pairs = selectedPairs(direction);
    if (direction == MasksToMeshes) {
        // One record for the whole request: what the parameter query leaves
        // for one structure is where the next one starts.
        MeshCreatorParameters params = m_state ? m_state->defaultMeshParameter() : MeshCreatorParameters();
        for (const auto& pair : pairs)
            createMeshes(reference, pair.first, pair.second, &params);
    } else {
        // Skipped ones are named, once for the request: a menu item that
        // does nothing would look like a conversion still to come.
        QStringList skipped;
        for (const auto& pair : pairs) {
            if (!madeFromMask(pair.second)) {
                kernel::ITStringAttribute* name = kernel::getName(pair.second);
                // A structure without a name still takes a place in the list, as an empty string,
                // so the message appears for it too.
                skipped << (name ? QString::fromStdString(name->getValue()) : QString());
                continue;
            }
            createMasks(reference, pair.first, pair.second);
        }
        if (!skipped.isEmpty())
            emit showError(tr("Only a 3D model created from a segmentation can be converted into one. Not "
                              "converted: %1")
                               .arg(skipped.join(QStringLiteral(", "))));
    }
}

// The checks and the parameter query come before anything is created. A missing mask, an empty one
// or a declined query therefore leaves resources and trees as they were.
void ConversionControl::createMeshes(vorl::ImageDataset* reference, const QModelIndex& index,
                                     kernel::CRSegmentedStructure* structure, MeshCreatorParameters* params)
{
    auto* maskEntry = firstEntry<kernel::CRSegmentationMask>(structure, "Masks");
    if (!maskEntry || !params || !m_resources || !m_trees)
        return;
    auto maskResource = CaseEntries::maskOf(m_resources, structure);
    if (!maskResource)
        return;
    vorl::ImageDataset* mask = maskResource->dataset();
    // A mask whose highest value is 0 has no voxel above 0, so there would be no surface to build.
    if (!mask || mask->isEmpty() || mask->getMaxValue() == 0) {
        emit showError(tr("It is not possible to generate a 3D model from an empty segmentation."));
        return;
    }
    // The answer comes back through the pointer, so the receiver must be connected directly and
    // write it before emit returns. Without a receiver, result stays false and nothing is
    // converted.
    bool result = false;
    emit queryMeshConversionParams(params, structure, maskResource.get(), &result);
    if (!result)
        return;
    KRV_ResourceMesh* meshResource = m_resources->addMeshResource(nullptr);
    if (!meshResource)
        return;
    // The new mesh entry gets the resource id at once, so that removePlaceholder can find the
    // resource again if the task is cancelled or gives nothing.
    TreeWidgetItem* item = m_trees->convertIndex(index, TreeWidgetItem::Mesh);
    if (item && item->structure())
        CaseEntries::setResourceId(item->structure()->getMesh(0), meshResource->id());

    auto* task = new KRV_TaskCreateMesh;
    task->setParameters(*params);
    task->setMaskDataset(mask);
    task->setDataset(reference);
    task->setMeshResource(meshResource);
    task->setName(tr("Creating 3D Model ..."));
    task->setTreeItem(item);
    queue(task);
}

// Looks through both trees and both kinds of entry, because a converted structure can carry the id
// of its source beside the id of its own data. Pass null for except to count every structure.
bool ConversionControl::usedElsewhere(int resourceId, const kernel::CRSegmentedStructure* except) const
{
    for (int category : {int(MasksToMeshes), int(MeshesToMasks)}) {
        for (kernel::CRSegmentedStructure* other : m_trees->structuresInTreeOrder(category)) {
            if (other == except)
                continue;
            if (dbIdOf(firstEntry<kernel::CRSegmentationMask>(other, "Masks")) == resourceId ||
                dbIdOf(firstEntry<kernel::CRSegmentationMesh>(other, "Meshes")) == resourceId)
                return true;
        }
    }
    return false;
}

// Builds a fresh mask from a mesh that came from one. The source's old mask resource is given up
// first; then come the tree item, the new resource and the task that fills it.
void ConversionControl::createMasks(vorl::ImageDataset* reference, const QModelIndex& index,
                                    kernel::CRSegmentedStructure* structure)
{
    if (!madeFromMask(structure) || !m_resources || !m_trees)
        return;
    auto* sourceMask = firstEntry<kernel::CRSegmentationMask>(structure, "Masks");
    auto* sourceMesh = firstEntry<kernel::CRSegmentationMesh>(structure, "Meshes");
    // The old mask goes, unless another structure still shows it.
    const long oldId = dbIdOf(sourceMask);
    // The structure itself is excepted: its own entry names this id and would otherwise always
    // keep the old mask.
    if (CaseEntries::resourceOfId(m_resources, oldId) && !usedElsewhere(int(oldId), structure))
        m_resources->removeResource(int(oldId));

    TreeWidgetItem* item = m_trees->convertIndex(index, TreeWidgetItem::Mask);
    kernel::CRSegmentationMask* maskEntry = item && item->structure() ? item->structure()->getMask() : nullptr;
    KRV_ResourceMask* maskResource = m_resources->addMaskResource(nullptr);
    if (!maskResource)
        return;
    CaseEntries::setResourceId(maskEntry, maskResource->id());
    // Mesh and world matrix are both taken from the source's mesh entry, while mask entry, mask
    // resource and tree item belong to the new structure.
    auto meshResource = CaseEntries::resourceAs<KRV_ResourceMesh>(m_resources, sourceMesh);

    auto* task = new KRV_TaskCreateMask;
    task->setMeshResource(meshResource.get());
    task->setReferenceDataset(reference);
    task->setWorldMatrix(CaseEntries::worldMatrix(sourceMesh));
    task->setMaskNode(maskEntry);
    task->setMaskResource(maskResource);
    task->setName(tr("Create Segmentation ..."));
    task->setTreeItem(item);
    queue(task);
}

// Connects before addTask, so that a task that ends quickly does not end unheard. taskStarted goes
// out in between: a receiver that connects to the task there is called after the two handlers
// here, since Qt calls slots in the order of their connection. conversionTaskCanceled relies on
// that order.
void ConversionControl::queue(KRV_Task* task)
{
    connect(task, &KRV_Task::taskTerminated, this, &ConversionControl::conversionTaskCanceled);
    connect(task, &KRV_Task::taskFinished, this, &ConversionControl::conversionTaskFinished);
    emit taskStarted(task);
    m_tasks->addTask(task, true);
}

// The class of the task decides which kind of result is read. A result with content completes the
// structure made when the task was queued; an empty one removes that structure and its resource
// and tells the user why.
void ConversionControl::conversionTaskFinished(KRV_Task* task)
{
    if (auto* meshTask = qobject_cast<KRV_TaskCreateMesh*>(task)) {
        vtkPolyData* polyData = meshTask->getResult();
        TreeWidgetItem* item = meshTask->getTreeItem();
        kernel::CRSegmentedStructure* structure = item ? item->structure() : nullptr;
        if (!polyData || polyData->GetNumberOfCells() == 0) {
            // Nothing came out: nothing may look converted.
            removePlaceholder(item, TreeWidgetItem::Mesh);
            emit showError(meshTask->ranOutOfMemory()
                               ? tr("The 3D model could not be created: there is not enough memory.")
                               : tr("The 3D model could not be created: the conversion gave no surface."));
        } else {
            emit addMeshToViewport(polyData, m_resources);
            // A mesh without a tree item is still shown in the viewport; only the entries of the
            // structure are skipped.
            if (structure) {
                double b[6];
                polyData->GetBounds(b);
                // The texture scale is the longest edge of the bounding box: bounds of 0 to 120,
                // -30 to 50 and 10 to 70 give edges of 120, 80 and 60, so 120 is stored.
                const double scale =
                    std::max({std::fabs(b[1] - b[0]), std::fabs(b[3] - b[2]), std::fabs(b[5] - b[4])});
                if (kernel::ITDoubleAttribute* attribute = kernel::getTextureScale(structure->getMesh(0)))
                    attribute->setValue(scale);
                m_trees->updateItem(item);
                emit updateOriginalDataSize(structure);
            }
        }
    } else if (auto* maskTask = qobject_cast<KRV_TaskCreateMask*>(task)) {
        kernel::InformationTreeNode* entry = maskTask->getMaskNode();
        KRV_Resource* resource = maskTask->getMaskResource();
        auto* maskResource = qobject_cast<KRV_ResourceImage*>(resource);
        vorl::ImageDataset* mask = maskResource ? maskResource->dataset() : nullptr;
        TreeWidgetItem* item = maskTask->getTreeItem();
        if (!mask || mask->isEmpty() || mask->getMaxValue() == 0) {
            // No mesh, none of it on the reference grid, or no memory for
            // the mask: nothing may look converted.
            removePlaceholder(item, TreeWidgetItem::Mask);
            emit showError(maskTask->ranOutOfMemory()
                               ? tr("The segmentation could not be created: there is not enough memory.")
                               : tr("The segmentation could not be created: the 3D model covers no voxel of the "
                                    "reference dataset."));
        } else {
            // createMasks entered only the id; the entry is bound to the resource now that the
            // mask holds voxels.
            if (entry && resource) {
                CaseEntries::bindResource(entry, resource);
            }
            if (item)
                m_trees->updateItem(item);
            m_trees->updateAnatomicalStructureTree();
            emit updateOriginalDataSize(item ? item->structure() : nullptr);
        }
    }
    m_trees->updateAnatomicalStructureTree();
}

void ConversionControl::conversionTaskCanceled(KRV_Task* task)
{
    // A cancelled conversion leaves neither its new structure nor the empty
    // resource behind.
    // The task lets go of the item too: the window's own handlers of the
    // same cancel come after this one and must not reach the deleted row.
    if (auto* meshTask = qobject_cast<KRV_TaskCreateMesh*>(task)) {
        // The placeholder goes while the task still knows its item; with the item cleared first
        // there would be nothing left to find it by.
        removePlaceholder(meshTask->getTreeItem(), TreeWidgetItem::Mesh);
        meshTask->setTreeItem(nullptr);
    } else if (auto* maskTask = qobject_cast<KRV_TaskCreateMask*>(task)) {
        removePlaceholder(maskTask->getTreeItem(), TreeWidgetItem::Mask);
        maskTask->setTreeItem(nullptr);
    } else {
        return;
    }
    m_trees->updateAnatomicalStructureTree();
}

// Takes back what createMeshes or createMasks set up for one item. A null item, or one without a
// structure, changes nothing. The steps depend on their order: read the id, delete the row, then
// decide about the resource.
void ConversionControl::removePlaceholder(TreeWidgetItem* item, int category)
{
    kernel::CRSegmentedStructure* structure = item ? item->structure() : nullptr;
    if (!structure)
        return;
    // The id lives in the structure's entry, so it has to be read before the row is deleted.
    const long id = category == TreeWidgetItem::Mesh
                        ? dbIdOf(firstEntry<kernel::CRSegmentationMesh>(structure, "Meshes"))
                        : dbIdOf(firstEntry<kernel::CRSegmentationMask>(structure, "Masks"));
    m_trees->deleteIndex(m_trees->indexOfItemInCategory(item, category));
    // Asked after the deletion, when the removed structure no longer counts, so no exception is
    // passed. Asked earlier, its own entry would report the id as used and the resource would
    // stay.
    if (CaseEntries::resourceOfId(m_resources, id) && !usedElsewhere(int(id), nullptr))
        m_resources->removeResource(int(id));
}

}  // namespace krv

#include "moc_ConversionControl.cpp"
