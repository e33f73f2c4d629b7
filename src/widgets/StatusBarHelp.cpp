/*
 * Turns the numbers of key and mouse hints into what a help line draws: a translated text, the
 * picture numbers that belong to it and the resource path of each picture. Two constant tables
 * hold the data and are indexed with the number minus one, so their order must follow the enums. A
 * caller first gets an entry by its id, then asks for the path of each picture in it. A number out
 * of range gives an empty entry or name, not a read outside the table.
 */
#include "widgets/StatusBarHelp.h"

#include <QCoreApplication>

#include <array>
#include <initializer_list>

namespace {

// The longest row, the Pan hint, has nine pictures; a row with more does not compile. With ten, a
// search for "%1" could also hit "%10" in StatusBarWidget::showHelp.
constexpr int maxIcons = 9;

struct HelpRow {
    const char* source;
    int iconCount;
    std::array<int, maxIcons> icons;
};

// Counts the picture numbers at compile time, so iconCount cannot drift from the list. The slots
// behind them are zero, which is no picture number, and the count keeps them from being read.
#define HELP(text, ...) {QT_TRANSLATE_NOOP("StatusBarHelp", text), int(std::initializer_list<int>{__VA_ARGS__}.size()), {__VA_ARGS__}}

// Row i is help id i + 1. Icon numbers as in StatusBarHelpIcon.
const HelpRow helpRows[] = {
    {QT_TRANSLATE_NOOP("StatusBarHelp", "Ready"), 0, {}},
    HELP("Rotate: %1 (3D)", 7),
    HELP("Rotate: %1 (3D) or %2%3%4%5%6%7", 7, 2, 4, 21, 22, 23, 24),
    HELP("Rotate: %1 (3D)", 12),
    HELP("Rotate: %1 on plane border", 7),
    HELP("Slice change: %1 or %2", 20, 9),
    HELP("Slice change: %1 or %2", 20, 14),
    HELP("Windowing: %1", 12),
    HELP("Windowing: %1", 7),
    HELP("Move: %1%2%3", 3, 4, 7),
    HELP("Move pivot: %1%2%3", 2, 4, 7),
    HELP("Move: %1%2%3", 3, 4, 12),
    HELP("Zoom: %1%2%3", 3, 4, 14),
    HELP("Zoom: %1%2%3", 3, 4, 9),
    HELP("Zoom: %1 or %2%3%4", 20, 3, 4, 14),
    HELP("Change 2D view: %1%2%3 or %4", 3, 4, 20, 8),
    HELP("Change 2D view: %1%2%3 or %4", 3, 4, 20, 13),
    HELP("Maximize view: %1%2%3", 3, 4, 6),
    HELP("Hide/Show Sidebars: %1 on Topbar", 6),
    HELP("Pan: %1%2%3 or %4%5%6%7%8%9", 3, 4, 7, 3, 4, 21, 22, 23, 24),
    HELP("Forward/Backward: %1%2", 23, 24),
    HELP("Move Plane: %1", 7),
    HELP("Scale: %1%2%3", 3, 4, 12),
    HELP("Change threshold: %1%2%3", 2, 4, 12),
    HELP("Set / move annotation point: %1%2%3", 2, 4, 5),
    HELP("Delete annotation point: %1%2%3%4%5", 3, 4, 2, 4, 5),
    HELP("Set / move measuring point: %1%2%3", 2, 4, 5),
    HELP("Set / move measuring point: %1%2%3 (2D view or 3D plane)", 2, 4, 5),
    HELP("Move opposite points: %1%2%3%4%5", 3, 4, 2, 4, 5),
    HELP("Finish polygon/remove point: %1%2%3%4%5", 3, 4, 2, 4, 5),
    HELP("Add/Move marker: %1%2%3", 2, 4, 5),
    HELP("Remove marker: %1%2%3", 2, 4, 10),
    HELP("Add/Move seed point: %1%2%3", 2, 4, 5),
    HELP("Remove seed point: %1%2%3%4%5", 3, 4, 2, 4, 5),
    HELP("Crop positive: %1%2%3", 2, 4, 5),
    HELP("Crop negative: %1%2%3%4%5", 3, 4, 2, 4, 5),
    HELP("Cancel crop: %1", 19),
    HELP("Place crop rectangle: %1%2%3 (2D)", 2, 4, 7),
    HELP("Change crop rectangle: %1%2%3 (on rectangle border)", 2, 4, 7),
    HELP("Move crop rectangle: %1%2%3 (inside rectangle)", 2, 4, 7),
    HELP("Paint mask: %1%2%3", 2, 4, 7),
    HELP("Erase mask: %1%2%3%4%5", 3, 4, 2, 4, 7),
    HELP("Cancel painting: %1", 19),
    HELP("Change brush size: %1%2%3", 2, 4, 20),
    HELP("Place separation points A and B: %1%2%3", 2, 4, 5),
    HELP("Delete components: %1%2%3", 2, 4, 10),
    HELP("Add seed point: %1%2%3", 2, 4, 5),
    HELP("Add barrier on existing segmentation: %1%2%3 (2D and 3D)", 2, 4, 5),
    HELP("Remove barrier: %1%2%3%4 (2D and 3D)", 3, 4, 2, 5),
    HELP("Jump to time of barrier: %1%2%3 (2D and 3D)", 2, 4, 5),
    HELP("Select inner area: %1%2%3", 2, 4, 5),
    HELP("Select outer area: %1%2%3", 2, 4, 5),
    HELP("Select contour: %1%2%3", 2, 4, 5),
    HELP("Change transparency: %1%2%3", 2, 4, 14),
    HELP("Cancel: %1", 10),
    HELP("Change stroke distance: %1%2%3", 2, 4, 5),
    HELP("Keep component: %1%2%3", 2, 4, 5),
    HELP("Erase component: %1%2%3%4%5", 3, 4, 2, 4, 5),
    HELP("Fill hole: %1%2%3", 2, 4, 5),
    HELP("Keep hole: %1%2%3%4%5", 3, 4, 2, 4, 5),
    HELP("Roll: %1%2", 21, 22),
    HELP("Place Camera: %1", 5),
};
#undef HELP

// Catches a row added without raising HelpLastId, but not two rows swapped. Id 5 must find the
// plane border hint at index 4.
static_assert(sizeof(helpRows) / sizeof(helpRows[0]) == HelpLastId, "one row per help id");

// In enum order: IconKeyUp is 24 and takes index 23. The names become parts of resource file
// names, so they are not translated here.
const char* const iconNames[] = {
    "Alt", "Shift", "Ctrl", "Plus", "MouseLeft", "MouseLeftDouble", "MouseMoveLeft", "MouseMoveLRLeft",
    "MouseMoveUDLeft", "MouseRight", "MouseRightDouble", "MouseMoveRight", "MouseMoveLRRight", "MouseMoveUDRight",
    "MouseMiddle", "MouseMoveMiddle", "MouseMoveLRMiddle", "MouseMoveUDMiddle", "MouseLeftRight", "MouseWheelTurn",
    "KeyLeft", "KeyRight", "KeyDown", "KeyUp", "BoundingBox", "ClippingBox",
};

static_assert(sizeof(iconNames) / sizeof(iconNames[0]) == IconClippingBox, "one name per picture kind");

}  // namespace

