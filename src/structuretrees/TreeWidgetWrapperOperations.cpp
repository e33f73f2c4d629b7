// The item operations of the structure tree wrapper: creating, removing,
// clipboard, selection queries, refresh from the case record and sizes.
#include "structuretrees/StructureSizeCounter.h"
#include "structuretrees/TreeWidgetView.h"
#include "structuretrees/TreeWidgetWrapper.h"

#include "app/ProgramParts.h"
#include "app/services/LocalizationControl.h"
#include "app/services/TreeItemAttributes.h"
#include "caselayer/CaseLayer.h"
#include "dataset/TImageDataset.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CaseRecordAccessors.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "resources/KRV_ResourceMesh.h"
#include "trees/TreeRecordAccess.h"
#include "trees/TreeWidgetItem.h"
#include "trees/TreeWidgetModel.h"

#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QPointer>
#include <QSet>

#include <vtkNew.h>
#include <vtkPolyData.h>

namespace {

// An invalid index has no model, and an index of another model class fails the cast; both give
// null, so callers test the result instead of the index's origin. The const is cast away because a
// QModelIndex hands out its model read-only, while the callers here change it.
TreeWidgetModel* modelOf(const QModelIndex& index)
{
    return qobject_cast<TreeWidgetModel*>(const_cast<QAbstractItemModel*>(index.model()));
}

// A null node and a node without the attribute both give a null string, so callers can pass either
// without a test of their own.
QString textOf(kernel::InformationTreeNode* node, kernel::ITStringAttribute* (*get)(kernel::InformationTreeNode*))
{
    kernel::ITStringAttribute* a = node ? get(node) : nullptr;
    return a ? QString::fromStdString(a->getValue()) : QString();
}

// The volume's full extent, not the number of set voxels: it is compared with
// backgroundCountVoxels to decide how a mask gets counted. The factors are widened first, since
// 2048 x 2048 x 1024 is already 4294967296 and would not fit a 32-bit int.
qint64 voxelCount(const vorl::ImageDataset* dataset)
{
    if (dataset->isEmpty())
        return 0;
    const std::size_t* d = dataset->dimensions();
    return qint64(d[0]) * qint64(d[1]) * qint64(d[2]);
}

}  // namespace

// Moves the wrapper and its models from one case layer to another. The old connections go first,
// so that structures of the former layer no longer reach these trees and a repeated call with the
// same layer does not add every row twice. Null detaches: the models get null too and nothing is
// connected.
void TreeWidgetWrapper::setCaseLayer(krv::CaseLayer* layer)
{
    for (const QMetaObject::Connection& connection : m_layerConnections)
        disconnect(connection);
    m_layerConnections.clear();
    m_caseLayer = layer;
    for (TreeWidgetModel* model : m_categoryModels)
        model->setCaseLayer(layer);
    if (!layer)
        return;
    // addItem depends on this slot running while createStructure is still at work: it withdraws
    // the placement right after that call, so a slot that ran later would no longer find the
    // chosen parent.
    m_layerConnections << connect(layer, &krv::CaseLayer::structureAdded, this, &TreeWidgetWrapper::showAddedStructure);
    m_layerConnections << connect(layer, &krv::CaseLayer::structureRemoved, this,
                                  &TreeWidgetWrapper::dropRemovedStructure);
}

// The row is not built here. showAddedStructure inserts it when the layer reports the new
// structure, and takeAddedItem then asks the category's model for the item that belongs to it.
TreeWidgetItem* TreeWidgetWrapper::createStructure(int category, const QString& name, const QColor& color,
                                                   const vorl::DatasetWorldEmbedding* embedding)
{
    // Tested before the layer is asked, so that no structure enters the record for a category
    // without a tree to show it.
    if (!m_caseLayer || !modelForCategory(category))
        return nullptr;
    return takeAddedItem(m_caseLayer->createStructure(category, name, color, embedding), category);
}

void TreeWidgetWrapper::setResourceManager(KRV_ResourceManager* resources)
{
    m_resources = resources;
}

