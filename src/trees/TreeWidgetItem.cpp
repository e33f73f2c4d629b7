/*
 * Keeps a tree of items that each hold one row of column values, and carries values between the
 * levels. A change is written to the item, copied down to its descendants or merged up into its
 * ancestors, depending on the mode; a group then shows the value its members share or the column's
 * mixed value. Two bit masks per item remember, by column, whether the members all equal the item
 * or are known to differ, so merging need not read every member again. Every write to a value or a
 * member list therefore has to clear the bits it makes stale. The topmost item, which has no
 * parent, takes no part in merging up or spreading down.
 */
#include "trees/TreeWidgetItem.h"

#include "trees/BaseMaterialLink.h"

#include <QQueue>
#include <algorithm>
#include <atomic>
#include <utility>
#include <QStringList>

#include "kernel/CRSegmentedStructure.h"

namespace {

// One counter for the items of every tree, raised when items are added, taken out or destroyed or
// get another structure. Relaxed order is enough because the number guards no other data.
std::atomic<std::uint64_t> itemShapeChanges{0};

void noteShapeChange()
{
    itemShapeChanges.fetch_add(1, std::memory_order_relaxed);
}

// A template because rows arrive both as QList and as QVector. Up to six values fit in the array
// itself without a heap allocation.
template <class Sequence>
QVarLengthArray<QVariant, 6> storedValues(const Sequence& values)
{
    return QVarLengthArray<QVariant, 6>(values.begin(), values.end());
}

QVector<QVariant> invalidValues(const TreeWidgetAttributeSet* attributes)
{
    return QVector<QVariant>(attributes ? attributes->all.size() : 0);
}

bool parseInt(const QString& text, int& out)
{
    bool ok = false;
    out = text.toInt(&ok, 10);
    return ok;
}

// Values are checked and merged on every add and edit: the parts of a
// value text are read in place rather than split into new strings.
template <class Part>
bool everyPart(const QString& text, Part part)
{
    const QChar* characters = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0;; ++i) {
        // The end of the text acts as a last comma, so "1,,2" gives "1", "" and "2", and an empty
        // text gives one empty part rather than none.
        if (i < size && characters[i] != QLatin1Char(','))
            continue;
        if (!part(QStringRef(&text, start, i - start)))
            return false;
        if (i == size)
            return true;
        start = i + 1;
    }
}

// QStringRef::toInt(&ok, 10) for the usual plain forms (an optional "-"
// and up to nine digits), read without the locale machinery; any other
// form goes the long way.
int partToInt(const QStringRef& part, bool* ok)
{
    const int size = part.size();
    const QChar* c = part.constData();
    int i = size > 0 && c[0] == QLatin1Char('-') ? 1 : 0;
    // An empty part or a lone "-" goes the long way too. Nine digits reach at most 999999999,
    // which fits an int, so the loop below cannot overflow.
    if (size == i || size - i > 9)
        return part.toInt(ok, 10);
    int n = 0;
    for (int k = i; k < size; ++k) {
        const ushort d = c[k].unicode();
        if (d < '0' || d > '9')
            return part.toInt(ok, 10);
        n = n * 10 + (d - '0');
    }
    *ok = true;
    return i ? -n : n;
}

// The text a value holds, read in place; null for values of other types.
const QString* heldText(const QVariant& value)
{
    // The pointer leads into the variant's own storage and holds only as long as that variant
    // lives unchanged.
    return value.userType() == QMetaType::QString ? static_cast<const QString*>(value.constData()) : nullptr;
}

// QVariant equality, with texts and integers compared as held: values are
// compared for every column on every merge.
bool sameValue(const QVariant& a, const QVariant& b)
{
    const int type = a.userType();
    if (type == b.userType()) {
        if (type == QMetaType::QString)
            return *static_cast<const QString*>(a.constData()) == *static_cast<const QString*>(b.constData());
        if (type == QMetaType::Int)
            return *static_cast<const int*>(a.constData()) == *static_cast<const int*>(b.constData());
    }
    // Values of different types are left to QVariant's comparison, which may convert one side
    // before comparing.
    return a == b;
}

}  // namespace

