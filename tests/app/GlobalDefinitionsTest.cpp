// The shared key sequences, preset identifiers, B-spline basis, interaction
// masks, setting descriptors and the mesh-animation step duration.
#include "app/services/DoubleSettingValue.h"
#include "app/services/GlobalDefinitions.h"
#include "app/services/SettingDescriptors.h"

#include <QColor>
#include <QDoubleSpinBox>
#include <QKeySequence>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using namespace krv;

// Every constant is a constant expression: none waits for a static initialiser.
static_assert(shortcuts::ShowStartCenter == (Qt::CTRL | Qt::Key_W));
// The matrix carries the factor 1/6 in its own entries, so code that uses it must not divide by 6
// again. The product rounds back to exactly 1.0 in double arithmetic, which is why this can
// compare without a tolerance.
static_assert(CubicBSplineBasisMatrix[3][3] * 6.0 == 1.0);
// Extra mouse buttons such as XButton1 lie outside this mask.
static_assert(InteractionButtonMask == (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));

TEST(GlobalDefinitions, KeySequencesMatchTheirTable)
{
    // Each key is one int, with the modifier bits OR-ed onto the key code, which is the form the
    // QKeySequence constructor takes.
    const std::pair<int, const char*> table[] = {
        {shortcuts::ShowStartCenter, "Ctrl+W"},      {shortcuts::ProjectCollection, "Ctrl+P"},
        {shortcuts::DicomCollection, "Ctrl+I"},      {shortcuts::ObjectControl, "Ctrl+Shift+O"},
        {shortcuts::CameraControl, "Ctrl+Shift+V"},  {shortcuts::ContrastControl, "Ctrl+Shift+C"},
        {shortcuts::FullScreenMode, "Ctrl+F"},       {shortcuts::PresentationMode, "F5"},
        {shortcuts::ShowDataBar, "Ctrl+D"},          {shortcuts::ShowToolBar, "Ctrl+T"},
        {shortcuts::ResetViews, "Ctrl+Shift+R"},     {shortcuts::Reset3DPerspective, "Ctrl+Shift+H"},
        {shortcuts::RestoreLastSnapshot, "Ctrl+Shift+L"}, {shortcuts::Maximize2D, "Ctrl+Shift+1"},
        {shortcuts::Maximize3D, "Ctrl+Shift+2"},     {shortcuts::SplitVertical, "Ctrl+Shift+3"},
        {shortcuts::SplitHorizontal, "Ctrl+Shift+4"}, {shortcuts::SplitQuad, "Ctrl+Shift+5"},
        {shortcuts::Split2DLarge, "Ctrl+Shift+6"},   {shortcuts::Split3DLarge, "Ctrl+Shift+7"},
        {shortcuts::PlaneXY3D, "Ctrl+Shift+X"},      {shortcuts::PlaneXZ3D, "Ctrl+Shift+Y"},
        {shortcuts::PlaneYZ3D, "Ctrl+Shift+Z"},      {shortcuts::FreePlane1In3D, "Ctrl+Shift+T"},
        {shortcuts::FreePlane2In3D, "Ctrl+Shift+U"}, {shortcuts::ClippingBox, "Ctrl+Shift+B"},
        {shortcuts::DatasetInformation, "Ctrl+Shift+I"}, {shortcuts::Position, "Ctrl+Shift+P"},
        {shortcuts::StereoscopicView, "Ctrl+Shift+S"}, {shortcuts::QuickSnapshot, "Ctrl+A"},
        {shortcuts::WindowLevelFull, "Ctrl+Shift+F"}, {shortcuts::WindowLevelAutomatic, "Ctrl+Shift+A"},
        {shortcuts::WindowLevelManual, "Ctrl+Shift+M"}};
    // PortableText gives the same spelling on every platform and in every language, while
    // NativeText could show symbols or translated key names and break the comparison.
    for (const auto& [key, text] : table)
        EXPECT_EQ(QKeySequence(key).toString(QKeySequence::PortableText), QString(text)) << text;
}

