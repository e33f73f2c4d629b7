/*
 * Routes four calls through replaceable function pointers: each forwarding function loads its
 * pointer and calls what it finds, and each setter stores another function or, given null, puts
 * the default back. The pointers are shared by the whole process, and a swap does not disturb a
 * call that has already loaded its function. Taking the kept messages has no pointer: it reads the
 * program's queue directly, whatever sink is set.
 */
#include "project/ProjectSeams.h"

#include "app/services/UnshownErrorMessages.h"
#include "core/AtomicFileWrite.h"
#include "io/FolderFilePath.h"
#include "io/MetaImageHeaderCheck.h"

#include <QFile>
#include <QFileInfo>

#include <vtkmetaio/metaImage.h>

#include <atomic>
#include <cstring>

namespace kernel::seams {

namespace {
// None of these is ever null, since they start with a default and the setters replace null by it;
// the forwarding functions therefore call without a check.
std::atomic<MetaImageHeaderReader> g_headerReader{&readElementDataFileEntry};
std::atomic<ResourceNameCheck> g_nameCheck{&checkBareRegularFileName};
std::atomic<SafeFileWriter> g_writer{&writeBesideAndRename};
std::atomic<UnshownMessageSink> g_sink{&addUnshownErrorMessages};

// Headers are a few hundred bytes; anything far larger is not one.
constexpr qint64 maxHeaderBytes = 1 << 20;
}  // namespace

void setMetaImageHeaderReader(MetaImageHeaderReader reader)
{
    g_headerReader = reader ? reader : &readElementDataFileEntry;
}

bool readMetaImageHeader(const QString& path, QString& elementDataFile)
{
    return g_headerReader.load()(path, elementDataFile);
}

bool readElementDataFileEntry(const QString& path, QString& elementDataFile)
{
    const QFileInfo info(path);
    // The limit is inclusive: a file of exactly 1048576 bytes is still parsed, one byte more is
    // refused before MetaIO opens it.
    if (!info.isFile() || info.size() > maxHeaderBytes)
        return false;
    vtkmetaio::MetaImage image;
    std::string reason;
    if (!krv::readCheckedMetaImageHeaderFile(image, path, reason))
        return false;
    // Trimming makes an entry of blanks count as missing; the output is then already overwritten
    // with an empty text although the result is false.
    elementDataFile = QString::fromUtf8(image.ElementDataFileName()).trimmed();
    return !elementDataFile.isEmpty();
}

void setResourceNameCheck(ResourceNameCheck check)
{
    g_nameCheck = check ? check : &checkBareRegularFileName;
}

bool isBareResourceName(const QString& folder, const QString& name)
{
    return g_nameCheck.load()(folder, name);
}

bool checkBareRegularFileName(const QString& folder, const QString& name)
{
    return krv::isBareFileNameInFolder(folder, name);
}

void setSafeFileWriter(SafeFileWriter writer)
{
    g_writer = writer ? writer : &writeBesideAndRename;
}

bool writeFileSafely(const QString& path, const QByteArray& bytes, QString* error)
{
    return g_writer.load()(path, bytes, error);
}

bool writeBesideAndRename(const QString& path, const QByteArray& bytes, QString* error)
{
    vorl::AtomicFileWrite file(QFile::encodeName(path).toStdString());
    // The chain stops at the first failing step, so commit is reached only after begin and the
    // whole write succeeded.
    if (file.begin() && file.write(bytes.constData(), std::size_t(bytes.size())) && file.commit())
        return true;
    // An error number of 0 would give a text that reads like success, so EIO stands in for it.
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(file.error() ? file.error() : EIO));
    return false;
}

void setUnshownMessageSink(UnshownMessageSink sink)
{
    g_sink = sink ? sink : &addUnshownErrorMessages;
}

void addUnshownMessages(const QStringList& messages)
{
    g_sink.load()(messages);
}

QStringList takeKeptUnshownMessages()
{
    return takeUnshownErrorMessages();
}

}  // namespace kernel::seams