// Column lookup built once per operation, so that a merge over all columns does not search the
// attribute list for each of them. It borrows the attributes and does not follow later changes to
// the set, so it should not outlive the operation.
struct TreeWidgetItem::ColumnTable {
    explicit ColumnTable(const TreeWidgetAttributeSet* attributes)
        : set(attributes)
    {
        if (!set)
            return;
        // The first attribute of a column wins, as findAttributeByColumn has it.
        for (const TreeWidgetAttribute* a : set->all) {
            const int c = a->column();
            if (c < 0)
                continue;
            // Gaps are filled with null: attributes for columns 0 and 3 give four entries, with
            // null at 1 and 2.
            while (byColumn.size() <= c)
                byColumn.append(nullptr);
            if (!byColumn[c])
                byColumn[c] = a;
        }
    }
    // The attribute of the column in the given set; other sets are searched.
    const TreeWidgetAttribute* attribute(const TreeWidgetAttributeSet* attributes, int column) const
    {
        // Members of a group may use another set than the one tabled here; the search keeps the
        // answer right for them, only slower.
        if (attributes != set)
            return findAttributeByColumn(attributes, column);
        return column >= 0 && column < byColumn.size() ? byColumn[column] : nullptr;
    }
    bool has(const TreeWidgetAttributeSet* attributes, int column) const { return attribute(attributes, column); }
    bool isItemSpecific(const TreeWidgetAttributeSet* attributes, int column) const
    {
        const TreeWidgetAttribute* a = attribute(attributes, column);
        return a && a->isItemSpecific();
    }

    const TreeWidgetAttributeSet* set;
    QVarLengthArray<const TreeWidgetAttribute*, 8> byColumn;
};

// Starts with one invalid value per attribute. As in the other constructors, only the parent
// pointer is set; the parent lists the item after appendChild or insertChild.
TreeWidgetItem::TreeWidgetItem(TreeWidgetAttributeSet* attributes, TreeWidgetItem* parent)
    : m_values(storedValues(invalidValues(attributes)))
    , m_parent(parent)
    , m_attributes(attributes)
{
}

// Values are stored as given, with neither their number nor their ranges checked against the
// attributes.
TreeWidgetItem::TreeWidgetItem(const QList<QVariant>& values, TreeWidgetAttributeSet* attributes,
                               TreeWidgetItem* parent)
    : m_values(storedValues(values))
    , m_parent(parent)
    , m_attributes(attributes)
{
}

TreeWidgetItem::TreeWidgetItem(QVector<QVariant> values, TreeWidgetAttributeSet* attributes, TreeWidgetItem* parent)
    : m_values(storedValues(values))
    , m_parent(parent)
    , m_attributes(attributes)
{
}

// Copies the item without its children. The copy uses the same attribute set and refers to the
// same structure, and columns that no attribute claims come over as invalid values.
TreeWidgetItem::TreeWidgetItem(const TreeWidgetItem& other, TreeWidgetItem* parent)
    : m_values(storedValues(other.columnValues()))
    , m_parent(parent)
    , m_root(other.m_root)
    , m_category(other.m_category)
    , m_id(other.m_id)
    , m_attributes(other.m_attributes)
    , m_structure(other.m_structure)
    , m_group(other.m_group)
{
}

// Deletes the whole subtree, but does not take the item out of its parent's list; for a listed
// item that has to happen first, as removeChild does through takeChild.
TreeWidgetItem::~TreeWidgetItem()
{
    noteShapeChange();
    // A group's rows were made among those of every other group and lie far
    // apart: the ones a few rows on are asked for from memory while this
    // one goes.
    constexpr int ahead = 4;
    const int count = m_children.size();
    for (int i = 0; i < count; ++i) {
        if (i + ahead < count) {
            const char* next = reinterpret_cast<const char*>(m_children.at(i + ahead));
            for (std::size_t line = 0; line < sizeof(TreeWidgetItem); line += 64)
                __builtin_prefetch(next + line, 1);
        }
        delete m_children.at(i);
    }
}

std::uint64_t TreeWidgetItem::shapeChanges()
{
    return itemShapeChanges.load(std::memory_order_relaxed);
}

