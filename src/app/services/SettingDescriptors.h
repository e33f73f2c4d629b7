#pragma once

// Key, default and range of the user settings that the settings window edits
// and that readers elsewhere use with the same defaults. Plain constant
// records: no static initialiser builds them.

class QSettings;
class QString;

namespace krv::settings {

struct BoolSetting {
    const char* key;
    bool defaultValue;
};
// A Qt key code.
struct KeySetting {
    const char* key;
    int defaultValue;
};
struct IntSetting {
    const char* key;
    int defaultValue, minimum, maximum, step;
};
struct DoubleSetting {
    const char* key;
    double defaultValue, minimum, maximum, step;
    int decimals;
};
// Stored as the enumerator's name.
struct EnumSetting {
    const char* key;
    int defaultValue;
    const char* const* names;
    int count;
};

enum DefaultSizeType : int { Count = 0, Spacing = 1 };
constexpr const char* DefaultSizeTypeNames[] = {"Count", "Spacing"};
// The voxel types offered for a new dataset (bool is not): the shared type
// numbers 2 to 11 in this order.
constexpr const char* TypeIdNames[] = {"int8_t",  "uint8_t",  "int16_t", "uint16_t", "int32_t",
                                       "uint32_t", "int64_t", "uint64_t", "float",    "double"};

// Controls page, in row order.
constexpr DoubleSetting WindowLevelSensitivity{"ui/windowlevel_sensitivity", 1.0, 0.01, 100.0, 0.1, 2};
constexpr BoolSetting InvertWheel2D{"controls/invert_wheel_2d", false};
constexpr BoolSetting InvertWheel3D{"controls/invert_wheel_3d", false};
constexpr BoolSetting InvertWheel{"controls/invert_wheel", false};
constexpr BoolSetting InvertX{"controls/invert_x", false};
constexpr BoolSetting InvertY{"controls/invert_y", false};
constexpr KeySetting KeyLeft{"controls/key_left", 0x01000012};   // Qt::Key_Left
constexpr KeySetting KeyRight{"controls/key_right", 0x01000014}; // Qt::Key_Right
constexpr KeySetting KeyUp{"controls/key_up", 0x01000013};       // Qt::Key_Up
constexpr KeySetting KeyDown{"controls/key_down", 0x01000015};   // Qt::Key_Down
constexpr DoubleSetting MovementSpeed{"controls/movement_speed", 5.0, 1.0, 100.0, 1.0, 1};
constexpr DoubleSetting RollSpeed{"controls/roll_speed", 5.0, 1.0, 100.0, 1.0, 1};

// Import/export page, in row order.
constexpr BoolSetting RestoreFirstSnapshot{"import/restore_first_snapshot", true};
constexpr BoolSetting ImportColor{"import/color", true};
constexpr BoolSetting Import4D{"import/4d", true};
constexpr BoolSetting StackSlices{"import/stack_slices", true};
constexpr BoolSetting ImportMasks{"import/masks", false};
constexpr BoolSetting ImportMeshes{"import/meshes", false};
constexpr BoolSetting MultiSegmentation{"import/multi_segmentation", true};
constexpr IntSetting MaxMultiSegmentation{"import/max_multi_segmentation", 255, 1, 2147483647, 1};
constexpr BoolSetting FullSizeSegmentationExport{"export/full_size_segmentation_export", true};
constexpr BoolSetting MeshCentered{"import/mesh_centered", false};
// A factor of 0 would fold every mesh into a point: the least is the least the field shows.
constexpr DoubleSetting MeshScaleFactor{"import/mesh_scale_factor", 1.0, 0.000001, 1000000.0, 0.001, 6};
constexpr BoolSetting MeshCubicDataset{"import/mesh_cubic_dataset", false};
constexpr EnumSetting DefaultDatatype{"import/default_datatype", 0, TypeIdNames, 10};
constexpr EnumSetting DefaultSizeTypeSetting{"import/default_size_type", 0, DefaultSizeTypeNames, 2};
constexpr IntSetting DefaultSizeVoxelX{"import/default_size_voxel_x", 50, 3, 1000, 1};
constexpr IntSetting DefaultSizeVoxelY{"import/default_size_voxel_y", 50, 3, 1000, 1};
constexpr IntSetting DefaultSizeVoxelZ{"import/default_size_voxel_z", 50, 3, 1000, 1};
constexpr DoubleSetting DefaultSizeSpacingX{"import/default_size_spacing_x", 1.0, 0.000001, 100.0, 0.1, 6};
constexpr DoubleSetting DefaultSizeSpacingY{"import/default_size_spacing_y", 1.0, 0.000001, 100.0, 0.1, 6};
constexpr DoubleSetting DefaultSizeSpacingZ{"import/default_size_spacing_z", 1.0, 0.000001, 100.0, 0.1, 6};

// Reading a setting with its descriptor. Numbers are clamped into the range;
// text that is no number reads as 0 before clamping; "nan" and "inf", which
// would slip through a comparison, read as the default. An enum name that
// matches no enumerator reads as enumerator 0. A key code that is no
// positive number reads as 0 (no key).
bool read(const QSettings& settings, const BoolSetting& setting);
int read(const QSettings& settings, const KeySetting& setting);
int read(const QSettings& settings, const IntSetting& setting);
double read(const QSettings& settings, const DoubleSetting& setting);
int read(const QSettings& settings, const EnumSetting& setting);
// Writes an enum setting by its enumerator's name; values out of range write enumerator 0.
void write(QSettings& settings, const EnumSetting& setting, int value);

double clamped(const DoubleSetting& setting, double value);
int clamped(const IntSetting& setting, long long value);

}  // namespace krv::settings
