/*
 * Serves a tree of TreeWidgetItem nodes to Qt views as an item model and fills it from the
 * structure groups and structure links of a case record. A model index carries the pointer of its
 * item, so calls made with an index go through itemOf() and then read the item. While the tree is
 * built, side tables tie group and structure ids to their case-record nodes; they describe the
 * current tree and are reset together with it. Searches walk the tree breadth first where the
 * order of the result counts, and the clipboard holds persistent indexes that are dropped once
 * their rows are gone.
 */
#include "trees/TreeWidgetModel.h"

#include "caselayer/CaseEntries.h"
#include "trees/TreeRecordAccess.h"

#include <QQueue>

#include <algorithm>
#include <charconv>
#include <utility>

#include "app/services/TreeItemAttributes.h"
#include "kernel/CRHierarchies.h"
#include "kernel/CRSegmentationMask.h"
#include "kernel/CRSegmentationMesh.h"
#include "kernel/CRSegmentedStructure.h"
#include "kernel/CRSegmentedStructureGroup.h"
#include "kernel/CaseRecordAccessors.h"
#include "kernel/ITList.h"
#include "kernel/ITListDataContainer.h"
#include "kernel/InformationTreeLinkURI.h"
#include "kernel/MedicalCaseRecord.h"

using treerecord::textOf;

TreeWidgetModel::TreeWidgetModel(TreeWidgetAttributeSet* columns, int category, QObject* parent)
    : QAbstractItemModel(parent)
    , m_columns(columns)
    , m_category(category)
{
    // The root item is not shown as a row. Its values are the column names, which headerData()
    // reads, and their number is the model's top-level column count.
    m_rootItem = new TreeWidgetItem(rootValues(), m_columns, nullptr);
    m_rootItem->setRoot(true);
    m_rootItem->setCategory(m_category);
    // Views know the root as the invalid index, while this one is valid and points at the root
    // item. indexOfItem() returns it for the root, and itemOf() resolves it like other indexes of
    // this model.
    m_rootIndex = createIndex(0, 0, m_rootItem);
    // Persistent clipboard entries turn invalid with their rows; drop them
    // once the removal is done.
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TreeWidgetModel::pruneClipboard);
    // A reset invalidates all persistent indexes before modelReset is sent, so the clipboard ends
    // up empty here.
    connect(this, &QAbstractItemModel::modelReset, this, &TreeWidgetModel::pruneClipboard);
}

TreeWidgetModel::~TreeWidgetModel()
{
    // The persistent indexes go while the model and its items still exist; deleting the root then
    // destroys the whole tree, since an item owns its children.
    m_clipboard.clear();
    delete m_rootItem;
}

QList<QVariant> TreeWidgetModel::rootValues() const
{
    // One value per attribute, placed by the attribute's column and not by its position in the
    // set. A column outside the list is skipped and leaves its header empty; without a set the
    // list is empty and the root has no columns.
    QList<QVariant> values;
    const int count = m_columns ? m_columns->all.size() : 0;
    for (int i = 0; i < count; ++i)
        values.append(QVariant());
    if (m_columns) {
        for (const TreeWidgetAttribute* a : m_columns->all) {
            if (a->column() >= 0 && a->column() < values.size())
                values[a->column()] = a->name();
        }
    }
    return values;
}

TreeWidgetItem* TreeWidgetModel::itemOf(const QModelIndex& index) const
{
    // An index of another model, such as a proxy, holds a different kind of internal pointer, so
    // it has to be turned away before the cast. Callers get null for it, as for an invalid index.
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TreeWidgetItem*>(index.internalPointer());
}

QModelIndex TreeWidgetModel::index(int row, int column, const QModelIndex& parent) const
{
    TreeWidgetItem* p = parent.isValid() ? itemOf(parent) : m_rootItem;
    // Children hang under column 0, as Qt views expect. The invalid index has column -1 and so
    // passes this test as the root.
    if (!p || parent.column() > 0)
        return QModelIndex();
    if (row < 0 || row >= p->childCount() || column < 0)
        return QModelIndex();
    return createIndex(row, column, p->childAt(row));
}