void TreeWidgetItem::setParent(TreeWidgetItem* parent)
{
    // Neither list of members changes here, but the item's value changes
    // are told to the new parent from now on: neither keeps what it knew.
    for (TreeWidgetItem* p : {m_parent, parent}) {
        if (p) {
            // Cleared bits in both masks mean "not known", and the next merge reads the members
            // again.
            p->m_childrenMatch = 0;
            p->m_childrenDiffer = 0;
        }
    }
    m_parent = parent;
}

// A new value of this item may no longer equal its members, so its match bits go; whether the
// members differ among themselves is unaffected and stays. The parent loses both, since one of its
// members changed. Higher ancestors compare only their own direct members and need no notice.
void TreeWidgetItem::noteValuesChanged(quint8 columns)
{
    m_childrenMatch &= ~columns;
    if (m_parent) {
        m_parent->m_childrenMatch &= ~columns;
        m_parent->m_childrenDiffer &= ~columns;
    }
}

void TreeWidgetItem::setStructure(kernel::CRSegmentedStructure* structure)
{
    if (structure != m_structure)
        noteShapeChange();
    m_structure = structure;
}

// The view also matches these names against the header of a drag, so changing one changes which
// drags it accepts. Unknown categories give a null string.
QString TreeWidgetItem::categoryName(int category)
{
    switch (category) {
    case Mask:
        return QStringLiteral("Mask");
    case Mesh:
        return QStringLiteral("Mesh");
    case Material:
        return QStringLiteral("Material");
    case Annotation:
        return QStringLiteral("Annotation");
    default:
        return QString();
    }
}