TEST(GlobalDefinitions, PresetIdentifiersColoursAndSizes)
{
    EXPECT_STREQ(materialpresets::GroupNoModality, "No_Modality");
    EXPECT_STREQ(materialpresets::UltrasonicStandard, "presetMaterial_ultrasonicStandard");
    EXPECT_STREQ(materialpresets::ExplorationRainbowColors, "explorationMaterial_rainbowColors");
    EXPECT_STREQ(materialpresets::SpecialFull, "specialMaterial_full");
    const char* ct[] = {"presetMaterial_bone", "presetMaterial_skin", "presetMaterial_vessels",
                        "presetMaterial_softTissue", "presetMaterial_fat"};
    // The presets are read by index, so their order is checked as well as their names: 0 is bone
    // and 4 is fat. The bound 5 must not exceed the length of either array.
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(materialpresets::CTPresets[i], ct[i]);
    // The prefix already ends in a slash, so the preset identifier is appended directly. The
    // QString on the left makes this a string concatenation, since two plain char pointers cannot
    // be added.
    EXPECT_EQ(QString(materialpresets::MaterialDeletedKeyPrefix) + materialpresets::Bone,
              "materials_collection/deleted_default/presetMaterial_bone");
    // QColor::name() writes lower-case hex pairs, so the three channels must be 173 (ad), 134 (86)
    // and 51 (33), in the order red, green, blue.
    EXPECT_EQ(QColor(TutorialLinkColorRgb[0], TutorialLinkColorRgb[1], TutorialLinkColorRgb[2]).name(), "#ad8633");
    EXPECT_EQ(MinimumRestoredWindowWidth, 500);
    EXPECT_EQ(MinimumRestoredWindowHeight, 400);
    EXPECT_STREQ(colorkeys::Alpha, "a");
    EXPECT_EQ(colorkeys::MissingAlpha, 100.0);
}

TEST(GlobalDefinitions, BSplineSegmentEndsAtTheWeightedControlPoints)
{
    // With these points the segment starts at (6, 8, -3) and ends at (12, 3, 3). For the start's
    // x: (0 + 4 * 6 + 12) / 6 = 6.
    const double p[4][3] = {{0, 0, 0}, {6, 12, -6}, {12, 0, 6}, {18, 6, 0}};
    auto point = [&](double t) {
        // Powers ascend, so row k of the matrix belongs to t^k and column j to control point j. A
        // matrix stored with descending powers or transposed would fail the end-point checks
        // below.
        const double powers[4] = {1, t, t * t, t * t * t};
        std::array<double, 3> out{};
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 4; ++j)
                for (int c = 0; c < 3; ++c)
                    out[c] += powers[k] * CubicBSplineBasisMatrix[k][j] * p[j][c];
        return out;
    };
    // At t = 0 only row 0 contributes. At t = 1 all powers are 1, so the weights are the column
    // sums, which brings every row into the test.
    const auto start = point(0.0), end = point(1.0);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(start[c], (p[0][c] + 4 * p[1][c] + p[2][c]) / 6.0, 1e-12) << c;
        EXPECT_NEAR(end[c], (p[1][c] + 4 * p[2][c] + p[3][c]) / 6.0, 1e-12) << c;
    }
    // Here start x is 6 while the first control point has x = 0. An interpolating basis such as
    // Catmull-Rom or Bezier would not give the 1-4-1 weighting checked above.
    EXPECT_NE(start[0], p[0][0]) << "a B-spline does not pass through its first control point";
}

TEST(GlobalDefinitions, InteractionMasksIgnoreKeypadAndMeta)
{
    // Shift must be down and Control and Alt up; the keypad and Meta bits make no difference to
    // the answer.
    const struct {
        int modifiers;
        bool shiftOnly;
    } cases[] = {{Qt::ShiftModifier, true},
                 {Qt::ShiftModifier | Qt::KeypadModifier, true},
                 {Qt::ShiftModifier | Qt::MetaModifier, true},
                 {Qt::ShiftModifier | Qt::ControlModifier, false},
                 {Qt::ShiftModifier | Qt::AltModifier, false},
                 {Qt::NoModifier, false}};
    for (const auto& c : cases)
        EXPECT_EQ(shiftWithoutControlOrAlt(c.modifiers), c.shiftOnly) << c.modifiers;
    // XButton1 held along with the left button is ignored, but the right button counts as a second
    // one and makes the answer false.
    EXPECT_TRUE(onlyButtonPressed(Qt::LeftButton | Qt::XButton1, Qt::LeftButton));
    EXPECT_FALSE(onlyButtonPressed(Qt::LeftButton | Qt::RightButton, Qt::LeftButton));
}

