#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVector>

class QAbstractItemDelegate;
class QAbstractItemView;

// One column of the structure trees: where it sits, how it is checked and how
// a group shows members that differ. The tree wrapper owns the attributes;
// models and items share them through one TreeWidgetAttributeSet.
class TreeWidgetAttribute {
public:
    TreeWidgetAttribute(const QMap<QAbstractItemView*, QAbstractItemDelegate*>& delegates, qint16 column,
                        const QString& name, bool itemSpecific, const QVector<QVariant>& range,
                        const QVariant& mixedValue, int width, int resizeMode);

    qint16 column() const { return m_column; }
    const QString& name() const { return m_name; }
    bool isItemSpecific() const { return m_itemSpecific; }
    // Empty, or exactly the minimum and maximum.
    QVector<QVariant> range() const { return m_range; }
    bool hasRange() const { return m_range.size() == 2; }
    // The range as integers; false when it has none or a bound is not an
    // integer. Read on every value check, so worked out once.
    bool integerRange(int& minimum, int& maximum) const
    {
        minimum = m_minimum;
        maximum = m_maximum;
        return m_integerRange;
    }
    const QVariant& mixedValue() const { return m_mixedValue; }
    int width() const { return m_width; }
    int resizeMode() const { return m_resizeMode; }
    QMap<QAbstractItemView*, QAbstractItemDelegate*>& delegates() { return m_delegates; }

    // Each does nothing for a null view.
    void applyColumnWidth(QAbstractItemView* view) const;
    void applyDelegate(QAbstractItemView* view) const;
    void applyResizeMode(QAbstractItemView* view) const;

private:
    QMap<QAbstractItemView*, QAbstractItemDelegate*> m_delegates;
    qint16 m_column;
    QString m_name;
    bool m_itemSpecific;
    QVector<QVariant> m_range;
    int m_minimum = 0;
    int m_maximum = 0;
    bool m_integerRange = false;
    QVariant m_mixedValue;
    int m_width;
    int m_resizeMode;
};

// Every attribute in creation order, and the item-specific ones (never spread
// or merged) in the same order. Lookups search `all` from the front.
struct TreeWidgetAttributeSet {
    QList<TreeWidgetAttribute*> all;
    QList<TreeWidgetAttribute*> itemSpecific;
};
