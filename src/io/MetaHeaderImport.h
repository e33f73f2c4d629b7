#pragma once

#include <QCoreApplication>
#include <QString>

#include <iosfwd>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/ReadResult.h"

namespace vorl {
class Progress;
}  // namespace vorl

namespace vtkmetaio {
class MetaImage;
}
class MetaImageAccess;

// Reads a MetaImage volume: MetaIO parses the header, the element bytes
// (raw or zlib, either byte order) are read straight into the dataset. The
// data file named in the header must be a regular file in the header's
// folder, and its size must hold what the header declares.
class MetaHeaderImport {
    Q_DECLARE_TR_FUNCTIONS(MetaHeaderImport)
public:
    explicit MetaHeaderImport(const QString& headerFileName);

    vorl::ImageDatasetPtr readFile(QString* errorText, vorl::Progress* progress);
    vorl::ImageDatasetPtr readStreams(std::istream* header, std::istream* data, QString* errorText,
                                      vorl::Progress* progress);
    const QString& dataFileName() const { return dataFile; }

    // Voxel TypeID for a MetaIO element type (0: not read).
    static int typeIdForElementType(int metaElementType);
    // Whether a parsed header describes a volume this reader makes: three
    // dimensions with voxels, one channel of a known type, a data file of
    // the header's folder and sane geometry. False with the reason.
    static bool isSupported(const vtkmetaio::MetaImage& image, QString* errorText);
    // The volume of a parsed header that declares no voxels (see
    // importEmptyMetaImage); null otherwise.
    static vorl::ImageDatasetPtr emptyVolumeOf(const vtkmetaio::MetaImage& image);

private:
    bool canOpen(const QString& fileName, QString* errorText) const;
    static QString dataFilePath(const QString& headerFileName, const QString& dataFileName);
    // Where the element bytes come from: a stream, else an open data file.
    struct ElementSource {
        std::istream* stream = nullptr;
        int fd = -1;
    };
    vorl::ImageDatasetPtr readElements(const MetaImageAccess& image, const ElementSource& data,
                                       std::uint64_t dataBytes, QString* errorText, vorl::Progress* progress);
    // Elements, geometry and the progress after the header.
    vorl::ImageDatasetPtr finish(const MetaImageAccess& image, const ElementSource& data, std::uint64_t dataBytes,
                                 QString* errorText, vorl::Progress* progress);
    static void applyGeometry(vorl::ImageDataset* dataset, const vtkmetaio::MetaImage& image);

    QString headerFile;
    QString dataFile;
};

// The entry points: a header file, or header and data streams (`name` names
// the data in messages). Not ok with the reader's text; exceptions stop here.
vorl::ReadResult importMetaImage(const QString& headerFileName, vorl::Progress* progress);
vorl::ReadResult importMetaImageStreams(std::istream* header, std::istream* data, const QString& name,
                                        vorl::Progress* progress);

// A header of three dimensions of size 0 ("DimSize = 0 0 0"), one channel of
// a known type and finite geometry, as earlier saves wrote an empty mask: a
// dataset of that type and geometry without voxels. Null for every other
// header, which importMetaImage reads or refuses as before; no element data
// is read.
vorl::ImageDatasetPtr importEmptyMetaImage(const QString& headerFileName);
vorl::ImageDatasetPtr importEmptyMetaImageStream(std::istream& header);
