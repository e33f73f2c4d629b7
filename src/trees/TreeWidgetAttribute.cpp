/*
 * Applies the width, delegate and resize mode of one column to a view, and works out the column's
 * integer bounds once at construction so that later value checks need no conversion.
 */
#include "trees/TreeWidgetAttribute.h"

#include <QHeaderView>
#include <QTreeView>

TreeWidgetAttribute::TreeWidgetAttribute(const QMap<QAbstractItemView*, QAbstractItemDelegate*>& delegates,
                                         qint16 column, const QString& name, bool itemSpecific,
                                         const QVector<QVariant>& range, const QVariant& mixedValue, int width,
                                         int resizeMode)
    : m_delegates(delegates)
    , m_column(column)
    , m_name(name)
    , m_itemSpecific(itemSpecific)
    , m_range(range.size() == 2 ? range : QVector<QVariant>())
    , m_mixedValue(mixedValue)
    , m_width(width)
    , m_resizeMode(resizeMode)
{
    m_range.detach();
    if (m_range.size() == 2) {
        bool okMin = false;
        bool okMax = false;
        // Bounds 0 and 255 give an integer range; if either bound does not convert, the flag stays
        // false while hasRange() still answers true.
        m_minimum = m_range.at(0).toInt(&okMin);
        m_maximum = m_range.at(1).toInt(&okMax);
        m_integerRange = okMin && okMax;
    }
}

void TreeWidgetAttribute::applyColumnWidth(QAbstractItemView* view) const
{
    if (auto* tree = qobject_cast<QTreeView*>(view))
        tree->setColumnWidth(m_column, m_width);
}

void TreeWidgetAttribute::applyDelegate(QAbstractItemView* view) const
{
    if (!view)
        return;
    // A view without an entry gets a null delegate, which puts the column back on the view's
    // general one.
    view->setItemDelegateForColumn(m_column, m_delegates.value(view, nullptr));
}

void TreeWidgetAttribute::applyResizeMode(QAbstractItemView* view) const
{
    auto* tree = qobject_cast<QTreeView*>(view);
    // The header only accepts sections it has, so this takes effect only once the view's model
    // provides the column.
    if (tree && tree->header() && m_column >= 0 && m_column < tree->header()->count())
        tree->header()->setSectionResizeMode(m_column, static_cast<QHeaderView::ResizeMode>(m_resizeMode));
}
