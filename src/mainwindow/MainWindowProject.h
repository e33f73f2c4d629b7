#pragma once

// The main window's project files: Save, Save As and the timed backups
// through the shadow-file saver, and opening XML and container projects
// into the window. The window owns one; it serves the saver as its host.

#include "mainwindow/MainWindowProjectResources.h"
#include "project/BackupModule.h"
#include "project/ProjectSaver.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class CaseRecordFreeze;
class KRV_Task;
class MainWindow;
class QAction;

// What the project files change of the window besides its widgets: the
// project file name and last folder, whether a load runs, and the recent
// files. The window lends them for its project's whole life.
struct MainWindowProjectState {
    QString& projectFileName;
    QString& lastDirectory;
    bool& loading;
    std::function<void(const QString&)> addRecentFile;
};

class MainWindowProject : public QObject, public kernel::ProjectSaveHost {
    Q_OBJECT
public:
    explicit MainWindowProject(MainWindow* window);
    ~MainWindowProject() override;

    kernel::ProjectSaver& saver() { return m_saver; }
    kernel::BackupModule& backups() { return m_backups; }
    MainWindowProjectResources& resources() { return m_resources; }
    bool isModified() const { return m_modified; }
    bool saveRunning() const { return m_saver.saveRunning(); }
    QAction* saveAction() const { return m_saveAction; }
    QAction* saveAsAction() const { return m_saveAsAction; }

    // Opening. A backup of the file to open in its place: true when one
    // exists and the user wants it.
    bool restoreBackup(const QString& fileName);
    // The opens return true when the open started: openEnded then tells
    // its end, possibly before the return. False when it was refused.
    bool openXmlProject(const QString& fileName);
    // projectFile: the file a restored backup stands for (empty for a
    // dataset's backup); by default the container itself.
    bool openContainerProject(const QString& fileName, const QString& projectFile);
    bool openContainerProject(const QString& fileName) { return openContainerProject(fileName, fileName); }
    // A project kept as one DICOM file.
    bool openDicomArchive(const QString& fileName);
    // The window goes: a project still opening stops, and nothing fills.
    void stopOpening();
    // False, with the user told, while a save still runs.
    bool mayCloseCase();
    void caseClosed(bool changesDiscarded = false);
    // The window's title from its project file name and modified mark.
    void updateWindowTitle();
    // Whether a save (or, exporting, an export) may start now; false with
    // the user told why not.
    bool mayStartSave(bool exporting);

    // ProjectSaveHost
    void showFileErrorDialog(const QString& text) override;
    void setProjectModified(bool modified) override;
    QString askSaveFileName(const QString& caption, const QString& proposed, const QString& filters) override;
    void addRecentFile(const QString& fileName) override;
    void deleteInternalSnapshots() override;
    void setControlsEnabled(bool enabled) override;
    void checkToolInput() override;
    bool hasCaseRecord() const override;
    bool tasksRunning() const override;
    std::uint64_t estimatedSaveBytes() const override;
    std::function<void()> stampProjectDateTime() override;
    QString projectDisplayName() const override;
    void setProjectName(const QString& name) override;
    bool startXmlWriter(const QString& shadowFile, bool legacy) override;
    bool startContainerWriter(const QString& shadowFile, const QString& projectName, bool backup) override;
    bool startDicomArchiveWriter(const QString& shadowFile, const QString& projectName) override;
    void rescanSavedFile(const QString& target) override;

public slots:
    bool saveCase();
    bool saveCaseAs();
    bool saveCaseAsync(const QString& filename, const QString& filetype);
    bool qvnExport(const QString& filename);
    // Every edit of the project.
    void projectChanged();

signals:
    void modifiedChanged(bool modified);
    // A save (not a backup) ended; success means the file is in place.
    void saveEnded(bool success);
    // An open ended with the window filled; opened means the window shows
    // the project (not stopped, and a dataset came with it).
    void openEnded(bool opened);

private:
    // The window's file name and folder lead; the saver works on copies.
    template <class F>
    bool withWindowState(F run);
    void projectLoaded();
    void projectLoadStopped();
    void offerStop(KRV_Task* task);
    void assignResourceIds();
    void showKeptMessages();
    // A message of an open: parts of the file may be missing from the case.
    void showOpenProblems(const QString& text);
    void createActions();

    MainWindow* w;
    // The running opening of a project, stoppable from the status bar.
    QPointer<KRV_Task> m_openingTask;
    bool m_windowGoing = false;
    MainWindowProjectState m_windowState;
    MainWindowProjectResources m_resources;
    kernel::BackupModule m_backups;
    kernel::ProjectSaver m_saver;
    std::unique_ptr<CaseRecordFreeze> m_runningFreeze;
    QPointer<KRV_Task> m_runningExport;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    bool m_modified = false;
    bool m_restoringBackup = false;
    bool m_backupWriting = false;
};