// Creates a structure below a given row. The parent alone decides the tree and so the category.
// The parent travels to showAddedStructure as a placement left in the model, since the layer's
// signal carries only the structure and its kind.
TreeWidgetItem* TreeWidgetWrapper::addItem(const QString& name, const QModelIndex& parent, const QColor& color)
{
    TreeWidgetModel* model = modelOf(parent);
    if (!parent.isValid() || !model || !m_caseLayer)
        return nullptr;
    model->placeNextStructure(parent);
    kernel::CRSegmentedStructure* structure =
        m_caseLayer->createStructure(model->category(), name, color, nullptr, krv::CaseLayer::NewData::None);
    // The placement is taken back even if nobody used it. If creation failed, it would otherwise
    // stay behind and pull the next structure of this category, whoever creates it, under this
    // parent.
    QModelIndex unused;
    model->takePlacement(unused);
    return structure ? model->takeAddedItem(structure) : nullptr;
}

// Leaves a parent for a structure that the caller is about to create elsewhere. The index is not
// checked here; showAddedStructure falls back to the root if it turns out invalid or belongs to
// another tree.
void TreeWidgetWrapper::placeNextStructure(int category, const QModelIndex& parent)
{
    if (TreeWidgetModel* model = modelForCategory(category))
        model->placeNextStructure(parent);
}

TreeWidgetItem* TreeWidgetWrapper::takeAddedItem(kernel::CRSegmentedStructure* structure, int category)
{
    TreeWidgetModel* model = modelForCategory(category);
    return model && structure ? model->takeAddedItem(structure) : nullptr;
}

// Runs for structures added through the layer by anyone, not just by this wrapper. The parent is
// looked for in three steps: a placement left in the model, then the view's current row, then the
// root.
void TreeWidgetWrapper::showAddedStructure(kernel::CRSegmentedStructure* structure, int kind)
{
    TreeWidgetModel* model = modelForCategory(kind);
    if (!model || !structure)
        return;
    QModelIndex parent;
    if (!model->takePlacement(parent))
        parent = currentIndex(kind);
    // Covers an empty tree without a current row as well as a placement that points into the other
    // tree, for example a mask row left as the parent for a mesh.
    if (!parent.isValid() || modelOf(parent) != model)
        parent = rootIndex(kind);
    if (TreeWidgetItem* item = model->addStructureItem(structure, parent))
        revealNewItem(model, item);
}

// The index map is asked again after each deletion, because removing a row makes the indexes
// obtained before it stale. A structure without rows left yields an invalid index, which ends the
// inner loop; the break ends it when a deletion fails, since the same row would otherwise come
// back forever.
void TreeWidgetWrapper::dropRemovedStructure(kernel::CRSegmentedStructure* structure)
{
    // Row by row, as the user's deletion goes: the last row frees the node.
    for (TreeWidgetModel* model : m_categoryModels)
        for (QModelIndex index = model->structureIndexMap().value(structure); index.isValid();
             index = model->structureIndexMap().value(structure))
            if (!deleteIndex(index))
                break;
}

// The parent is opened before the scroll, as a row inside a closed group has no place on screen to
// scroll to. An item directly below the model's root needs no group opened.
void TreeWidgetWrapper::revealNewItem(TreeWidgetModel* model, TreeWidgetItem* item)
{
    evaluateButtonRules();
    TreeWidgetView* view = viewOfItem(item);
    if (view && item->parent() && item->parent() != model->rootItem())
        view->expand(model->indexOfItem(item->parent()));
    if (view)
        scrollToSoon(view, model->indexOfItem(item));
}

// Groups do not come from the case layer, so unlike addItem this works without one and calls the
// model directly. No structureAdded signal follows either, which is why the buttons and the view
// are brought up to date here.
TreeWidgetItem* TreeWidgetWrapper::addGroupItem(const QString& name, const QModelIndex& parent, const QColor& color)
{
    TreeWidgetModel* model = modelOf(parent);
    if (!parent.isValid() || !model)
        return nullptr;
    TreeWidgetItem* item = model->addGroupItem(name, parent, color);
    if (!item)
        return nullptr;
    evaluateButtonRules();
    TreeWidgetView* view = viewOfItem(item);
    if (view && item->parent() && item->parent() != model->rootItem())
        view->expand(model->indexOfItem(item->parent()));
    if (view)
        scrollToSoon(view, model->indexOfItem(item));
    return item;
}

// Invalid both without a view and without a current row; showAddedStructure takes either as a
// reason to use the root.
QModelIndex TreeWidgetWrapper::currentIndex(int category) const
{
    TreeWidgetView* view = viewForCategory(category);
    return view ? view->currentIndex() : QModelIndex();
}

