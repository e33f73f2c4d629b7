/*
 * Runs a project export in the background and passes its outcome up to whoever made the task. The
 * task builds a node, the node builds a thread, and the thread runs the job. exportedProject and
 * errorOccured then climb the same chain as signals joined to signals, while a failure takes the
 * route threadFailed, nodeFailed, taskFailed.
 */
#include "project/ContainerExportTask.h"

#include "project/ContainerProject.h"
#include "tasks/ThreadProgress.h"

KRV_QvnCryptoExportTaskThread::KRV_QvnCryptoExportTaskThread(kernel::ProjectResourceManager* resources,
                                                             kernel::InformationTreeNode* caseRecord,
                                                             const QString& targetPath, const QString& projectName)
    : KRV_TaskNodeThread(nullptr),
      m_job(std::make_unique<kernel::ContainerExportJob>(resources, caseRecord, targetPath, projectName))
{
}

KRV_QvnCryptoExportTaskThread::~KRV_QvnCryptoExportTaskThread()
{
    // run still uses m_job, which is destroyed after this body, so the destructor blocks until run
    // has returned.
    wait();
}

void KRV_QvnCryptoExportTaskThread::run()
{
    ThreadProgress* progress = getThreadProgress();
    // ok and the error text are independent: an export that closed its file but could not save one
    // non-image resource emits errorOccured and then exportedProject.
    const bool ok = m_job->run([progress](double value) { progress->update(value); });
    if (!m_job->errorText().isEmpty())
        emit errorOccured(m_job->errorText());
    // The exporter's result text stays empty in this program.
    if (ok)
        emit exportedProject(QString());
    else
        emit threadFailed();
}

KRV_QvnCryptoExportTaskNodeExportProject::KRV_QvnCryptoExportTaskNodeExportProject(
    kernel::ProjectResourceManager* resources, kernel::InformationTreeNode* caseRecord, const QString& targetPath,
    const QString& projectName)
{
    auto* thread = new KRV_QvnCryptoExportTaskThread(resources, caseRecord, targetPath, projectName);
    // Both results are joined before setThread, so the connections stand before the node takes
    // hold of the thread.
    connect(thread, &KRV_QvnCryptoExportTaskThread::exportedProject, this,
            &KRV_QvnCryptoExportTaskNodeExportProject::exportedProject);
    connect(thread, &KRV_QvnCryptoExportTaskThread::errorOccured, this,
            &KRV_QvnCryptoExportTaskNodeExportProject::errorOccured);
    // Also forwards the thread's threadFailed as nodeFailed; the node owns it.
    setThread(thread);
}

KRV_QvnCryptoExportTask::KRV_QvnCryptoExportTask(kernel::ProjectResourceManager* resources,
                                                 kernel::InformationTreeNode* caseRecord, const QString& targetPath,
                                                 const QString& projectName)
{
    setMaxParallelNodes(1);
    auto* node = new KRV_QvnCryptoExportTaskNodeExportProject(resources, caseRecord, targetPath, projectName);
    connect(node, &KRV_QvnCryptoExportTaskNodeExportProject::exportedProject, this,
            &KRV_QvnCryptoExportTask::exportedProject);
    connect(node, &KRV_QvnCryptoExportTaskNodeExportProject::errorOccured, this,
            &KRV_QvnCryptoExportTask::errorOccured);
    // addNode joins the node's nodeFailed to taskFailed.
    addNode(node);
}

#include "moc_ContainerExportTask.cpp"
