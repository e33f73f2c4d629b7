#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>

#include "resources/KRV_ResourceSaveTask.h"

class KRV_ResourceManager;
class KRV_Task;
class KRV_TaskManager;
class QMenu;
class QWidget;

namespace kernel {
class InformationTreeNode;
}

// What the exporters need of the main window: the structures the user chose
// and the resource manager that holds their data.
class StructureExportSource {
public:
    virtual ~StructureExportSource() = default;
    // The chosen structures of a KrvResourceType; warnings name chosen
    // structures that are empty.
    virtual QList<kernel::InformationTreeNode*> collectExportStructures(int kind, QStringList* warnings) = 0;
    virtual KRV_ResourceManager* exportResourceManager() = 0;
};

// The questions an export asks; the defaults open the program's dialogs,
// tests answer them.
struct StructureExportDialogs {
    std::function<QString(QWidget* parent, const QString& caption, const QString& folder)> chooseFolder;
    // An empty answer skips the file.
    std::function<QString(QWidget* parent, const QString& caption, const QString& start, const QString& filter)>
        chooseFile;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
    // Whether files of an item that exist already beside its own name (a
    // MetaImage's data file, the slices of a stack) may be replaced. When
    // not set, the program's message box asks.
    std::function<bool(QWidget* parent, const QString& title, const QStringList& files)> confirmReplace;
    static StructureExportDialogs programDialogs();
};

// The base of the exporters that write a project's structures, one file or
// file series per structure, in a background save task: it collects the
// structures, asks for the folder and about existing targets, starts one
// task and, when all of its work has ended, reports how many files were
// saved, skipped and failed, and into which folders. Subclasses give the
// formats and how structures become save items.
//
// Targets stay inside the chosen folder (structure names become one path
// component), existing files are not touched before the task writes them,
// and a target that another running export writes, or that an earlier item
// of the same export names, is not written twice at once. Every file an
// item writes is asked about when it exists: its own name through the
// save-file dialog, its data file or slices through a question; a folder or
// FIFO in the place of one of them drops the item with a warning.
//
// GUI thread only; the task's signals arrive there through queued
// connections.
class StructureExporter : public QObject {
    Q_OBJECT
public:
    using SaveItem = KRV_ResourceSaveTask::Request;

    StructureExporter(QWidget* window, KRV_TaskManager* tasks, QString* exportFolder);
    ~StructureExporter() override;

    QMenu* exportMenu() const { return m_menu; }
    // The export folder the window shares between its exporters.
    QString directory() const { return m_exportFolder ? *m_exportFolder : QString(); }
    void setSource(StructureExportSource* source) { m_source = source; }
    void setDialogs(StructureExportDialogs dialogs) { m_dialogs = std::move(dialogs); }

    virtual void updateActions() {}
    virtual int kind() const = 0;
    virtual QList<SaveItem> buildExportTasks(const QList<kernel::InformationTreeNode*>& structures,
                                             KRV_ResourceManager* resources, const QString& folder,
                                             const QString& format, int& emptyCount) = 0;
    virtual bool reportEmpty(int emptyCount, int itemCount) = 0;
    virtual void exportToDirectory(const QList<kernel::InformationTreeNode*>& structures,
                                   KRV_ResourceManager* resources, const QString& folder) = 0;
    virtual QString title() const = 0;
    virtual QString saveDialogCaption(const QString& baseName, const QString& format) const = 0;
    virtual QString progressText(const QString& format) const = 0;
    virtual QString fileFilter(const QString& format) const = 0;

    void exportStructures(const QList<kernel::InformationTreeNode*>& structures, KRV_ResourceManager* resources,
                          const QString& folder, const QString& format, bool sequential);
    int confirmTargets(QList<SaveItem>& items);
    // The files an item writes besides its own name: false when one of them
    // cannot be replaced or the user keeps those that exist.
    bool confirmCompanions(const SaveItem& item);
    bool checkWritable(const QString& fileName);
    void showWarning(const QString& text);
    QString summary(bool reset);

signals:
    void busy();
    void done();
    void errorOccured(QString message);
    void showSummary(QString message);
    // For the user, when the work has ended: the summary after the folders
    // written into, or an empty text when nothing was asked to be written.
    void exportOutcome(QString text);

public slots:
    void performExport();

private slots:
    void taskStarted(KRV_Task*) {}
    void taskFinished(KRV_Task* task);
    void taskCancelled(KRV_Task* task);

protected:
    void beginWork(const void* token);
    void endWork(const void* token);

    QWidget* m_window;
    KRV_TaskManager* m_tasks;
    QString* m_exportFolder;
    QMenu* m_menu;
    int m_skipped = 0;
    int m_saved = 0;
    int m_failed = 0;
    // Items a cancel of the save kept from being written.
    int m_cancelled = 0;
    int m_formatIndex = 0;
    bool m_multiFile = false;

private:
    void taskEnded(KRV_Task* task);

    QSet<const void*> m_work;
    QMutex m_lock;
    StructureExportSource* m_source = nullptr;
    StructureExportDialogs m_dialogs;
    // The targets each running task holds.
    QHash<KRV_Task*, QStringList> m_claims;
    // The folders of the targets the present work was asked to write, in
    // the order first met.
    QStringList m_folders;
};
