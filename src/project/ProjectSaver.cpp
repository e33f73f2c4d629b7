#include "ProjectSaver.h"

#include "BackupModule.h"

#include "app/services/ProgramTemporaryFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kernel {

std::int64_t ProjectSaveHost::availableBytes(const QString& folder) const
{
    const QStorageInfo volume(folder);
    return volume.isValid() && volume.isReady() ? volume.bytesAvailable() : -1;
}

ProjectSaver::ProjectSaver(ProjectSaveHost& host, BackupModule* backups)
    : m_host(host), m_backups(backups), m_shadow(m_shadowServices)
{
}

QString ProjectSaver::saveFilters()
{
    return QStringLiteral("Quorvane Projects (*.qvn);;Quorvane Projects (*.qvnm);;Quorvane DICOM Project Archives (*.dcm)");
}

bool ProjectSaver::saveCase()
{
    // A file in one of the program's own temporary folders goes when the
    // program ends; a user's project anywhere else, below the system's
    // temporary folder too, is saved in place.
    if (projectFileName.isEmpty() || krv::isInProgramTemporaryFolder(projectFileName) ||
        projectOrigin == XmlProject || openedIncomplete)
        return saveCaseAs();
    const bool started = saveCaseAsync(projectFileName, QFileInfo(projectFileName).suffix());
    m_clearModifiedOnSuccess = started;
    return started;
}

bool ProjectSaver::saveCaseAs()
{
    // Beside the project's own file: a later export or import elsewhere moves
    // lastDirectory, not the project.
    QString proposed = lastDirectory;
    if (!projectFileName.isEmpty())
        proposed = QFileInfo(projectFileName).absolutePath() + QLatin1Char('/') +
                   QFileInfo(projectFileName).completeBaseName();
    const QString name = m_host.askSaveFileName(QStringLiteral("Save Project"), proposed, saveFilters());
    if (name.isEmpty())
        return false;
    const QString suffix = QFileInfo(name).suffix();
    // The project takes the new name only once its file is in place; the
    // name stored in the file is given before the writer copies the record,
    // and taken back when the save fails.
    m_pending = PendingName();
    m_pending.active = true;
    m_pending.fileName = name;
    if (!projectFileName.isEmpty() && m_host.projectDisplayName() == QFileInfo(projectFileName).baseName()) {
        m_pending.renamed = true;
        m_pending.previousProjectName = m_host.projectDisplayName();
        m_host.setProjectName(QFileInfo(name).completeBaseName());
    }
    const bool started = saveCaseAsync(name, suffix);
    if (!started) {
        dropPendingName();
        return false;
    }
    m_clearModifiedOnSuccess = true;
    return true;
}

void ProjectSaver::takePendingName()
{
    if (!m_pending.active)
        return;
    const QString name = m_pending.fileName;
    const QString suffix = QFileInfo(name).suffix();
    m_pending = PendingName();
    m_host.addRecentFile(name);
    lastDirectory = QFileInfo(name).absolutePath();
    projectFileName = name;
    // The file now holds what the case holds.
    openedIncomplete = false;
    if (suffix == QLatin1String("qvn") || suffix == QLatin1String("dcm"))
        projectOrigin = ContainerOrArchive;
}

void ProjectSaver::dropPendingName()
{
    if (!m_pending.active)
        return;
    if (m_pending.renamed)
        m_host.setProjectName(m_pending.previousProjectName);
    m_pending = PendingName();
}

bool ProjectSaver::saveCaseAsync(const QString& filename, const QString& filetype)
{
    if (filename.isEmpty())
        return false;
    if (m_shadow.isRunning()) {
        // One save at a time: the running one owns the shadow paths.
        m_host.showFileErrorDialog(QStringLiteral(
            "The project was not saved: another save is still running. Please save again once it has ended."));
        return false;
    }
    m_host.deleteInternalSnapshots();
    struct Row {
        const char* type;
        const char* suffix;
    };
    static const Row rows[] = {{"qvnm", "qvnm"}, {"qvn", "qvn"}, {"qvnm_legacy", "qvnm"}, {"dcm", "dcm"}};
    const QString suffix = QFileInfo(filename).suffix();
    for (const Row& row : rows) {
        if (filetype != QLatin1String(row.type))
            continue;
        if (suffix != QLatin1String(row.suffix))
            break;
        m_host.setControlsEnabled(false);
        if (filetype == QLatin1String("qvn"))
            return qvnExport(filename);
        if (filetype == QLatin1String("dcm"))
            return qvnDcmExport(filename);
        return saveQvnm(QFileInfo(filename).absoluteFilePath(), filetype == QLatin1String("qvnm_legacy"));
    }
    // A save that writes nothing says so: the dialog closed as if it had saved.
    m_host.showFileErrorDialog(
        QStringLiteral("The project was not saved: \"%1\" is no project file name. A project is saved as a "
                       "Quorvane project (*.qvn, *.qvnm) or a DICOM project archive (*.dcm).")
            .arg(QFileInfo(filename).fileName()));
    return false;
}

