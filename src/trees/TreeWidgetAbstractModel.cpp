/*
 * Presents a tree of AbstractTreeItem objects to Qt views: an index carries the address of its
 * item, and the invalid index stands for the hidden root. setRootNode replaces the whole item tree
 * inside a model reset. A drag writes item addresses into a payload; a drop looks them up among
 * the items still in the tree, detaches each with takeRows and appends it through insertItem. Both
 * takeRows and removeRows detach children, but removeRows also deletes them, so between taking and
 * inserting the caller alone holds the item.
 */
#include "trees/TreeWidgetAbstractModel.h"

#include "trees/AbstractTreeItemNode.h"
#include "trees/TreeDragPayload.h"
#include "trees/TreeItemMimeData.h"
#include "trees/TreeWidgetItem.h"

#include <QCoreApplication>
#include <QHash>
#include <QQueue>

TreeWidgetAbstractModel::TreeWidgetAbstractModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

TreeWidgetAbstractModel::~TreeWidgetAbstractModel()
{
    delete root;
}

// The result can be null for an invalid index when there is no root. For a valid index the pointer
// is not checked, so the index must come from this model and its item must still exist.
AbstractTreeItem* TreeWidgetAbstractModel::itemFromIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return root;
    return static_cast<AbstractTreeItem*>(index.internalPointer());
}

// A leaf or an invalid index falls back to the root, so the result is null just when there is no
// root.
AbstractTreeItemNode* TreeWidgetAbstractModel::nodeAt(const QModelIndex& index) const
{
    auto* node = dynamic_cast<AbstractTreeItemNode*>(itemFromIndex(index));
    return node ? node : root;
}

QModelIndex TreeWidgetAbstractModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    AbstractTreeItemNode* node = parent.isValid() ? dynamic_cast<AbstractTreeItemNode*>(itemFromIndex(parent)) : root;
    AbstractTreeItem* child = node ? node->child(row) : nullptr;
    // The cells of a row all carry the same item pointer and differ in their column alone.
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex TreeWidgetAbstractModel::parent(const QModelIndex& index) const
{
    AbstractTreeItem* item = index.isValid() ? itemFromIndex(index) : nullptr;
    AbstractTreeItemNode* p = item ? item->parentItem() : nullptr;
    // The root is never shown, so its children have to report an invalid parent; an index for the
    // root itself would add a level that index() does not know.
    if (!p || p == root)
        return QModelIndex();
    AbstractTreeItemNode* grand = p->parentItem();
    // rowOf can give a negative value for an item it does not find; the clamp keeps createIndex
    // from building an invalid index out of it.
    const int row = grand ? qMax(0, grand->rowOf(p)) : 0;
    return createIndex(row, 0, p);
}

int TreeWidgetAbstractModel::rowCount(const QModelIndex& parent) const
{
    // By Qt's convention children hang below column 0. The invalid index has column -1 and passes,
    // so the top level is still counted.
    if (parent.column() > 0)
        return 0;
    auto* node = dynamic_cast<AbstractTreeItemNode*>(itemFromIndex(parent));
    return node ? node->childCount() : 0;
}

int TreeWidgetAbstractModel::columnCount(const QModelIndex& parent) const
{
    AbstractTreeItem* item = itemFromIndex(parent);
    return item ? item->columnCount() : 0;
}

QVariant TreeWidgetAbstractModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    return itemFromIndex(index)->data(index.column(), role);
}

bool TreeWidgetAbstractModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid())
        return false;
    AbstractTreeItem* item = itemFromIndex(index);
    const bool result = item->setData(index.column(), value, role);
    if (!result)
        return false;
    emit dataChanged(index, index);
    // Ancestors are announced too, up to the top level, so that views repaint rows whose state
    // follows from this item.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        emit dataChanged(p, p);
    if (dynamic_cast<AbstractTreeItemNode*>(item)) {
        QQueue<QModelIndex> queue;
        // The walk starts from column 0 because rowCount is 0 for the other columns; an edit in
        // column 2 would otherwise reach no child. Descendants are announced by their column 0
        // index.
        queue.enqueue(index.siblingAtColumn(0));
        while (!queue.isEmpty()) {
            const QModelIndex at = queue.dequeue();
            for (int r = 0; r < rowCount(at); ++r) {
                const QModelIndex child = this->index(r, 0, at);
                emit dataChanged(child, child);
                queue.enqueue(child);
            }
        }
    }
    return result;
}

Qt::ItemFlags TreeWidgetAbstractModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The item's flags are added to those of the base class; an item cannot take away what the
    // base grants.
    return QAbstractItemModel::flags(index) | itemFromIndex(index)->flags(index.column());
}

