#pragma once

namespace krv {

// Replaces VTK's output window with one that shows nothing. VTK's error and
// warning events still fire, so the program's error loggers keep working
// (the global warning switch would silence those events too).
void installQuietVtkOutputWindow();

}  // namespace krv
