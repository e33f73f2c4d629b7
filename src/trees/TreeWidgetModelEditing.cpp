// Editing half of the structure tree model: setData, row removal, deleting
// structures and groups, paste, write-back and the hand-over of a record.
#include "trees/TreeWidgetModel.h"

#include "trees/TreeRecordAccess.h"

#include <QQueue>

#include <algorithm>
#include <cstdlib>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"
#include "project/MedicalCaseRecordModule.h"

namespace {

// Whether a value may be written into the record: every part an integer in
// 0..maximum. Range markers ("-2") and undefined values ("-1") are tree-only.
bool isRecordValue(const QVariant& value, int maximum)
{
    // A value with several parts passes only if each part does: "12,300,5" fails for a maximum of
    // 255. An empty or undefined value splits into one empty part, which is no integer, so it is
    // refused too.
    const QStringList parts = value.toString().split(QLatin1Char(','));
    for (const QString& part : parts) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        if (!ok || n < 0 || n > maximum)
            return false;
    }
    return true;
}

}  // namespace

// Applies one edit from a view, lets it spread to the groups above and the items below, and writes
// what changed into the record. The signals come after the item has taken the value; a refused
// edit sends none.
bool TreeWidgetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TreeWidgetItem* item = itemOf(index);
    if (!item)
        return false;
    const int column = index.column();
    // A check box exists in the first column and, for masks only, in column 4. The check role on
    // another column is refused.
    const bool checkRole = role == Qt::CheckStateRole &&
                           (column == 0 || (column == 4 && m_category == TreeWidgetItem::Mask));
    if (role != Qt::EditRole && !checkRole)
        return false;
    // An edit that fails its column's range is refused rather than turned
    // into a marker that would be written into the record.
    const TreeWidgetAttribute* a = TreeWidgetItem::findAttributeByColumn(m_columns, column);
    if (a && a->hasRange() && !TreeWidgetItem::isValidValue(a, value))
        return false;
    QList<TreeWidgetItemChange> changes;
    if (!item->setData(column, value, TreeWidgetItem::PropagateBoth, &changes))
        return false;
    emit dataChanged(index, index, {});
    // The edit can reach further items through propagation. Each collected change is written back
    // on its own, so their record nodes follow as well.
    for (const TreeWidgetItemChange& change : changes)
        writeBack(change);
    emit modelModified();
    emit itemPropertyChanged(item);
    return true;
}

// Sets all columns of one row at once, with the same propagation and write-back as setData but
// without its range check.
bool TreeWidgetModel::setItemValues(const QModelIndex& index, const QList<QVariant>& values, int role)
{
    TreeWidgetItem* item = itemOf(index);
    if (!item || role != Qt::EditRole)
        return false;
    // The list starts with the row's own change, so that its record node is written together with
    // those reached by propagation.
    QList<TreeWidgetItemChange> changes{TreeWidgetItemChange{item->id(), item->hasStructure(), values}};
    if (!item->setColumnValues(values, TreeWidgetItem::PropagateBoth, &changes))
        return false;
    emit dataChanged(index, index, {});
    for (const TreeWidgetItemChange& change : changes)
        writeBack(change);
    emit modelModified();
    emit itemPropertyChanged(item);
    return true;
}

// The types are compared too, because QVariant can call values of different types equal, such as
// the integer 2 and the double 2.0, though a view may show them differently.
bool TreeWidgetModel::sameValues(const QList<QVariant>& a, const QList<QVariant>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).userType() != b.at(i).userType() || a.at(i) != b.at(i))
            return false;
    }
    return true;
}

