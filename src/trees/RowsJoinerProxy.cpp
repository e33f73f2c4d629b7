/*
 * Presents several item models as one by stacking their top-level rows in the order of the source
 * list. Each valid proxy index carries the address of a Node, created on first look-up in a table
 * laid out like the proxy's rows and columns; it records the source model and source parent, from
 * which mapToSource finds the way back. Reads and writes are mapped and forwarded to the source.
 * Row signals from a source shift the Node tables along with the rows, while a reset drops the
 * Nodes and the cached counts.
 */
#include "trees/RowsJoinerProxy.h"

using Node = RowsJoinerProxy::Node;
using Table = QVector<QVector<QSharedPointer<Node>>>;

struct RowsJoinerProxy::Private {
    RowsJoinerProxy* q = nullptr;
    // In display order; the proxy does not delete them.
    QList<QAbstractItemModel*> sources;
    // In both counts -1 means not counted yet; rowCount() and columnCount() fill them in when
    // asked.
    mutable int columnCount = -1;
    mutable int rowCount = -1;
    // Indexed by proxy row, so the second source's row 0 comes after all rows of the first.
    mutable Table topLevel;

    // Adds up the rows of the sources ahead of the model: with 3 and 5 rows before it, the offset
    // is 8. A model that is not in the list gives 0.
    int rowOffset(const QAbstractItemModel* model) const
    {
        int offset = 0;
        for (QAbstractItemModel* s : sources) {
            if (s == model)
                return offset;
            offset += s->rowCount();
        }
        return 0;
    }

    // Grows the table to reach the cell and creates its Node once. Later look-ups return the same
    // address, which keeps two indexes of one cell equal; the Nodes sit behind shared pointers, so
    // the address survives when vectors reallocate or rows shift.
    static Node* cell(Table& table, int row, int column, const QModelIndex& source, bool topLevel)
    {
        if (row < 0 || column < 0)
            return nullptr;
        while (table.size() < row + 1)
            table.append(QVector<QSharedPointer<Node>>(column + 1));
        QVector<QSharedPointer<Node>>& cells = table[row];
        if (cells.size() < column + 1)
            cells.resize(column + 1);
        if (!cells[column]) {
            auto node = QSharedPointer<Node>::create();
            node->model = const_cast<QAbstractItemModel*>(source.model());
            node->internalPointer = source.internalPointer();
            node->topLevel = topLevel;
            node->sourceParent = source.parent();
            cells[column] = node;
        }
        return cells[column].data();
    }

    // Creates what is missing; null for an invalid source index.
    Node* lookup(const QModelIndex& source) const
    {
        if (!source.isValid())
            return nullptr;
        const QModelIndex parent = source.parent();
        if (parent.isValid()) {
            // The parent comes first, recursively up to the top level, because a child's Node
            // lives in its parent Node's table.
            Node* parentNode = lookup(parent);
            return parentNode ? cell(parentNode->children, source.row(), source.column(), source, false) : nullptr;
        }
        return cell(topLevel, source.row() + rowOffset(source.model()), source.column(), source, true);
    }

    // Nodes below the position move down with the rows they stand for, and the new cells stay null
    // until looked up. The position is clamped because the table only reaches as far as the
    // look-ups so far and may be shorter than the model.
    static void insertRows(Table& table, int position, int count, int columns)
    {
        position = qBound(0, position, table.size());
        for (int i = 0; i < count; ++i)
            table.insert(position, QVector<QSharedPointer<Node>>(qMax(columns, 0)));
    }

    static void removeRows(Table& table, int first, int count)
    {
        // The rest moves up after each removal, so the same position is removed again; rows the
        // table never reached are skipped.
        for (int i = 0; i < count; ++i) {
            if (first >= 0 && first < table.size())
                table.remove(first);
        }
    }
};

RowsJoinerProxy::RowsJoinerProxy(QObject* parent)
    : QAbstractItemModel(parent)
    , d(std::make_unique<Private>())
{
    d->q = this;
}

