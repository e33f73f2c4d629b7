#pragma once

#include <QString>

// What the widgets read of the running application: the style-sheet id
// (1 light, 2 dark, 3 none), the interface language (0 English, 1 German)
// and the user profile (0 medical, 1 scientific). Defaults when the program's
// application object is not there.
namespace krv::widgets {
int currentStylesheetId();
int currentLanguage();
// "de" for German, "en" for every other language: the folder of per-language pages.
QString currentLanguageCode();
int currentProfileId();
}  // namespace krv::widgets
