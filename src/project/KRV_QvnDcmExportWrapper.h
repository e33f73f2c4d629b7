#pragma once

// Saving the project as a DICOM archive, in two stages: the snapshot
// recorder renders every snapshot at 1280 x 800 into a queue on the GUI
// thread; when it has finished, a background task "Save Project ..." writes
// the archive (KRV_QvnDcmExporter). The view the user had is restored
// between the two. GUI thread, except the task's body.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include "multimedia/FrameWriters.h"

class DcmItem;
class KRV_Task;
class KRV_TaskManager;

namespace krv {
class SnapshotRecorder;
}

namespace kernel {

class InformationTreeNode;
class PreviewImageQueue;
class ProjectResourceManager;

class KRV_QvnDcmExportWrapper : public QObject {
    Q_OBJECT
public:
    KRV_QvnDcmExportWrapper(ProjectResourceManager* resources, KRV_TaskManager* tasks, InformationTreeNode* caseRecord,
                            std::shared_ptr<const DcmItem> sourceHeader, const QString& path,
                            const QString& baseName, QObject* parent = nullptr);
    ~KRV_QvnDcmExportWrapper() override;

    // The recorder stays the caller's; it must outlive the recording.
    void exportProject(krv::SnapshotRecorder* recorder);
    static constexpr int pictureWidth = 1280;
    static constexpr int pictureHeight = 800;

signals:
    void taskFinished(KRV_Task* task);
    void exportFinished(QStringList errorList);
    void previewsRendered();

public slots:
    void continueExport();

private:
    ProjectResourceManager* m_resources;
    KRV_TaskManager* m_tasks;
    InformationTreeNode* m_caseRecord;
    std::shared_ptr<const DcmItem> m_sourceHeader;
    std::shared_ptr<PreviewImageQueue> m_queue;
    krv::SnapshotRecorder* m_recorder = nullptr;
    int m_snapshotId = -1;
    QString m_path;
    QString m_baseName;
    std::shared_ptr<FrameQueue> m_recording;
    QMetaObject::Connection m_finished;
    bool m_continued = false;
};

}  // namespace kernel
