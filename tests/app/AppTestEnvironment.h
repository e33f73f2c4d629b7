#pragma once

#include <QString>

namespace krv {
class Application;
}

namespace apptest {

// The one application object of the test process, created before the first
// test with its settings in a private temporary folder.
krv::Application* application();
QString settingsFolder();
// Empties the user settings between tests.
void clearSettings();

}  // namespace apptest