QModelIndex TreeWidgetWrapper::rootIndex(int category) const
{
    TreeWidgetModel* model = modelForCategory(category);
    return model ? model->rootIndex() : QModelIndex();
}

TreeWidgetItem* TreeWidgetWrapper::rootItem(int category) const
{
    TreeWidgetModel* model = modelForCategory(category);
    return model ? model->rootItem() : nullptr;
}

// Removes a group row. The view is adjusted first, while the item, its parent and the index still
// describe the tree; after removeGroup none of them is used again.
bool TreeWidgetWrapper::removeIndex(const QModelIndex& index)
{
    TreeWidgetModel* model = modelOf(index);
    TreeWidgetItem* item = model && index.isValid() ? model->itemOf(index) : nullptr;
    if (!item)
        return false;
    if (TreeWidgetView* view = viewOfItem(item)) {
        TreeWidgetItem* parent = item->parent();
        // An expanded top-level item gives up its share of the indentation. Deeper down, a child
        // count of 1 means that this item is the parent's last child, as the count is read before
        // the removal, so the parent is collapsed rather than left open and empty.
        if (parent == model->rootItem() && view->isExpanded(index.siblingAtColumn(0)))
            decIndentationSize(index.siblingAtColumn(0));
        else if (parent && parent->childCount() == 1 && !parent->isRoot())
            view->collapse(model->indexOfItem(parent));
    }
    const bool result = model->removeGroup(index);
    evaluateButtonRules();
    return result;
}

// Deletes one row of a structure or another item. A structure shown in several rows needs one call
// for each, as dropRemovedStructure makes them.
bool TreeWidgetWrapper::deleteIndex(const QModelIndex& index)
{
    TreeWidgetModel* model = modelOf(index);
    TreeWidgetItem* item = model && index.isValid() ? model->itemOf(index) : nullptr;
    if (!item)
        return false;
    // Emitted before the removal, because taking away the last row frees the structure and
    // receivers get its pointer. When a structure with three rows is dropped, the signal therefore
    // comes three times.
    if (item->hasStructure()) {
        if (model->category() == TreeWidgetItem::Mask)
            emit maskDeleted(item->structure());
        else if (model->category() == TreeWidgetItem::Mesh)
            emit meshDeleted(item->structure());
    }
    const bool result = model->removeStructureItem(index, true);
    evaluateButtonRules();
    return result;
}

void TreeWidgetWrapper::copySelection(int category)
{
    clipSelection(category, false);
}

void TreeWidgetWrapper::cutSelection(int category)
{
    clipSelection(category, true);
}

// Shared by copy and cut, which differ only in the flag given to the model with each row. The
// clipboard is cleared even if nothing is selected, so copying an empty selection discards what
// was copied before.
void TreeWidgetWrapper::clipSelection(int category, bool cut)
{
    TreeWidgetView* view = viewForCategory(category);
    TreeWidgetModel* model = modelForCategory(category);
    if (!view || !model || !view->selectionModel())
        return;
    model->clearClipboard();
    for (const QModelIndex& row : view->selectionModel()->selectedRows(0))
        model->addToClipboard(row, cut);
}

// Every selected row is a target, so with two groups selected the clipboard is pasted once into
// each.
void TreeWidgetWrapper::pasteIntoSelection(int category)
{
    TreeWidgetView* view = viewForCategory(category);
    if (!view || !view->selectionModel())
        return;
    // Persistent: a paste moves rows, which would stale plain indexes.
    QList<QPersistentModelIndex> rows;
    for (const QModelIndex& row : view->selectionModel()->selectedRows(0))
        rows.append(row);
    // A paste may also take away a row further down this list. Its persistent index then turns
    // invalid, has no model and is skipped.
    for (const QPersistentModelIndex& row : rows)
        if (TreeWidgetModel* model = modelOf(row); model && row.isValid())
            model->paste(row);
}

void TreeWidgetWrapper::setItemValues(const QModelIndex& index, const QList<QVariant>& values, int mode)
{
    if (TreeWidgetModel* model = modelOf(index))
        model->setItemValues(index, values, mode);
}

