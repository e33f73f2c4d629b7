/*
 * Imports a project archive on a worker thread and reports the outcome through signals. The task
 * builds the node and the node builds the thread, each connecting failed and warned to its own
 * signals, so a listener on the task hears what run() emits. ThreadProgress links both sides: the
 * importer's progress goes into it, and its cancel flag is polled as the importer's stop check.
 */
#include "project/KRV_QvnDcmImportTask.h"

#include "project/KRV_QvnDcmImporter.h"
#include "tasks/ThreadProgress.h"

KRV_QvnDcmImportTaskThread::KRV_QvnDcmImportTaskThread(kernel::ProjectResourceManager* resources,
                                                       kernel::MedicalCaseRecordModule* holder, const QString& path,
                                                       QObject* parent)
    : KRV_TaskNodeThread(parent), m_resources(resources), m_holder(holder), m_path(path)
{
}

// Blocks until run() has returned, because run() uses this object's members.
KRV_QvnDcmImportTaskThread::~KRV_QvnDcmImportTaskThread()
{
    wait();
}

void KRV_QvnDcmImportTaskThread::run()
{
    // Created inside run(), so the importer belongs to the worker thread and ends with it.
    kernel::KRV_QvnDcmImporter importer(m_resources);
    ThreadProgress* progress = getThreadProgress();
    // A direct connection calls the lambda at once on the worker thread; no event loop is needed
    // here.
    QObject::connect(&importer, &kernel::KRV_QvnDcmImporter::progressUpdated, &importer,
                     [progress](double value) { progress->update(value); }, Qt::DirectConnection);
    importer.setStopCheck([progress] { return progress->canceled(); });
    const bool imported = importer.import(m_path, m_holder);
    // A stopped import says nothing: the user asked for it.
    if (progress->canceled())
        return;
    if (!importer.warningText().isEmpty())
        emit warned(importer.warningText());
    if (!imported)
        emit failed(importer.errorText());
}

KRV_QvnDcmExportTaskNodeImportProject::KRV_QvnDcmExportTaskNodeImportProject(
    kernel::ProjectResourceManager* resources, kernel::MedicalCaseRecordModule* holder, const QString& path)
{
    // The signals are connected before setThread() hands the thread over, so no early message is
    // lost.
    auto* thread = new KRV_QvnDcmImportTaskThread(resources, holder, path);
    connect(thread, &KRV_QvnDcmImportTaskThread::failed, this, &KRV_QvnDcmExportTaskNodeImportProject::failed);
    connect(thread, &KRV_QvnDcmImportTaskThread::warned, this, &KRV_QvnDcmExportTaskNodeImportProject::warned);
    setThread(thread);
}

KRV_QvnDcmImportTask::KRV_QvnDcmImportTask(kernel::ProjectResourceManager* resources,
                                           kernel::MedicalCaseRecordModule* holder, const QString& path)
{
    setMaxParallelNodes(1);
    auto* node = new KRV_QvnDcmExportTaskNodeImportProject(resources, holder, path);
    connect(node, &KRV_QvnDcmExportTaskNodeImportProject::failed, this, &KRV_QvnDcmImportTask::failed);
    connect(node, &KRV_QvnDcmExportTaskNodeImportProject::warned, this, &KRV_QvnDcmImportTask::warned);
    addNode(node);
}

// Returns null while there is no node or the node has no thread, so callers must check the result.
ThreadProgress* KRV_QvnDcmImportTask::importProgress() const
{
    const QList<KRV_TaskNode*>& nodes = getNodes();
    return nodes.isEmpty() || !nodes.first()->getThread() ? nullptr : nodes.first()->getThread()->getThreadProgress();
}

#include "moc_KRV_QvnDcmImportTask.cpp"