TreeWidgetItem* TreeWidgetItem::childAt(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int TreeWidgetItem::row() const
{
    if (!m_parent)
        return 0;
    // A linear search, so costly in large groups. The result is -1 when the item has a parent
    // pointer but is not in that parent's list.
    return m_parent->m_children.indexOf(const_cast<TreeWidgetItem*>(this));
}

int TreeWidgetItem::depth() const
{
    // The root flag wins over the parent chain; without it the parents are counted, so a
    // grandchild of the topmost item has depth 2.
    if (m_root)
        return 0;
    int depth = 0;
    for (const TreeWidgetItem* p = m_parent; p; p = p->m_parent)
        ++depth;
    return depth;
}

// Adds the child and then either hands it this item's values (down) or merges its values into this
// item and the ancestors (up). A row other than -1 must lie within 0 and the number of children,
// as it is not checked here. The item owns the child from now on.
void TreeWidgetItem::appendChild(TreeWidgetItem* child, int mode, int row)
{
    noteShapeChange();
    child->m_parent = this;
    if (row == -1)
        m_children.append(child);
    else
        m_children.insert(row, child);
    // Two members that differ still do after an append; an insert may put
    // another member first, which the others are compared with. Whether
    // every member equals this item is kept only where the merge below
    // finds the new one equal too.
    if (row != -1)
        m_childrenDiffer = 0;
    // Saved before clearing, because it tells the merge in which columns the earlier members all
    // equalled this item.
    const quint8 matched = m_childrenMatch;
    m_childrenMatch = 0;
    if (mode == PropagateNone || !m_parent || !m_attributes)
        return;
    if (mode == PropagateDown) {
        QList<QVariant> kept;
        // setColumnValues below overwrites the child's item-specific columns as well, so they are
        // saved here and put back afterwards.
        for (const TreeWidgetAttribute* a : m_attributes->itemSpecific)
            kept.append(child->valueAt(a->column()));
        // Does nothing when the child's row has another length than this one; the child then keeps
        // its own values.
        child->setColumnValues(columnValues(), PropagateDown, nullptr);
        for (int i = 0; i < m_attributes->itemSpecific.size(); ++i) {
            const TreeWidgetAttribute* a = m_attributes->itemSpecific.at(i);
            if (containsAttribute(child->m_attributes, a))
                child->setValue(a->column(), kept.at(i), false);
        }
    } else if (mode == PropagateUp) {
        // The child's column values, as columnValues() gives them. Merging
        // up leaves this item's own (item-specific) columns as they are.
        const ColumnTable table(child->m_attributes);
        Values values;
        for (int i = 0; i < child->m_values.size(); ++i)
            values.append(table.has(child->m_attributes, i) ? child->m_values.at(i) : QVariant());
        // The merge compares the two rows position by position, so rows of different length are
        // not merged.
        if (values.size() == valueCount())
            applyColumnValues(values, PropagateUp, nullptr, matched);
    }
}

// Unlike appendChild this never merges values, and a refused child stays with the caller.
bool TreeWidgetItem::insertChild(int row, TreeWidgetItem* child)
{
    if (row < 0 || row > m_children.size() || !child)
        return false;
    noteShapeChange();
    m_children.insert(row, child);
    child->m_parent = this;
    m_childrenMatch = 0;
    m_childrenDiffer = 0;
    return true;
}

bool TreeWidgetItem::removeChild(int row)
{
    TreeWidgetItem* child = takeChild(row);
    delete child;
    return child != nullptr;
}

// Hands the child to the caller, who must delete it or add it elsewhere. This item's values are
// not merged anew, but both masks are cleared: taking out the one member that differed can leave
// the others in agreement.
TreeWidgetItem* TreeWidgetItem::takeChild(int row)
{
    if (row < 0 || row >= m_children.size())
        return nullptr;
    noteShapeChange();
    TreeWidgetItem* child = m_children.takeAt(row);
    child->m_parent = nullptr;
    m_childrenMatch = 0;
    m_childrenDiffer = 0;
    return child;
}

// Searches the listed items and everything below them, so an item in the list itself counts as
// contained.
bool TreeWidgetItem::containsItem(const QList<TreeWidgetItem*>& children, const TreeWidgetItem* item)
{
    for (const TreeWidgetItem* child : children) {
        if (child == item || containsItem(child->m_children, item))
            return true;
    }
    return false;
}

void TreeWidgetItem::linkMaterial(BaseMaterialLink* material)
{
    if (material && m_structure)
        material->linkAsBaseMaterial(m_structure);
}

QVariant TreeWidgetItem::valueAt(int column) const
{
    // A stored value is withheld when no attribute claims its column, so callers see an invalid
    // value there.
    if (!hasColumn(m_attributes, column) || column < 0 || column >= m_values.size())
        return QVariant();
    return m_values.at(column);
}

QList<QVariant> TreeWidgetItem::columnValues() const
{
    QList<QVariant> values;
    values.reserve(m_values.size());
    for (int i = 0; i < m_values.size(); ++i)
        values.append(valueAt(i));
    return values;
}

QVariant TreeWidgetItem::attribute(const QString& name) const
{
    const TreeWidgetAttribute* a = findAttribute(m_attributes, name);
    if (!a || a->column() < 0 || a->column() >= valueCount())
        return QVariant();
    return m_values.at(a->column());
}

// Writes this item alone, without spreading or merging. With validation on, an unacceptable value
// is dropped silently: for a range of 0 to 255, 300 leaves the old value standing.
void TreeWidgetItem::setValue(int column, const QVariant& value, bool validate)
{
    const TreeWidgetAttribute* a = findAttributeByColumn(m_attributes, column);
    if (!a || column < 0 || column >= m_values.size())
        return;
    if (validate && a->hasRange() && !isValidValue(a, value))
        return;
    m_values[column] = value;
    noteValuesChanged(columnBit(column));
}

void TreeWidgetItem::setValue(const TreeWidgetAttribute* attribute, const QVariant& value, bool validate)
{
    // The attribute must be the very object in this item's set; an equal one from another set is
    // ignored.
    if (attribute && containsAttribute(m_attributes, attribute))
        setValue(attribute->column(), value, validate);
}

void TreeWidgetItem::setValue(const QString& name, const QVariant& value, bool validate)
{
    if (const TreeWidgetAttribute* a = findAttribute(m_attributes, name))
        setValue(a->column(), value, validate);
}

// A snapshot of the values at the time of the call, so it has to be taken after the change it
// reports.
TreeWidgetItemChange TreeWidgetItem::changeRecord() const
{
    return TreeWidgetItemChange{m_id, hasStructure(), columnValues()};
}

// Breadth first and without the item itself: all children come before the first grandchild.
QList<TreeWidgetItem*> TreeWidgetItem::descendants() const
{
    QList<TreeWidgetItem*> result;
    QQueue<const TreeWidgetItem*> queue;
    queue.enqueue(this);
    while (!queue.isEmpty()) {
        for (TreeWidgetItem* child : queue.dequeue()->m_children) {
            result.append(child);
            queue.enqueue(child);
        }
    }
    return result;
}

// Turns a value outside the attribute's range into a marker with as many parts. For a range of 0
// to 255, "300,5,5" becomes "-2,-2,-2" and "300" becomes the text "-2"; a single character such as
// "x" becomes the integer -2. A value without text is passed through.
QVariant TreeWidgetItem::replaceInvalidValue(const TreeWidgetAttribute* attribute, const QVariant& value)
{
    if (!attribute || !attribute->hasRange() || isValidValue(attribute, value))
        return value;
    const QString text = value.toString();
    if (text.isEmpty())
        return value;
    if (text.size() == 1)
        return QVariant(-2);
    const int parts = text.split(QLatin1Char(',')).size();
    QStringList markers;
    for (int i = 0; i < parts; ++i)
        markers.append(QStringLiteral("-2"));
    return QVariant(markers.join(QLatin1Char(',')));
}

// Changes one column and carries it along as the mode asks. Records are appended in the order
// item, descendants, ancestors. True means that the column exists, not that the value was taken
// over as given.
bool TreeWidgetItem::setData(int column, const QVariant& rawValue, int mode, QList<TreeWidgetItemChange>* changes)
{
    const TreeWidgetAttribute* a = findAttributeByColumn(m_attributes, column);
    if (column < 0 || column >= valueCount() || !a)
        return false;
    const QVariant value = replaceInvalidValue(a, rawValue);
    // When merging up, the item is treated as a group as well: the value is weighed against its
    // current one and its members instead of simply stored.
    if (mode == PropagateUp)
        aggregateValue(this, value, column);
    else
        setValue(column, value, true);
    if (changes)
        changes->append(changeRecord());
    if ((mode == PropagateDown || mode == PropagateBoth) && !a->isItemSpecific() && m_parent) {
        for (TreeWidgetItem* d : descendants()) {
            if (!hasColumn(d->m_attributes, column))
                continue;
            if (column < d->m_values.size()) {
                // Written without a range check, so the cached knowledge that setValue would have
                // cleared must be cleared by hand.
                d->m_values[column] = value;
                d->noteValuesChanged(columnBit(column));
            }
            if (changes)
                changes->append(d->changeRecord());
        }
    }
    if ((mode == PropagateUp || mode == PropagateBoth) && !a->isItemSpecific()) {
        // Stops below the topmost item, whose values are never merged. Nearer ancestors come
        // first, because each one compares the values of its direct members, which must be up to
        // date by then.
        for (TreeWidgetItem* p = m_parent; p && p->m_parent; p = p->m_parent) {
            aggregateValue(p, value, column);
            if (changes)
                changes->append(p->changeRecord());
        }
    }
    return true;
}

bool TreeWidgetItem::setAttribute(const QString& name, const QVariant& value, int mode,
                                  QList<TreeWidgetItemChange>* changes)
{
    const TreeWidgetAttribute* a = findAttribute(m_attributes, name);
    // An unknown name becomes column -1, which setData refuses.
    return setData(a ? a->column() : -1, value, mode, changes);
}

bool TreeWidgetItem::setColumnValues(const QList<QVariant>& givenValues, int mode,
                                     QList<TreeWidgetItemChange>* changes)
{
    // A row of the wrong length is refused whole, since the values are matched to columns by
    // position alone.
    if (givenValues.size() != valueCount())
        return false;
    Values values;
    for (const QVariant& value : givenValues)
        values.append(value);
    return applyColumnValues(values, mode, changes);
}

// Row version of setData. The values must be as many as the item holds, and out-of-range ones are
// replaced in place. rowAdded carries the columns in which the members matched this item before a
// row was appended. Only descendants and ancestors are recorded in the changes, not the item
// itself.
bool TreeWidgetItem::applyColumnValues(Values& values, int mode, QList<TreeWidgetItemChange>* changes,
                                       quint8 rowAdded)
{
    const ColumnTable table(m_attributes);
    // Collected before anything is written, since afterwards the new and old values could no
    // longer be told apart.
    QVarLengthArray<int, 8> changed;
    for (int c = 0; c < values.size(); ++c) {
        // Merging up never touches this item's own columns, so whether they
        // differ (a size against a text, say) is not worth a comparison.
        if (mode == PropagateUp && table.isItemSpecific(m_attributes, c))
            continue;
        if (!sameValue(values.at(c), m_values.at(c)))
            changed.append(c);
    }
    if (m_attributes) {
        for (const TreeWidgetAttribute* a : m_attributes->all) {
            const int c = a->column();
            // The test also guards the index: an attribute with a negative column, or one past the
            // end of the row, is never among the changed ones.
            if (std::find(changed.cbegin(), changed.cend(), c) != changed.cend())
                values[c] = replaceInvalidValue(a, values.at(c));
        }
    }
    // A changed value may have been replaced by its "-2" form: it is no
    // longer the added row's own.
    for (int c : changed)
        rowAdded &= ~columnBit(c);
    if (mode == PropagateUp) {
        // All columns are passed on, not only the changed ones: an equal value can still confirm
        // that the members match.
        aggregateColumnValues(this, values, table, rowAdded);
    } else {
        for (int c : changed)
            setValue(c, values.at(c), true);
    }
    if ((mode == PropagateDown || mode == PropagateBoth) && m_parent) {
        for (TreeWidgetItem* d : descendants()) {
            for (int c : changed) {
                if (!isItemSpecificColumn(m_attributes, c))
                    d->setValue(c, values.at(c), false);
            }
            if (changes)
                changes->append(d->changeRecord());
        }
    }
    if (mode == PropagateUp || mode == PropagateBoth) {
        for (TreeWidgetItem* p = m_parent; p && p->m_parent; p = p->m_parent) {
            // Passed without rowAdded, because the new row joined this item's members and not
            // those of the ancestors.
            aggregateColumnValues(p, values, table);
            if (changes)
                changes->append(p->changeRecord());
        }
    }
    return true;
}

void TreeWidgetItem::adoptColumnValues(const QList<QVariant>& values, bool keepItemSpecific)
{
    // The whole row is replaced unchecked, even by one of another length; the other path keeps
    // item-specific columns and drops values outside their range. Neither path spreads or merges
    // anything.
    if (!keepItemSpecific) {
        m_values = storedValues(values);
        noteValuesChanged(0xff);
        return;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!isItemSpecificColumn(m_attributes, i))
            setValue(i, values.at(i), true);
    }
}