QStringList TreeWidgetAbstractModel::mimeTypes() const
{
    return {QString::fromLatin1(TreeDragPayload::mimeType())};
}

Qt::DropActions TreeWidgetAbstractModel::supportedDropActions() const
{
    return Qt::IgnoreAction;
}

QMimeData* TreeWidgetAbstractModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    QList<TreeDragPayload::Record> records;
    // One record is written per index, so a fully selected row in a tree of three columns gives
    // three records with the same id. dropMimeData counts on this when it steps through the
    // pieces.
    for (const QModelIndex& index : indexes) {
        if (index.isValid())
            records.append({index.row(), index.column(), static_cast<quint64>(index.internalId())});
    }
    auto* data = new TreeItemMimeData(this);
    data->setData(QString::fromLatin1(TreeDragPayload::mimeType()),
                  TreeDragPayload::encode(QCoreApplication::applicationPid(),
                                          TreeWidgetItem::categoryName(root ? root->category() : 0), records));
    return data;
}

// The dragged items are filed beside the item they are dropped on, that is under its parent, and
// at the end of that parent's children; the drop row and column are not used. Returning false
// partway through leaves the items already moved in their new place.
bool TreeWidgetAbstractModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent)
{
    const auto* own = dynamic_cast<const TreeItemMimeData*>(data);
    if (!own || own->origin() != this || !root)
        return false;
    QStringList pieces;
    if (!TreeDragPayload::readPieces(data->data(QString::fromLatin1(TreeDragPayload::mimeType())),
                                     QCoreApplication::applicationPid(), TreeWidgetItem::categoryName(root->category()),
                                     &pieces))
        return false;
    // Pieces are read one per row: with 3 columns and two dragged rows there are 6 pieces, and
    // those at 0 and 3 are used. This needs the indexes of a row to lie together in the payload.
    const int stride = columnCount(parent);
    if (stride <= 0)
        return false;
    // Addresses count only when they name an item of the live tree.
    QHash<quint64, AbstractTreeItem*> live;
    QQueue<AbstractTreeItemNode*> queue;
    queue.enqueue(root);
    while (!queue.isEmpty()) {
        AbstractTreeItemNode* node = queue.dequeue();
        for (int r = 0; r < node->childCount(); ++r) {
            AbstractTreeItem* child = node->child(r);
            live.insert(reinterpret_cast<quintptr>(child), child);
            if (auto* n = dynamic_cast<AbstractTreeItemNode*>(child))
                queue.enqueue(n);
        }
    }
    const QModelIndex targetParent = parent.parent();
    for (int k = 0; k * stride < pieces.size(); ++k) {
        TreeDragPayload::Record record;
        if (!TreeDragPayload::parseRecord(pieces.at(k * stride), &record))
            continue;
        AbstractTreeItem* item = live.value(record.id, nullptr);
        if (!item)
            continue;
        // Looked up afresh for each item, since an earlier move in this loop may have shifted the
        // rows written in the record.
        const QModelIndex dragged = indexOf(item);
        if (dragged == parent || (parent.isValid() && dragged == parent.parent()))
            return false;
        // Filing an item below itself would make a cycle.
        auto* draggedNode = dynamic_cast<AbstractTreeItemNode*>(item);
        AbstractTreeItem* target = itemFromIndex(targetParent);
        if (draggedNode && draggedNode->containsItem(target))
            return false;
        // The item must be detached before it is appended, so that it does not sit under two
        // parents. takeRows does not delete it, and the pointer in item keeps hold of it in
        // between.
        takeRows(dragged.row(), 1, dragged.parent());
        insertItem(item, targetParent);
    }
    emit layoutAboutToBeChanged();
    emit layoutChanged();
    return true;
}

// The root and items without a parent have no place to show and give an invalid index, as does an
// item its parent does not list. The index is in column 0.
QModelIndex TreeWidgetAbstractModel::indexOf(const AbstractTreeItem* item) const
{
    if (!item || item == root || !item->parentItem())
        return QModelIndex();
    const int row = item->parentItem()->rowOf(item);
    return row < 0 ? QModelIndex() : createIndex(row, 0, const_cast<AbstractTreeItem*>(item));
}

bool TreeWidgetAbstractModel::removeRows(int row, int count, const QModelIndex& parent)
{
    AbstractTreeItemNode* node = nodeAt(parent);
    if (!node)
        return true;
    // The range is cut to the children that exist: row 2 with count 5 in a node of 4 children ends
    // at last = 3. An empty range counts as success and sends no signals.
    const int last = qMin(row + count, node->childCount()) - 1;
    if (row < 0 || last < row)
        return true;
    QList<AbstractTreeItem*> removed;
    beginRemoveRows(parent, row, last);
    for (int i = row; i <= last; ++i) {
        // Row stays the same on purpose: after each removal the next sibling moves up into it.
        // Reading child(i) would skip every second one.
        AbstractTreeItem* child = node->child(row);
        if (child && node->removeChild(child)) {
            child->uncheck();
            removed.append(child);
        }
    }
    endRemoveRows();
    // Deleted after endRemoveRows, because views and persistent indexes may still refer to the
    // items until the removal is complete.
    qDeleteAll(removed);
    emit dataChanged(parent, parent);
    return true;
}

