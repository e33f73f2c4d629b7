#pragma once

// Process-wide constants shared by windows, tools and readers. Every one is a
// constant expression: nothing here is built by a static initialiser, so no
// user in another library can read one before it exists.

#include <Qt>

namespace krv {

// Key sequences of the menus, the tool bar and the window/level presets, as
// the one key code a QKeySequence is built from.
namespace shortcuts {
constexpr int ctrl(int key) { return int(Qt::CTRL) | key; }
constexpr int ctrlShift(int key) { return int(Qt::CTRL) | int(Qt::SHIFT) | key; }

// Project menu
constexpr int ShowStartCenter = ctrl(Qt::Key_W);
constexpr int ProjectCollection = ctrl(Qt::Key_P);
constexpr int DicomCollection = ctrl(Qt::Key_I);
// Navigation menu
constexpr int ObjectControl = ctrlShift(Qt::Key_O);
constexpr int CameraControl = ctrlShift(Qt::Key_V);
constexpr int ContrastControl = ctrlShift(Qt::Key_C);
// Settings menu
constexpr int FullScreenMode = ctrl(Qt::Key_F);
constexpr int PresentationMode = int(Qt::Key_F5);
constexpr int ShowDataBar = ctrl(Qt::Key_D);
constexpr int ShowToolBar = ctrl(Qt::Key_T);
// View menu
constexpr int ResetViews = ctrlShift(Qt::Key_R);
constexpr int Reset3DPerspective = ctrlShift(Qt::Key_H);
constexpr int RestoreLastSnapshot = ctrlShift(Qt::Key_L);
constexpr int Maximize2D = ctrlShift(Qt::Key_1);
constexpr int Maximize3D = ctrlShift(Qt::Key_2);
constexpr int SplitVertical = ctrlShift(Qt::Key_3);
constexpr int SplitHorizontal = ctrlShift(Qt::Key_4);
constexpr int SplitQuad = ctrlShift(Qt::Key_5);
constexpr int Split2DLarge = ctrlShift(Qt::Key_6);
constexpr int Split3DLarge = ctrlShift(Qt::Key_7);
constexpr int PlaneXY3D = ctrlShift(Qt::Key_X);
constexpr int PlaneXZ3D = ctrlShift(Qt::Key_Y);
constexpr int PlaneYZ3D = ctrlShift(Qt::Key_Z);
constexpr int FreePlane1In3D = ctrlShift(Qt::Key_T);
constexpr int FreePlane2In3D = ctrlShift(Qt::Key_U);
constexpr int ClippingBox = ctrlShift(Qt::Key_B);
constexpr int DatasetInformation = ctrlShift(Qt::Key_I);
constexpr int Position = ctrlShift(Qt::Key_P);
constexpr int StereoscopicView = ctrlShift(Qt::Key_S);
// Top tool bar
constexpr int QuickSnapshot = ctrl(Qt::Key_A);
// Window/level presets of the View menu's contrast submenu
constexpr int WindowLevelFull = ctrlShift(Qt::Key_F);
constexpr int WindowLevelAutomatic = ctrlShift(Qt::Key_A);
constexpr int WindowLevelManual = ctrlShift(Qt::Key_M);
}  // namespace shortcuts

// Identifiers of the preset materials and their modality groups; a preset's
// deleted mark is kept under MaterialDeletedKeyPrefix + identifier.
namespace materialpresets {
constexpr const char* GroupGeneral = "General";
constexpr const char* GroupCT = "CT";
constexpr const char* GroupUS = "US";
constexpr const char* GroupNoModality = "No_Modality";
constexpr const char* FullDataset = "presetMaterial_fullDataset";
constexpr const char* Bone = "presetMaterial_bone";
constexpr const char* Skin = "presetMaterial_skin";
constexpr const char* Vessels = "presetMaterial_vessels";
constexpr const char* SoftTissue = "presetMaterial_softTissue";
constexpr const char* Fat = "presetMaterial_fat";
constexpr const char* UltrasonicStandard = "presetMaterial_ultrasonicStandard";
constexpr const char* ExplorationGrayValue = "explorationMaterial_grayValue";
constexpr const char* ExplorationColdColors = "explorationMaterial_coldColors";
constexpr const char* ExplorationRainbowColors = "explorationMaterial_rainbowColors";
constexpr const char* SpecialCustom = "specialMaterial_custom";
constexpr const char* SpecialFull = "specialMaterial_full";
// The CT group's presets in their order.
constexpr const char* CTPresets[] = {Bone, Skin, Vessels, SoftTissue, Fat};
constexpr const char* MaterialDeletedKeyPrefix = "materials_collection/deleted_default/";
}  // namespace materialpresets

// Uniform cubic B-spline basis: a segment's point at t is
// [1, t, t^2, t^3] * M * G with the four control points as the rows of G.
constexpr double CubicBSplineBasisMatrix[4][4] = {{1.0 / 6.0, 4.0 / 6.0, 1.0 / 6.0, 0.0},
                                                  {-3.0 / 6.0, 0.0, 3.0 / 6.0, 0.0},
                                                  {3.0 / 6.0, -6.0 / 6.0, 3.0 / 6.0, 0.0},
                                                  {-1.0 / 6.0, 3.0 / 6.0, -3.0 / 6.0, 1.0 / 6.0}};

// Mouse-interaction masks of the tool views' event filters.
constexpr int InteractionModifierMask = int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
constexpr int InteractionButtonMask = int(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
constexpr int InteractionShiftModifier = int(Qt::ShiftModifier);

// Exactly this one button is pressed (keypad and Meta bits do not matter).
constexpr bool onlyButtonPressed(int pressedButtons, int eventButton)
{
    return (pressedButtons & InteractionButtonMask) == eventButton;
}
// Shift held without Control or Alt.
constexpr bool shiftWithoutControlOrAlt(int modifiers)
{
    return (modifiers & InteractionModifierMask) == InteractionShiftModifier;
}

// A restored window smaller than this in either direction opens at its default size.
constexpr int MinimumRestoredWindowWidth = 500;
constexpr int MinimumRestoredWindowHeight = 400;
// Colour of the tutorial link in the getting-started dialog: #ad8633.
constexpr int TutorialLinkColorRgb[3] = {173, 134, 51};

// Keys of a colour stored in a string map; a missing "r", "g" or "b" reads
// as 0, a missing "a" as 100.
namespace colorkeys {
constexpr const char* Red = "r";
constexpr const char* Green = "g";
constexpr const char* Blue = "b";
constexpr const char* Alpha = "a";
constexpr double MissingColorComponent = 0.0;
constexpr double MissingAlpha = 100.0;
}  // namespace colorkeys

}  // namespace krv
