#include "ProgramTemporaryFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <mutex>

namespace krv {

namespace {

std::mutex foldersMutex;

QStringList& folders()
{
    static QStringList marked;
    return marked;
}

QString cleaned(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

}  // namespace

void markProgramTemporaryFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(foldersMutex);
    const QString path = cleaned(folder);
    if (!folders().contains(path))
        folders() << path;
}

void unmarkProgramTemporaryFolder(const QString& folder)
{
    if (folder.isEmpty())
        return;
    std::lock_guard<std::mutex> lock(foldersMutex);
    folders().removeAll(cleaned(folder));
}

bool isInProgramTemporaryFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString file = cleaned(path);
    std::lock_guard<std::mutex> lock(foldersMutex);
    for (const QString& folder : folders())
        // Inside it, not merely a name that begins like it.
        if (file == folder || file.startsWith(folder + QLatin1Char('/')))
            return true;
    return false;
}

}  // namespace krv
