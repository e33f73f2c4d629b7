// Drag and drop of the structure tree model: rows move inside one tree, in
// the tree and in the case record.
#include "trees/TreeWidgetModel.h"

#include "trees/TreeDragPayload.h"
#include "trees/TreeItemMimeData.h"
#include "trees/TreeRecordAccess.h"

#include <QCoreApplication>

#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"

// Lets rows be dragged within one model and carries each move through to the case record. mimeData
// packs row, column and item address of the dragged cells behind a header of process id and
// category, and canDropMimeData accepts only a payload made by this same model. dropMimeData
// resolves the addresses against the live tree before the first move, then takes the rows one by
// one: moveEntry moves the record entry, the item changes its parent under Qt's remove and insert
// notices, and the values are written to the record last.
QStringList TreeWidgetModel::mimeTypes() const
{
    return {QString::fromLatin1(TreeDragPayload::mimeType())};
}

// Copying is offered as well, but dropMimeData ignores the action and moves the rows in either
// case.
Qt::DropActions TreeWidgetModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

// Qt passes one index per cell, so a dragged row brings a record for each of its columns.
// dropMimeData relies on this when it steps through the pieces by whole rows.
QMimeData* TreeWidgetModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || itemOf(indexes.first()) == m_rootItem || !indexes.first().isValid())
        return nullptr;
    QList<TreeDragPayload::Record> records;
    for (const QModelIndex& index : indexes) {
        if (index.isValid())
            records.append({index.row(), index.column(), static_cast<quint64>(index.internalId())});
    }
    auto* data = new TreeItemMimeData(this);
    data->setData(QString::fromLatin1(TreeDragPayload::mimeType()),
                  TreeDragPayload::encode(QCoreApplication::applicationPid(), TreeWidgetItem::categoryName(m_category),
                                          records));
    return data;
}

namespace {

// A dragged row after its address was resolved to a live item. The row and column are those at the
// start of the drag; the move asks the item for its current row, since earlier moves of the same
// drop shift it.
struct DropRow {
    TreeWidgetItem* item = nullptr;
    int row = 0;
    int column = 0;
};

}  // namespace

// The addresses in the payload mean something only in the model that wrote them, so origin,
// process id and category all have to match. The drop position plays no part in the answer.
bool TreeWidgetModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex&) const
{
    const auto* own = dynamic_cast<const TreeItemMimeData*>(data);
    return own && own->origin() == this &&
           TreeDragPayload::hasHeader(data->data(QString::fromLatin1(TreeDragPayload::mimeType())),
                                      QCoreApplication::applicationPid(), TreeWidgetItem::categoryName(m_category));
}

// Moves the record entry of one item into the group of the target item. For a structure the entry
// is its link, for a group the group node itself. It does not touch the tree rows, so the caller
// moves the item only after success.
bool TreeWidgetModel::moveEntry(TreeWidgetItem* moved, TreeWidgetItem* targetItem, TreeWidgetItem* before)
{
    kernel::InformationTreeAttribute* entry =
        moved->hasStructure() ? static_cast<kernel::InformationTreeAttribute*>(linkOfItem(moved))
                              : static_cast<kernel::InformationTreeAttribute*>(groupById(moved->id()));
    kernel::CRSegmentedStructureGroup* target =
        targetItem == m_rootItem ? topGroup() : groupById(targetItem->id());
    if (!entry || !target)
        return false;
    auto* from = dynamic_cast<kernel::ITListDataContainer*>(entry->getParent());
    kernel::ITListDataContainer* to =
        moved->hasStructure() ? treerecord::structureEntries(target) : treerecord::groupEntries(target);
    if (!from || !to)
        return false;
    int position = -1;
    const std::string key = entry->getKey();
    // The entry leaves its old list before anything is asked of the new one. When both are the
    // same list, its own key then counts as free and the position found below is already right for
    // inserting.
    if (!from->removeEntry(key))
        return false;
    // Keeps both entries when the target already holds the key.
    const std::string freeKey = treerecord::freeKey(to, key);
    if (freeKey != key)
        entry->setName(freeKey);
    // Only a structure can go before the drop target, because links and groups are kept in
    // separate lists. A moved group, or a target whose link is not found, leads to the end of the
    // list.
    if (before && moved->hasStructure()) {
        if (kernel::InformationTreeLinkURI* beforeLink = linkOfItem(before))
            position = to->indexOf(beforeLink);
    }
    if (position < 0)
        position = static_cast<int>(to->getChildCount());
    if (to->insertAt(entry, position))
        return true;
    // The old list takes the entry back at its end, so a refused insertion does not leave it
    // without a parent.
    from->insertAt(entry, static_cast<int>(from->getChildCount()));
    return false;
}