QModelIndex TreeWidgetModel::parent(const QModelIndex& index) const
{
    TreeWidgetItem* item = itemOf(index);
    // Top-level items answer with the invalid index, since their parent is the root item, which
    // views do not see as a row.
    if (!item || !item->parent() || item->parent() == m_rootItem || item == m_rootItem)
        return QModelIndex();
    TreeWidgetItem* p = item->parent();
    return createIndex(p->row(), 0, p);
}

int TreeWidgetModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    if (!parent.isValid())
        return m_rootItem->childCount();
    TreeWidgetItem* item = itemOf(parent);
    return item ? item->childCount() : 0;
}

int TreeWidgetModel::columnCount(const QModelIndex& parent) const
{
    TreeWidgetItem* item = parent.isValid() ? itemOf(parent) : m_rootItem;
    return item ? item->valueCount() : 0;
}

// Each column answers its own roles and gives an empty QVariant for the rest, which leaves the
// view to its defaults. The check state is answered for columns 0 and 4, the same two that flags()
// marks as checkable.
QVariant TreeWidgetModel::data(const QModelIndex& index, int role) const
{
    TreeWidgetItem* item = itemOf(index);
    if (!item)
        return QVariant();
    const int column = index.column();
    switch (column) {
    case 0:
        if (role == Qt::ToolTipRole)
            return tr("Visibility");
        if (role == Qt::CheckStateRole)
            return item->valueAt(0);
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::ToolTipRole)
            return item->valueAt(1);
        break;
    case 2:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return item->valueAt(2);
        if (role == Qt::ToolTipRole)
            return tr("Color (click to choose different one)");
        break;
    case 3:
        if (role == Qt::DisplayRole)
            return item->valueAt(3);
        if (role == Qt::ToolTipRole)
            return tr("Transparency");
        break;
    case 4:
        if (role == Qt::ToolTipRole)
            return tr("Volume rendering");
        if (role == Qt::CheckStateRole)
            return item->valueAt(4);
        break;
    case 5: {
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
            break;
        // A group has no count of its own. The empty text it is built with would convert to 0
        // below and be shown as a real count.
        if (item->hasGroup())
            return QString();
        // Masks of more than 2^31 voxels exist: the count is shown in full.
        const QString number = QString::number(item->valueAt(5).toLongLong());
        if (role == Qt::DisplayRole)
            return number;
        if (item->category() == TreeWidgetItem::Mask)
            return tr("Voxel count: %1").arg(number);
        if (item->category() == TreeWidgetItem::Mesh)
            return tr("Triangle count: %1").arg(number);
        return number;
    }
    default:
        break;
    }
    return QVariant();
}

Qt::ItemFlags TreeWidgetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = QAbstractItemModel::flags(index) | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled |
                      Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    const int column = index.column();
    if (column == 0 || column == 4)
        f |= Qt::ItemIsUserCheckable;
    else if (column >= 1 && column <= 3)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TreeWidgetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_rootItem->valueAt(section);
    return QVariant();
}

// Adds rows of empty texts. Row may equal the child count, which appends. The new items stand for
// no structure or group, and nothing is entered for them in the id tables.
bool TreeWidgetModel::insertRows(int row, int count, const QModelIndex& parent)
{
    TreeWidgetItem* p = parent.isValid() ? itemOf(parent) : m_rootItem;
    if (!p || row < 0 || row > p->childCount())
        return false;
    if (count < 1)
        return true;
    QList<QVariant> values;
    for (int i = 0; i < columnCount(parent); ++i)
        values.append(QString());
    // Qt wants the announcement before the tree changes, with an inclusive last row: three rows at
    // row 2 are announced as 2 to 4.
    beginInsertRows(parent, row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        auto* item = new TreeWidgetItem(values, m_columns, p);
        if (!p->insertChild(row, item)) {
            delete item;
            break;
        }
    }
    endInsertRows();
    return true;
}

// Building from the case record.

