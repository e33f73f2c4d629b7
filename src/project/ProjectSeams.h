#pragma once

// Narrow entry points to services that other modules provide: the MetaImage
// header reader, the resource-name check of the importers, the shared
// write-beside-and-rename helper and the queue of unshown messages. Each
// defaults to the real service; tests may put another in its place.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kernel::seams {

// Reads a MetaImage header (no pixel data) at path and gives the text of its
// "ElementDataFile" entry. False when the header cannot be read.
using MetaImageHeaderReader = bool (*)(const QString& path, QString& elementDataFile);
void setMetaImageHeaderReader(MetaImageHeaderReader reader);
bool readMetaImageHeader(const QString& path, QString& elementDataFile);
// The default: MetaIO reads the header alone (no element data); the header
// must give "ElementDataFile".
bool readElementDataFileEntry(const QString& path, QString& elementDataFile);

// True when name is a bare file name (no folder part, not "." or "..") that,
// if it exists in folder, is a regular file there and not a link out of it.
using ResourceNameCheck = bool (*)(const QString& folder, const QString& name);
void setResourceNameCheck(ResourceNameCheck check);
bool isBareResourceName(const QString& folder, const QString& name);
bool checkBareRegularFileName(const QString& folder, const QString& name);

// Writes bytes beside path and renames them over it once complete; an error
// text on failure. The default is vorl::AtomicFileWrite.
using SafeFileWriter = bool (*)(const QString& path, const QByteArray& bytes, QString* error);
void setSafeFileWriter(SafeFileWriter writer);
bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error);
bool writeBesideAndRename(const QString& path, const QByteArray& bytes, QString* error);

// Messages kept for the main window to show once a project has loaded. The
// default sink is the program's queue of unshown error messages.
using UnshownMessageSink = void (*)(const QStringList& messages);
void setUnshownMessageSink(UnshownMessageSink sink);
void addUnshownMessages(const QStringList& messages);
// Empties the program's queue and returns what it held.
QStringList takeKeptUnshownMessages();

}  // namespace kernel::seams
