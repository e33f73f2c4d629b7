#pragma once

namespace krv {

// Hands the importers the dialogs they ask the user with (the image stack
// dialog). Called once at program start, before any import; later calls
// change nothing.
void registerImportDialogs();

}  // namespace krv