// Sets the values of many rows and reports the repaint in as few signals as possible. The result
// is the number of rows that took their values; rows without an item or with refused values are
// skipped.
int TreeWidgetModel::setItemValuesOfRows(const QList<RowValues>& rows)
{
    // Every item a row can change (the row, its groups, anything below it)
    // with its values before, and the row it sits at when known.
    QHash<TreeWidgetItem*, QList<QVariant>> before;
    QHash<TreeWidgetItem*, int> knownRows;
    auto remember = [&](TreeWidgetItem* item) {
        // Only the first snapshot of an item counts. Two rows in one group both change that group,
        // and the comparison at the end must be with its values before the whole batch.
        if (!before.contains(item))
            before.insert(item, item->columnValues());
    };
    QList<QPersistentModelIndex> set;
    QList<TreeWidgetItemChange> changes;
    for (const RowValues& row : rows) {
        TreeWidgetItem* item = itemOf(row.index);
        if (!item)
            continue;
        remember(item);
        knownRows.insert(item, row.index.row());
        // Propagation runs both ways, so the groups above and all items below are remembered
        // before the values are set.
        for (TreeWidgetItem* p = item->parent(); p && p != m_rootItem; p = p->parent())
            remember(p);
        TreeWidgetItem::visitBelow(item, [&](const TreeWidgetItem* d) { remember(const_cast<TreeWidgetItem*>(d)); });
        changes = {TreeWidgetItemChange{item->id(), item->hasStructure(), row.values}};
        if (!item->setColumnValues(row.values, TreeWidgetItem::PropagateBoth, &changes))
            continue;
        for (const TreeWidgetItemChange& change : changes)
            writeBack(change);
        set.append(QPersistentModelIndex(row.index));
    }
    // Rows whose values stayed cannot look different: no repaint and no new
    // row height for them.
    QHash<TreeWidgetItem*, QVector<int>> changedRows;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        TreeWidgetItem* item = it.key();
        // An item back at its old values, or one without a parent, needs no signal.
        if (!item->parent() || sameValues(item->columnValues(), it.value()))
            continue;
        const auto known = knownRows.constFind(item);
        // The row number comes from the caller's index where there is one, which spares asking the
        // item for its position among its siblings.
        changedRows[item->parent()].append(known != knownRows.constEnd() ? *known : item->row());
    }
    const int lastColumn = columnCount() - 1;
    for (auto it = changedRows.begin(); it != changedRows.end(); ++it) {
        QVector<int>& changed = *it;
        // Hash order is arbitrary, and the runs below are found only in ascending rows.
        std::sort(changed.begin(), changed.end());
        const QModelIndex parentIndex = parentIndexFor(it.key());
        for (int first = 0; first < changed.size();) {
            int last = first;
            // Adjacent rows share one signal: changed rows 2, 3, 4 and 7 give one range from 2 to
            // 4 and one for 7 alone.
            while (last + 1 < changed.size() && changed.at(last + 1) == changed.at(last) + 1)
                ++last;
            emit dataChanged(index(changed.at(first), 0, parentIndex),
                             index(changed.at(last), qMax(0, lastColumn), parentIndex), {});
            first = last + 1;
        }
    }
    // One signal stands for the whole batch, and it is left out when no row took its values.
    if (!set.isEmpty())
        emit modelModified();
    for (const QPersistentModelIndex& row : set) {
        // Slots of the signals before this one may have removed rows. The persistent index is then
        // invalid and the row is passed over.
        if (TreeWidgetItem* item = row.isValid() ? itemOf(row) : nullptr)
            emit itemPropertyChanged(item);
    }
    return set.size();
}

