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
    // The previews built from the stored dataset: the installed builder's,
    // else the frames of plain RGB pixel data.
    QList<QImage> previewImages() const;
    using PreviewBuilder = std::function<QList<QImage>(const DcmDataset&)>;
    static void setPreviewBuilder(PreviewBuilder builder);
    // The frames of uncompressed 8-bit RGB pixel data, at most maxFrames of
    // at most maxSide pixels per side; empty for anything else.
    static QList<QImage> rgbFrames(DcmDataset& item, int maxFrames = 64, int maxSide = 4096);

private:
    std::unique_ptr<DcmDataset> m_dataset;
};

}  // namespace kernel
