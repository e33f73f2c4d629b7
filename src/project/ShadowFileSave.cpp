/*
 * Picks free names beside the save target for a writer to fill, then moves the finished result
 * over the target by renames. generateShadowFileName has to come first, since the move and the
 * clean-up work from the two paths it stores. In the move, an XML project's data folder goes ahead
 * of the file, and a failure after the first rename turns the folder renames back before the user
 * is told. recoverInterruptedSave uses no stored paths: it works out from the names left on disk
 * how far a killed save had come.
 */
#include "ShadowFileSave.h"

#include "core/AtomicFileWrite.h"
#include "project/RemoveWithoutFollowing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstdio>

namespace kernel {

namespace {

std::string native(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool isXmlProject(const QString& path) { return QFileInfo(path).suffix() == QLatin1String("qvnm"); }

// A folder moved in one rename; errno or 0.
int renamePath(const QString& from, const QString& to)
{
    return std::rename(native(from).c_str(), native(to).c_str()) == 0 ? 0 : errno;
}

// QFileInfo::exists follows links and is false for a dangling one, so the link test is needed for
// such a name to count as taken.
bool exists(const QString& path) { return QFileInfo::exists(path) || QFileInfo(path).isSymLink(); }

}  // namespace

void SaveWindowServices::pauseBeforeRetry(int milliseconds) { QThread::msleep(std::uint32_t(milliseconds)); }

QString ShadowFileSave::shadowName(const QString& target, int number)
{
    const QFileInfo info(target);
    // "case.v2.qvnm" with number 0 becomes "case_shadow0.v2.qvnm": baseName stops at the first dot
    // and completeSuffix holds the rest, so isXmlProject gives the same answer for both names.
    QString name = info.absolutePath() + QDir::separator() + info.baseName() + QStringLiteral("_shadow") +
                   QString::number(number);
    if (!info.completeSuffix().isEmpty())
        name += QLatin1Char('.') + info.completeSuffix();
    return name;
}

QString ShadowFileSave::dataFolderOf(const QString& projectFile)
{
    // Cuts five characters, the length of ".qvnm", without looking at them, so the callers here
    // check isXmlProject first.
    return projectFile.left(projectFile.size() - 5) + QStringLiteral(".data");
}

QString ShadowFileSave::asideFolderOf(const QString& shadowFile)
{
    return dataFolderOf(shadowFile) + QStringLiteral("-previous");
}

void ShadowFileSave::generateShadowFileName(const QString& filename)
{
    m_saveTarget = filename;
    for (int n = 0;; ++n) {
        const QString candidate = shadowName(filename, n);
        // Nothing of a save may already lie under its names: the clean-up
        // removes what is there.
        if (!exists(candidate) &&
            !(isXmlProject(candidate) && (exists(asideFolderOf(candidate)) || exists(dataFolderOf(candidate))))) {
            m_shadowFile = candidate;
            return;
        }
    }
}

int ShadowFileSave::renameWithRetries(const QString& from, const QString& to)
{
    int error = 0;
    // Six attempts with five pauses of 250 ms wait at most 1.25 seconds between them; a refused
    // permission or a read-only disk ends the loop at once.
    for (int attempt = 0; attempt < renameAttempts; ++attempt) {
        if (attempt > 0)
            m_services.pauseBeforeRetry(retryPauseMs);
        error = vorl::AtomicFileWrite::moveIntoPlace(native(from), native(to));
        if (error == 0 || error == EACCES || error == EPERM || error == EROFS)
            break;
    }
    return error;
}

bool ShadowFileSave::copyAndRemoveShadowSaveFile()
{
    if (m_saveTarget.isEmpty() || m_shadowFile.isEmpty())
        return false;
    if (!QFileInfo::exists(m_shadowFile))
        return true;

    const bool xml = isXmlProject(m_shadowFile) && isXmlProject(m_saveTarget);
    const QString shadowFolder = xml ? dataFolderOf(m_shadowFile) : QString();
    const QString targetFolder = xml ? dataFolderOf(m_saveTarget) : QString();
    const QString asideFolder = xml ? asideFolderOf(m_shadowFile) : QString();
    const bool swapFolder = xml && isRealFolder(shadowFolder);
    bool movedAside = false;

    auto undoFolders = [&] {
        if (!swapFolder)
            return;
        // The new folder has to leave the target name first, or the old one could not return to
        // it. If the shadow folder still exists, the second rename never happened and this step is
        // passed over.
        if (exists(targetFolder) && !exists(shadowFolder))
            renamePath(targetFolder, shadowFolder);
        if (movedAside)
            renamePath(asideFolder, targetFolder);
    };
    auto refuse = [&](int error) {
        // These errors also delete the shadow files, so undoFolders has to run before refuse: it
        // brings the new folder back under the name where removeShadowFiles looks for it. Other
        // errors leave the written shadow on disk.
        if (error == EACCES || error == EPERM || error == EROFS) {
            m_services.showFileErrorDialog(QStringLiteral("Could not write to %1.").arg(m_saveTarget));
            removeShadowFiles();
        } else {
            m_services.showFileErrorDialog(
                QStringLiteral("Failed to rename %1 to %2.").arg(m_shadowFile, m_saveTarget));
        }
        return false;
    };

    if (swapFolder) {
        if (exists(targetFolder)) {
            if (const int error = renameWithRetries(targetFolder, asideFolder))
                return refuse(error);
            movedAside = true;
            step("old folder aside");
        }
        if (const int error = renameWithRetries(shadowFolder, targetFolder)) {
            undoFolders();
            return refuse(error);
        }
        step("new folder in");
    }
    if (const int error = renameWithRetries(m_shadowFile, m_saveTarget)) {
        undoFolders();
        return refuse(error);
    }
    // The new project now stands, so the old folder is no longer needed for an undo.
    step("file in");
    // The old data folder may be a link: the link goes, never what it points to.
    if (movedAside)
        removeWithoutFollowingLinks(asideFolder);
    step("done");
    return true;
}

void ShadowFileSave::removeShadowFiles()
{
    if (m_shadowFile.isEmpty())
        return;
    QFile::remove(m_shadowFile);
    if (isXmlProject(m_shadowFile))
        removeWithoutFollowingLinks(dataFolderOf(m_shadowFile));
}

void ShadowFileSave::clear()
{
    m_saveTarget.clear();
    m_shadowFile.clear();
}

void ShadowFileSave::recoverInterruptedSave(const QString& target)
{
    if (!isXmlProject(target))
        return;
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    const QString targetFolder = dataFolderOf(info.absoluteFilePath());
    const QStringList asides = folder.entryList({info.baseName() + QStringLiteral("_shadow*.data-previous")},
                                                QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : asides) {
        const QString aside = folder.filePath(name);
        // A save leaves a real folder here; anything else (a link named like
        // one) is not ours to move or empty.
        if (!isRealFolder(aside))
            continue;
        const QString shadowFolder = aside.left(aside.size() - int(sizeof("-previous") - 1));
        const QString shadowFile = shadowFolder.left(shadowFolder.size() - 5) + QStringLiteral(".qvnm");
        bool numbered = false;
        // For "case.qvnm" the folder "case_shadow0.data-previous" is read from position 4 + 7,
        // just after "_shadow", which gives 0. Rebuilding the name from that number turns away
        // "case_shadow07", which also reads as 7, and folders that belong to "case.v2.qvnm".
        const int number = name.mid(info.baseName().size() + 7).section(QLatin1Char('.'), 0, 0).toInt(&numbered);
        if (!numbered || shadowName(info.absoluteFilePath(), number) != shadowFile)
            continue;  // another project's leftovers
        // The file's rename takes the shadow name away, so its presence tells an uncommitted save
        // from one that had just the old folder left to delete.
        if (QFileInfo::exists(shadowFile)) {
            // The file was never moved in: the old project is still the
            // target's, so its folder goes back.
            if (exists(targetFolder) && !exists(shadowFolder))
                renamePath(targetFolder, shadowFolder);
            if (!exists(targetFolder))
                renamePath(aside, targetFolder);
        } else {
            removeWithoutFollowingLinks(aside);
        }
    }
}

}  // namespace kernel