// Only rows that carry a structure; selected groups are left out and are found through
// selectedTreeItems. The order is that of the selection model, which need not be the order on
// screen.
QList<TreeWidgetItem*> TreeWidgetWrapper::selectedItems(int category) const
{
    QList<TreeWidgetItem*> items;
    TreeWidgetView* view = viewForCategory(category);
    TreeWidgetModel* model = modelForCategory(category);
    if (!view || !model || !view->selectionModel())
        return items;
    for (const QModelIndex& row : view->selectionModel()->selectedRows(0))
        if (TreeWidgetItem* item = model->itemOf(row); item && item->hasStructure())
            items.append(item);
    return items;
}

QList<TreeWidgetItem*> TreeWidgetWrapper::selectedTreeItems(int category) const
{
    QList<TreeWidgetItem*> items;
    TreeWidgetView* view = viewForCategory(category);
    TreeWidgetModel* model = modelForCategory(category);
    if (!view || !model || !view->selectionModel())
        return items;
    for (const QModelIndex& row : view->selectionModel()->selectedRows(0))
        if (TreeWidgetItem* item = model->itemOf(row); item && item->hasGroup())
            items.append(item);
    return items;
}

// One entry for each selected row, so a structure selected in two places appears twice.
// selectedStructureMap is the form to use where that matters.
QList<kernel::CRSegmentedStructure*> TreeWidgetWrapper::selectedStructures(int category) const
{
    QList<kernel::CRSegmentedStructure*> structures;
    for (TreeWidgetItem* item : selectedItems(category))
        structures.append(item->structure());
    return structures;
}

// Keyed by item id: selected rows with the same id share one entry, and the row visited last
// provides the structure. The keys are sorted, which is what makes first() in currentDescription
// the lowest id.
QMap<int, kernel::CRSegmentedStructure*> TreeWidgetWrapper::selectedStructureMap(int category) const
{
    QMap<int, kernel::CRSegmentedStructure*> map;
    for (TreeWidgetItem* item : selectedItems(category))
        map.insert(item->id(), item->structure());
    return map;
}

// Selected masks take precedence over selected meshes. With several selected, the lowest id is
// used and not the row clicked first: masks 7 and 3 give the description of 3.
QString TreeWidgetWrapper::currentDescription() const
{
    QMap<int, kernel::CRSegmentedStructure*> m = selectedStructureMap(TreeWidgetItem::Mask);
    if (m.isEmpty())
        m = selectedStructureMap(TreeWidgetItem::Mesh);
    if (m.isEmpty())
        return QString();
    const krv::LocalizationControl* localization = krv::program::localizationControl();
    // German is the only language asked for by name; any other one, and a program without
    // localization, gets the English text.
    const bool german = localization && localization->language() == krv::German;
    return QString::fromStdString(m.first()->getDescription(german ? "de" : "en"));
}

// Picks its structure by the same rule as currentDescription, so that name and description shown
// side by side belong to the same structure.
QString TreeWidgetWrapper::currentName() const
{
    QMap<int, kernel::CRSegmentedStructure*> m = selectedStructureMap(TreeWidgetItem::Mask);
    if (m.isEmpty())
        m = selectedStructureMap(TreeWidgetItem::Mesh);
    return m.isEmpty() ? QString() : textOf(m.first(), kernel::getName);
}

QItemSelectionModel* TreeWidgetWrapper::selectionModel(int category) const
{
    TreeWidgetView* view = viewForCategory(category);
    return view ? view->selectionModel() : nullptr;
}

// A negative or unknown id is a request to select nothing: the present selection is cleared, not
// kept.
void TreeWidgetWrapper::selectByResourceId(int resourceId, int category)
{
    TreeWidgetView* view = viewForCategory(category);
    TreeWidgetModel* model = modelForCategory(category);
    if (!view || !model || !view->selectionModel())
        return;
    const QModelIndex index = resourceId >= 0 ? model->indexOfDbId(resourceId) : QModelIndex();
    if (index.isValid()) {
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(index);
        return;
    }
    view->selectionModel()->clearSelection();
}

// Unlike selectByResourceId, a failure leaves the selection as it is and is reported as false, and
// success does not scroll. The index map holds one row for each structure, so if it is shown in
// several places only that row gets selected.
bool TreeWidgetWrapper::selectStructure(kernel::CRSegmentedStructure* structure, int category)
{
    const QModelIndex row = structure ? structureIndexMap(category).value(structure) : QModelIndex();
    QItemSelectionModel* selection = selectionModel(category);
    if (!selection || !row.isValid())
        return false;
    selection->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}

