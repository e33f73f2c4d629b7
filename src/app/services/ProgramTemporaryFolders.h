#pragma once

#include <QString>

// The folders this process made for itself in the system's temporary folder
// (received DICOM files, for one), which it removes when it ends. Files in
// them are the program's, not the user's: a project in one is never saved
// in place and no save proposal leads into one. Anything else below the
// temporary folder is a user's file like any other. Any thread.
namespace krv {

void markProgramTemporaryFolder(const QString& folder);
void unmarkProgramTemporaryFolder(const QString& folder);
// True when the path is one of those folders or lies inside one.
bool isInProgramTemporaryFolder(const QString& path);

}  // namespace krv
