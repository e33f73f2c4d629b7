#pragma once

// The container project export as a background task: one task, one node,
// one thread, running a ContainerExportJob. The job takes its working copy
// of the case record when the task is made (on the GUI thread), so edits
// made while the export runs neither reach the file nor race with it.

#include "tasks/KRV_Task.h"
#include "tasks/KRV_TaskNode.h"
#include "tasks/KRV_TaskNodeThread.h"

#include <QString>

#include <memory>

namespace kernel {
class ContainerExportJob;
class InformationTreeNode;
class ProjectResourceManager;
}  // namespace kernel

// Reports errorOccured (when the exporter collected any text) before the
// outcome, so that a receiver never takes a file with errors for a good one.
class KRV_QvnCryptoExportTaskThread : public KRV_TaskNodeThread {
    Q_OBJECT
public:
    KRV_QvnCryptoExportTaskThread(kernel::ProjectResourceManager* resources, kernel::InformationTreeNode* caseRecord,
                                  const QString& targetPath, const QString& projectName);
    ~KRV_QvnCryptoExportTaskThread() override;

signals:
    void exportedProject(QString hash);
    void errorOccured(QString msg);

protected:
    void run() override;

private:
    std::unique_ptr<kernel::ContainerExportJob> m_job;
};

class KRV_QvnCryptoExportTaskNodeExportProject : public KRV_TaskNode {
    Q_OBJECT
public:
    KRV_QvnCryptoExportTaskNodeExportProject(kernel::ProjectResourceManager* resources,
                                             kernel::InformationTreeNode* caseRecord, const QString& targetPath,
                                             const QString& projectName);

signals:
    void exportedProject(QString hash);
    void errorOccured(QString msg);
};

class KRV_QvnCryptoExportTask : public KRV_Task {
    Q_OBJECT
public:
    KRV_QvnCryptoExportTask(kernel::ProjectResourceManager* resources, kernel::InformationTreeNode* caseRecord,
                            const QString& targetPath, const QString& projectName);

signals:
    void exportedProject(QString hash);
    void errorOccured(QString msg);
};