// Without a root nothing happens and the item stays the caller's; otherwise the tree takes it
// over. A target that is not a group is replaced by the root, so a leaf never receives children.
void TreeWidgetAbstractModel::insertItem(AbstractTreeItem* item, const QModelIndex& parent)
{
    if (!root || !item)
        return;
    AbstractTreeItem* at = itemFromIndex(parent);
    auto* node = dynamic_cast<AbstractTreeItemNode*>(at);
    QModelIndex nodeIndex = parent;
    if (!node || !node->isGroup()) {
        node = root;
        nodeIndex = QModelIndex();
    }
    const int row = node->childCount();
    beginInsertRows(nodeIndex, row, row);
    node->appendChild(item);
    endInsertRows();
}

// Detaches rows without deleting their items. No pointers are returned, so the caller must hold
// them beforehand or the items are lost. A leaf as parent means the root here.
bool TreeWidgetAbstractModel::takeRows(int row, int count, const QModelIndex& parent)
{
    auto* node = dynamic_cast<AbstractTreeItemNode*>(itemFromIndex(parent));
    const QModelIndex nodeIndex = node ? parent : QModelIndex();
    if (!node)
        node = root;
    if (!node)
        return true;
    const int last = qMin(row + count, node->childCount()) - 1;
    if (row < 0 || last < row)
        return true;
    beginRemoveRows(nodeIndex, row, last);
    for (int i = row; i <= last; ++i)
        node->removeChild(node->child(row));
    endRemoveRows();
    return true;
}

QStringList TreeWidgetAbstractModel::itemNames() const
{
    return itemNames(root);
}

// Group names are left out but their contents are visited. Names come level by level, not in the
// order the tree shows them, and a leaf as start gives an empty list.
QStringList TreeWidgetAbstractModel::itemNames(const AbstractTreeItem* start) const
{
    QStringList names;
    QQueue<const AbstractTreeItemNode*> queue;
    if (auto* node = dynamic_cast<const AbstractTreeItemNode*>(start))
        queue.enqueue(node);
    while (!queue.isEmpty()) {
        const AbstractTreeItemNode* node = queue.dequeue();
        for (int r = 0; r < node->childCount(); ++r) {
            AbstractTreeItem* child = node->child(r);
            if (!child->isGroup())
                names.append(child->name());
            if (auto* n = dynamic_cast<AbstractTreeItemNode*>(child))
                queue.enqueue(n);
        }
    }
    return names;
}

void TreeWidgetAbstractModel::setRootNode(kernel::InformationTreeNode* node)
{
    if (node)
        acceptsRoot(node);
    beginResetModel();
    delete root;
    // Cleared before createRootItem, so that root does not point at the freed tree if no new item
    // is made. createRootItem is also called for a null node.
    root = nullptr;
    createRootItem(node);
    endResetModel();
}

// Searches start and what lies below it, breadth first, so of several equal keys the one nearest
// to start wins. With an invalid start the whole tree is searched but the root's own key is not
// compared.
QModelIndex TreeWidgetAbstractModel::findIndexByKey(const QModelIndex& start, const QString& key) const
{
    if (start.isValid()) {
        auto* item = start.data(Qt::UserRole).value<AbstractTreeItem*>();
        if (item && item->key() == key)
            return start;
    }
    QQueue<QModelIndex> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const QModelIndex at = queue.dequeue();
        for (int r = 0; r < rowCount(at); ++r) {
            const QModelIndex child = index(r, 0, at);
            AbstractTreeItem* item = itemFromIndex(child);
            if (item && item->key() == key)
                return child;
            if (dynamic_cast<AbstractTreeItemNode*>(item))
                queue.enqueue(child);
        }
    }
    return QModelIndex();
}

// A leaf, or a node that is not a group, gives the root and not its nearest enclosing group.
AbstractTreeItemNode* TreeWidgetAbstractModel::groupNodeAt(const QModelIndex& index) const
{
    if (index.isValid()) {
        auto* node = dynamic_cast<AbstractTreeItemNode*>(itemFromIndex(index));
        if (node && node->isGroup())
            return node;
    }
    return root;
}

#include "moc_TreeWidgetAbstractModel.cpp"
