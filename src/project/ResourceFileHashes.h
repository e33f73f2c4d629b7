#pragma once

#include <QString>
#include <QStringList>

namespace kernel {

// SHA-1 digests (40 lower-case hex digits) of a resource file and of its
// companions: the element data file of a "mhd" header, the ".tif" beside a
// "dcm" file. A relative name is taken in folder. Empty when the file, or a
// header, cannot be read, when a header names a data file that is not a bare
// name, or when headers name each other in a cycle.
QStringList resourceFileHashes(const QString& fileName, const QString& folder);

// The digest of one file's bytes, or an empty text when it cannot be read.
QString fileSha1(const QString& path);

}  // namespace kernel