TEST(SettingDescriptors, FieldsMatchTheSettingsPages)
{
    using namespace settings;
    // The expected fields are written out again as literals, so a changed key, limit or default
    // fails here. Where the minimum is 0.000001 the decimals are 6, so a spin box can still show
    // the smallest value instead of rounding it to 0.
    const struct {
        DoubleSetting d;
        const char* key;
        double def, min, max, step;
        int decimals;
    } doubles[] = {{WindowLevelSensitivity, "ui/windowlevel_sensitivity", 1.0, 0.01, 100.0, 0.1, 2},
                   {MovementSpeed, "controls/movement_speed", 5.0, 1.0, 100.0, 1.0, 1},
                   {RollSpeed, "controls/roll_speed", 5.0, 1.0, 100.0, 1.0, 1},
                   {MeshScaleFactor, "import/mesh_scale_factor", 1.0, 0.000001, 1000000.0, 0.001, 6},
                   {DefaultSizeSpacingX, "import/default_size_spacing_x", 1.0, 0.000001, 100.0, 0.1, 6},
                   {DefaultSizeSpacingZ, "import/default_size_spacing_z", 1.0, 0.000001, 100.0, 0.1, 6}};
    for (const auto& c : doubles) {
        EXPECT_STREQ(c.d.key, c.key);
        // Exact comparison is fine for these doubles, because nothing is computed: equal literals
        // give equal bits.
        EXPECT_EQ(c.d.defaultValue, c.def) << c.key;
        EXPECT_EQ(c.d.minimum, c.min) << c.key;
        EXPECT_EQ(c.d.maximum, c.max) << c.key;
        EXPECT_EQ(c.d.step, c.step) << c.key;
        EXPECT_EQ(c.d.decimals, c.decimals) << c.key;
    }
    // The limit 2147483647 is the largest 32-bit int, so that setting has no practical upper
    // bound.
    const struct {
        IntSetting d;
        const char* key;
        int def, min, max;
    } ints[] = {{MaxMultiSegmentation, "import/max_multi_segmentation", 255, 1, 2147483647},
                {DefaultSizeVoxelY, "import/default_size_voxel_y", 50, 3, 1000}};
    for (const auto& c : ints) {
        EXPECT_STREQ(c.d.key, c.key);
        EXPECT_EQ(c.d.defaultValue, c.def) << c.key;
        EXPECT_EQ(c.d.minimum, c.min) << c.key;
        EXPECT_EQ(c.d.maximum, c.max) << c.key;
        EXPECT_EQ(c.d.step, 1) << c.key;
    }
    // Only the defaults are compared; the key is printed to tell which setting failed.
    const std::pair<BoolSetting, bool> bools[] = {{RestoreFirstSnapshot, true}, {ImportColor, true}, {Import4D, true},
                                                  {StackSlices, true},          {ImportMasks, false}, {ImportMeshes, false},
                                                  {MultiSegmentation, true},    {FullSizeSegmentationExport, true},
                                                  {MeshCentered, false},        {MeshCubicDataset, false},
                                                  {InvertWheel2D, false},       {InvertY, false}};
    for (const auto& [setting, def] : bools)
        EXPECT_EQ(setting.defaultValue, def) << setting.key;
    // Key bindings are kept as the plain int value of Qt::Key.
    EXPECT_EQ(KeyLeft.defaultValue, int(Qt::Key_Left));
    EXPECT_EQ(KeyRight.defaultValue, int(Qt::Key_Right));
    EXPECT_EQ(KeyUp.defaultValue, int(Qt::Key_Up));
    EXPECT_EQ(KeyDown.defaultValue, int(Qt::Key_Down));
    // The value of a choice setting is its index into names, so the order of the names matters: 8
    // must stay "float", as the read test below also expects.
    EXPECT_EQ(DefaultDatatype.count, 10);
    EXPECT_STREQ(DefaultDatatype.names[8], "float");
    EXPECT_STREQ(DefaultSizeTypeSetting.names[1], "Spacing");
}