bool TreeWidgetModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent)
{
    if (!canDropMimeData(data, Qt::MoveAction, -1, -1, parent))
        return false;
    QStringList pieces;
    if (!TreeDragPayload::readPieces(data->data(QString::fromLatin1(TreeDragPayload::mimeType())),
                                     QCoreApplication::applicationPid(), TreeWidgetItem::categoryName(m_category),
                                     &pieces))
        return false;
    TreeWidgetItem* q = parent.isValid() ? itemOf(parent) : m_rootItem;
    if (!q || !isLiveItem(q))
        return false;
    // The mesh tree's view hides one column, so its rows bring one record
    // fewer.
    const int stride = m_columns->all.size() - (m_category == TreeWidgetItem::Mesh ? 1 : 0);
    if (stride <= 0)
        return false;
    // Every address is resolved among the live items before anything moves;
    // one unknown address refuses the whole payload. One walk over the tree
    // looks up the few addresses of the payload.
    QList<TreeDragPayload::Record> records;
    // The addresses serve as plain keys and are not followed. The walk below fills in the pointer
    // for those that belong to an item in the tree; an address of an item that is gone keeps null
    // and is refused.
    QHash<quint64, TreeWidgetItem*> live;
    // With six columns and twelve pieces, k takes 0 and 1 and reads pieces 0 and 6. The other
    // pieces of a row name the same item.
    for (int k = 0; k * stride < pieces.size(); ++k) {
        TreeDragPayload::Record record;
        if (!TreeDragPayload::parseRecord(pieces.at(k * stride), &record))
            return false;
        records.append(record);
        live.insert(record.id, nullptr);
    }
    TreeWidgetItem::visitBelowAnyOrder(m_rootItem, [&](TreeWidgetItem* i) {
        const auto it = live.find(reinterpret_cast<quintptr>(i));
        if (it != live.end())
            it.value() = i;
    });
    QList<DropRow> rows;
    for (const TreeDragPayload::Record& record : records) {
        TreeWidgetItem* r = live.value(record.id, nullptr);
        // A row cannot be dropped on itself or on something below it, which would cut the branch
        // off from the root, nor on an item of another category.
        if (!r || r == q || TreeWidgetItem::containsItem(r->children(), q) || r->category() != q->category())
            return false;
        if (!r->hasStructure() && !r->hasGroup())
            return false;
        rows.append({r, record.row, record.column});
    }
    if (rows.isEmpty())
        return false;
    if (q->hasStructure() && !q->parent())
        return false;
    for (const DropRow& dragged : rows) {
        TreeWidgetItem* r = dragged.item;
        // An earlier row of this drop may have carried q below r.
        if (r == q || TreeWidgetItem::containsItem(r->children(), q))
            return false;
        TreeWidgetItem* oldParent = r->parent();
        // The old parent is about to lose its only child, so views are told to collapse it while
        // its index still has that child.
        if (oldParent && oldParent->childCount() == 1)
            emit collapseIndex(indexOfItem(oldParent));
        emit collapseIndex(indexOfItem(r));
        // A drop onto a structure files the row before it, in its group:
        // the record entry moves into that group as well, so that a reload
        // shows what the user saw.
        TreeWidgetItem* targetGroupItem = q->hasStructure() ? q->parent() : q;
        // The record is moved first because this step can refuse. The row then still sits at its
        // old place.
        if (!moveEntry(r, targetGroupItem, q->hasStructure() ? q : nullptr))
            return false;
        const QModelIndex fromParent = parentIndexFor(oldParent);
        const int fromRow = r->row();
        beginRemoveRows(fromParent, fromRow, fromRow);
        oldParent->takeChild(fromRow);
        endRemoveRows();
        // The target's row is read after the dragged row was taken out. If r was at row 1 and q at
        // row 4 of the same group, q is now at 3, and inserting at 3 puts r directly before it.
        const int row = q->hasStructure() ? q->row() : -1;
        attachItem(targetGroupItem, r, TreeWidgetItem::PropagateUp, row);
        // A group left with a single child takes over that child's values, as its own may have
        // summed up the rows that went away.
        if (oldParent && oldParent != m_rootItem && oldParent->childCount() == 1)
            oldParent->adoptColumnValues(oldParent->childAt(0)->columnValues(), true);
        if (r->hasStructure()) {
            writeStructureValues(r->structure(), r);
        } else {
            // A moved group has no values of this kind in the record, so the structures below it
            // are written instead.
            TreeWidgetItem::visitBelow(r, [&](TreeWidgetItem* x) {
                if (x->hasStructure() && structureById(x->id()))
                    writeStructureValues(structureById(x->id()), x);
            });
        }
    }
    emit layoutAboutToBeChanged();
    emit layoutChanged();
    emit modelModified();
    emit dragDropCompleted();
    return true;
}