QModelIndex TreeWidgetWrapper::indexOfItem(TreeWidgetItem* item) const
{
    return item ? indexOfItemInCategory(item, item->category()) : QModelIndex();
}

QModelIndex TreeWidgetWrapper::indexOfItemInCategory(TreeWidgetItem* item, int category) const
{
    TreeWidgetModel* model = modelForCategory(category);
    return model && item ? model->indexOfItem(item) : QModelIndex();
}

// Starts from an item and so finds the tree by the item's category; structureIndexesBelow does the
// same from an index, whose model is already known.
QList<QModelIndex> TreeWidgetWrapper::itemIndexes(TreeWidgetItem* item) const
{
    TreeWidgetModel* model = item ? modelForCategory(item->category()) : nullptr;
    return model ? model->structureIndexesBelow(item) : QList<QModelIndex>();
}

QList<QModelIndex> TreeWidgetWrapper::structureIndexesBelow(const QModelIndex& index) const
{
    TreeWidgetModel* model = modelOf(index);
    return model ? model->structureIndexesBelow(index) : QList<QModelIndex>();
}

QList<kernel::CRSegmentedStructure*> TreeWidgetWrapper::indexItems(const QModelIndex& index) const
{
    TreeWidgetModel* model = modelOf(index);
    return model ? model->structuresBelow(index) : QList<kernel::CRSegmentedStructure*>();
}

QList<kernel::CRSegmentedStructure*> TreeWidgetWrapper::descendantItems(TreeWidgetItem* item) const
{
    TreeWidgetModel* model = item ? modelForCategory(item->category()) : nullptr;
    return model ? model->structuresBelow(item) : QList<kernel::CRSegmentedStructure*>();
}

QMap<kernel::CRSegmentedStructure*, QModelIndex> TreeWidgetWrapper::structureIndexMap(int category) const
{
    TreeWidgetModel* model = modelForCategory(category);
    return model ? model->structureIndexMap() : QMap<kernel::CRSegmentedStructure*, QModelIndex>();
}

int TreeWidgetWrapper::categoryItemCount(int category) const
{
    TreeWidgetModel* model = modelForCategory(category);
    return model ? model->structureNamesBelow(model->rootItem()).size() : 0;
}

// Walks the whole tree and skips groups. Rows that share an id fall together into one entry, so
// the size of the map can be smaller than the number of rows; structureItemCounts tells how many
// rows stand behind each id.
QMap<int, kernel::CRSegmentedStructure*> TreeWidgetWrapper::itemMap(int category) const
{
    QMap<int, kernel::CRSegmentedStructure*> map;
    TreeWidgetModel* model = modelForCategory(category);
    if (!model)
        return map;
    TreeWidgetItem::visitBelow(model->rootItem(), [&](const TreeWidgetItem* i) {
        if (i->hasStructure())
            map.insert(i->id(), i->structure());
    });
    return map;
}

QMap<int, int> TreeWidgetWrapper::structureItemCounts(int category) const
{
    QMap<int, int> counts;
    // The model needs no null test here: without one itemMap is empty and the loop body never
    // runs.
    for (int id : itemMap(category).keys())
        counts.insert(id, modelForCategory(category)->structureItemCount(id));
    return counts;
}

QMap<TreeWidgetItem*, kernel::InformationTreeLinkURI*> TreeWidgetWrapper::itemLinkMap(int category) const
{
    QMap<TreeWidgetItem*, kernel::InformationTreeLinkURI*> map;
    if (TreeWidgetModel* model = modelForCategory(category)) {
        const auto links = model->itemLinkMap();
        for (auto it = links.begin(); it != links.end(); ++it)
            map.insert(it.key(), it.value());
    }
    return map;
}

QList<kernel::CRSegmentedStructure*> TreeWidgetWrapper::structuresInTreeOrder(int category) const
{
    TreeWidgetModel* model = modelForCategory(category);
    return model ? model->structuresBelow(model->rootItem()) : QList<kernel::CRSegmentedStructure*>();
}

// The index determines the source tree and the category the target tree, for instance a mask row
// with the mesh category.
TreeWidgetItem* TreeWidgetWrapper::convertIndex(const QModelIndex& index, int category)
{
    TreeWidgetModel* model = modelOf(index);
    return model ? model->convertStructure(index, modelForCategory(category)) : nullptr;
}