// Carries one item's changed values into its record node, found by id. A group has only its name
// written; a structure also gets its colour, display texts and size. An id that is no longer known
// is ignored.
void TreeWidgetModel::writeBack(const TreeWidgetItemChange& change)
{
    auto valueOf = [&](const QString& key) {
        const TreeWidgetAttribute* a = TreeWidgetItem::findAttribute(m_columns, key);
        // An attribute that is unknown, has no column or lies beyond the given values yields an
        // invalid value, which the range and number checks further down turn away.
        return a && a->column() >= 0 && a->column() < change.values.size() ? change.values.at(a->column())
                                                                           : QVariant();
    };
    if (!change.hasStructure) {
        if (kernel::CRSegmentedStructureGroup* g = groupById(change.id))
            treerecord::setText(g, "Name", valueOf(TW_ATT_NAME).toString());
        return;
    }
    kernel::CRSegmentedStructure* s = structureById(change.id);
    if (!s)
        return;
    treerecord::setText(s, "Name", valueOf(TW_ATT_NAME).toString());
    const QVariant colour = valueOf(TW_ATT_COLOR);
    if (isRecordValue(colour, 255)) {
        const QStringList parts = colour.toString().split(QLatin1Char(','));
        // Three parts are enough for a colour: "10,20,30" is stored as 10, 20, 30 with 255 as
        // fourth value. With fewer parts the record keeps its old colour.
        if (parts.size() >= 3) {
            if (kernel::ITVec4iAttribute* c = kernel::getColor(s))
                c->setValue({parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(),
                             parts.size() >= 4 ? parts.at(3).toInt() : 255});
        }
    }
    const struct {
        const QString& key;
        const char* name;
        int maximum;
    } texts[] = {{TW_ATT_TRANS, "Transparency", 3}, {TW_ATT_VIS, "Visibility", 2}, {TW_ATT_CLIP, "Clipping", 2}};
    for (const auto& t : texts) {
        const QVariant v = valueOf(t.key);
        // A group can pass a range marker or an undefined value down to here. Such a text is left
        // out, so the record keeps its last definite value.
        if (isRecordValue(v, t.maximum))
            treerecord::setText(s, t.name, v.toString());
    }
    // Sent after name, colour and display texts are in the record, so a listener that reads them
    // gets the new ones.
    if (m_category == TreeWidgetItem::Mask)
        emit maskStructureChanged(s);
    bool ok = false;
    const double size = valueOf(TW_ATT_SIZE).toDouble(&ok);
    // An empty or missing size does not convert to a number, and the stored size then stays.
    if (ok) {
        if (kernel::ITDoubleAttribute* d = kernel::getOriginalStructureSize(s))
            d->setValue(size);
    }
}

// Writes just the name and the size from a list of column values. Colour, transparency, visibility
// and clipping of the structure are left as they are.
void TreeWidgetModel::writeTreeHeldValues(kernel::CRSegmentedStructure* structure, const QList<QVariant>& values)
{
    if (!structure)
        return;
    auto valueOf = [&](const QString& key) {
        const TreeWidgetAttribute* a = TreeWidgetItem::findAttribute(m_columns, key);
        return a && a->column() >= 0 && a->column() < values.size() ? values.at(a->column()) : QVariant();
    };
    treerecord::setText(structure, "Name", valueOf(TW_ATT_NAME).toString());
    bool ok = false;
    const double size = valueOf(TW_ATT_SIZE).toDouble(&ok);
    if (ok) {
        if (kernel::ITDoubleAttribute* d = kernel::getOriginalStructureSize(structure))
            d->setValue(size);
    }
}

// Writes the display values of an item into a structure, under the same range checks as writeBack.
// Name and size are not written. The drop code calls it after a move, when the new groups may have
// changed what the item shows.
void TreeWidgetModel::writeStructureValues(kernel::CRSegmentedStructure* structure, const TreeWidgetItem* item)
{
    if (!structure || !item)
        return;
    const QVariant colour = item->attribute(TW_ATT_COLOR);
    if (isRecordValue(colour, 255)) {
        const QStringList parts = colour.toString().split(QLatin1Char(','));
        if (parts.size() >= 3) {
            if (kernel::ITVec4iAttribute* c = kernel::getColor(structure))
                c->setValue({parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(),
                             parts.size() >= 4 ? parts.at(3).toInt() : 255});
        }
    }
    if (isRecordValue(item->attribute(TW_ATT_TRANS), 3))
        treerecord::setText(structure, "Transparency", item->attribute(TW_ATT_TRANS).toString());
    if (isRecordValue(item->attribute(TW_ATT_VIS), 2))
        treerecord::setText(structure, "Visibility", item->attribute(TW_ATT_VIS).toString());
    if (isRecordValue(item->attribute(TW_ATT_CLIP), 2))
        treerecord::setText(structure, "Clipping", item->attribute(TW_ATT_CLIP).toString());
    if (m_category == TreeWidgetItem::Mask)
        emit maskStructureChanged(structure);
}

bool TreeWidgetModel::removeRows(int row, int count, const QModelIndex& parent)
{
    TreeWidgetItem* p = parent.isValid() ? itemOf(parent) : m_rootItem;
    // A row equal to the child count passes this test and ends as an empty range below.
    if (!p || row < 0 || row > p->childCount())
        return false;
    // The range is cut off at the last child: for row 3, count 5 and four children, last is 3 and
    // one row goes.
    const int last = qMin(row + count, p->childCount()) - 1;
    if (last < row)
        return true;  // empty range: nothing to announce
    beginRemoveRows(parent, row, last);
    // The index stays at row because the following siblings move up after each removal.
    for (int i = row; i <= last; ++i)
        p->removeChild(row);
    endRemoveRows();
    return true;
}

