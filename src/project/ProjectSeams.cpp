#include "project/ProjectSeams.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <atomic>

namespace kernel::seams {

namespace {
std::atomic<MetaImageHeaderReader> g_headerReader{&readElementDataFileLine};
std::atomic<ResourceNameCheck> g_nameCheck{&checkBareRegularFileName};
std::atomic<SafeFileWriter> g_writer{&writeBesideAndRename};

QStringList& keptMessages()
{
    static QStringList messages;
    return messages;
}

void keepMessages(const QStringList& messages)
{
    keptMessages() += messages;
}

std::atomic<UnshownMessageSink> g_sink{&keepMessages};

// Headers are a few hundred bytes; anything far larger is not one.
constexpr qint64 maxHeaderBytes = 1 << 20;
}  // namespace

void setMetaImageHeaderReader(MetaImageHeaderReader reader)
{
    g_headerReader = reader ? reader : &readElementDataFileLine;
}

bool readMetaImageHeader(const QString& path, QString& elementDataFile)
{
    return g_headerReader.load()(path, elementDataFile);
}

bool readElementDataFileLine(const QString& path, QString& elementDataFile)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxHeaderBytes)
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return false;
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const int eq = rawLine.indexOf('=');
        if (eq < 0)
            continue;
        if (rawLine.left(eq).trimmed() == "ElementDataFile") {
            elementDataFile = QString::fromUtf8(rawLine.mid(eq + 1).trimmed());
            return !elementDataFile.isEmpty();
        }
    }
    return false;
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
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\') ||
        name.contains(QChar(0)))
        return false;
    const QFileInfo info(folder.isEmpty() ? name : folder + "/" + name);
    if (info.isSymLink())
        return false;
    return !info.exists() || info.isFile();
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

void setUnshownMessageSink(UnshownMessageSink sink)
{
    g_sink = sink ? sink : &keepMessages;
}

void addUnshownMessages(const QStringList& messages)
{
    g_sink.load()(messages);
}

QStringList takeKeptUnshownMessages()
{
    QStringList messages;
    messages.swap(keptMessages());
    return messages;
}

}  // namespace kernel::seams
