#include "trees/TreeWidgetItem.h"

#include "trees/BaseMaterialLink.h"

#include <QQueue>
#include <algorithm>
#include <QStringList>

#include "kernel/CRSegmentedStructure.h"

namespace {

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
    int start = 0;
    for (;;) {
        const int comma = text.indexOf(QLatin1Char(','), start);
        if (!part(text.midRef(start, comma < 0 ? -1 : comma - start)))
            return false;
        if (comma < 0)
            return true;
        start = comma + 1;
    }
}

}  // namespace

TreeWidgetItem::TreeWidgetItem(TreeWidgetAttributeSet* attributes, TreeWidgetItem* parent)
    : m_values(invalidValues(attributes))
    , m_parent(parent)
    , m_attributes(attributes)
{
}

TreeWidgetItem::TreeWidgetItem(const QList<QVariant>& values, TreeWidgetAttributeSet* attributes,
                               TreeWidgetItem* parent)
    : m_values(values.toVector())
    , m_parent(parent)
    , m_attributes(attributes)
{
}

TreeWidgetItem::TreeWidgetItem(const TreeWidgetItem& other, TreeWidgetItem* parent)
    : m_values(other.columnValues().toVector())
    , m_parent(parent)
    , m_root(other.m_root)
    , m_category(other.m_category)
    , m_id(other.m_id)
    , m_attributes(other.m_attributes)
    , m_structure(other.m_structure)
    , m_group(other.m_group)
{
}

TreeWidgetItem::~TreeWidgetItem()
{
    qDeleteAll(m_children);
}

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
    return m_parent->m_children.indexOf(const_cast<TreeWidgetItem*>(this));
}

int TreeWidgetItem::depth() const
{
    if (m_root)
        return 0;
    int depth = 0;
    for (const TreeWidgetItem* p = m_parent; p; p = p->m_parent)
        ++depth;
    return depth;
}

void TreeWidgetItem::appendChild(TreeWidgetItem* child, int mode, int row)
{
    child->m_parent = this;
    if (row == -1)
        m_children.append(child);
    else
        m_children.insert(row, child);
    if (mode == PropagateNone || !m_parent || !m_attributes)
        return;
    if (mode == PropagateDown) {
        QList<QVariant> kept;
        for (const TreeWidgetAttribute* a : m_attributes->itemSpecific)
            kept.append(child->valueAt(a->column()));
        child->setColumnValues(columnValues(), PropagateDown, nullptr);
        for (int i = 0; i < m_attributes->itemSpecific.size(); ++i) {
            const TreeWidgetAttribute* a = m_attributes->itemSpecific.at(i);
            if (containsAttribute(child->m_attributes, a))
                child->setValue(a->column(), kept.at(i), false);
        }
    } else if (mode == PropagateUp) {
        Values kept;
        for (const TreeWidgetAttribute* a : m_attributes->itemSpecific)
            kept.append(valueAt(a->column()));
        // The child's column values, as columnValues() gives them.
        Values values;
        for (int i = 0; i < child->m_values.size(); ++i)
            values.append(child->valueAt(i));
        if (values.size() == valueCount())
            applyColumnValues(values, PropagateUp, nullptr);
        for (int i = 0; i < m_attributes->itemSpecific.size(); ++i)
            setValue(m_attributes->itemSpecific.at(i)->column(), kept.at(i), false);
    }
}

bool TreeWidgetItem::insertChild(int row, TreeWidgetItem* child)
{
    if (row < 0 || row > m_children.size() || !child)
        return false;
    m_children.insert(row, child);
    child->m_parent = this;
    return true;
}

bool TreeWidgetItem::removeChild(int row)
{
    TreeWidgetItem* child = takeChild(row);
    delete child;
    return child != nullptr;
}

TreeWidgetItem* TreeWidgetItem::takeChild(int row)
{
    if (row < 0 || row >= m_children.size())
        return nullptr;
    TreeWidgetItem* child = m_children.takeAt(row);
    child->m_parent = nullptr;
    return child;
}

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