// Removes the row of one item through removeRows, so that views are told. The root, having no
// parent, is refused, and the record is not touched.
bool TreeWidgetModel::removeItemRow(TreeWidgetItem* item)
{
    TreeWidgetItem* p = item ? item->parent() : nullptr;
    const int row = item ? item->row() : -1;
    if (!p || row < 0)
        return false;
    const QModelIndex parentIndex = p == m_rootItem ? QModelIndex() : indexOfItem(p);
    return removeRows(row, 1, parentIndex);
}

// Clears the model's bookkeeping for an item and everything below it. It must run before the rows
// are removed, while the children can still be reached and the group items still know their nodes.
void TreeWidgetModel::dropSubtreeMaps(TreeWidgetItem* item)
{
    QQueue<TreeWidgetItem*> queue;
    queue.enqueue(item);
    while (!queue.isEmpty()) {
        TreeWidgetItem* i = queue.dequeue();
        // An item may already have lost its structure, because removeGroup deletes structures
        // first, but it can still have a link. Either one marks it as a structure row.
        if (i->hasStructure() || i->link()) {
            i->setLink(nullptr);
            // The entry is gone if the structure was deleted before, and then there is nothing
            // left to count.
            if (StructureEntry* entry = m_structureEntries.find(i->id()))
                entry->itemCount -= 1;
        }
        if (i->hasGroup()) {
            m_groupsById.remove(i->id());
            m_groupIds.remove(i->group());
            m_groupLinks.remove(i->id());
        }
        for (TreeWidgetItem* child : i->children())
            queue.enqueue(child);
    }
}

// Removes one row and its link. The structure itself stays in the record unless deleteIfUnused is
// set and this was the last item showing it.
bool TreeWidgetModel::removeStructureItem(const QModelIndex& index, bool deleteIfUnused)
{
    TreeWidgetItem* item = itemOf(index);
    if (!item || !item->hasStructure())
        return false;
    kernel::InformationTreeLinkURI* link = linkOfItem(item);
    // Without a link that hangs in the record there is no entry to remove, so the call fails
    // before anything was changed.
    if (!link || !link->getParent())
        return false;
    auto* container = dynamic_cast<kernel::ITListDataContainer*>(link->getParent());
    const int id = item->id();
    TreeWidgetItem* p = item->parent();
    item->setLink(nullptr);
    // The count goes down before the test for an unused structure, so zero there means that no
    // other item shows it.
    if (StructureEntry* entry = m_structureEntries.find(id))
        entry->itemCount -= 1;
    // The item no longer shows the structure, so deleting the structure
    // below cannot leave it pointing at a freed node.
    item->setStructure(nullptr);
    // No item shows the structure any more: no walk is needed.
    if (deleteIfUnused && structureItemCount(id) <= 0)
        deleteStructureById(id, false, false, false);
    removeItemRow(item);
    // With one row left, the group simply shows that row's values.
    if (p && p->childCount() == 1)
        p->adoptColumnValues(p->childAt(0)->columnValues(), true);
    // The key is copied to a local string, as the node it comes from is deleted by the next call.
    // The link goes last, after the item has let go of it and its row is gone.
    const std::string key = link->getKey();
    if (container)
        container->deleteEntry(key);
    else
        link->getParent()->deleteChild(key);
    announceLayout();
    return true;
}

bool TreeWidgetModel::deleteStructure(const QModelIndex& index, bool keepItems, bool notify)
{
    TreeWidgetItem* item = itemOf(index);
    if (!item || !item->hasStructure())
        return false;
    return deleteStructureById(item->id(), keepItems, notify);
}

