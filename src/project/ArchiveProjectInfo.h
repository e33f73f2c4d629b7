#pragma once

// What the project browser shows of a project kept as a DICOM archive file:
// date and time, name, organisation, author and abstract, read from the
// file's dataset, which it keeps for the previews.

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class DcmDataset;

namespace kernel {

class ArchiveProjectInfo {
public:
    explicit ArchiveProjectInfo(const QString& path);
    ~ArchiveProjectInfo();
    ArchiveProjectInfo(const ArchiveProjectInfo&) = delete;
    ArchiveProjectInfo& operator=(const ArchiveProjectInfo&) = delete;

    bool loaded = false;
    QDateTime dateTime;
    QString projectName;
    QString organisation;
    QString author;
    QString abstract;

    const DcmDataset* dataset() const { return m_dataset.get(); }
    // The previews built from the stored dataset; empty while no builder is
    // installed (the archive module installs it).
    QList<QImage> previewImages() const;
    using PreviewBuilder = std::function<QList<QImage>(const DcmDataset&)>;
    static void setPreviewBuilder(PreviewBuilder builder);

private:
    std::unique_ptr<DcmDataset> m_dataset;
};

}  // namespace kernel
