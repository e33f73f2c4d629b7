#pragma once

// Opening a DICOM project archive as a background task: one task, one node,
// one thread running KRV_QvnDcmImporter. A failure ends the thread normally
// after `failed` has carried the importer's message up to the task.

#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"

#include <QString>

class ThreadProgress;

namespace kernel {
class MedicalCaseRecordModule;
class ProjectResourceManager;
}  // namespace kernel

class KRV_QvnDcmImportTaskThread : public KRV_TaskNodeThread {
    Q_OBJECT
public:
    KRV_QvnDcmImportTaskThread(kernel::ProjectResourceManager* resources, kernel::MedicalCaseRecordModule* holder,
                               const QString& path, QObject* parent = nullptr);
    ~KRV_QvnDcmImportTaskThread() override;

signals:
    void failed(QString message);
    // The size element and the data disagreed; the smaller was used.
    void warned(QString message);

protected:
    void run() override;

private:
    kernel::ProjectResourceManager* m_resources;
    kernel::MedicalCaseRecordModule* m_holder;
    QString m_path;
};

class KRV_QvnDcmExportTaskNodeImportProject : public KRV_TaskNode {
    Q_OBJECT
public:
    KRV_QvnDcmExportTaskNodeImportProject(kernel::ProjectResourceManager* resources,
                                          kernel::MedicalCaseRecordModule* holder, const QString& path);

signals:
    void failed(QString message);
    void warned(QString message);
};

class KRV_QvnDcmImportTask : public KRV_Task {
    Q_OBJECT
public:
    KRV_QvnDcmImportTask(kernel::ProjectResourceManager* resources, kernel::MedicalCaseRecordModule* holder,
                         const QString& path);
    // The import's progress and cancel flag, for work done on its behalf
    // (gone once the task has been cancelled).
    ThreadProgress* importProgress() const;

signals:
    void failed(QString message);
    void warned(QString message);
};