void TreeWidgetItem::aggregateValue(TreeWidgetItem* target, const QVariant& value, int column)
{
    aggregateValue(target, value, column, ColumnTable(m_attributes));
}

// Merges one value into a group. An undefined value is replaced and a different one becomes the
// mixed value; after that, agreeing members put their common value back. With members "5" and "7"
// a group at "5" turns mixed and stays so; once the second is changed to "5", the group first
// turns mixed again, then finds its members agreeing and takes "5". The mixed value comes from
// this item's attribute, not the target's.
void TreeWidgetItem::aggregateValue(TreeWidgetItem* target, const QVariant& value, int column,
                                    const ColumnTable& table, quint8 rowAdded)
{
    const TreeWidgetAttribute* a = table.attribute(m_attributes, column);
    if (!target || !a || a->isItemSpecific())
        return;
    const bool targetHas = column >= 0 && table.has(target->m_attributes, column) && column < target->m_values.size();
    if (!targetHas)
        return;
    // Runs for every column of every add and move: values are compared
    // where they are held, not copied out.
    const quint8 bit = columnBit(column);
    const QVariant& current = target->m_values.at(column);
    if (isUndefinedValue(current)) {
        target->m_values[column] = value;
        target->noteValuesChanged(bit);
    } else if (!sameValue(current, value)) {
        target->m_values[column] = a->mixedValue();
        target->noteValuesChanged(bit);
    } else {
        // The added row equals this item, as every other member did.
        target->m_childrenMatch |= rowAdded & bit;
    }
    if (!target->m_children.isEmpty()) {
        // Every member equals this value, or two differ: either way none is
        // taken over, and none need be read.
        if ((target->m_childrenMatch | target->m_childrenDiffer) & bit)
            return;
        static const QVariant invalid;
        const TreeWidgetItem* firstChild = target->m_children.first();
        const QVariant& first = table.has(firstChild->m_attributes, column) && column < firstChild->m_values.size()
                                    ? firstChild->m_values.at(column)
                                    : invalid;
        // Already the first member's value: agreeing members change nothing,
        // so the members need no look.
        if (!sameValue(target->m_values.at(column), first) && !isUndefinedValue(first)) {
            if (childrenAgree(target->m_children, column, table)) {
                // Overwrites the mixed value set a few lines above, so a group whose members agree
                // does not end up mixed.
                target->m_values[column] = first;
                target->noteValuesChanged(bit);
            } else {
                target->m_childrenDiffer |= bit;
            }
        }
        // The match bit starts here, with a single member. Each appended member that is equal too
        // carries it on through rowAdded, so filling a group with equal rows never rereads the
        // members.
        if (target->m_children.size() == 1 && sameValue(target->m_values.at(column), first))
            target->m_childrenMatch |= bit;
    }
}

