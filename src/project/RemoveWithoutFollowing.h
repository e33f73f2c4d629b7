#pragma once

#include <QString>

namespace kernel {

// Deletes path and, when path itself is a real folder, everything inside it.
// Every entry is looked at with lstat: a symbolic link is removed as a link and
// never followed, so no file outside the tree is touched. Best effort: what
// cannot be removed stays. True when nothing is left at path.
bool removeWithoutFollowingLinks(const QString& path);

// Whether path is a real folder (not a link to one, lstat).
bool isRealFolder(const QString& path);

}  // namespace kernel
