#pragma once

#include <QString>

namespace widgettest {

// Empties the user settings between tests.
void clearSettings();

}  // namespace widgettest
