#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "io/ImporterFactory.h"

namespace vorl {
class DatasetWorldEmbedding;
}

namespace krv {

class ImageStackImportOptions;

// A numbered series of pictures, one file per slice, read as one grey-value
// volume: voxel = (red + green + blue) / 3, truncated. prepare() asks the
// user through the stack dialog (GUI thread); import() gets everything else
// from the options text, on any thread.
//
// Beyond the plain rebuild of each slice name: names are found without
// regard to case (IMG0001.PNG is the slice a lower-case rebuild names);
// width, height and slice count must each be at least 1 and their volume
// must fit memory before anything is allocated; pictures whose header claims
// more pixels than their file can hold are refused before decoding; files
// beyond the last slice are ignored. A failed load says why in warnings().
// Pictures are decoded on a few threads; progress is kept per slice.
class ImageStackImporter : public DatasetImporter {
    Q_DECLARE_TR_FUNCTIONS(ImageStackImporter)
public:
    // The seam to the stack dialog, which lives with the program's widgets:
    // shows it for fileName (voxel size fixed to fixedEmbedding's when given),
    // fills options on OK and returns whether the user accepted.
    using DialogRunner = std::function<bool(const QString& fileName, const vorl::DatasetWorldEmbedding* fixedEmbedding,
                                            const QString& title, QWidget* parent, ImageStackImportOptions& options)>;
    static void setDialogRunner(DialogRunner runner);

    PrepareResult prepare(const QString& fileName, const vorl::ImageDataset* reference, const QString& title,
                          QWidget* parent) override;
    vorl::ImageDatasetPtr import(const QString& fileName, const QString& options, unsigned& errorCode,
                                 vorl::Progress* progress) override;
    QString errorText(unsigned errorCode) const override;
    QStringList warnings() const override;

private:
    QStringList warningList;
};

// Bytes a picture decoded to `format` takes while its slice is read,
// with the colour copy of formats read through one.
unsigned decodedBytesPerPixel(QImage::Format format);
// Pictures decoded at once (1 to 8, at most one a hardware thread): as many
// of pictureBytes each as half the physical memory holds beside the volume.
unsigned imageStackDecodeThreads(std::uint64_t pictureBytes, std::uint64_t volumeBytes, std::uint64_t physicalBytes,
                                 unsigned hardwareThreads);

class ImageStackImporterFactory : public ImporterFactory<DatasetImporter> {
public:
    std::shared_ptr<DatasetImporter> create() const override;
    QStringList filters() const override;
    QStringList extensions() const override;
};

}  // namespace krv