// Deletes a structure from the record. keepItems leaves its rows in the tree without a structure.
// itemsMayShowIt set to false skips both walks over the tree and is right only when no item points
// to the structure any more. The result is false if the id is unknown or a row could not be
// removed.
bool TreeWidgetModel::deleteStructureById(int id, bool keepItems, bool notify, bool itemsMayShowIt)
{
    kernel::CRSegmentedStructure* s = structureById(id);
    if (!s)
        return false;
    // Forgotten first, so that removeStructureItem finds no entry for the id during the loop and
    // counts nothing for a structure that is going away.
    forgetStructureId(id);
    bool failed = false;
    if (!keepItems && itemsMayShowIt) {
        for (const QModelIndex& index : structureIndexesBelow(m_rootIndex)) {
            TreeWidgetItem* item = itemOf(index);
            // Called with false as second argument: the structure is deleted once at the end here,
            // not by the removal of its last row.
            if (item && item->structure() == s && !removeStructureItem(index, false))
                failed = true;
        }
    }
    // Items that still show the structure (kept, or whose removal failed)
    // let go of it before it is freed.
    if (itemsMayShowIt) {
        TreeWidgetItem::visitBelow(m_rootItem, [s](TreeWidgetItem* i) {
            if (i->structure() == s)
                i->setStructure(nullptr);
        });
    }
    // The parent that owns the node has to delete it, either as an entry list or as a plain node.
    // A structure without a parent belongs to nobody and is deleted directly.
    kernel::InformationTreeNode* holder = s->getParent();
    if (auto* entries = dynamic_cast<kernel::ITListDataContainer*>(holder))
        entries->deleteEntry(s->getKey());
    else if (holder)
        holder->deleteChild(s->getKey());
    else
        delete s;
    if (notify)
        announceLayout();
    return !failed;
}

// Removes all that the model keeps under a structure id: the entry itself, its share in the count
// of id texts, and the way back from structure to id.
void TreeWidgetModel::forgetStructureId(int id)
{
    const StructureEntry* found = m_structureEntries.find(id);
    if (!found)
        return;
    // Copied out because erasing the entry ends the life of what the pointer names, and its fields
    // are still needed below.
    const StructureEntry entry = *found;
    m_structureEntries.erase(id);
    // Several structures can have the same id text, so the text stays in use until its count
    // reaches zero. paste asks this count for a free key.
    if (entry.registered && --m_idTextUse[entry.idKey] <= 0)
        m_idTextUse.remove(entry.idKey);
    if (entry.structure && m_structureIdsKnown)
        m_structureIds.remove(entry.structure);
}

// Removes a group with its rows and record node, along with those structures that no row outside
// the group shows.
bool TreeWidgetModel::removeGroup(const QModelIndex& index)
{
    TreeWidgetItem* item = itemOf(index);
    if (!item || item->hasStructure())
        return false;
    kernel::CRSegmentedStructureGroup* g = groupById(item->id());
    if (!g || !g->getParent())
        return false;
    // Structures shown only inside the group go with it; counts of items
    // inside the group are not counted as shown elsewhere.
    QMap<int, int> inside;
    for (int id : structureIdsBelow(item))
        inside[id] += 1;
    for (auto it = inside.cbegin(); it != inside.cend(); ++it) {
        // If a structure has three items and two are inside, one remains and it is kept. With two
        // items, both inside, the difference is zero and it is deleted. Its rows are kept for the
        // moment, since they go with the group's row below.
        if (structureItemCount(it.key()) - it.value() <= 0)
            deleteStructureById(it.key(), true, false);
    }
    // The order matters: the maps are cleared while the subtree still exists, then the row goes,
    // then the record node. The local pointer g still reaches the node after its id was dropped.
    dropSubtreeMaps(item);
    TreeWidgetItem* p = item->parent();
    removeItemRow(item);
    kernel::InformationTreeNode* holder = g->getParent();
    if (auto* entries = dynamic_cast<kernel::ITListDataContainer*>(holder))
        entries->deleteEntry(g->getKey());
    else
        holder->deleteChild(g->getKey());
    if (p && p->childCount() == 1)
        p->adoptColumnValues(p->childAt(0)->columnValues(), true);
    announceLayout();
    return true;
}

