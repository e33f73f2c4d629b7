#pragma once

// The main window's save road without the window: Save, Save As, the choice
// of writer by file type, the free-space check, backups, and the end of a
// save through the shadow file. The window lends what it owns through
// ProjectSaveHost and forwards its writers' signals to the end-of-save
// operations here.

#include "ShadowFileSave.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace kernel {

class BackupModule;

class ProjectSaveHost : public SaveWindowServices {
public:
    // The project panel's modified flag.
    virtual void setProjectModified(bool modified) = 0;
    // KRV_FileDialog::getSaveFileName; empty when cancelled.
    virtual QString askSaveFileName(const QString& caption, const QString& proposed, const QString& filters) = 0;
    virtual void addRecentFile(const QString& fileName) = 0;
    virtual void deleteInternalSnapshots() = 0;
    virtual void setControlsEnabled(bool enabled) = 0;
    virtual void checkToolInput() = 0;
    virtual bool hasCaseRecord() const = 0;
    virtual bool tasksRunning() const = 0;
    // Resources plus case record, in bytes.
    virtual std::uint64_t estimatedSaveBytes() const = 0;
    // Free bytes of the volume holding the folder; negative when it is not
    // valid or not ready.
    virtual std::int64_t availableBytes(const QString& folder) const;
    // Stamps the project's date and time for the file about to be written;
    // returns what puts the former ones back when the save fails (empty:
    // nothing was stamped).
    virtual std::function<void()> stampProjectDateTime() = 0;
    // The project's display name and setting its "ProjectName".
    virtual QString projectDisplayName() const = 0;
    virtual void setProjectName(const QString& name) = 0;

    // Writers start on the shadow file and end by calling the saver's
    // writerSucceeded / writerFailed; false when nothing was started.
    virtual bool startXmlWriter(const QString& shadowFile, bool legacy) = 0;
    virtual bool startContainerWriter(const QString& shadowFile, const QString& projectName, bool backup) = 0;
    virtual bool startDicomArchiveWriter(const QString& shadowFile, const QString& projectName) = 0;
    // After a file was moved into place: DICOM scan cache and project index
    // caches of its folders.
    virtual void rescanSavedFile(const QString& target) = 0;
};

class ProjectSaver {
public:
    enum Origin { NoOrigin = 0, ContainerOrArchive = 1, XmlProject = 2, NewFromImport = 4 };

    ProjectSaver(ProjectSaveHost& host, BackupModule* backups = nullptr);

    bool saveCase();
    bool saveCaseAs();
    bool saveCaseAsync(const QString& filename, const QString& filetype);
    bool saveQvnm(const QString& filename, bool legacy = false);
    bool qvnExport(const QString& filename);
    // Refused for projects of dicomArchiveLimit bytes or more.
    bool qvnDcmExport(const QString& filename);
    static constexpr std::uint64_t dicomArchiveLimit = std::uint64_t(4) << 30;
    bool hasEnoughDiskSpaceForSaving(const QString& filePath);

    // The running writer's outcome. Errors reported by a writer make its
    // save a failure even when the writer then says it succeeded.
    void writerError(const QString& message);
    void writerSucceeded();
    void writerFailed();
    void writerFinished(const QStringList& errors);

    // Every change of the project, also while a save runs.
    void projectChanged();

    bool saveRunning() const { return m_shadow.isRunning(); }
    const ShadowFileSave& shadow() const { return m_shadow; }
    ShadowFileSave& shadow() { return m_shadow; }

    QString projectFileName;
    QString lastDirectory;
    int projectOrigin = NoOrigin;
    // The open left parts of the project's file out (each told then): a
    // plain Save would replace the file without them, so it asks for the
    // file as Save As does, whose dialog asks before replacing it.
    bool openedIncomplete = false;

    static QString saveFilters();

    // What a save writes: the project's own file (Save, and a Save As, whose
    // file becomes the project), a copy of the project in another file (an
    // export: the project keeps its file, name, backups and modified flag),
    // or the timed backup.
    enum class Written { Project, Copy, Backup };

    // Called once at the end of every save that reached a writer: whether
    // the file is now in place, what was written and into which file.
    std::function<void(bool success, Written written, const QString& file)> saveEnded;

private:
    // Why the folder of filePath cannot take the save; empty when it can.
    QString diskSpaceRefusal(const QString& filePath) const;
    bool guard(const QString& path, bool backup = false);
    // A message of the running save: the user's saves show it at once; a
    // backup's is kept for the one notice of its failure.
    void tell(const QString& text);
    // A failed backup is told once per run of failures (the user asked for
    // no save), naming the backup and its folder.
    void tellBackupFailure(const QString& backupFile, const QString& reason);
    // The shadow file's messages reach the user through tell().
    struct ShadowServices : SaveWindowServices {
        explicit ShadowServices(ProjectSaver& s) : saver(s) {}
        void showFileErrorDialog(const QString& text) override { saver.tell(text); }
        void pauseBeforeRetry(int milliseconds) override { saver.m_host.pauseBeforeRetry(milliseconds); }
        ProjectSaver& saver;
    };
    // Picks the shadow name and starts the writer on it.
    bool startWriter(const QString& filename, bool backup, const std::function<bool(const QString&)>& start);
    void endSave(bool success);
    // The Save As file name, applied when its save succeeded, dropped (with
    // the project name given for it) when it failed.
    void takePendingName();
    void dropPendingName();
    struct PendingName {
        bool active = false;
        bool renamed = false;
        QString fileName;
        QString previousProjectName;
    };
    PendingName m_pending;

    ProjectSaveHost& m_host;
    BackupModule* m_backups;
    ShadowServices m_shadowServices{*this};
    ShadowFileSave m_shadow;
    bool m_backupRunning = false;
    // The running save writes the project's own file, not a copy.
    bool m_writesProject = false;
    // What the running backup's failure is told with.
    QString m_backupFailure;
    bool m_backupFailureTold = false;
    bool m_writerErrored = false;
    bool m_changedDuringSave = false;
    bool m_clearModifiedOnSuccess = false;
    // Undoes the running save's date stamp.
    std::function<void()> m_unstamp;
};

}  // namespace kernel
