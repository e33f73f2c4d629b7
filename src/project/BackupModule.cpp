#include "BackupModule.h"

#include "io/FileKind.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kernel {

BackupModule::BackupModule(Question askQuestion) : m_askQuestion(std::move(askQuestion))
{
    connect(&m_backupTimer, &QTimer::timeout, this, &BackupModule::startBackup);
    const int minutes = boundedMinutes(QSettings().value(QStringLiteral("backup/interval"), 10).toInt());
    m_intervalMs = minutes * 60000;
    m_enabled = m_intervalMs > 0;
}

int BackupModule::boundedMinutes(int minutes)
{
    // Negative means off; the interval in milliseconds must fit an int.
    return std::clamp(minutes, 0, maxIntervalMinutes);
}

QString BackupModule::basePath(const QString& fileName)
{
    // A backup's own files stand for the project they keep.
    for (const QString& own : {tempSuffixWithDot(), backupSuffixWithDot()})
        if (fileName.endsWith(own))
            return fileName.left(fileName.size() - own.size());
    // Only the file's type comes off: "case1.qvn" keeps "case1.qvn.bak", and
    // "case1.saved1.qvn" beside it has a backup of its own.
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
}

bool BackupModule::isBackupFile(const QString& fileName)
{
    return QFileInfo(fileName).fileName().endsWith(backupSuffixWithDot());
}

bool BackupModule::isBackupTemporaryFile(const QString& fileName)
{
    return QFileInfo(fileName).fileName().endsWith(tempSuffixWithDot());
}

void BackupModule::setProjectPath(const QString& fileName) { m_pendingBasePath = basePath(fileName); }

bool BackupModule::checkForBackup(const QString& fileName)
{
    // A series is backed up beside its first file; a project named with a
    // ";" is one file.
    const QString first = krv::joinedFiles(fileName).value(0);
    const QString folder = QFileInfo(first).absolutePath();
    m_projectBasePath = basePath(first);

    // A name of its own, so that the test never opens, and then deletes, a
    // file that someone else keeps there.
    QTemporaryFile test(QDir(folder).filePath(QStringLiteral("qvn_bu_write_test_XXXXXX.tmp")));
    m_folderNotWritable = !test.open();
    return askRestoreBackup();
}

bool BackupModule::askRestoreBackup()
{
    const QFileInfo backup(backupFileName());
    if (!backup.exists())
        return false;
    const QDateTime when = backup.lastModified();
    const QString text =
        QCoreApplication::translate("BackupModule",
                                    "A backup exists for this project. It was created on %1 at %2. Do you want to "
                                    "restore it?")
            .arg(when.date().toString(QCoreApplication::translate("BackupModule", "dd.MM.yyyy")),
                 when.time().toString(QCoreApplication::translate("BackupModule", "hh:mm:ss")));
    return m_askQuestion && m_askQuestion(QCoreApplication::translate("BackupModule", "Restore Project Backup"), text);
}

void BackupModule::rearm()
{
    if (m_enabled && !m_projectBasePath.isEmpty())
        m_backupTimer.start(m_intervalMs);
    else
        m_backupTimer.stop();
}

void BackupModule::projectModificationChanged(bool modified)
{
    if (!m_modified && modified)
        rearm();
    m_modified = modified;
    if (modified && m_backupInProgress)
        m_modifiedDuringBackup = true;
}

void BackupModule::startBackup()
{
    if (!m_enabled)
        return;
    if (m_folderNotWritable || m_projectBasePath.isEmpty() || !m_modified || m_backupInProgress) {
        if (!m_projectBasePath.isEmpty())
            m_backupTimer.start(m_intervalMs);
        else
            m_backupTimer.stop();
        return;
    }
    // Set before the request: the window may answer synchronously, also
    // with backupDeclined.
    m_backupInProgress = true;
    emit caseBackupTriggered(m_projectBasePath + tempSuffixWithDot());
}

bool BackupModule::backupSaved(QString* failure)
{
    const QString backup = backupFileName();
    const QString temporary = m_projectBasePath + tempSuffixWithDot();
    if (QFileInfo::exists(temporary)) {
        // One rename over the old backup: a good backup is never gone
        // before the new one is in its place.
        if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(backup).constData()) != 0) {
            const int error = errno;
            if (failure)
                *failure = QStringLiteral("The backup could not be moved to %1: %2")
                               .arg(QDir::toNativeSeparators(backup), QString::fromLocal8Bit(std::strerror(error)));
            // Still modified: the next tick tries again.
            backupFailed();
            return false;
        }
    }
    m_modified = m_modifiedDuringBackup;
    if (m_modifiedDuringBackup)
        rearm();
    m_backupInProgress = false;
    m_modifiedDuringBackup = false;
    return true;
}

void BackupModule::backupFailed()
{
    const QString temporary = m_projectBasePath + tempSuffixWithDot();
    if (QFileInfo::exists(temporary))
        QFile::remove(temporary);
    m_backupInProgress = false;
    m_modifiedDuringBackup = false;
}

void BackupModule::backupDeclined()
{
    m_backupInProgress = false;
    m_modifiedDuringBackup = false;
}

void BackupModule::projectSavedOrClosed()
{
    if (QFileInfo::exists(backupFileName()))
        QFile::remove(backupFileName());
    if (!m_pendingBasePath.isEmpty() && m_pendingBasePath != m_projectBasePath) {
        m_projectBasePath = m_pendingBasePath;
        m_pendingBasePath.clear();
    }
}

void BackupModule::setIntervalMs(int milliseconds)
{
    m_enabled = milliseconds > 0;
    if (m_enabled)
        m_intervalMs = milliseconds;
    rearm();
}

void BackupModule::updateBackupInterval(int intervalLength)
{
    intervalLength = boundedMinutes(intervalLength);
    m_enabled = intervalLength != 0;
    if (intervalLength != 0) {
        m_intervalMs = intervalLength * 60000;
        if (!m_projectBasePath.isEmpty()) {
            m_backupTimer.start(m_intervalMs);
            return;
        }
    }
    m_backupTimer.stop();
}

}  // namespace kernel

#include "moc_BackupModule.cpp"
