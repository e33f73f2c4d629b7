#pragma once

#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "resources/KRV_ResourceImage.h"

namespace ImageDatasetOps {
struct LabelRegion;
}

// A segmentation: an image resource that keeps its dataset cropped to the
// non-zero voxels and can be written back at the size of the project's volume.
class KRV_ResourceMask : public KRV_ResourceImage {
    Q_OBJECT
public:
    KRV_ResourceMask(const QString& fileName, vorl::ImageDataset* dataset);
    ~KRV_ResourceMask() override;

    KrvResourceType typeId() const override { return KrvResourceType::Mask; }
    QString typeWord() const override { return tr("mask", "Single word describing this resource typ."); }
    KRV_Resource* clone() const override;
    // An empty mask is written as one zero voxel; read back it has no voxels.
    bool save(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
              ThreadProgress* progress, QStringList* messages) override;
    bool saveToStream(const QString& fileName, const QString& format, std::ostream* headerStream,
                      std::ostream* dataStream, ThreadProgress* progress, QStringList* messages) override;
    // Also take the MetaImage files of size 0 0 0 that earlier saves wrote
    // for an empty mask, as an empty mask.
    bool load(const QString& fileName, const QString& format, ThreadProgress* progress) override;
    bool loadFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                        std::istream* dataStream, ThreadProgress* progress) override;
    // At full size the slices are those of the full volume.
    QStringList savedFileNames(const QString& fileName, const QString& format,
                               const KRV_SaveOptions& options) const override;
    vorl::ImageDataset* setDataset(vorl::ImageDataset* dataset) override;
    QString detectFormat(const QString& fileName) const override;

    // The volume whose grid places the mask at full size. A counted reference
    // is held, so a background save of a clone outlives the volume's removal.
    void setReferenceDataset(vorl::ImageDataset* dataset);
    vorl::ImageDataset* referenceDataset() const { return m_reference.get(); }
    // The DICOM header of the image the mask was drawn on (may be null): a
    // DICOM export of the mask takes its patient, study and frame of
    // reference from it. Held as given; the caller hands over a copy of its
    // own that nothing changes any more.
    void setReferenceHeader(std::shared_ptr<const krv::DcmHeader> header) { m_referenceHeader = std::move(header); }
    const krv::DcmHeader& dicomExportTemplate() const override;
    bool isLabelMap() const;
    std::vector<ImageDatasetOps::LabelRegion> labelBoundingBoxes(ThreadProgress* progress) const;

private:
    bool readsMetaImage(const QString& fileName, const QString& format) const;
    void takeEmptyVolume(vorl::ImageDatasetPtr empty, int firstMessage, ThreadProgress* progress);

    vorl::ImageDatasetPtr m_reference;
    std::shared_ptr<const krv::DcmHeader> m_referenceHeader;
};