void TreeWidgetItem::setValue(int column, const QVariant& value, bool validate)
{
    const TreeWidgetAttribute* a = findAttributeByColumn(m_attributes, column);
    if (!a || column < 0 || column >= m_values.size())
        return;
    if (validate && a->hasRange() && !isValidValue(a, value))
        return;
    m_values[column] = value;
}

void TreeWidgetItem::setValue(const TreeWidgetAttribute* attribute, const QVariant& value, bool validate)
{
    if (attribute && containsAttribute(m_attributes, attribute))
        setValue(attribute->column(), value, validate);
}

void TreeWidgetItem::setValue(const QString& name, const QVariant& value, bool validate)
{
    if (const TreeWidgetAttribute* a = findAttribute(m_attributes, name))
        setValue(a->column(), value, validate);
}

TreeWidgetItemChange TreeWidgetItem::changeRecord() const
{
    return TreeWidgetItemChange{m_id, hasStructure(), columnValues()};
}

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

QVariant TreeWidgetItem::replaceInvalidValue(const TreeWidgetAttribute* attribute, const QVariant& value)
{
    if (!attribute || !attribute->hasRange())
        return value;
    const QString text = value.toString();
    if (text.isEmpty() || isValidValue(attribute, value))
        return value;
    if (text.size() == 1)
        return QVariant(-2);
    const int parts = text.split(QLatin1Char(',')).size();
    QStringList markers;
    for (int i = 0; i < parts; ++i)
        markers.append(QStringLiteral("-2"));
    return QVariant(markers.join(QLatin1Char(',')));
}

bool TreeWidgetItem::setData(int column, const QVariant& rawValue, int mode, QList<TreeWidgetItemChange>* changes)
{
    const TreeWidgetAttribute* a = findAttributeByColumn(m_attributes, column);
    if (column < 0 || column >= valueCount() || !a)
        return false;
    const QVariant value = replaceInvalidValue(a, rawValue);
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
            if (column < d->m_values.size())
                d->m_values[column] = value;
            if (changes)
                changes->append(d->changeRecord());
        }
    }
    if ((mode == PropagateUp || mode == PropagateBoth) && !a->isItemSpecific()) {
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
    return setData(a ? a->column() : -1, value, mode, changes);
}

bool TreeWidgetItem::setColumnValues(const QList<QVariant>& givenValues, int mode,
                                     QList<TreeWidgetItemChange>* changes)
{
    if (givenValues.size() != valueCount())
        return false;
    Values values;
    for (const QVariant& value : givenValues)
        values.append(value);
    return applyColumnValues(values, mode, changes);
}

bool TreeWidgetItem::applyColumnValues(Values& values, int mode, QList<TreeWidgetItemChange>* changes)
{
    QVarLengthArray<int, 8> changed;
    for (int c = 0; c < values.size(); ++c) {
        if (values.at(c) != m_values.at(c))
            changed.append(c);
    }
    if (m_attributes) {
        for (const TreeWidgetAttribute* a : m_attributes->all) {
            const int c = a->column();
            if (std::find(changed.cbegin(), changed.cend(), c) != changed.cend())
                values[c] = replaceInvalidValue(a, values.at(c));
        }
    }
    if (mode == PropagateUp) {
        aggregateColumnValues(this, values);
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
            aggregateColumnValues(p, values);
            if (changes)
                changes->append(p->changeRecord());
        }
    }
    return true;
}

void TreeWidgetItem::adoptColumnValues(const QList<QVariant>& values, bool keepItemSpecific)
{
    if (!keepItemSpecific) {
        m_values = values.toVector();
        return;
    }
    for (int i = 0; i < values.size(); ++i) {
        if (!isItemSpecificColumn(m_attributes, i))
            setValue(i, values.at(i), true);
    }
}

