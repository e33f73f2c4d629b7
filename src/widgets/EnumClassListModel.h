#pragma once

#include <QAbstractListModel>
#include <QComboBox>
#include <QCoreApplication>
#include <QMetaType>
#include <QVector>

// What EnumClassListModel<E> needs of an enumeration E; specialise it next to
// the enumeration: static constexpr int count; static const char* context();
// static const char* sourceText(int value).
template <typename E>
struct EnumClassTraits;

namespace enumlist {

// Registers E with QVariant once: comparison, and conversion from and to
// int, so that a combo box finds a row by the value or by its number.
template <typename E>
int registerEnumType()
{
    static const int id = [] {
        const int typeId = qMetaTypeId<E>();
        QMetaType::registerComparators<E>();
        QMetaType::registerConverter<E, int>([](E e) { return int(e); });
        QMetaType::registerConverter<int, E>([](int i) { return E(i); });
        return typeId;
    }();
    return id;
}

}  // namespace enumlist

// Read-only list of every value of E in ascending order: the display role is
// the value's name translated in E's context (at every request, so a language
// switch shows at once), the edit and user roles the value itself.
template <typename E>
class EnumClassListModel : public QAbstractListModel {
public:
    using Traits = EnumClassTraits<E>;

    explicit EnumClassListModel(QObject* parent = nullptr) : QAbstractListModel(parent)
    {
        enumlist::registerEnumType<E>();
        for (int i = 0; i < Traits::count; ++i)
            m_values.append(E(i));
    }
    ~EnumClassListModel() override = default;

    int rowCount(const QModelIndex& = QModelIndex()) const override { return Traits::count; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.row() < 0 || index.row() >= m_values.size())
            return QVariant();
        const E value = m_values.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            return QCoreApplication::translate(Traits::context(), Traits::sourceText(int(value)));
        case Qt::EditRole:
        case Qt::UserRole:
            return QVariant::fromValue(value);
        default:
            return QVariant();
        }
    }

    // The value a combo box shows; 0 when its data is neither E nor
    // convertible to it.
    static E currentValue(const QComboBox* box)
    {
        QVariant v = box->currentData(Qt::UserRole);
        if (v.userType() == enumlist::registerEnumType<E>())
            return v.value<E>();
        return v.convert(enumlist::registerEnumType<E>()) ? v.value<E>() : E(0);
    }

private:
    QVector<E> m_values;
};