const TreeWidgetModel::StructureColumns& TreeWidgetModel::structureColumns() const
{
    // Equal lists share their data, so an unchanged set costs one compare.
    if (m_columnsSeen != m_columns->all || m_columnsSeen.isEmpty()) {
        // A key without an attribute gives -1, which valuesOfStructure() skips when it places the
        // values. What is compared above is the list of attribute pointers, so the column of an
        // attribute has to stay fixed while the list does.
        auto columnOf = [this](const QString& key) {
            const TreeWidgetAttribute* a = TreeWidgetItem::findAttribute(m_columns, key);
            return a ? a->column() : -1;
        };
        m_structureColumns.visibility = columnOf(TW_ATT_VIS);
        m_structureColumns.name = columnOf(TW_ATT_NAME);
        m_structureColumns.color = columnOf(TW_ATT_COLOR);
        m_structureColumns.transparency = columnOf(TW_ATT_TRANS);
        m_structureColumns.clipping = columnOf(TW_ATT_CLIP);
        m_structureColumns.size = columnOf(TW_ATT_SIZE);
        m_columnsSeen = m_columns->all;
    }
    return m_structureColumns;
}

// Collects a structure's values in column order. A caller that already has the name passes it in
// knownName and saves the read from the record; null means the name is read here. Columns of other
// attributes stay empty.
QVector<QVariant> TreeWidgetModel::valuesOfStructure(kernel::CRSegmentedStructure* s, bool fourComponents,
                                                     const QString* knownName) const
{
    // Built in the block the item keeps: this runs once for every row.
    QVector<QVariant> values(m_columns->all.size());
    const StructureColumns& columns = structureColumns();
    auto put = [&](int column, QVariant value) {
        if (column >= 0 && column < values.size())
            values[column] = std::move(value);
    };
    const QString colour = treerecord::colourText(s, fourComponents);
    // Stays 0 when the record holds no size, and data() then shows 0 for the row.
    double size = 0.0;
    // Read without making the default; a child of another class is still
    // replaced as before.
    const kernel::InformationTreeAttribute* stored = s ? s->readChild("OriginalStructureSize") : nullptr;
    if (const auto* d = dynamic_cast<const kernel::ITDoubleAttribute*>(stored))
        size = d->getValue();
    else if (kernel::ITDoubleAttribute* replaced = stored ? kernel::getOriginalStructureSize(s) : nullptr)
        size = replaced->getValue();
    put(columns.visibility, textOf(s, "Visibility"));
    put(columns.name, knownName ? *knownName : textOf(s, "Name"));
    put(columns.color, colour);
    put(columns.transparency, textOf(s, "Transparency"));
    put(columns.clipping, textOf(s, "Clipping"));
    put(columns.size, size);
    return values;
}

// Turns a list of groups into items under parent, then goes down into the subgroups and structures
// of each. Entries of another class are skipped. No row signals are sent from here, so telling the
// views is up to the caller.
void TreeWidgetModel::buildGroupItems(kernel::InformationTreeNode* groupList, TreeWidgetItem* parent)
{
    kernel::ITListDataContainer* entries = groupList ? groupList->getEntries() : nullptr;
    if (!entries || !parent)
        return;
    for (int i = 0; i < static_cast<int>(entries->getChildCount()); ++i) {
        auto* node = dynamic_cast<kernel::CRSegmentedStructureGroup*>(entries->childAt(i));
        if (!node)
            continue;
        auto* item = new TreeWidgetItem(m_columns, parent);
        // Starting values before any member is known: -1 is the undefined value. They are stored
        // without the range check, which could otherwise replace them by -2.
        item->setValue(TW_ATT_VIS, -1, false);
        item->setValue(TW_ATT_NAME, textOf(node, "Name"), false);
        item->setValue(TW_ATT_COLOR, QStringLiteral("0,0,0,255"), false);
        item->setValue(TW_ATT_TRANS, -1, false);
        item->setValue(TW_ATT_CLIP, -1, false);
        item->setValue(TW_ATT_SIZE, QString(), false);
        // The category is handed down from the parent, so the one given to the root in the
        // constructor reaches the whole tree.
        item->setCategory(parent->category());
        item->setGroup(node);
        // Group ids and structure ids come from separate counters, so a group and a structure can
        // carry the same number. An id means something only together with its kind.
        item->setId(++m_lastGroupId);
        // The group joins its parent before its own content is built, so that the structures
        // appended below can merge their values up through a chain already linked to the root.
        parent->appendChild(item, TreeWidgetItem::PropagateUp);
        m_groupsById.insert(item->id(), node);
        m_groupIds.insert(node, item->id());
        // A group without such a child, or with one of another class, gives a null list here, on
        // which both build methods return at once.
        buildGroupItems(dynamic_cast<kernel::InformationTreeNode*>(node->findByPath("StructureGroups")), item);
        buildStructureItems(dynamic_cast<kernel::InformationTreeNode*>(node->findByPath("Structures")), item);
    }
}

