#pragma once

#include <memory>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/ReadResult.h"
#include "dicom/DicomVolumeReader.h"
#include "resources/KRV_Resource.h"

class vtkImageData;

namespace krv {
class DcmHeader;
struct DicomVolume;
struct VolumeFormat;
}

// A 3D image volume with, for data from DICOM, the volume's DICOM attributes.
// Loads every volume format of the program and applies the modality table
// once after every load.
class KRV_ResourceImage : public KRV_Resource {
    Q_OBJECT
public:
    KRV_ResourceImage(const QString& fileName, vorl::ImageDataset* dataset);
    ~KRV_ResourceImage() override;

    KrvResourceType typeId() const override { return KrvResourceType::Image; }
    QString typeWord() const override { return tr("image", "Single word describing this resource typ."); }
    bool isEmpty() const override;
    std::uint64_t sizeEstimate() const override;
    KRV_Resource* clone() const override;
    bool load(const QString& fileName, const QString& format, ThreadProgress* progress) override;
    // The entry point of every image load: ok with the resource's dataset, or
    // not ok with the failure lines (also left in `messages`). Never throws.
    vorl::ReadResult loadImage(const QString& fileName, const QString& format, ThreadProgress* progress);
    bool reload(ThreadProgress* progress) override;
    bool save(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
              ThreadProgress* progress, QStringList* messages) override;
    bool companionFileNames(const QString& fileName, const QString& format, QString* headerFile,
                            QString* dataFile) override;
    QStringList savedFileNames(const QString& fileName, const QString& format,
                               const KRV_SaveOptions& options) const override;
    bool loadFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                        std::istream* dataStream, ThreadProgress* progress) override;
    vorl::ReadResult loadImageFromStream(const QString& fileName, const QString& format, std::istream* headerStream,
                                         std::istream* dataStream, ThreadProgress* progress);
    bool saveToStream(const QString& fileName, const QString& format, std::ostream* headerStream,
                      std::ostream* dataStream, ThreadProgress* progress, QStringList* messages) override;

    virtual bool saveDataset(const QString& fileName, const QString& format, vorl::ImageDataset* dataset,
                             const KRV_SaveOptions& options, ThreadProgress* progress, QStringList* messages);
    // saveToStream of the given dataset in place of the resource's own.
    bool saveDatasetToStream(const QString& fileName, const QString& format, vorl::ImageDataset* dataset,
                             std::ostream* headerStream, std::ostream* dataStream, ThreadProgress* progress,
                             QStringList* messages);
    virtual vorl::ImageDataset* setDataset(vorl::ImageDataset* dataset);
    virtual QString detectFormat(const QString& fileName) const;
    // What DICOM volumes are read with: the import settings.
    static krv::DicomVolumeReader::Options dicomReadOptions();

    vorl::ImageDataset* dataset() const { return m_dataset.get(); }
    const krv::DcmHeader& dicomHeaderOrEmpty() const;
    // The attributes a DICOM export carries over: the resource's own header.
    virtual const krv::DcmHeader& dicomExportTemplate() const { return dicomHeaderOrEmpty(); }
    // A deep copy of the header that nothing else changes; null without one.
    std::shared_ptr<const krv::DcmHeader> dicomHeaderCopy() const;

    static QStringList seriesFilesOf(const QString& fileName);
    // True when a project save ("dcm" by name, no format given) writes the
    // volume as a DICOM+TIFF pair: DICOM cannot hold its voxel type, TIFF can.
    static bool savesAsTiffPair(const vorl::ImageDataset* dataset);
    static QString importerSuffixFor(const QString& fileName);

    std::shared_ptr<krv::DcmHeader> dicomHeader;

signals:
    void onExportToVtkImageDataFinished(vtkImageData* image);

public slots:
    void vtkImageDataAvailable(vtkImageData* newImage) { emit onExportToVtkImageDataFinished(newImage); }

protected:
    // The files of a save of a volume with `slices` z slices.
    QStringList savedFileNamesFor(const QString& fileName, const QString& format, const KRV_SaveOptions& options,
                                  std::size_t slices) const;
    // A DICOM file with the files of its series beside it; with pairBeside a
    // file without pixel data is read with the TIFF file beside it, without
    // it the file must belong to a series. 0 read, 1 failed, 2 no pixel data.
    int loadDicomAt(const QString& fileName, ThreadProgress* progress, bool pairBeside);
    // Takes the volume, its attributes and its lines; the code as above.
    int takeDicomVolume(krv::DicomVolume volume);
    int loadRaw(const QString& fileName, const QString& options, ThreadProgress* progress);
    int loadByImporter(const QString& fileName, const krv::VolumeFormat& fmt, ThreadProgress* progress);
    bool applyModalityLut(const QString& fileName);
    // Holds the reader's dataset as it is, without a copy.
    void adoptDataset(vorl::ImageDatasetPtr dataset);
    vorl::ReadResult loadedResult(bool ok, int firstMessage) const;
    // A read stopped through its progress: what it read and said dropped.
    vorl::ReadResult stoppedResult(int firstMessage);

    // False, with the message, when a file to load is not a regular file.
    bool filesAreRegular(const QString& name, bool series);
    bool saveMetaImage(const QString& fileName, vorl::ImageDataset* dataset, const KRV_SaveOptions& options,
                       ThreadProgress* progress, QStringList* messages, bool rawNamed);
    bool saveDicom(const QString& fileName, vorl::ImageDataset* dataset, ThreadProgress* progress,
                   QStringList* messages, bool stack);
    bool saveDicomTiff(const QString& fileName, vorl::ImageDataset* dataset, ThreadProgress* progress,
                       QStringList* messages);
    bool saveVti(const QString& fileName, vorl::ImageDataset* dataset, ThreadProgress* progress,
                 QStringList* messages);

private:
    vorl::ImageDatasetPtr m_dataset;
};
