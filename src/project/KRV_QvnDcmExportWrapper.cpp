#include "project/KRV_QvnDcmExportWrapper.h"

#include "multimedia/ExportParameters.h"
#include "multimedia/SnapshotRecorder.h"
#include "kernel/InformationTreeNode.h"
#include "project/ContainerProject.h"
#include "project/KRV_QvnDcmExporter.h"
#include "project/PreviewImageQueue.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/KRV_TaskSingle.h"
#include "tasks/ThreadProgress.h"

#include <QTimer>

namespace kernel {

KRV_QvnDcmExportWrapper::KRV_QvnDcmExportWrapper(ProjectResourceManager* resources, KRV_TaskManager* tasks,
                                                 InformationTreeNode* caseRecord,
                                                 std::shared_ptr<const DcmItem> sourceHeader, const QString& path,
                                                 const QString& baseName, QObject* parent)
    : QObject(parent),
      m_resources(resources),
      m_tasks(tasks),
      m_caseRecord(caseRecord),
      m_sourceHeader(std::move(sourceHeader)),
      m_queue(std::make_shared<PreviewImageQueue>()),
      m_path(path),
      m_baseName(baseName)
{
}

KRV_QvnDcmExportWrapper::~KRV_QvnDcmExportWrapper() = default;

void KRV_QvnDcmExportWrapper::exportProject(krv::SnapshotRecorder* recorder)
{
    m_recorder = recorder;
    const int count = recorder ? recorder->snapshotCount() : 0;
    PictureExportParameters request;
    request.size = QSize(pictureWidth, pictureHeight);
    for (int i = 0; i < count; ++i)
        request.snapshots << i;
    // Room for every picture: the recording runs on the GUI thread before
    // anyone takes from the queue.
    m_recording = std::make_shared<FrameQueue>(count + 1);
    if (recorder) {
        m_snapshotId = recorder->createInternalSnapshot();
        m_finished = connect(recorder, &krv::SnapshotRecorder::recordingFinished, this,
                             &KRV_QvnDcmExportWrapper::continueExport);
    }
    // A project without snapshots travels with a picture of the current
    // view, so every archive shows something; a recorder that will not
    // record leaves the queue empty, which the writer reports.
    if (!recorder || !recorder->recordSnapshots(m_recording, request, count == 0))
        QTimer::singleShot(0, this, &KRV_QvnDcmExportWrapper::continueExport);
}

void KRV_QvnDcmExportWrapper::continueExport()
{
    if (m_continued)
        return;
    m_continued = true;
    disconnect(m_finished);
    if (m_recorder && m_snapshotId != -1) {
        m_recorder->restoreSnapImmediate(m_snapshotId, true);
        m_recorder->deleteSnapshot(m_snapshotId);
    }
    m_snapshotId = -1;
    m_recorder = nullptr;
    QImage image;
    while (m_recording && m_recording->take(image, 0))
        m_queue->push(image);
    m_recording.reset();
    emit previewsRendered();

    // The case record is copied here, on the GUI thread; the task reads the copy.
    std::shared_ptr<InformationTreeNode> copy = KRV_QvnCryptoExporter::takeWorkingCopy(m_caseRecord);
    ProjectResourceManager* resources = m_resources;
    std::shared_ptr<const DcmItem> header = m_sourceHeader;
    // Keeps the queue alive for the task even when the wrapper goes first.
    std::shared_ptr<PreviewImageQueue> held = m_queue;
    const QString path = m_path, baseName = m_baseName;
    auto* task = new KRV_TaskSingle([this, copy, resources, header, held, path, baseName](ThreadProgress* progress) {
        KRV_QvnDcmExporter exporter(resources, header);
        QObject::connect(&exporter, &KRV_QvnDcmExporter::progressUpdated, &exporter,
                         [progress](double value) { progress->update(value); }, Qt::DirectConnection);
        exporter.setProjectName(baseName, QString(), QString());
        exporter.setImageQueue(held);
        const bool written = exporter.write(path, copy.get(), true);
        emit exportFinished(written ? QStringList() : QStringList(exporter.errorText()));
    });
    task->setName(tr("Save Project ..."));
    connect(task, &KRV_Task::taskFinished, this, &KRV_QvnDcmExportWrapper::taskFinished);
    // A task ended early (the window closing) never ran the body: the save still ends.
    connect(task, &KRV_Task::taskTerminated, this,
            [this] { emit exportFinished(QStringList(tr("The project archive was not written: the save was stopped."))); });
    if (m_tasks)
        m_tasks->addTask(task, true);
    else
        delete task;
}

}  // namespace kernel

#include "moc_KRV_QvnDcmExportWrapper.cpp"