kernel::CRSegmentedStructure* TreeWidgetModel::resolveStructure(kernel::InformationTreeLinkURI* link) const
{
    // Null covers a missing link, a model without a case record and a path that leads to something
    // other than a structure; buildStructureItems() skips the entry in each case.
    if (!link || !m_caseRecord)
        return nullptr;
    // A link from a project file may name any node; only structures count.
    return dynamic_cast<kernel::CRSegmentedStructure*>(m_caseRecord->resolvePath(link->toString()));
}

// Makes one item per usable link. Several links may name the same structure: their items share one
// id, and the entry counts them. If a new structure gets id 7, its entry counts 1; a second link
// to it finds 7 again and raises the count to 2.
void TreeWidgetModel::buildStructureItems(kernel::InformationTreeNode* structureList, TreeWidgetItem* parent)
{
    kernel::ITListDataContainer* entries = structureList ? structureList->getEntries() : nullptr;
    if (!entries || !parent)
        return;
    for (int i = 0; i < static_cast<int>(entries->getChildCount()); ++i) {
        auto* link = dynamic_cast<kernel::InformationTreeLinkURI*>(entries->childAt(i));
        kernel::CRSegmentedStructure* s = resolveStructure(link);
        if (!s)
            continue;
        kernel::CRSegmentationMask* mask = s->getMask();
        kernel::CRSegmentationMesh* mesh = s->getMesh(0);
        // Resource ids are 64-bit in the record: compared unnarrowed.
        const long maskId = krv::CaseEntries::resourceId(mask);
        const long meshId = krv::CaseEntries::resourceId(mesh);
        // One resource is enough for a row: the entry is passed over when both ids are -1.
        if (maskId == -1 && meshId == -1)
            continue;
        // Structures marked as Mask or Mesh appear just in the model of that category. One with a
        // different or empty type text passes in a model of any category.
        const QString type = textOf(s, "OriginalDataType");
        if ((type == QLatin1String("Mask") && m_category != TreeWidgetItem::Mask) ||
            (type == QLatin1String("Mesh") && m_category != TreeWidgetItem::Mesh))
            continue;
        int id;
        if (const int* known = registeredIdOf(s)) {
            id = *known;
        } else {
            id = ++m_lastStructureId;
            registerStructure(id, s);
        }
        m_structureEntries[id].itemCount += 1;
        auto* item = new TreeWidgetItem(valuesOfStructure(s, false), m_columns, parent);
        // Structure, id and link are in place before the append and the signals, so a slot called
        // from here finds a complete item already in the tree.
        item->setStructure(s);
        item->setCategory(parent->category());
        item->setId(id);
        item->setLink(link);
        parent->appendChild(item, TreeWidgetItem::PropagateUp);
        if (m_category == TreeWidgetItem::Mask)
            emit maskStructureChanged(s);
        emit itemPropertyChanged(item);
    }
}

void TreeWidgetModel::registerStructure(int id, kernel::CRSegmentedStructure* structure)
{
    registerStructure(id, structure, textOf(structure, "Id"));
}

