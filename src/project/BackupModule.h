#pragma once

// Keeps, while a project is open and modified, a container backup beside the
// project file ("<base>.qvn.bak", written first as "<base>.qvn.bak.temp"),
// and offers it back when the same project is opened after a crash. It only
// decides when a backup is due and under which name; the main window writes
// it with its container export. Lives on the GUI thread.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace kernel {

class BackupModule : public QObject {
    Q_OBJECT
public:
    // A modal Yes/No question; true for Yes.
    using Question = std::function<bool(const QString& title, const QString& text)>;

    // Reads "backup/interval" (minutes, default 10) once.
    explicit BackupModule(Question askQuestion = Question());

    void setProjectPath(const QString& fileName);
    // For a file about to be opened (several may be joined by ";"): true
    // means "open the backup instead".
    bool checkForBackup(const QString& fileName);
    QString backupFileName() const { return m_projectBasePath + backupSuffixWithDot(); }
    static QString backupSuffix() { return QStringLiteral("qvn.bak"); }
    static QString tempSuffix() { return QStringLiteral("qvn.bak.temp"); }
    // The file's path without its own suffix ("/p/case1.saved1.qvn" gives
    // "/p/case1.saved1"); a backup's files give their project's.
    static QString basePath(const QString& fileName);
    // A backup ("<base>.qvn.bak"), and one being written ("<base>.qvn.bak.temp"),
    // whatever dots the base holds.
    static bool isBackupFile(const QString& fileName);
    static bool isBackupTemporaryFile(const QString& fileName);
    // Interval settings are kept within 0 (off) and a day.
    static int boundedMinutes(int minutes);
    static constexpr int maxIntervalMinutes = 24 * 60;

    // The main window declined a requested backup (another task runs): the
    // next tick asks again.
    void backupDeclined();

    // An interval finer than minutes (0 switches backups off).
    void setIntervalMs(int milliseconds);

    // State, for the window and tests.
    bool backupInProgress() const { return m_backupInProgress; }
    bool isModified() const { return m_modified; }
    bool folderNotWritable() const { return m_folderNotWritable; }
    int intervalMs() const { return m_intervalMs; }
    const QString& projectBasePath() const { return m_projectBasePath; }
    QTimer& timer() { return m_backupTimer; }

signals:
    void caseBackupTriggered(QString fileName);

public slots:
    // False, with the reason, when the written backup could not take the
    // old one's place: that is handled as a failed backup.
    bool backupSaved(QString* failure = nullptr);
    void backupFailed();
    void projectSavedOrClosed();
    void projectModificationChanged(bool modified);
    void updateBackupInterval(int intervalLength);
    void startBackup();

private:
    static QString backupSuffixWithDot() { return QStringLiteral(".qvn.bak"); }
    static QString tempSuffixWithDot() { return QStringLiteral(".qvn.bak.temp"); }
    bool askRestoreBackup();
    void rearm();

    Question m_askQuestion;
    QTimer m_backupTimer;
    int m_intervalMs = 0;
    QString m_projectBasePath;
    QString m_pendingBasePath;
    bool m_modified = false;
    bool m_modifiedDuringBackup = false;
    bool m_folderNotWritable = false;
    bool m_enabled = false;
    bool m_backupInProgress = false;
};

}  // namespace kernel