void TreeWidgetItem::aggregateColumnValues(TreeWidgetItem* target, const QList<QVariant>& values)
{
    const ColumnTable table(m_attributes);
    for (int i = 0; i < values.size(); ++i) {
        if (!table.isItemSpecific(m_attributes, i))
            aggregateValue(target, values.at(i), i, table);
    }
}

void TreeWidgetItem::aggregateColumnValues(TreeWidgetItem* target, const Values& values, const ColumnTable& table,
                                           quint8 rowAdded)
{
    for (int i = 0; i < values.size(); ++i) {
        if (!table.isItemSpecific(m_attributes, i))
            aggregateValue(target, values.at(i), i, table, rowAdded);
    }
}

bool TreeWidgetItem::childrenAgree(const QList<TreeWidgetItem*>& children, int column)
{
    // The table is built from the first member's set; members with another set are looked up by
    // search.
    return childrenAgree(children, column, ColumnTable(children.isEmpty() ? nullptr : children.first()->m_attributes));
}

bool TreeWidgetItem::childrenAgree(const QList<TreeWidgetItem*>& children, int column, const ColumnTable& table)
{
    // None or one member counts as agreeing, which lets a group with a single member take that
    // member's value.
    if (children.size() < 2)
        return true;
    // Compared in place: this runs for every member each time a value is
    // merged into a group.
    static const QVariant invalid;
    // A member without the column counts as holding an invalid value instead of being passed over.
    auto valueOf = [&](const TreeWidgetItem* item) -> const QVariant& {
        return table.has(item->m_attributes, column) && column >= 0 && column < item->m_values.size()
                   ? item->m_values.at(column)
                   : invalid;
    };
    const QVariant& reference = valueOf(children.first());
    // The last member first: it is mostly the one just added or changed,
    // whose values are at hand, and the one that disagrees; the others lie
    // all over the heap in a large tree.
    if (!sameValue(valueOf(children.last()), reference))
        return false;
    // The first member is the reference and the last is already checked: with five members this
    // reads 1, 2 and 3.
    for (int i = 1; i + 1 < children.size(); ++i) {
        if (!sameValue(valueOf(children.at(i)), reference))
            return false;
    }
    return true;
}