// Finds the id of a structure, or null if it has none. The reverse table is filled from the
// entries on the first call after dropStructureIds(); from then on registerStructure() keeps it up
// to date.
const int* TreeWidgetModel::registeredIdOf(kernel::CRSegmentedStructure* structure)
{
    if (!m_structureIdsKnown) {
        m_structureIds.clear();
        // Ids count up: a structure registered twice keeps its later id.
        m_structureEntries.forEach([this](int id, const StructureEntry& entry) {
            if (entry.registered && entry.structure)
                m_structureIds.insert(entry.structure, id);
        });
        m_structureIdsKnown = true;
    }
    return m_structureIds.find(structure);
}

void TreeWidgetModel::dropStructureIds()
{
    // Table and flag go together. An empty table still marked as known would make registered
    // structures look new, and the next build would give them second ids.
    m_structureIds.clear();
    m_structureIdsKnown = false;
}

void TreeWidgetModel::registerStructure(int id, kernel::CRSegmentedStructure* structure, const QString& idText)
{
    // While the reverse table is not known it is left alone: the next registeredIdOf() fills it
    // from the entries, this one included.
    if (m_structureIdsKnown)
        m_structureIds.insert(structure, id);
    StructureEntry& entry = m_structureEntries[id];
    entry.structure = structure;
    // The entry keeps the key, so its use count in m_idTextUse can be found again without reading
    // the text. Each call adds one use, so an id should be registered once.
    entry.idKey = idTextKey(idText);
    entry.registered = true;
    m_idTextUse[entry.idKey] += 1;
}

