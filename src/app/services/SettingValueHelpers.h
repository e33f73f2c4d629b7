#pragma once

// Names shared by the settings pages and the readers of the same settings:
// the key-symbol names the views compare key presses with, and the stored
// and shown names of a new dataset's default size kind and voxel type.

#include "app/services/SettingDescriptors.h"

#include <QMetaType>
#include <QString>

#include <string>

namespace vorl::addons {

// The voxel types a new dataset may have: the shared type number minus 2
// (bool and rgb have none).
enum TypeId : int { Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Float, Double };
constexpr int typeIdCount = 10;

}  // namespace vorl::addons

Q_DECLARE_METATYPE(vorl::addons::TypeId)
Q_DECLARE_METATYPE(krv::settings::DefaultSizeType)

namespace krv::settings {

// The X11 key-symbol name of a Qt key code ("Left", "a", "F5", "Num_Lock");
// empty for every key without one (space, Tab, keypad Enter, F13 up, ...).
std::string keySymbolName(int qtKey);

// "Spacing" for Spacing, "Count" for every other value.
QString defaultSizeTypeName(DefaultSizeType type);
// "Voxel Spacing" or "Voxel Count", translated.
QString defaultSizeTypeDisplayName(DefaultSizeType type);
// The first kind whose stored name equals the text exactly, else Count.
DefaultSizeType defaultSizeTypeFromName(const QString& name);

// The shared voxel type number: 3 to 11 for 1 to 9, 2 (int8) for everything else.
int typeIdToVoxelType(vorl::addons::TypeId type);
// The C type name ("int8_t" ... "double"); int8's for a value outside 0 to 9.
const char* typeIdName(vorl::addons::TypeId type);
// The shown name ("int8" ... "double"), not translated; int8's outside 0 to 9.
const char* typeIdDisplayName(vorl::addons::TypeId type);
// The first type whose stored name equals the text exactly, else Int8.
vorl::addons::TypeId typeIdFromName(const QString& name);

}  // namespace krv::settings