QString ProjectSaver::diskSpaceRefusal(const QString& filePath) const
{
    const QString folder = QFileInfo(filePath).absolutePath();
    const std::int64_t available = m_host.availableBytes(folder);
    if (available < 0)
        return QStringLiteral("Unable to write to '%1'").arg(folder);
    if (std::uint64_t(available) < m_host.estimatedSaveBytes())
        return QStringLiteral(
            "It is not possible to save the project. There is not enough empty disk space available.");
    return QString();
}

bool ProjectSaver::hasEnoughDiskSpaceForSaving(const QString& filePath)
{
    const QString refusal = diskSpaceRefusal(filePath);
    if (!refusal.isEmpty())
        m_host.showFileErrorDialog(refusal);
    return refusal.isEmpty();
}

bool ProjectSaver::guard(const QString& path, bool backup)
{
    bool refused = path.isEmpty() || !m_host.hasCaseRecord();
    if (!refused) {
        const QString refusal = diskSpaceRefusal(path);
        refused = !refusal.isEmpty();
        if (refused && backup)
            tellBackupFailure(path, refusal);
        else if (refused)
            m_host.showFileErrorDialog(refusal);
    }
    if (refused) {
        m_host.setControlsEnabled(true);
        m_host.checkToolInput();
        return false;
    }
    // The written file carries the date of its save; the open project keeps
    // its own until that file is in place.
    m_unstamp = m_host.stampProjectDateTime();
    return true;
}

bool ProjectSaver::saveQvnm(const QString& filename, bool legacy)
{
    if (!guard(filename))
        return false;
    return startWriter(filename, false, [&](const QString& shadow) { return m_host.startXmlWriter(shadow, legacy); });
}

bool ProjectSaver::startWriter(const QString& filename, bool backup, const std::function<bool(const QString&)>& start)
{
    m_shadow.generateShadowFileName(filename);
    m_writerErrored = m_changedDuringSave = false;
    m_backupRunning = backup;
    m_backupFailure.clear();
    // Only Save and Save As write the project's own file; any other target
    // (an export) is a copy, which leaves the backups with the project.
    const QString written = QFileInfo(filename).absoluteFilePath();
    m_writesProject = !backup && (m_pending.active || (!projectFileName.isEmpty() &&
                                                       written == QFileInfo(projectFileName).absoluteFilePath()));
    // A Save As tells the backups its file once the file is in place.
    if (m_writesProject && m_backups && !m_pending.active)
        m_backups->setProjectPath(filename);
    if (!start(m_shadow.shadowFile())) {
        writerFailed();
        return false;
    }
    return true;
}

bool ProjectSaver::qvnExport(const QString& filename)
{
    const bool backup = BackupModule::isBackupTemporaryFile(filename);
    if (backup) {
        // Never while another save holds the shadow paths or a task runs;
        // the backup module asks again on its next tick.
        if (m_shadow.isRunning() || m_host.tasksRunning() || !m_host.hasCaseRecord()) {
            if (m_backups)
                m_backups->backupDeclined();
            return false;
        }
        m_host.setControlsEnabled(false);
    }
    if (!guard(filename, backup)) {
        if (backup && m_backups)
            m_backups->backupFailed();
        return false;
    }
    // The stored name is the project's, never the shadow file's it is written to.
    return startWriter(filename, backup, [&](const QString& shadow) {
        return m_host.startContainerWriter(shadow, QFileInfo(filename).baseName(), backup);
    });
}

bool ProjectSaver::qvnDcmExport(const QString& filename)
{
    // The archive's size element and the data element's length have 32
    // bits: a larger project would be cut, so it is refused before writing.
    if (m_host.hasCaseRecord() && m_host.estimatedSaveBytes() >= dicomArchiveLimit) {
        m_host.showFileErrorDialog(
            QStringLiteral("The project cannot be saved as a DICOM archive: it holds about %1 MiB, and an archive "
                           "holds less than 4 GiB. Save it as a Quorvane project (*.qvn) instead.")
                .arg(qulonglong(m_host.estimatedSaveBytes() >> 20)));
        m_host.setControlsEnabled(true);
        m_host.checkToolInput();
        return false;
    }
    if (!guard(filename))
        return false;
    return startWriter(filename, false, [&](const QString& shadow) {
        return m_host.startDicomArchiveWriter(shadow, QFileInfo(filename).baseName());
    });
}

