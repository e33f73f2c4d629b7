#pragma once

#include <QString>

#include <string>

#include "export/cad/CadFileEntry.h"

namespace krv::cadfile {

// The STEP and IGES writer, its module loaded on the first call from beside
// this library and kept for the rest of the run; null when it cannot be
// loaded, with the reason in `whyNot`. Safe from any thread.
WriteFunction writer(QString* whyNot = nullptr);

// The writer of the module at `path`, loaded and kept; null with the
// reason in `whyNot` when the file cannot be loaded or lacks the entry.
WriteFunction writerFrom(const std::string& path, QString* whyNot = nullptr);

// Whether the module is loaded in this process already.
bool loaded();

}  // namespace krv::cadfile