RowsJoinerProxy::~RowsJoinerProxy()
{
    while (!d->sources.isEmpty()) {
        QAbstractItemModel* last = d->sources.last();
        disconnect(last, nullptr, this, nullptr);
        // Takes the source out of the list, which is what ends this loop.
        resetAll(last);
    }
}

QList<QAbstractItemModel*> RowsJoinerProxy::sourceModels() const
{
    return d->sources;
}

// Frees the Nodes between the begin and end of a model reset, since indexes handed out earlier
// hold their addresses and must not be used afterwards. A null argument keeps all sources.
void RowsJoinerProxy::resetAll(QAbstractItemModel* removing)
{
    beginResetModel();
    if (removing)
        d->sources.removeAll(removing);
    d->columnCount = -1;
    d->rowCount = -1;
    d->topLevel.clear();
    endResetModel();
}

void RowsJoinerProxy::insertSourceModel(QAbstractItemModel* model, int position)
{
    if (!model)
        return;
    // A position out of range, such as -1, appends.
    if (position < 0 || position > d->sources.size())
        position = d->sources.size();
    d->sources.insert(position, model);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, &RowsJoinerProxy::s_rowsAboutToBeInserted);
    connect(model, &QAbstractItemModel::rowsInserted, this, &RowsJoinerProxy::s_rowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, &RowsJoinerProxy::s_rowsAboutToBeRemoved);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &RowsJoinerProxy::s_rowsRemoved);
    connect(model, &QAbstractItemModel::dataChanged, this, &RowsJoinerProxy::s_dataChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &RowsJoinerProxy::s_modelReset);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this] { emit layoutAboutToBeChanged(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { emit layoutChanged(); });
    connect(model, &QObject::destroyed, this, &RowsJoinerProxy::s_destroyed);
    // A new source can change the column count and the offsets of the sources after it, so the
    // whole model is reset.
    resetAll(nullptr);
}

QModelIndex RowsJoinerProxy::mapFromSource(const QModelIndex& source) const
{
    Node* node = d->lookup(source);
    if (!node)
        return QModelIndex();
    const int row = source.row() + (source.parent().isValid() ? 0 : d->rowOffset(source.model()));
    return createIndex(row, source.column(), node);
}

QModelIndex RowsJoinerProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return QModelIndex();
    auto* node = static_cast<Node*>(proxyIndex.internalPointer());
    if (!node || !node->model)
        return QModelIndex();
    if (node->topLevel) {
        // The proxy is as wide as its widest source; in a narrower one the columns beyond its own
        // have no source cell.
        if (proxyIndex.column() >= node->model->columnCount())
            return QModelIndex();
        // Undoes the shift of mapFromSource: with an offset of 8, proxy row 9 is row 1 of its
        // source.
        return node->model->index(proxyIndex.row() - d->rowOffset(node->model), proxyIndex.column());
    }
    if (!node->sourceParent.isValid())
        return QModelIndex();
    return node->model->index(proxyIndex.row(), proxyIndex.column(), node->sourceParent);
}

QModelIndex RowsJoinerProxy::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0)
        return QModelIndex();
    if (parent.isValid()) {
        const QModelIndex sourceParent = mapToSource(parent);
        if (!sourceParent.isValid())
            return QModelIndex();
        return mapFromSource(sourceParent.model()->index(row, column, sourceParent));
    }
    // Takes off each source's rows until the row falls inside one: with sources of 3 and 5 rows,
    // row 4 becomes row 1 of the second.
    for (QAbstractItemModel* s : d->sources) {
        const int rows = s->rowCount();
        if (row < rows)
            return mapFromSource(s->index(row, column));
        row -= rows;
    }
    return QModelIndex();
}

QModelIndex RowsJoinerProxy::parent(const QModelIndex& index) const
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return QModelIndex();
    const QModelIndex sourceParent = source.parent();
    return sourceParent.isValid() ? mapFromSource(sourceParent) : QModelIndex();
}