void TreeWidgetWrapper::updateItem(kernel::CRSegmentedStructure* structure)
{
    if (structure)
        updateItems({structure});
}

// Brings rows, record and sizes up to date for a batch of structures. Each structure is handled at
// one row only, the first found with the mask tree searched before the mesh tree. Rows with new
// values are set together; the others only pass their tree-held values on.
void TreeWidgetWrapper::updateItems(const QList<kernel::CRSegmentedStructure*>& structures)
{
    // One walk of each tree for all of them, and one refresh of each model:
    // a snapshot's appearances change every structure at once, up to sixty
    // times a second.
    QSet<kernel::CRSegmentedStructure*> pending(structures.begin(), structures.end());
    pending.remove(nullptr);
    for (int category : {int(TreeWidgetItem::Mask), int(TreeWidgetItem::Mesh)}) {
        TreeWidgetModel* model = modelForCategory(category);
        if (!model || pending.isEmpty())
            continue;
        // A row that would show what it shows is not set again: a tick of
        // the mesh animation moves every mesh and changes no row. What only
        // the tree holds (name, size) still goes into the record as a set
        // row's would, and the structure's views still follow the record.
        QList<TreeWidgetModel::RowValues> rows;
        QList<std::pair<TreeWidgetItem*, QList<QVariant>>> unchanged;
        for (const QModelIndex& index : model->structureIndexesBelow(model->rootIndex())) {
            TreeWidgetItem* item = model->itemOf(index);
            // remove() is also the membership test. It returns true the first time a wanted
            // structure is met and false for its further rows, so a structure shown three times is
            // refreshed once and not looked for again in the next tree.
            if (!item || !pending.remove(item->structure()))
                continue;
            // Two lists on purpose: what the row shows now and what the record says it should
            // show. Their comparison decides between setting the row and leaving it.
            QList<QVariant> shown = item->columnValues();
            QList<QVariant> values = refreshedRowValues(item, shown);
            if (TreeWidgetModel::sameValues(values, shown))
                unchanged.append({item, std::move(shown)});
            else
                rows.append({index, std::move(values)});
        }
        if (rows.isEmpty() && unchanged.isEmpty())
            continue;
        // The rows' own updates (itemPropertyChanged) gather their size
        // writes, so that the tree is walked once for all of them.
        QHash<TreeWidgetModel*, QHash<kernel::CRSegmentedStructure*, double>> sizes;
        // The former target is kept because a slot reached from here may call updateItems again;
        // the inner call then hands the gathering back to the outer one. While the pointer is set,
        // updateItem(item) adds to the hash instead of writing to a model.
        QHash<TreeWidgetModel*, QHash<kernel::CRSegmentedStructure*, double>>* outer = m_gatheredSizes;
        m_gatheredSizes = &sizes;
        if (!rows.isEmpty())
            model->setItemValuesOfRows(rows);
        // The record already holds what such a row shows of it; only the
        // name and size can differ.
        for (const auto& row : unchanged) {
            model->writeTreeHeldValues(row.first->structure(), row.second);
            updateItem(row.first);
        }
        // Must happen before this pass ends, as the pointer refers to a local hash. It also comes
        // before the sizes are written, so that any update set off by the writing goes straight to
        // its model.
        m_gatheredSizes = outer;
        // Their records changed all the same: the project is modified, once.
        if (rows.isEmpty())
            emit model->modelModified();
        // Grouped by model because updateItem chooses the tree by the structure's original data
        // type, not by the tree walked here. A row in the mesh tree whose structure began as a
        // mask therefore sends its size to the mask model.
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it) {
            it.key()->setOriginalStructureSizes(it.value());
            if (TreeWidgetView* view = m_modelViews.value(it.key(), nullptr))
                view->viewport()->update();
        }
        // Fitted once for the batch, where a single updateItem asks for it by fitColumnsSoon.
        // Without a gathered size no column can have become too narrow through this step.
        if (!sizes.isEmpty())
            adjustColumnWidths();
        if (TreeWidgetView* view = m_modelViews.value(model, nullptr))
            view->viewport()->update();
    }
}

// Only reports the project as modified. No row is read or set, because a moved mesh changes
// nothing that the tree displays.
void TreeWidgetWrapper::noteMeshesMoved()
{
    if (TreeWidgetModel* model = modelForCategory(TreeWidgetItem::Mesh))
        emit model->modelModified();
}

