// The value helpers' tables, the observable double and the enum list model.
#include "app/services/DoubleSettingValue.h"
#include "app/services/Language.h"
#include "app/services/LocalizationControl.h"
#include "app/services/SettingValueHelpers.h"
#include "settingsui/SettingEnumModels.h"

#include <QDoubleSpinBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>


namespace s = krv::settings;
using vorl::addons::TypeId;

// Letters come back in lower case and digits as themselves, while an empty string is the answer
// for a code outside the table: zero, negative numbers and both ends of int included. Return has a
// name but the keypad's Enter has none. The key picker depends on the empty answer, since a key
// without a name does not end its picking.
TEST(KeySymbolName, NamesTheKeysTheViewsKnowAndNoOthers)
{
    const struct {
        int key;
        const char* name;
    } cases[] = {
        {Qt::Key_A, "a"},          {Qt::Key_Z, "z"},           {Qt::Key_0, "0"},
        {Qt::Key_9, "9"},          {Qt::Key_F1, "F1"},         {Qt::Key_F12, "F12"},
        {Qt::Key_Up, "Up"},        {Qt::Key_Left, "Left"},     {Qt::Key_NumLock, "Num_Lock"},
        {Qt::Key_ScrollLock, "Scroll_Lock"}, {Qt::Key_NumberSign, "numbersign"}, {Qt::Key_Less, "less"},
        {Qt::Key_AsciiCircum, "asciicircum"}, {Qt::Key_Escape, "Escape"}, {Qt::Key_Return, "Return"},
        {Qt::Key_Space, ""},       {Qt::Key_Tab, ""},          {Qt::Key_Enter, ""},
        {Qt::Key_F13, ""},         {Qt::Key_Shift, ""},        {0, ""},
        {-65, ""},                 {std::numeric_limits<int>::max(), ""}, {std::numeric_limits<int>::min(), ""},
    };
    // The code is printed in hex on failure, so a negative key appears in two's complement: -65
    // reads as ffffffbf.
    for (const auto& c : cases)
        EXPECT_EQ(s::keySymbolName(c.key), c.name) << "key 0x" << std::hex << c.key;
}

TEST(SettingValueNames, SizeKindsAndVoxelTypesBothWays)
{
    krv::LocalizationControl english;
    english.setLanguage(krv::English);
    EXPECT_EQ(s::defaultSizeTypeName(s::Count), "Count");
    EXPECT_EQ(s::defaultSizeTypeName(s::Spacing), "Spacing");
    // A value outside the enum falls back to Count for the stored name and the shown one alike.
    // The way back from text is case sensitive, so "spacing" also ends as Count.
    EXPECT_EQ(s::defaultSizeTypeName(s::DefaultSizeType(5)), "Count");
    EXPECT_EQ(s::defaultSizeTypeDisplayName(s::Spacing), "Voxel Spacing");
    EXPECT_EQ(s::defaultSizeTypeDisplayName(s::DefaultSizeType(-1)), "Voxel Count");
    EXPECT_EQ(s::defaultSizeTypeFromName("Spacing"), s::Spacing);
    EXPECT_EQ(s::defaultSizeTypeFromName("spacing"), s::Count);

    // Both tables are indexed by the TypeId value, so their order must follow the enum and they
    // need an entry for each value below typeIdCount.
    const char* stored[] = {"int8_t", "uint8_t", "int16_t", "uint16_t", "int32_t",
                            "uint32_t", "int64_t", "uint64_t", "float", "double"};
    const char* shown[] = {"int8", "uint8", "int16", "uint16", "int32", "uint32", "int64", "uint64", "float", "double"};
    for (int v = 0; v < vorl::addons::typeIdCount; ++v) {
        EXPECT_STREQ(s::typeIdName(TypeId(v)), stored[v]);
        EXPECT_STREQ(s::typeIdDisplayName(TypeId(v)), shown[v]);
        // The voxel type is the enum value plus 2: int8_t at 0 gives 2, double at 9 gives 11.
        EXPECT_EQ(s::typeIdToVoxelType(TypeId(v)), v + 2);
        EXPECT_EQ(s::typeIdFromName(stored[v]), TypeId(v));
    }
    // 10 is the first value past the tables. Each of these must land on the first type and not be
    // used as an index.
    for (int outside : {-1, 10, 1 << 30}) {
        EXPECT_EQ(s::typeIdToVoxelType(TypeId(outside)), 2);
        EXPECT_STREQ(s::typeIdName(TypeId(outside)), "int8_t");
    }
    // Matching is exact. Upper case, a trailing space and the display form "int8" without its "_t"
    // all miss and give Int8.
    for (const char* unknown : {"FLOAT", "int8", "", "float "})
        EXPECT_EQ(s::typeIdFromName(unknown), vorl::addons::Int8) << unknown;
}

TEST(DoubleSettingValue, SignalsChangesAndEveryStoreAndFollowsItsSpinBox)
{
    krv::DoubleSettingValue value(1.0);
    QSignalSpy changed(&value, &krv::DoubleSettingValue::valueChanged);
    QSignalSpy set(&value, &krv::DoubleSettingValue::valueSet);
    // Storing an equal value still emits valueSet, but not valueChanged.
    value.setValue(1.0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(set.count(), 1);
    // NaN is unequal even to itself, so the second NaN counts as a change too: two changes, and
    // three stores with the one above.
    value.setValue(std::nan(""));
    value.setValue(std::nan(""));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(set.count(), 3);

    krv::DoubleSettingValue step(1.0);
    QDoubleSpinBox box;
    box.setRange(0, 10);
    // Binding first pushes the value into the box, then carries changes both ways. The range is
    // set beforehand and covers 1.0, 2.5 and 4.0, so the box clamps none of them.
    step.bindSpinBox(&box);
    EXPECT_EQ(box.value(), 1.0);
    box.setValue(2.5);
    EXPECT_EQ(step.value(), 2.5);
    step.setValue(4.0);
    EXPECT_EQ(box.value(), 4.0);
}

TEST(EnumClassListModel, OffersEveryValueAndNothingOutside)
{
    EnumClassListModel<krv::Language> languages;
    ASSERT_EQ(languages.rowCount(), 2);
    EXPECT_EQ(languages.data(languages.index(0), Qt::DisplayRole).toString(), "English");
    EXPECT_EQ(languages.data(languages.index(1), Qt::DisplayRole).toString(), "German");
    EXPECT_EQ(languages.data(languages.index(1), Qt::EditRole).value<krv::Language>(), krv::German);
    // The variant must hold the enum type itself, not a plain int. Wrapping the expected name in
    // QByteArray compares the characters instead of two pointers.
    EXPECT_EQ(QMetaType::typeName(languages.data(languages.index(1), Qt::UserRole).userType()),
              QByteArray("krv::Language"));
    // These are the rows just before the first and just after the last.
    for (int row : {-1, 2})
        for (int role : {int(Qt::DisplayRole), int(Qt::EditRole), int(Qt::UserRole)})
            EXPECT_FALSE(languages.data(languages.index(row), role).isValid()) << row << " " << role;

    // The row number is the enum value, so row 8 is float.
    EnumClassListModel<TypeId> types;
    EXPECT_EQ(types.rowCount(), 10);
    EXPECT_EQ(types.data(types.index(8), Qt::DisplayRole).toString(), "float");
    EXPECT_EQ(QMetaType::typeName(types.data(types.index(0), Qt::UserRole).userType()),
              QByteArray("vorl::addons::TypeId"));
}