int RowsJoinerProxy::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        const QModelIndex source = mapToSource(parent);
        return source.isValid() ? source.model()->rowCount(source) : 0;
    }
    // Counted once, then adjusted by the row slots until a reset sets it back to -1.
    if (d->rowCount < 0) {
        int total = 0;
        for (QAbstractItemModel* s : d->sources)
            total += s->rowCount();
        d->rowCount = total;
    }
    return d->rowCount;
}

int RowsJoinerProxy::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid()) {
        const QModelIndex source = mapToSource(parent);
        return source.isValid() ? source.model()->columnCount(source) : 0;
    }
    if (d->columnCount < 0) {
        int widest = 0;
        for (QAbstractItemModel* s : d->sources)
            widest = qMax(widest, s->columnCount());
        d->columnCount = widest;
    }
    return d->columnCount;
}

QVariant RowsJoinerProxy::data(const QModelIndex& index, int role) const
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? source.data(role) : QVariant();
}

bool RowsJoinerProxy::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const QModelIndex source = mapToSource(index);
    if (!source.isValid())
        return false;
    // An index gives its model as const, hence the cast before writing.
    return const_cast<QAbstractItemModel*>(source.model())->setData(source, value, role);
}

Qt::ItemFlags RowsJoinerProxy::flags(const QModelIndex& index) const
{
    const QModelIndex source = mapToSource(index);
    return source.isValid() ? source.flags() : Qt::NoItemFlags;
}

void RowsJoinerProxy::s_rowsAboutToBeInserted(const QModelIndex& parent, int first, int last)
{
    // One slot serves all sources, so the sender tells whose rows are changing and which offset
    // applies.
    auto* model = qobject_cast<QAbstractItemModel*>(sender());
    if (!model)
        return;
    if (!parent.isValid()) {
        const int offset = d->rowOffset(model);
        first += offset;
        last += offset;
    }
    // An invalid parent maps to an invalid index, so top-level rows are announced under the
    // proxy's root.
    beginInsertRows(mapFromSource(parent), first, last);
    const int count = last - first + 1;
    if (parent.isValid()) {
        if (Node* node = d->lookup(parent))
            Private::insertRows(node->children, first, count, model->columnCount(parent));
    } else {
        Private::insertRows(d->topLevel, first, count, model->columnCount(parent));
        // A total not counted yet stays at -1, as adding to it would make it look like a real
        // count.
        if (d->rowCount >= 0)
            d->rowCount += count;
    }
}

void RowsJoinerProxy::s_rowsInserted()
{
    // Closes what s_rowsAboutToBeInserted began, so the two source signals must arrive as a pair.
    endInsertRows();
}

void RowsJoinerProxy::s_rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last)
{
    auto* model = qobject_cast<QAbstractItemModel*>(sender());
    if (!model)
        return;
    if (!parent.isValid()) {
        const int offset = d->rowOffset(model);
        first += offset;
        last += offset;
    }
    beginRemoveRows(mapFromSource(parent), first, last);
    const int count = last - first + 1;
    if (parent.isValid()) {
        // Dropping a row's Nodes also drops their children tables, and with them the Nodes of
        // everything below.
        if (Node* node = d->lookup(parent))
            Private::removeRows(node->children, first, count);
    } else {
        Private::removeRows(d->topLevel, first, count);
        if (d->rowCount >= 0)
            d->rowCount -= count;
    }
}

void RowsJoinerProxy::s_rowsRemoved()
{
    endRemoveRows();
}

void RowsJoinerProxy::s_dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // The empty role list tells views that any role may have changed.
    emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight), {});
}

void RowsJoinerProxy::s_modelReset()
{
    resetAll(nullptr);
}

void RowsJoinerProxy::s_destroyed(QObject* object)
{
    for (QAbstractItemModel* s : d->sources) {
        // When destroyed() is emitted only the QObject part is left, so a qobject_cast to the
        // model class would fail; the addresses are compared instead.
        if (static_cast<QObject*>(s) == object) {
            resetAll(s);
            // resetAll has just changed the list being iterated, so the loop must not go on.
            return;
        }
    }
}

#include "moc_RowsJoinerProxy.cpp"