StatusBarHelpEntry statusBarHelpEntry(StatusBarHelpId id)
{
    StatusBarHelpEntry entry;
    // Ids start at 1, so 0 is refused as well; it would index in front of the table.
    if (id < 1 || id > HelpLastId)
        return entry;
    const HelpRow& row = helpRows[id - 1];
    // Translated at each call, so a text the caller keeps does not follow a later change of
    // language.
    entry.text = QCoreApplication::translate("StatusBarHelp", row.source);
    for (int k = 0; k < row.iconCount; ++k)
        entry.icons.append(StatusBarHelpIcon(row.icons[std::size_t(k)]));
    return entry;
}

QString statusBarHelpIconName(StatusBarHelpIcon icon, int language)
{
    if (icon < 1 || icon > IconClippingBox)
        return QString();
    // Has to come before the table lookup, which knows this key only as "Ctrl".
    if (icon == IconCtrl && language == 1)
        return QStringLiteral("Strg");
    return QString::fromLatin1(iconNames[icon - 1]);
}

QString statusBarHelpIconPath(StatusBarHelpIcon icon, bool enabled, int variant, int language)
{
    // Ctrl, disabled, with variant 2 and language 1 gives ":/images/Info-Icons/Strg2_grau.png".
    // Whether such a resource exists is not checked.
    return QStringLiteral(":/images/Info-Icons/") + statusBarHelpIconName(icon, language) + QString::number(variant)
        + (enabled ? QString() : QStringLiteral("_grau")) + QStringLiteral(".png");
}
