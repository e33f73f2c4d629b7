#pragma once

#include <QIcon>

class ApplicationState;

namespace krv {

class LocalizationControl;

// The parts of the running program that the folders below it read: its
// state (profile, style, view options), its localisation and its icon.
// The application object hands them in when it is made and takes them back
// when it goes; without it (a plain QApplication in a test) they are null
// and the icon is empty. GUI thread only.
namespace program {
ApplicationState* applicationState();
LocalizationControl* localizationControl();
QIcon applicationIcon();
void setParts(ApplicationState* state, LocalizationControl* localization, const QIcon& icon);
void clearParts();
}  // namespace program

}  // namespace krv