// Adds a link for each structure on the clipboard to the group at the index, or to the parent's
// group when the index names a structure. For a cut the old rows are removed afterwards. Entries
// that are gone or are not structures are skipped.
void TreeWidgetModel::paste(const QModelIndex& index)
{
    TreeWidgetItem* item = index.isValid() ? itemOf(index) : nullptr;
    TreeWidgetItem* target = m_rootItem;
    if (item && item->hasGroup())
        target = item;
    else if (item && item->parent())
        target = item->parent();
    const QModelIndex targetIndex = indexOfItem(target);
    // The loop runs over its own copy of the list. The indexes are persistent and so follow their
    // rows while links are added and cut rows removed.
    const QList<QPersistentModelIndex> entries = m_clipboard;
    for (const QPersistentModelIndex& entry : entries) {
        TreeWidgetItem* source = entry.isValid() ? itemOf(entry) : nullptr;
        if (!source || !source->hasStructure())
            continue;
        // The model counts the "Id" text of every structure it shows: one
        // look-up instead of reading every structure of the record.
        QString key;
        do {
            key = QString::number(std::rand() % 10000000);
        } while (m_idTextUse.value(idTextKey(key), 0) > 0);
        // The new link comes first. A structure shown once goes from one item to two and back to
        // one, so the removal does not find it unused and delete it. If no link was made, the cut
        // row stays.
        if (addItemLink(key, targetIndex, source) && m_clipboardIsCut && entry.isValid())
            removeStructureItem(entry, true);
    }
    clearClipboard();
}

void TreeWidgetModel::setCaseRecordModule(kernel::MedicalCaseRecordModule* module)
{
    m_module = module;
    setCaseRecord(module ? module->caseRecord() : nullptr);
}

// Fills the tree from a record, while null clears the model. A record that lacks either the
// hierarchies or a structure list is turned down, and the model then keeps what it had.
void TreeWidgetModel::setCaseRecord(kernel::MedicalCaseRecord* caseRecord)
{
    if (!caseRecord) {
        clear();
        return;
    }
    kernel::CRHierarchies* hierarchies = nullptr;
    bool hasStructureList = false;
    for (int i = 0; i < static_cast<int>(caseRecord->getChildCount()); ++i) {
        kernel::InformationTreeAttribute* child = caseRecord->childAt(i);
        if (!hierarchies)
            hierarchies = dynamic_cast<kernel::CRHierarchies*>(child);
        if (dynamic_cast<kernel::ITList<kernel::CRSegmentedStructure>*>(child))
            hasStructureList = true;
    }
    if (!hierarchies || !hasStructureList)
        return;
    // Both pointers have to be set before topGroup is called, since it searches the hierarchies.
    m_caseRecord = caseRecord;
    m_hierarchies = hierarchies;
    beginResetModel();
    if (kernel::CRSegmentedStructureGroup* top = topGroup()) {
        // The group rows are built before the structure rows, so groups come first at the top
        // level.
        buildGroupItems(dynamic_cast<kernel::InformationTreeNode*>(top->findByPath("StructureGroups")), m_rootItem);
        buildStructureItems(dynamic_cast<kernel::InformationTreeNode*>(top->findByPath("Structures")), m_rootItem);
    }
    dropStructureIds();
    endResetModel();
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

// Sets the sizes of many structures in a single walk over the tree, with one hash look-up per
// item. Only the tree values change here; nothing is written to the record.
void TreeWidgetModel::setOriginalStructureSizes(const QHash<kernel::CRSegmentedStructure*, double>& sizes)
{
    if (sizes.isEmpty())
        return;
    auto apply = [&](TreeWidgetItem* i) {
        if (!i->structure())
            return;
        const auto found = sizes.constFind(i->structure());
        if (found != sizes.constEnd())
            i->setValue(TW_ATT_SIZE, *found, false);
    };
    // The walk covers what is below the root, so the root item is handled separately.
    apply(m_rootItem);
    TreeWidgetItem::visitBelowAnyOrder(m_rootItem, [&](const TreeWidgetItem* i) { apply(const_cast<TreeWidgetItem*>(i)); });
}

void TreeWidgetModel::setOriginalStructureSize(double size, kernel::CRSegmentedStructure* structure)
{
    if (m_rootItem->structure() == structure)
        m_rootItem->setValue(TW_ATT_SIZE, size, false);
    // The walk goes through the whole tree without stopping at a match, as one structure can be
    // shown by items in several groups.
    TreeWidgetItem::visitBelow(m_rootItem, [&](TreeWidgetItem* i) {
        if (i->structure() == structure)
            i->setValue(TW_ATT_SIZE, size, false);
    });
}