// Starts from the values on display and replaces only visibility, clipping, transparency and
// colour with those of the record. Name, size and the other columns pass through unchanged, which
// lets updateItems compare the two lists as a whole.
QList<QVariant> TreeWidgetWrapper::refreshedRowValues(TreeWidgetItem* item, const QList<QVariant>& shown) const
{
    kernel::CRSegmentedStructure* structure = item->structure();
    QList<QVariant> values = shown;
    // An attribute that is not configured, or has a negative column or one beyond this row, is
    // skipped, so a tree without a clipping column, say, needs no special case.
    auto put = [&](const QString& key, const QVariant& value) {
        const TreeWidgetAttribute* a = TreeWidgetItem::findAttribute(m_attributes.get(), key);
        if (a && a->column() >= 0 && a->column() < values.size())
            values[a->column()] = value;
    };
    put(TW_ATT_VIS, textOf(structure, kernel::getVisibilityText));
    put(TW_ATT_CLIP, textOf(structure, kernel::getClipping));
    put(TW_ATT_TRANS, textOf(structure, kernel::getTransparencyText));
    // A structure without a colour attribute keeps the colour shown. The three texts above have no
    // such test and become empty if their attribute is missing.
    if (kernel::getColor(structure))
        put(TW_ATT_COLOR, treerecord::colourText(structure, true));
    return values;
}

// Announces a structure's change and carries its stored size into the tree, counting it first if
// need be. For a group it descends to the structures below and does nothing for the group itself.
void TreeWidgetWrapper::updateItem(TreeWidgetItem* item)
{
    if (!item)
        return;
    if (!item->hasStructure()) {
        const QList<TreeWidgetItem*> children = item->children();
        for (TreeWidgetItem* child : children)
            updateItem(child);
        return;
    }
    kernel::CRSegmentedStructure* structure = item->structure();
    krv::CaseLayer* layer = caseLayer();
    const std::shared_ptr<KRV_ResourceMask> maskResource = layer ? layer->maskOf(structure) : nullptr;
    if (maskResource)
        emit maskStructureChanged(structure);
    const std::shared_ptr<KRV_ResourceMesh> meshResource = layer ? layer->meshOf(structure) : nullptr;
    if (meshResource)
        emit meshStructureChanged(structure);
    kernel::ITDoubleAttribute* stored = kernel::getOriginalStructureSize(structure);
    // Zero stands for a size not yet counted, so a size that is known costs nothing on later
    // updates. applySize does not store a zero in this mode; a mask without set voxels is thus
    // counted again at the next update.
    if (stored && stored->getValue() == 0.0) {
        // A mesh goes before a mask when both resources exist, so the size is then a number of
        // polygons and not of voxels.
        if (meshResource && meshResource->polyData()) {
            applySize(structure, qint64(meshResource->polyData()->GetNumberOfPolys()), 0, true);
        } else if (maskResource && maskResource->dataset()) {
            vorl::ImageDataset* dataset = maskResource->dataset();
            // A large volume is handed to the counter and the result arrives later through the
            // callback. The dataset is shared with the counter to keep it alive meanwhile, and the
            // QPointer covers a wrapper destroyed before the count ends. The return is right
            // because applySize then updates the tree itself.
            if (voxelCount(dataset) > backgroundCountVoxels) {
                QPointer<TreeWidgetWrapper> self(this);
                m_counter->start(vorl::ImageDatasetPtr::share(dataset), [self, structure](qint64 count) {
                    if (self)
                        self->applySize(structure, count, 0, true);
                });
                return;
            }
            applySize(structure, StructureSizeCounter::countMaskVoxels(dataset), 0, true);
        }
    }
    const QString type = textOf(structure, kernel::getOriginalDataType);
    // The original data type picks the tree that receives the size. Any other type gives 0 and
    // ends the update here, after the change signals have gone out.
    const int category = type == QLatin1String("Mask") ? 1 : type == QLatin1String("Mesh") ? 2 : 0;
    if (category == 0 || !stored)
        return;
    if (TreeWidgetModel* model = modelForCategory(category)) {
        // Inside updateItems the size is only noted; writing it here would walk the tree once for
        // every structure of the batch.
        if (m_gatheredSizes) {
            (*m_gatheredSizes)[model].insert(structure, stored->getValue());
            return;
        }
        model->setOriginalStructureSize(stored->getValue(), structure);
        if (TreeWidgetView* view = viewForCategory(category))
            view->viewport()->update();
        fitColumnsSoon();
    }
}

