#pragma once

#include <QMap>
#include <QSortFilterProxyModel>

// How one column sorts: mode 0 compares the values, mode 1 their texts in
// natural order, any other mode never finds one less than the other; role is
// the data role compared.
struct SortRule {
    SortRule(int mode = 0, int role = Qt::DisplayRole) : mode(mode), role(role) {}
    int mode;
    int role;
};

// A sort proxy whose sort order can be chosen per column.
class CustomizableSortFilterProxyModel : public QSortFilterProxyModel {
public:
    explicit CustomizableSortFilterProxyModel(QObject* parent = nullptr);

    void setLessThan(int column, SortRule rule);

    // QVariant's ordering of two values: numbers by value, dates and times
    // by time, everything else by text.
    static bool variantLess(const QVariant& left, const QVariant& right);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<int, SortRule> m_rules;
};