quint64 TreeWidgetModel::idTextKey(const QString& idText)
{
    // 64-bit FNV-1a over the UTF-16 units, then mixed so that the low bits
    // the table probes with depend on every unit.
    quint64 h = 14695981039346656037ull;
    for (const QChar c : idText) {
        h ^= c.unicode();
        // Unsigned arithmetic, so the overflow simply wraps modulo 2^64.
        h *= 1099511628211ull;
    }
    // Multiplying carries a change towards higher bits but not lower ones. Folding the top 31 bits
    // down, before and after the second multiplication, lets them reach the low bits.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

// Ids from 0 up are positions in the table, negative ones are kept apart in m_negative. The table
// has gaps, so a slot counts only if it is marked present. Unlike operator[], this adds no entry.
TreeWidgetModel::StructureEntry* TreeWidgetModel::StructureEntries::find(int id)
{
    if (id < 0) {
        const auto it = m_negative.find(id);
        return it == m_negative.end() ? nullptr : &*it;
    }
    const auto at = static_cast<std::size_t>(id);
    return at < m_table.size() && m_table[at].present ? &m_table[at] : nullptr;
}

const TreeWidgetModel::StructureEntry* TreeWidgetModel::StructureEntries::find(int id) const
{
    return const_cast<StructureEntries*>(this)->find(id);
}

TreeWidgetModel::StructureEntry& TreeWidgetModel::StructureEntries::operator[](int id)
{
    StructureEntry* entry = nullptr;
    if (id < 0) {
        entry = &m_negative[id];
    } else {
        const auto at = static_cast<std::size_t>(id);
        // Growing to at least double keeps ids that count up from causing a resize each time. With
        // 4 slots, id 9 gives max(10, 8) = 10 slots, and id 10 then gives max(11, 20) = 20. Growth
        // can move the entries, so a reference should not be kept across a call with a new id.
        if (at >= m_table.size())
            m_table.resize(std::max(at + 1, m_table.size() * 2));
        entry = &m_table[at];
    }
    // Present means the slot is in use, not that a structure was registered; registerStructure()
    // sets that flag separately.
    entry->present = true;
    return *entry;
}

void TreeWidgetModel::StructureEntries::erase(int id)
{
    // A table slot is overwritten with an empty entry instead of being taken out, because the
    // slots after it would shift and no longer match their ids. An unknown id changes nothing.
    if (id < 0)
        m_negative.remove(id);
    else if (StructureEntry* entry = find(id))
        *entry = StructureEntry();
}

void TreeWidgetModel::StructureEntries::clear()
{
    m_table.clear();
    m_negative.clear();
}

int TreeWidgetModel::structureItemCount(int id) const
{
    const StructureEntry* entry = m_structureEntries.find(id);
    return entry ? entry->itemCount : 0;
}

// Empties the tables that describe the tree. The id counters are left as they are, so the next
// build goes on with higher numbers and does not hand out an id from before.
void TreeWidgetModel::resetMaps()
{
    m_idTextUse.clear();
    m_structureEntries.clear();
    dropStructureIds();
    m_groupsById.clear();
    m_groupIds.clear();
    m_groupLinks.clear();
}

void TreeWidgetModel::clear()
{
    // Taking the items out happens between begin and end of the reset, since indexes held by views
    // point straight at items about to be destroyed. The root item survives, which keeps
    // m_rootIndex usable.
    beginResetModel();
    // The tree goes as a whole; the case record keeps its content.
    while (m_rootItem->childCount() > 0)
        m_rootItem->removeChild(0);
    // The tables are emptied before the reset ends, so a slot on modelReset cannot look up a
    // structure of the tree just removed.
    resetMaps();
    m_hierarchies = nullptr;
    m_caseRecord = nullptr;
    endResetModel();
    emit layoutAboutToBeChanged();
    emit layoutChanged();
    emit modelModified();
}

// For changes already made to the tree without row signals. Persistent indexes are not adjusted
// here.
void TreeWidgetModel::announceLayout()
{
    emit layoutAboutToBeChanged();
    emit layoutChanged();
    emit modelModified();
}

// Queries.

QModelIndex TreeWidgetModel::indexOfItem(const TreeWidgetItem* item) const
{
    if (!item)
        return QModelIndex();
    if (item == m_rootItem)
        return m_rootIndex;
    // Parent chain up to the root: an item outside the tree gives nothing.
    QList<const TreeWidgetItem*> chain;
    const TreeWidgetItem* p = item;
    while (p && p != m_rootItem) {
        chain.prepend(p);
        p = p->parent();
    }
    if (p != m_rootItem)
        return QModelIndex();
    QModelIndex index;
    for (const TreeWidgetItem* step : chain) {
        const int row = step->row();
        // An item can name a parent that does not list it as a child, as between its construction
        // and its append; it has no index then.
        if (row < 0)
            return QModelIndex();
        index = this->index(row, 0, index);
    }
    return index;
}

// Follows the item's parent pointers, so it tells an item of this tree from one outside it, but
// the item itself must still exist.
bool TreeWidgetModel::isLiveItem(const TreeWidgetItem* item) const
{
    return item == m_rootItem || (item && indexOfItem(item).isValid());
}

namespace {
// Breadth first, start excluded. An item's children are read after its visit, and the queue holds
// bare pointers, so a visitor must not destroy items of the tree.
template <class Visit>
void walkBelow(const TreeWidgetItem* start, Visit visit)
{
    QQueue<const TreeWidgetItem*> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const TreeWidgetItem* item = queue.dequeue();
        if (item != start)
            visit(const_cast<TreeWidgetItem*>(item));
        for (TreeWidgetItem* child : item->children())
            queue.enqueue(child);
    }
}
}  // namespace

// Collects the indexes whose item passes the given test, breadth first and without start itself.
// An invalid start means the root. Start has to be in column 0: index() gives no children under
// other columns, so the result would be empty.
QList<QModelIndex> TreeWidgetModel::indexesBelow(const QModelIndex& start, bool (TreeWidgetItem::*has)() const) const
{
    QList<QModelIndex> result;
    QQueue<QModelIndex> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const QModelIndex index = queue.dequeue();
        TreeWidgetItem* item = index.isValid() ? itemOf(index) : m_rootItem;
        if (!item)
            continue;
        if (index != start && (item->*has)())
            result.append(index);
        const QModelIndex parentForChildren = item == m_rootItem ? QModelIndex() : index;
        for (int r = 0; r < item->childCount(); ++r) {
            const QModelIndex child = this->index(r, 0, parentForChildren);
            if (child.isValid())
                queue.enqueue(child);
        }
    }
    return result;
}

QList<QModelIndex> TreeWidgetModel::structureIndexesBelow(const QModelIndex& start) const
{
    return indexesBelow(start, &TreeWidgetItem::hasStructure);
}

