/*
 * Sorts each column by its own rule, if it has one, and otherwise as QSortFilterProxyModel does.
 * lessThan() fetches both values in the rule's role and hands them to variantLess() or to the
 * natural text comparison.
 */
#include "widgets/CustomizableSortFilterProxyModel.h"

#include "app/services/NaturalCompare.h"

#include <QDateTime>

CustomizableSortFilterProxyModel::CustomizableSortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

// Replaces any earlier rule of the column. It does not sort again by itself.
void CustomizableSortFilterProxyModel::setLessThan(int column, SortRule rule)
{
    m_rules.insert(column, rule);
}

bool CustomizableSortFilterProxyModel::variantLess(const QVariant& left, const QVariant& right)
{
    // QVariant's operator< is deprecated; this keeps its order for the types
    // the browsers put into their models.
    const int lt = left.userType(), rt = right.userType();
    const auto isNumber = [](int t) {
        switch (t) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
        case QMetaType::UChar: case QMetaType::Bool:
            return true;
        default:
            return false;
        }
    };
    // Signed and unsigned 64-bit values are kept apart, as a plain conversion would turn -1 into a
    // huge number. With one floating-point side, both are compared as doubles.
    if (isNumber(lt) && isNumber(rt)) {
        const bool lu = lt == QMetaType::ULongLong || lt == QMetaType::ULong;
        const bool ru = rt == QMetaType::ULongLong || rt == QMetaType::ULong;
        const bool lf = lt == QMetaType::Double || lt == QMetaType::Float;
        const bool rf = rt == QMetaType::Double || rt == QMetaType::Float;
        if (lf || rf)
            return left.toDouble() < right.toDouble();
        if (lu && ru)
            return left.toULongLong() < right.toULongLong();
        // A negative right side is below any unsigned value: 5 < -1 ends here as false.
        if (lu)
            return right.toLongLong() >= 0 && left.toULongLong() < right.toULongLong();
        // The mirror case: -1 < 5 is true before the left side is ever read as unsigned.
        if (ru)
            return left.toLongLong() < 0 || left.toULongLong() < right.toULongLong();
        return left.toLongLong() < right.toLongLong();
    }
    if (lt == rt) {
        switch (lt) {
        case QMetaType::QDate:
            return left.toDate() < right.toDate();
        case QMetaType::QTime:
            return left.toTime() < right.toTime();
        case QMetaType::QDateTime:
            return left.toDateTime() < right.toDateTime();
        default:
            break;
        }
    }
    // Mixed types end here too, so the number 10 sorts before the text "9".
    return left.toString() < right.toString();
}

bool CustomizableSortFilterProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Both indexes belong to the source model, so the rule's column is a source column and the
    // data are read from there directly.
    if (left.column() == right.column()) {
        const auto rule = m_rules.constFind(left.column());
        if (rule != m_rules.constEnd()) {
            const QVariant l = sourceModel()->data(left, rule->role);
            const QVariant r = sourceModel()->data(right, rule->role);
            switch (rule->mode) {
            case 0:
                return variantLess(l, r);
            case 1:
                return naturalCompareLess(l.toString(), r.toString());
            default:
                return false;
            }
        }
    }
    return QSortFilterProxyModel::lessThan(left, right);
}
