#pragma once

// The list-model traits of the enums the settings pages offer in combo boxes.

#include "app/services/Language.h"
#include "app/services/SettingValueHelpers.h"
#include "widgets/EnumClassListModel.h"

#include <QComboBox>

namespace krv::settings {

// Makes current the item whose user-role data equals the value; no such item changes nothing.
template <typename E>
void selectValue(QComboBox* box, E value)
{
    const int row = box->findData(QVariant::fromValue(value), Qt::UserRole);
    if (row >= 0)
        box->setCurrentIndex(row);
}

}  // namespace krv::settings

template <>
struct EnumClassTraits<krv::Language> {
    static constexpr int count = 2;
    static const char* context() { return "krv::Language"; }
    static const char* sourceText(int value)
    {
        return value == krv::German ? QT_TRANSLATE_NOOP("krv::Language", "German")
                                    : QT_TRANSLATE_NOOP("krv::Language", "English");
    }
};

template <>
struct EnumClassTraits<vorl::addons::TypeId> {
    static constexpr int count = vorl::addons::typeIdCount;
    static const char* context() { return "vorl::addons::TypeId"; }
    // Shown untranslated: a context without catalogue entries gives the text back.
    static const char* sourceText(int value) { return krv::settings::typeIdDisplayName(vorl::addons::TypeId(value)); }
};

template <>
struct EnumClassTraits<krv::settings::DefaultSizeType> {
    static constexpr int count = 2;
    static const char* context() { return "krv::settings::DefaultSizeType"; }
    static const char* sourceText(int value)
    {
        return value == krv::settings::Spacing ? QT_TRANSLATE_NOOP("krv::settings::DefaultSizeType", "###Spacing")
                                               : QT_TRANSLATE_NOOP("krv::settings::DefaultSizeType", "###Count");
    }
};