QList<QModelIndex> TreeWidgetModel::structureIndexesBelow(const TreeWidgetItem* item) const
{
    const QModelIndex index = indexOfItem(item);
    // The test matters: an invalid index would be read as the root, and an item outside the tree
    // would return the structures of the whole tree.
    return index.isValid() ? structureIndexesBelow(index) : QList<QModelIndex>();
}

QList<QModelIndex> TreeWidgetModel::groupIndexesBelow(const QModelIndex& start) const
{
    return indexesBelow(start, &TreeWidgetItem::hasGroup);
}

// One id per item, so a structure linked twice below the item appears twice.
QList<int> TreeWidgetModel::structureIdsBelow(const TreeWidgetItem* item) const
{
    QList<int> ids;
    if (item)
        walkBelow(item, [&](TreeWidgetItem* i) {
            if (i->hasStructure())
                ids.append(i->id());
        });
    return ids;
}

QStringList TreeWidgetModel::structureIdTextsBelow(const TreeWidgetItem* item) const
{
    QStringList texts;
    if (item)
        walkBelow(item, [&](TreeWidgetItem* i) {
            if (i->hasStructure())
                texts.append(textOf(i->structure(), "Id"));
        });
    return texts;
}

bool TreeWidgetModel::isStructureIdTextBelow(const TreeWidgetItem* item, const QString& text) const
{
    if (!item)
        return false;
    // Compared as stored: no text is converted per item.
    const std::string wanted = text.toStdString();
    bool found = false;
    TreeWidgetItem::visitBelowAnyOrder(item, [&](TreeWidgetItem* i) {
        // The walk cannot be stopped early; once a match is found the remaining visits merely skip
        // the comparison.
        if (!found && i->hasStructure())
            found = treerecord::holdsText(i->structure(), "Id", wanted);
    });
    return found;
}

QStringList TreeWidgetModel::structureNamesBelow(const TreeWidgetItem* item) const
{
    QStringList names;
    if (item)
        walkBelow(item, [&](TreeWidgetItem* i) {
            if (i->hasStructure())
                names.append(i->attribute(TW_ATT_NAME).toString());
        });
    return names;
}

QList<kernel::CRSegmentedStructure*> TreeWidgetModel::structuresBelow(const TreeWidgetItem* item) const
{
    // The whole tree's list is asked for on every animation tick: kept for
    // as long as no item changed.
    const bool whole = item && item == m_rootItem;
    // The counter covers items of other trees as well, so a change elsewhere costs one more walk
    // but cannot leave an outdated list in use.
    if (whole && m_rootStructuresKnown && m_rootStructuresAt == TreeWidgetItem::shapeChanges())
        return m_rootStructures;
    // Read before the walk: if the shape changed during it, the stored number would already be
    // behind and the next call would walk again.
    const std::uint64_t walkedAt = TreeWidgetItem::shapeChanges();
    QList<kernel::CRSegmentedStructure*> result;
    // Asked on every animation tick: duplicates (links) are found by a set,
    // not by searching the result for each item.
    QSet<kernel::CRSegmentedStructure*> seen;
    if (item)
        walkBelow(item, [&](TreeWidgetItem* i) {
            if (i->hasStructure() && !seen.contains(i->structure())) {
                seen.insert(i->structure());
                result.append(i->structure());
            }
        });
    if (whole) {
        m_rootStructures = result;
        m_rootStructuresAt = walkedAt;
        m_rootStructuresKnown = true;
    }
    return result;
}

QList<kernel::CRSegmentedStructure*> TreeWidgetModel::structuresBelow(const QModelIndex& index) const
{
    // An invalid index means the whole tree, while an index of another model resolves to null and
    // gives an empty list.
    return structuresBelow(index.isValid() ? itemOf(index) : m_rootItem);
}

QMap<kernel::CRSegmentedStructure*, QModelIndex> TreeWidgetModel::structureIndexMap() const
{
    QMap<kernel::CRSegmentedStructure*, QModelIndex> map;
    // A structure with several items keeps the last one in breadth-first order, as a later insert
    // replaces the earlier index.
    for (const QModelIndex& index : structureIndexesBelow(m_rootIndex))
        map.insert(itemOf(index)->structure(), index);
    return map;
}