// Stores a finished count in two modes. With storeOnItem a zero is refused, the row values are set
// as well and the category argument is replaced by one derived from the data type. Without it the
// value is stored as it comes, zero included, and the caller's category selects the tree.
void TreeWidgetWrapper::applySize(kernel::CRSegmentedStructure* structure, qint64 size, int category,
                                  bool storeOnItem)
{
    // A count that ends after its structure was deleted reports to nobody.
    bool live = false;
    // The pointer serves only as a lookup key until some tree is found to hold it. Reading the
    // structure's attributes has to wait until after this test, as a late count may bring a
    // pointer to a node already freed.
    for (TreeWidgetModel* model : m_categoryModels)
        live = live || model->structureIndexMap().contains(structure);
    if (!live)
        return;
    kernel::ITDoubleAttribute* stored = kernel::getOriginalStructureSize(structure);
    if (storeOnItem) {
        if (size == 0 || !stored)
            return;
        // Stored before any row is set: updateItem starts a count when it reads 0 here, so a row
        // update that leads back to it would otherwise count the same data again.
        stored->setValue(double(size));
        for (TreeWidgetModel* model : m_categoryModels) {
            const QModelIndex index = model->structureIndexMap().value(structure);
            if (TreeWidgetItem* item = index.isValid() ? model->itemOf(index) : nullptr) {
                QList<QVariant> values = item->columnValues();
                if (const TreeWidgetAttribute* a = TreeWidgetItem::findAttribute(m_attributes.get(), TW_ATT_SIZE))
                    if (a->column() < values.size())
                        values[a->column()] = double(size);
                model->setItemValues(index, values, 2);
            }
        }
        const QString type = textOf(structure, kernel::getOriginalDataType);
        category = type == QLatin1String("Mask") ? 1 : type == QLatin1String("Mesh") ? 2 : 0;
    } else if (stored) {
        stored->setValue(double(size));
    }
    if (TreeWidgetModel* model = modelForCategory(category)) {
        model->setOriginalStructureSize(double(size), structure);
        if (TreeWidgetView* view = viewForCategory(category))
            view->viewport()->update();
        // A longer count may need a wider column.
        fitColumnsSoon();
    }
}

// Counts anew whatever size is stored, where updateItem counts only if the stored size is 0. The
// original data type alone decides what is counted; a structure of any other type is left
// untouched. A missing mask or mesh sets the stored size to 0.
void TreeWidgetWrapper::computeStructuresOriginalDatasize(kernel::CRSegmentedStructure* structure)
{
    if (!structure)
        return;
    const QString type = textOf(structure, kernel::getOriginalDataType);
    if (type == QLatin1String("Mask")) {
        const std::shared_ptr<KRV_ResourceMask> mask = caseLayer() ? caseLayer()->maskOf(structure) : nullptr;
        vorl::ImageDataset* dataset = mask ? mask->dataset() : nullptr;
        if (!dataset)
            return applySize(structure, 0, 0, false);
        // Same threshold and same late callback as in updateItem, but with the category given and
        // storeOnItem off, so that a result of 0 is stored too.
        if (voxelCount(dataset) > backgroundCountVoxels) {
            QPointer<TreeWidgetWrapper> self(this);
            m_counter->start(vorl::ImageDatasetPtr::share(dataset), [self, structure](qint64 count) {
                if (self)
                    self->applySize(structure, count, TreeWidgetItem::Mask, false);
            });
            return;
        }
        applySize(structure, StructureSizeCounter::countMaskVoxels(dataset), TreeWidgetItem::Mask, false);
    } else if (type == QLatin1String("Mesh")) {
        const std::shared_ptr<KRV_ResourceMesh> mesh = caseLayer() ? caseLayer()->meshOf(structure) : nullptr;
        if (!mesh || !mesh->polyData())
            return applySize(structure, 0, 0, false);
        // The size of a mesh is its number of polygon cells; lines, vertices and triangle strips
        // in the poly data do not count.
        applySize(structure, qint64(mesh->polyData()->GetNumberOfPolys()), TreeWidgetItem::Mesh, false);
    }
}

void TreeWidgetWrapper::waitForSizeCounts()
{
    m_counter->waitForAll();
}
