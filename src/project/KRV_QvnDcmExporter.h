#pragma once

// Writes a whole project as one DICOM archive file: the container project
// in memory, the snapshot pictures of the queue as frames, both into a
// multi-frame true-colour Secondary Capture. Runs on any one thread; reads
// the case record only (a working copy, see KRV_QvnCryptoExporter).

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class DcmItem;

namespace kernel {

class InformationTreeNode;
class KRV_QvnCryptoExporter;
class PreviewImageQueue;
class ProjectResourceManager;

struct PreviewFrames {
    int count = 0;
    QSize size;
    QByteArray bytes;  // count x width x height x 3, rows from the top, RGB
};

class KRV_QvnDcmExporter : public QObject {
    Q_OBJECT
public:
    KRV_QvnDcmExporter(ProjectResourceManager* resources, std::shared_ptr<const DcmItem> sourceHeader,
                       QObject* parent = nullptr);
    ~KRV_QvnDcmExporter() override;

    // The project name the container stores (the target's base name).
    void setProjectName(const QString& name, const QString& keyId, const QString& unused);
    void setImageQueue(const std::shared_ptr<PreviewImageQueue>& queue) { m_queue = queue; }

    bool write(const QString& path, InformationTreeNode* caseRecord, bool isWorkingCopy = false);
    QString errorText() const { return m_errorText; }

    bool collectFrames(PreviewImageQueue* queue, PreviewFrames& frames);

    // Grows by one with every archive written in this run, from 1001.
    static int seriesNumber();
    // Projects of this size or more cannot be archived (32-bit sizes).
    static std::uint64_t sizeLimit();

signals:
    void progressUpdated(double progress);

private:
    ProjectResourceManager* m_resources;
    std::shared_ptr<const DcmItem> m_sourceHeader;
    std::shared_ptr<KRV_QvnCryptoExporter> m_exporter;
    std::weak_ptr<PreviewImageQueue> m_queue;
    QString m_projectName;
    QString m_errorText;
};

}  // namespace kernel
