#pragma once

#include <QString>

namespace krv {

// The one check for file names that outside text (a file header, a project
// file) names for data lying beside it. The name must be relative and must
// not step out through "..": it is joined to `folder`, and the joined path
// must be a regular file (not a device, FIFO or folder) whose real location
// (links resolved) lies inside the folder. On success `path` is the joined
// path; otherwise `reason` (when given) says why, in English.
bool resolveFileInFolder(const QString& folder, const QString& name, QString& path, QString* reason = nullptr);

// Only the name test of resolveFileInFolder, for names of files that do not
// exist yet: relative, not empty, no "." or ".." component, no NUL.
bool isSafeRelativeName(const QString& name);

// For names that project files give for their resources: a bare file name
// (no folder part, no separator of either kind, not "." or "..") that, when
// something exists under it in folder, passes resolveFileInFolder. A name of
// no file yet passes: there is nothing to escape through.
bool isBareFileNameInFolder(const QString& folder, const QString& name);

}  // namespace krv

namespace krv {

// Whether path names a regular file (links followed), looked at before
// anything opens it: opening a FIFO waits for a writer for ever, a device
// never ends. False, with reason (when given) in English, otherwise.
bool isRegularFileToRead(const QString& path, QString* reason = nullptr);

}  // namespace krv

namespace krv {

// Why a file could not be made or placed at path, from the errno of the
// atomic write (EISDIR: a folder is there; EINVAL: a FIFO, socket or
// device), for the user.
QString fileWriteFailure(const QString& path, int error);

}  // namespace krv