TEST(SettingDescriptors, StoredValuesAreClampedAndBadTextReadsSafely)
{
    using namespace settings;
    // The directory is declared before the QSettings object, so the settings are destroyed, and
    // their file written, before the directory is removed.
    QTemporaryDir dir;
    QSettings s(dir.filePath("settings.ini"), QSettings::IniFormat);
    struct DoubleCase {
        const char* stored;
        double expected;
    };
    // Numbers outside the range go to the nearest limit, so 500 gives 100 and 0.2 gives 1. Values
    // that are not finite give the default 5. Text that is no number gives the minimum 1, not the
    // default, just as a failed conversion to 0 would after clamping.
    const DoubleCase speeds[] = {{"500", 100.0}, {"0.2", 1.0}, {"7.5", 7.5}, {"nan", 5.0},
                                 {"inf", 5.0},   {"-inf", 5.0}, {"fast", 1.0}};
    for (const auto& c : speeds) {
        s.setValue(MovementSpeed.key, QString(c.stored));
        EXPECT_EQ(read(s, MovementSpeed), c.expected) << c.stored;
    }
    s.remove(MovementSpeed.key);
    EXPECT_EQ(read(s, MovementSpeed), 5.0) << "missing reads as the default";
    // 99999999999 does not fit in an int but must still read as the maximum 1000. A plain toInt()
    // returns 0 on overflow, which would clamp to the minimum 3 instead.
    const std::pair<const char*, int> voxels[] = {{"2", 3}, {"5000", 1000}, {"77", 77}, {"99999999999", 1000}, {"x", 3}};
    for (const auto& [stored, expected] : voxels) {
        s.setValue(DefaultSizeVoxelX.key, QString(stored));
        EXPECT_EQ(read(s, DefaultSizeVoxelX), expected) << stored;
    }
    // A number stored as an int, not as text, is clamped in the same way: 0 is raised to 1.
    s.setValue(MaxMultiSegmentation.key, 0);
    EXPECT_EQ(read(s, MaxMultiSegmentation), 1);
    // Names are matched with their case, so "Float" is unknown and reads as index 0, the same
    // index that "bool" has.
    const std::pair<const char*, int> types[] = {{"float", 8}, {"uint16_t", 3}, {"bool", 0}, {"Float", 0}, {"", 0}};
    for (const auto& [stored, expected] : types) {
        s.setValue(DefaultDatatype.key, QString(stored));
        EXPECT_EQ(read(s, DefaultDatatype), expected) << stored;
    }
    s.remove(DefaultSizeTypeSetting.key);
    EXPECT_EQ(read(s, DefaultSizeTypeSetting), int(Count));
    // Writing stores the name and reading turns it back into the index, so the stored text does
    // not depend on the numbering.
    write(s, DefaultSizeTypeSetting, Spacing);
    EXPECT_EQ(s.value(DefaultSizeTypeSetting.key).toString(), "Spacing") << "stored by name";
    EXPECT_EQ(read(s, DefaultSizeTypeSetting), int(Spacing));
    // Neither key was written to this file, so both reads give the descriptors' defaults.
    EXPECT_TRUE(read(s, RestoreFirstSnapshot));
    EXPECT_EQ(read(s, KeyUp), int(Qt::Key_Up));
}

TEST(DoubleSettingValue, ChangedOnlyOnChangeSetAlwaysAndBoundToASpinBox)
{
    // Setting 1.0 again emits valueSet alone, while 2.5 emits both signals, hence one change
    // against two sets.
    DoubleSettingValue value(1.0);
    QSignalSpy changed(&value, &DoubleSettingValue::valueChanged);
    QSignalSpy set(&value, &DoubleSettingValue::valueSet);
    value.setValue(1.0);
    value.setValue(2.5);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(set.count(), 2);
    QDoubleSpinBox box;
    box.setRange(0.1, 100.0);
    // Binding copies the value into the box at once: setRange had lifted the box from 0 to 0.1, so
    // 2.5 can only come from the value. Afterwards changes travel both ways, 4.0 from the box and
    // 7.0 from the value.
    value.bindSpinBox(&box);
    EXPECT_EQ(box.value(), 2.5);
    box.setValue(4.0);
    EXPECT_EQ(value.value(), 4.0);
    value.setValue(7.0);
    EXPECT_EQ(box.value(), 7.0);
    // This object is shared by the whole process, so the check holds only while no earlier test in
    // the same run has changed it. The next line compares addresses to show that both calls return
    // the same object.
    EXPECT_EQ(meshAnimationStepDuration().value(), 1.0) << "one second until a project sets it";
    EXPECT_EQ(&meshAnimationStepDuration(), &meshAnimationStepDuration());
}

}  // namespace