namespace {

// Why a folder cannot take the save, as the system says it; empty when
// nothing is known against it.
QString folderRefusal(const QString& folder)
{
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return QString();
    return QString::fromLocal8Bit(std::strerror(errno)).toLower();
}

}  // namespace

void ProjectSaver::writerError(const QString& message)
{
    m_writerErrored = true;
    if (m_backupRunning || m_shadow.saveTarget().isEmpty())
        return tell(message);
    // The user's file and the reason first; the writer's own account after it.
    const QFileInfo target(m_shadow.saveTarget());
    const QString reason = folderRefusal(target.absolutePath());
    QString text = reason.isEmpty()
                       ? QStringLiteral("The project could not be saved as \"%1\".").arg(target.fileName())
                       : QStringLiteral("The project could not be saved as \"%1\": the folder \"%2\" cannot be "
                                        "written to (%3).")
                             .arg(target.fileName(), target.absolutePath(), reason);
    text += QStringLiteral(" The project stays open as it was.\n\n") + message;
    m_host.showFileErrorDialog(text);
}

void ProjectSaver::writerFinished(const QStringList& errors)
{
    if (errors.isEmpty())
        return writerSucceeded();
    writerError(errors.join(QLatin1Char('\n')));
    writerFailed();
}

void ProjectSaver::writerSucceeded()
{
    if (!m_shadow.isRunning())
        return;
    if (m_writerErrored)
        return writerFailed();  // a file with errors never replaces the user's
    const QString target = m_shadow.saveTarget();
    bool moved = m_shadow.copyAndRemoveShadowSaveFile();
    if (moved) {
        m_host.rescanSavedFile(target);
        if (m_backupRunning) {
            QString failure;
            if (m_backups && !m_backups->backupSaved(&failure)) {
                moved = false;
                tell(failure);
            }
        } else if (m_writesProject) {
            const bool renamedFile = m_pending.active;
            takePendingName();
            // A save in place heads the recent files as a Save As does.
            if (!renamedFile)
                m_host.addRecentFile(target);
            if (m_backups) {
                if (renamedFile)
                    m_backups->setProjectPath(target);
                m_backups->projectSavedOrClosed();
            }
            if (m_clearModifiedOnSuccess && !m_changedDuringSave)
                m_host.setProjectModified(false);
        }
    } else if (m_backupRunning && m_backups) {
        m_backups->backupFailed();
    }
    endSave(moved);
}

void ProjectSaver::writerFailed()
{
    if (!m_shadow.isRunning())
        return;
    m_shadow.removeShadowFiles();
    if (m_backupRunning && m_backups)
        m_backups->backupFailed();
    endSave(false);
}

void ProjectSaver::tell(const QString& text)
{
    if (!m_backupRunning)
        return m_host.showFileErrorDialog(text);
    if (!m_backupFailure.isEmpty())
        m_backupFailure += QLatin1Char('\n');
    m_backupFailure += text;
}

void ProjectSaver::tellBackupFailure(const QString& backupFile, const QString& reason)
{
    if (m_backupFailureTold)
        return;
    m_backupFailureTold = true;
    QString text = QStringLiteral("The automatic backup of the project could not be written to the folder \"%1\".")
                       .arg(QDir::toNativeSeparators(QFileInfo(backupFile).absolutePath()));
    text += QStringLiteral(" The project and its file are as they were. The backup is tried again at each "
                           "interval; this is told again only after a backup has been written.");
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    m_host.showFileErrorDialog(text);
}

void ProjectSaver::endSave(bool success)
{
    const bool backup = m_backupRunning;
    const QString target = m_shadow.saveTarget();
    const Written written = backup ? Written::Backup : m_writesProject ? Written::Project : Written::Copy;
    if (backup && success)
        m_backupFailureTold = false;
    else if (backup)
        tellBackupFailure(target, m_backupFailure);
    m_backupFailure.clear();
    if (!backup && !success)
        dropPendingName();
    std::function<void()> unstamp = std::move(m_unstamp);
    m_unstamp = nullptr;
    if (!success && unstamp)
        unstamp();
    m_host.setControlsEnabled(true);
    m_host.checkToolInput();
    m_shadow.clear();
    m_backupRunning = false;
    m_writesProject = false;
    m_writerErrored = false;
    m_clearModifiedOnSuccess = false;
    if (saveEnded)
        saveEnded(success, written, target);
}

void ProjectSaver::projectChanged()
{
    if (m_shadow.isRunning())
        m_changedDuringSave = true;
}

}  // namespace kernel