void TreeWidgetItem::aggregateValue(TreeWidgetItem* target, const QVariant& value, int column)
{
    const TreeWidgetAttribute* a = findAttributeByColumn(m_attributes, column);
    if (!target || !a || a->isItemSpecific())
        return;
    const bool targetHas = hasColumn(target->m_attributes, column) && column < target->m_values.size();
    if (!targetHas)
        return;
    const QVariant current = target->valueAt(column);
    if (isUndefinedValue(current))
        target->m_values[column] = value;
    else if (current != value)
        target->m_values[column] = a->mixedValue();
    if (!target->m_children.isEmpty()) {
        const QVariant first = target->m_children.first()->valueAt(column);
        // Already the first member's value: agreeing members change nothing,
        // so the members need no look.
        if (target->m_values.at(column) != first && !isUndefinedValue(first) &&
            childrenAgree(target->m_children, column))
            target->m_values[column] = first;
    }
}

void TreeWidgetItem::aggregateColumnValues(TreeWidgetItem* target, const QList<QVariant>& values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (!isItemSpecificColumn(m_attributes, i))
            aggregateValue(target, values.at(i), i);
    }
}

void TreeWidgetItem::aggregateColumnValues(TreeWidgetItem* target, const Values& values)
{
    for (int i = 0; i < values.size(); ++i) {
        if (!isItemSpecificColumn(m_attributes, i))
            aggregateValue(target, values.at(i), i);
    }
}

bool TreeWidgetItem::childrenAgree(const QList<TreeWidgetItem*>& children, int column)
{
    if (children.size() < 2)
        return true;
    // Compared in place: this runs for every member each time a value is
    // merged into a group.
    static const QVariant invalid;
    auto valueOf = [column](const TreeWidgetItem* item) -> const QVariant& {
        return hasColumn(item->m_attributes, column) && column >= 0 && column < item->m_values.size()
                   ? item->m_values.at(column)
                   : invalid;
    };
    const QVariant& reference = valueOf(children.first());
    for (int i = 1; i < children.size(); ++i) {
        if (valueOf(children.at(i)) != reference)
            return false;
    }
    return true;
}

bool TreeWidgetItem::isUndefinedValue(const QVariant& value)
{
    const QString text = value.toString();
    const int comma = text.indexOf(QLatin1Char(','));
    return text.leftRef(comma) == QLatin1String("-1");
}

bool TreeWidgetItem::isValidValue(const TreeWidgetAttribute* attribute, const QVariant& value)
{
    if (!attribute || !attribute->hasRange())
        return true;
    bool okMin = false;
    bool okMax = false;
    const QVector<QVariant> range = attribute->range();
    const int minimum = range.at(0).toInt(&okMin);
    const int maximum = range.at(1).toInt(&okMax);
    if (!okMin || !okMax)
        return false;
    return everyPart(value.toString(), [&](const QStringRef& part) {
        bool ok = false;
        const int n = part.toInt(&ok, 10);
        return ok && n >= minimum && n <= maximum;
    });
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
    return set && set->all.contains(const_cast<TreeWidgetAttribute*>(attribute));
}

bool TreeWidgetItem::isItemSpecificColumn(const TreeWidgetAttributeSet* set, int column)
{
    const TreeWidgetAttribute* a = findAttributeByColumn(set, column);
    return a && a->isItemSpecific();
}

QVariant colorToVariant(const QColor& color)
{
    if (!color.isValid())
        return QVariant(QStringLiteral("-1,-1,-1,-1"));
    return QVariant(QStringLiteral("%1,%2,%3,%4").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha()));
}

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
        if (parseInt(parts.at(0), n[0]))
            return rgba(n[0], n[0], n[0], 255);
        return QColor::isValidColor(parts.at(0)) ? QColor(parts.at(0)) : QColor();
    case 2:
        if (parseInt(parts.at(0), n[0]) && parseInt(parts.at(1), n[1]))
            return rgba(n[0], n[0], n[0], n[1]);
        return QColor();
    case 3:
    case 4:
        if (parseInt(parts.at(0), n[0]) && parseInt(parts.at(1), n[1]) && parseInt(parts.at(2), n[2]))
            return rgba(n[0], n[1], n[2], 255);
        return QColor();
    default:
        return QColor();
    }
}