QModelIndex TreeWidgetModel::indexOfDbId(int dbId) const
{
    const auto map = structureIndexMap();
    // The map is sorted by structure address, so if several structures hold the same resource,
    // which one is returned does not follow the row order.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (krv::CaseEntries::holdsResource(it.key(), dbId))
            return it.value();
    }
    return QModelIndex();
}

QList<QModelIndex> TreeWidgetModel::indexesOfId(int id) const
{
    QList<QModelIndex> result;
    QQueue<QModelIndex> queue;
    for (int r = 0; r < rowCount(); ++r)
        queue.enqueue(index(r, 0));
    while (!queue.isEmpty()) {
        const QModelIndex idx = queue.dequeue();
        TreeWidgetItem* item = itemOf(idx);
        // The structure test is needed because group ids are counted separately and may equal the
        // id sought. Linked structures give several indexes.
        if (item && item->hasStructure() && item->id() == id)
            result.append(idx);
        for (int r = 0; r < rowCount(idx); ++r)
            queue.enqueue(index(r, 0, idx));
    }
    return result;
}

kernel::CRSegmentedStructure* TreeWidgetModel::structureById(int id) const
{
    const StructureEntry* entry = m_structureEntries.find(id);
    return entry ? entry->structure : nullptr;
}

kernel::CRSegmentedStructureGroup* TreeWidgetModel::groupById(int id) const
{
    return m_groupsById.value(id, nullptr);
}

kernel::InformationTreeLinkURI* TreeWidgetModel::linkOfItem(TreeWidgetItem* item) const
{
    return item ? item->link() : nullptr;
}

QHash<TreeWidgetItem*, kernel::InformationTreeLinkURI*> TreeWidgetModel::itemLinkMap() const
{
    QHash<TreeWidgetItem*, kernel::InformationTreeLinkURI*> links;
    // Built anew on each call. The keys are bare item pointers, so the result is good for as long
    // as the items live.
    TreeWidgetItem::visitBelowAnyOrder(m_rootItem, [&](const TreeWidgetItem* item) {
        if (item->link())
            links.insert(const_cast<TreeWidgetItem*>(item), item->link());
    });
    return links;
}

// Clipboard.

void TreeWidgetModel::addToClipboard(const QModelIndex& index, bool cut)
{
    TreeWidgetItem* item = index.isValid() ? itemOf(index) : m_rootItem;
    // A group is refused before the cut flag is touched, so the attempt leaves the clipboard as it
    // was.
    if (!item || item->hasGroup())
        return;
    // The flag applies to the whole clipboard: copying one structure and then cutting another
    // makes both count as cut. Earlier entries stay until clearClipboard() or until their rows go.
    m_clipboardIsCut = cut;
    if (item != m_rootItem && index.isValid())
        m_clipboard.append(QPersistentModelIndex(index));
}

bool TreeWidgetModel::canPaste() const
{
    int groups = 0;
    int structures = 0;
    for (const QPersistentModelIndex& entry : m_clipboard) {
        TreeWidgetItem* item = entry.isValid() ? itemOf(entry) : nullptr;
        if (!item)
            continue;
        groups += item->hasGroup() ? 1 : 0;
        structures += item->hasStructure() ? 1 : 0;
    }
    if (structures + groups == 0 || groups > 0)
        return false;
    // Cut structures can be pasted in any number, a copy just singly: two cut entries give true,
    // the same two copied give false. Entries without structure or group do not count.
    return m_clipboardIsCut ? structures >= 1 : structures == 1;
}

void TreeWidgetModel::clearClipboard()
{
    m_clipboard.clear();
}

void TreeWidgetModel::pruneClipboard()
{
    // Runs from the end because removeAt() shifts the later entries down; going forward would skip
    // the entry after each one removed.
    for (int i = m_clipboard.size() - 1; i >= 0; --i) {
        if (!m_clipboard.at(i).isValid())
            m_clipboard.removeAt(i);
    }
}

#include "moc_TreeWidgetModel.cpp"