bool TreeWidgetItem::isUndefinedValue(const QVariant& value)
{
    // Asked for every column of every merge: texts and numbers are looked
    // at as they are held, without making a text of them.
    if (value.userType() == QMetaType::Int)
        return *static_cast<const int*>(value.constData()) == -1;
    auto firstPartIsUndefined = [](const QString& text) {
        // The third character must be a comma or absent, so "-1" and "-1,-1,-1" are undefined
        // while "-10" is not. Later parts do not matter: "5,-1" counts as defined.
        return text.size() >= 2 && text.at(0) == QLatin1Char('-') && text.at(1) == QLatin1Char('1') &&
               (text.size() == 2 || text.at(2) == QLatin1Char(','));
    };
    if (const QString* text = heldText(value))
        return firstPartIsUndefined(*text);
    return firstPartIsUndefined(value.toString());
}

// Both bounds are included and every part has to pass: for 0 to 255, "12,255" is valid, while
// "12,300,5" fails at its second part. Without a range anything is valid; with a bound that is not
// an integer, nothing is.
bool TreeWidgetItem::isValidValue(const TreeWidgetAttribute* attribute, const QVariant& value)
{
    if (!attribute || !attribute->hasRange())
        return true;
    int minimum = 0;
    int maximum = 0;
    if (!attribute->integerRange(minimum, maximum))
        return false;
    if (value.userType() == QMetaType::Int) {
        const int n = *static_cast<const int*>(value.constData());
        return n >= minimum && n <= maximum;
    }
    auto inRange = [&](const QStringRef& part) {
        bool ok = false;
        const int n = partToInt(part, &ok);
        return ok && n >= minimum && n <= maximum;
    };
    if (const QString* text = heldText(value))
        return everyPart(*text, inRange);
    // The temporary text lives until everyPart returns, which the parts pointing into it depend
    // on.
    return everyPart(value.toString(), inRange);
}

