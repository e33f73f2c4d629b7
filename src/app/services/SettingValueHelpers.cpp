/*
 * Converts key codes, default size kinds and voxel types to the names and numbers that settings
 * and views use. The type functions share one index: a TypeId selects the entry in TypeIdNames and
 * typeDisplayNames and, plus 2, gives the shared voxel type number. Values outside the enum fall
 * back to the first entry, so they do not index past a table. The look-ups by name compare with
 * the stored names, not the shown ones.
 */
#include "app/services/SettingValueHelpers.h"

#include <QCoreApplication>

namespace krv::settings {

namespace {

struct NamedKey {
    int key;
    const char* name;
};

// Keys whose symbol is not derived from a run of letters, digits or F keys.
constexpr NamedKey namedKeys[] = {
    {Qt::Key_NumberSign, "numbersign"}, {Qt::Key_Asterisk, "asterisk"},     {Qt::Key_Plus, "plus"},
    {Qt::Key_Comma, "comma"},           {Qt::Key_Minus, "minus"},           {Qt::Key_Period, "period"},
    {Qt::Key_Slash, "slash"},           {Qt::Key_Less, "less"},             {Qt::Key_AsciiCircum, "asciicircum"},
    {Qt::Key_Escape, "Escape"},         {Qt::Key_Backspace, "Backspace"},   {Qt::Key_Return, "Return"},
    {Qt::Key_Insert, "Insert"},         {Qt::Key_Delete, "Delete"},         {Qt::Key_Pause, "Pause"},
    {Qt::Key_Home, "Home"},             {Qt::Key_End, "End"},               {Qt::Key_Left, "Left"},
    {Qt::Key_Up, "Up"},                 {Qt::Key_Right, "Right"},           {Qt::Key_Down, "Down"},
    {Qt::Key_NumLock, "Num_Lock"},      {Qt::Key_ScrollLock, "Scroll_Lock"},
};

// Indexed by TypeId, so the order must stay that of the enum and of TypeIdNames.
constexpr const char* typeDisplayNames[] = {"int8",   "uint8", "int16",  "uint16", "int32",
                                            "uint32", "int64", "uint64", "float",  "double"};

// An enum variable can hold an int cast to it, so the functions that take a TypeId check here
// before using it as an index.
bool isTypeId(int value)
{
    return value >= 0 && value < vorl::addons::typeIdCount;
}

}  // namespace

std::string keySymbolName(int qtKey)
{
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return std::string(1, char('0' + (qtKey - Qt::Key_0)));
    // Letters come out in lower case: Key_C lies 2 after Key_A and gives "c".
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return std::string(1, char('a' + (qtKey - Qt::Key_A)));
    // Key_F5 lies 4 after Key_F1, and the added 1 gives "F5".
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return "F" + std::to_string(qtKey - Qt::Key_F1 + 1);
    for (const NamedKey& k : namedKeys)
        if (k.key == qtKey)
            return k.name;
    return std::string();
}

QString defaultSizeTypeName(DefaultSizeType type)
{
    return QLatin1String(DefaultSizeTypeNames[type == Spacing ? 1 : 0]);
}

QString defaultSizeTypeDisplayName(DefaultSizeType type)
{
    // Qt finds a translation by context and source text, so changing either literal here loses it.
    return type == Spacing ? QCoreApplication::translate("krv::settings::DefaultSizeType", "###Spacing")
                           : QCoreApplication::translate("krv::settings::DefaultSizeType", "###Count");
}

DefaultSizeType defaultSizeTypeFromName(const QString& name)
{
    return name == defaultSizeTypeName(Spacing) ? Spacing : Count;
}

int typeIdToVoxelType(vorl::addons::TypeId type)
{
    // Float is 8 and gives 10; a value such as 12 gives 2.
    return isTypeId(type) ? int(type) + 2 : 2;
}

const char* typeIdName(vorl::addons::TypeId type)
{
    return TypeIdNames[isTypeId(type) ? int(type) : 0];
}

const char* typeIdDisplayName(vorl::addons::TypeId type)
{
    return typeDisplayNames[isTypeId(type) ? int(type) : 0];
}

vorl::addons::TypeId typeIdFromName(const QString& name)
{
    for (int v = 0; v < vorl::addons::typeIdCount; ++v)
        if (name == QLatin1String(TypeIdNames[v]))
            return vorl::addons::TypeId(v);
    return vorl::addons::Int8;
}

}  // namespace krv::settings