TreeWidgetAttribute* TreeWidgetItem::findAttribute(const TreeWidgetAttributeSet* set, const QString& name)
{
    if (!set)
        return nullptr;
    for (TreeWidgetAttribute* a : set->all) {
        if (a->name() == name)
            return a;
    }
    return nullptr;
}

// The first match in creation order wins; ColumnTable has to keep the same rule or the two lookups
// would disagree.
TreeWidgetAttribute* TreeWidgetItem::findAttributeByColumn(const TreeWidgetAttributeSet* set, int column)
{
    if (!set)
        return nullptr;
    for (TreeWidgetAttribute* a : set->all) {
        if (a->column() == column)
            return a;
    }
    return nullptr;
}

bool TreeWidgetItem::hasColumn(const TreeWidgetAttributeSet* set, int column)
{
    return findAttributeByColumn(set, column) != nullptr;
}

bool TreeWidgetItem::containsAttribute(const TreeWidgetAttributeSet* set, const TreeWidgetAttribute* attribute)
{
    // Compares pointers, not names or columns. The cast is needed only because the list holds
    // non-const pointers.
    return set && set->all.contains(const_cast<TreeWidgetAttribute*>(attribute));
}

bool TreeWidgetItem::isItemSpecificColumn(const TreeWidgetAttributeSet* set, int column)
{
    const TreeWidgetAttribute* a = findAttributeByColumn(set, column);
    return a && a->isItemSpecific();
}

// An invalid colour becomes a text that isUndefinedValue recognises by its first part, so a merge
// treats it as not set. Opaque red gives "255,0,0,255".
QVariant colorToVariant(const QColor& color)
{
    if (!color.isValid())
        return QVariant(QStringLiteral("-1,-1,-1,-1"));
    return QVariant(QStringLiteral("%1,%2,%3,%4").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha()));
}

// Reads a colour from one to four parts; a component outside 0 to 255, such as those of the "-1"
// text above, gives an invalid colour.
QColor colorFromVariant(const QVariant& value)
{
    const QStringList parts = value.toString().split(QLatin1Char(','));
    // Checked here so that bulk loads of marker texts do not flood the log
    // with QColor's range warnings.
    auto rgba = [](int r, int g, int b, int a) {
        auto inRange = [](int v) { return v >= 0 && v <= 255; };
        return inRange(r) && inRange(g) && inRange(b) && inRange(a) ? QColor(r, g, b, a) : QColor();
    };
    int n[3] = {0, 0, 0};
    switch (parts.size()) {
    case 1:
        // A single number is a grey level, so "128" gives 128,128,128; other text is tried as a
        // colour name.
        if (parseInt(parts.at(0), n[0]))
            return rgba(n[0], n[0], n[0], 255);
        return QColor::isValidColor(parts.at(0)) ? QColor(parts.at(0)) : QColor();
    case 2:
        // Two parts are grey and alpha: "128,64" is a mid grey with alpha 64.
        if (parseInt(parts.at(0), n[0]) && parseInt(parts.at(1), n[1]))
            return rgba(n[0], n[0], n[0], n[1]);
        return QColor();
    case 3:
    case 4:
        // Only the first three parts are read, and the result is opaque even when a fourth is
        // given.
        if (parseInt(parts.at(0), n[0]) && parseInt(parts.at(1), n[1]) && parseInt(parts.at(2), n[2]))
            return rgba(n[0], n[1], n[2], 255);
        return QColor();
    default:
        return QColor();
    }
}
