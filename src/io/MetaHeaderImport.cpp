/*
 * Reads a MetaImage header and its separate element data into a new image dataset, from files or
 * from two streams. Both ways run in the same order: a checked header read, isSupported, then
 * finish, which has readElements size and fill the volume before applyGeometry sets its place and
 * intensity mapping. Each step relies on the one before, as readElements uses the dimensions and
 * element type without checking them again. The dataFile member is set before the data is touched,
 * because error texts name it. Headers of size 0 0 0 are refused on this path and have their own,
 * through emptyVolumeOf.
 */
#include "io/MetaHeaderImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "io/MetaImageAccess.h"

#include "core/Progress.h"
#include "dataset/DecodedSizeLimits.h"
#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/VoxelTypeTable.h"
#include "io/FolderFilePath.h"
#include "io/ImportedGeometryCheck.h"
#include "io/MetaElementData.h"
#include "io/MetaImageHeaderCheck.h"
#include "io/VoxelMemory.h"

namespace {

void report(vorl::Progress* progress, double value)
{
    if (progress)
        progress->report(value);
}

// Returns false so that a caller can store the text and leave in one statement. The text is
// dropped when the caller passed no place for it.
bool setError(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

// Measures from the start of the stream, not from the current position, and then goes back to
// where it was. 0 means unknown and switches off the size checks in readElements.
std::uint64_t streamSize(std::istream& stream)
{
    const std::streampos here = stream.tellg();
    if (here < 0)
        return 0;
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    stream.seekg(here);
    return end < 0 ? 0 : std::uint64_t(end);
}

// Millimetres per unit of the header's distances.
double millimetresPerUnit(const vtkmetaio::MetaImage& image)
{
    if (image.DistanceUnits() == vtkmetaio::MET_DISTANCE_UNITS_UM)
        return 0.001;
    if (image.DistanceUnits() == vtkmetaio::MET_DISTANCE_UNITS_CM)
        return 10.0;
    // Any other unit, including an unstated one, counts as millimetres.
    return 1.0;
}

}  // namespace

MetaHeaderImport::MetaHeaderImport(const QString& headerFileName) : headerFile(headerFileName) {}

// Gives the dataset type id for a MetaIO element type, or 0 for one that cannot be held.
// isSupported and emptyVolumeOf both refuse on 0. It must agree with the exporter's table, or a
// saved volume would come back with another type.
int MetaHeaderImport::typeIdForElementType(int type)
{
    using namespace vtkmetaio;
    switch (type) {
    case MET_CHAR:
        return 2;
    case MET_UCHAR:
        return 3;
    case MET_SHORT:
        return 4;
    case MET_USHORT:
        return 5;
    case MET_INT:
    // MET_LONG shares the id of MET_INT, so its elements are read at that type's width; 64-bit
    // data has the MET_LONG_LONG types.
    case MET_LONG:
        return 6;
    case MET_UINT:
    case MET_ULONG:
        return 7;
    // The writer's 64-bit and double types read back as what they were.
    case MET_LONG_LONG:
        return 8;
    case MET_ULONG_LONG:
        return 9;
    case MET_FLOAT:
        return 10;
    case MET_DOUBLE:
        return 11;
    default:
        return 0;
    }
}

// Tries to open the file and closes it again on return, so that a missing or unreadable file is
// reported with its reason before any parsing starts. The real reading opens the file anew.
bool MetaHeaderImport::canOpen(const QString& fileName, QString* errorText) const
{
    // Looked at first: opening a FIFO would wait for a writer for ever.
    QString reason;
    // A missing file passes this test on purpose: the open below then fails and supplies the
    // system's own reason.
    if (QFileInfo::exists(fileName) && !krv::isRegularFileToRead(fileName, &reason))
        return setError(errorText, tr("Cannot open file %1: %2").arg(fileName, reason));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return setError(errorText, tr("Cannot open file %1: %2").arg(fileName, file.errorString()));
    return true;
}

// Decides whether the rest of the import can handle this header, and stops at the first field that
// does not fit. A true result is what allows readElements to multiply the dimensions and
// applyGeometry to use the values as they are.
bool MetaHeaderImport::isSupported(const vtkmetaio::MetaImage& image, QString* errorText)
{
    // Comes first because everything below reads exactly three sizes, spacings and offsets.
    if (image.NDims() != 3)
        return setError(errorText, tr("'%1 = %2' unsupported").arg(QStringLiteral("NDims")).arg(image.NDims()));
    const int* d = image.DimSize();
    // A volume without voxels is refused as well: nothing downstream expects one.
    if (d[0] < 1 || d[1] < 1 || d[2] < 1)
        return setError(errorText, tr("'%1 = %2 %3 %4' unsupported")
                                       .arg(QStringLiteral("DimSize"))
                                       .arg(d[0])
                                       .arg(d[1])
                                       .arg(d[2]));
    if (typeIdForElementType(image.ElementType()) == 0) {
        // Zero-filled, so the name is an empty string if MetaIO writes nothing into it.
        char name[64] = {0};
        vtkmetaio::MET_TypeToString(image.ElementType(), name);
        return setError(errorText, tr("'%1 = %2' unsupported").arg(QStringLiteral("ElementType"), QString::fromLatin1(name)));
    }
    if (image.ElementNumberOfChannels() != 1)
        return setError(errorText, tr("'%1 = %2' unsupported")
                                       .arg(QStringLiteral("ElementNumberOfChannels"))
                                       .arg(image.ElementNumberOfChannels()));
    // Only a single separate data file is read. "Local" would put the elements behind the header
    // text, while "LIST" and names with "%" describe a series of files. The name also has to pass
    // isSafeRelativeName, as it comes from the header and is joined to the header's folder.
    const QString name = QString::fromUtf8(image.ElementDataFileName());
    if (name == QLatin1String("Local") || name == QLatin1String("LOCAL") || name == QLatin1String("local")
        || name.startsWith(QLatin1String("LIST")) || name.contains(QLatin1Char('%'))
        || !krv::isSafeRelativeName(name))
        return setError(errorText, tr("'%1 = %2' unsupported").arg(QStringLiteral("ElementDataFileName"), name));
    const double dims[3] = {double(d[0]), double(d[1]), double(d[2])};
    // Checked as the volume will hold them, in millimetres: a spacing or
    // position finite in the file's unit may not be after the conversion.
    const double unit = millimetresPerUnit(image);
    // With a unit of micrometres, a spacing of 500 is checked as 0.5. applyGeometry uses the same
    // factor, so the checked numbers are the ones stored.
    const double spacing[3] = {image.ElementSpacing(0) * unit, image.ElementSpacing(1) * unit,
                               image.ElementSpacing(2) * unit};
    const double origin[3] = {image.Offset(0) * unit, image.Offset(1) * unit, image.Offset(2) * unit};
    QString message;
    if (!krv::checkImportedGeometry(dims, spacing, origin, message))
        return setError(errorText, message);
    double rotation[9];
    // Stored row by row: element (1, 2) goes to index 5.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[3 * i + j] = image.TransformMatrix(i, j);
    if (!krv::checkImportedOrientation(rotation, message))
        return setError(errorText, message);
    return true;
}

// Makes a dataset without voxels from a header that says 0 0 0, which isSupported refuses. Sizes
// that are only partly zero, such as 0 5 5, give null, as do unknown types and bad geometry. No
// text is kept, since null is the whole answer.
vorl::ImageDatasetPtr MetaHeaderImport::emptyVolumeOf(const vtkmetaio::MetaImage& image)
{
    const int* d = image.DimSize();
    if (image.NDims() != 3 || d[0] != 0 || d[1] != 0 || d[2] != 0 || image.ElementNumberOfChannels() != 1)
        return nullptr;
    const int typeId = typeIdForElementType(image.ElementType());
    const double unit = millimetresPerUnit(image);
    // Ones take the place of the zero sizes, so the geometry check judges only spacing and origin.
    const double one[3] = {1.0, 1.0, 1.0};
    const double spacing[3] = {image.ElementSpacing(0) * unit, image.ElementSpacing(1) * unit,
                               image.ElementSpacing(2) * unit};
    const double origin[3] = {image.Offset(0) * unit, image.Offset(1) * unit, image.Offset(2) * unit};
    double rotation[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rotation[3 * i + j] = image.TransformMatrix(i, j);
    QString message;
    if (typeId == 0 || !krv::checkImportedGeometry(one, spacing, origin, message) ||
        !krv::checkImportedOrientation(rotation, message))
        return nullptr;
    vorl::ImageDataset* created = nullptr;
    // No dimensions are set afterwards, so the dataset stays as createDataset leaves it.
    ImageDatasetOps::createDataset(created, typeId);
    vorl::ImageDatasetPtr dataset(created);
    if (dataset)
        applyGeometry(dataset.get(), image);
    return dataset;
}

// Places the data file beside the header: "/data/scan.mhd" and "scan.raw" give "/data/scan.raw".
// For a bare header name the folder is "." and the data name is returned unchanged.
QString MetaHeaderImport::dataFilePath(const QString& headerFileName, const QString& name)
{
    const QString folder = QFileInfo(headerFileName).path();
    if (folder.isEmpty() || folder == QLatin1String("."))
        return name;
    // The root folder already ends in a separator, and a second one would give "//scan.raw".
    if (folder.endsWith(QDir::separator()))
        return folder + name;
    return folder + QDir::separator() + name;
}

// Creates the dataset, checks the declared size against the data, allocates and then fills it.
// Every failure after creation is gathered in `reason`, and a reason of any kind throws the partly
// filled dataset away. `dataBytes` is the size of the whole data file or stream, 0 when unknown.
vorl::ImageDatasetPtr MetaHeaderImport::readElements(const MetaImageAccess& image, const ElementSource& data,
                                                   std::uint64_t dataBytes, QString* errorText,
                                                   vorl::Progress* progress)
{
    const int typeId = typeIdForElementType(image.ElementType());
    vorl::ImageDataset* created = nullptr;
    ImageDatasetOps::createDataset(created, typeId);
    vorl::ImageDatasetPtr dataset(created);
    if (!dataset)
        return nullptr;
    const int* d = image.DimSize();
    const std::uint64_t width = std::uint64_t(ImageDatasetOps::bytesPerVoxel(typeId));
    // Each factor is widened first, as the product soon leaves the range of int. 512 x 512 x 100
    // voxels of 2 bytes make 52,428,800 bytes.
    const std::uint64_t bytes = std::uint64_t(d[0]) * std::uint64_t(d[1]) * std::uint64_t(d[2]) * width;

    krv::MetaElementLayout layout;
    layout.compressed = image.CompressedData();
    layout.compressedBytes = image.compressedDataSize();
    layout.headerBytes = image.HeaderSize();
    layout.bigEndian = image.BinaryDataByteOrderMSB();
    layout.elementBytes = int(width);

    // The size the header claims must fit the data before it is allocated.
    std::string reason;
    // A raw file of 50,000,000 bytes is refused for a volume of 52,428,800. A negative header size
    // means the data ends the stream, so there is no fixed start to add here;
    // krv::readMetaElements deals with it.
    if (dataBytes && !layout.compressed && layout.headerBytes >= 0
        && std::uint64_t(layout.headerBytes) + bytes > dataBytes)
        reason = "the data file is shorter than the header declares";
    // Compressed data is held to what a file of its size can inflate to,
    // before the volume is sized on the header's word.
    if (dataBytes && layout.compressed && !vorl::detail::decodedSizeIsPlausible(dataBytes, bytes))
        reason = "the compressed data cannot hold the declared size";
    if (reason.empty()) {
        try {
            // This step can ask for a lot of memory, so std::bad_alloc becomes an ordinary error
            // text.
            ImageDatasetOps::setDimensionsXYZ(dataset.get(), std::uint64_t(d[0]), std::uint64_t(d[1]), std::uint64_t(d[2]));
        } catch (const std::bad_alloc&) {
            reason = "not enough memory";
        }
    }
    // Maps the read fraction to the span from 0.1 to 0.7, so half the data shows as 0.4. Returning
    // false on cancel makes the reader stop with a reason, which then discards the dataset below.
    const auto going = [progress](double done) {
        report(progress, 0.1 + 0.6 * done);
        return !(progress && progress->canceled());
    };
    if (reason.empty() && bytes) {
        void* target = krv::voxelMemory(dataset.get());
        // The return values can be ignored because both readers fill `reason` whenever they fail.
        // The file reader takes uncompressed data only, so compressed elements must arrive as a
        // stream.
        if (data.stream)
            krv::readMetaElements(*data.stream, layout, dataBytes, target, bytes, reason, going);
        else
            krv::readRawMetaElementsFromFile(data.fd, layout, dataBytes, target, bytes, reason, going);
    }
    if (!reason.empty()) {
        setError(errorText, tr("Unknown error while reading %1").arg(dataFile) + QStringLiteral(": ")
                                + QString::fromStdString(reason));
        return nullptr;
    }
    // A reversed range, 1 to 0, which no voxel value can lie in; nothing has been measured from
    // the voxels at this point.
    dataset->setMinMaxValue(1.0, 0.0);
    return dataset;
}

// Replaces the dataset's whole embedding and its intensity mapping with the header's. Lengths are
// converted to millimetres, while the rotation and the slope and offset of the intensities have no
// length unit and stay as read. It expects values that passed the geometry checks.
void MetaHeaderImport::applyGeometry(vorl::ImageDataset* dataset, const vtkmetaio::MetaImage& image)
{
    vorl::TransformationMatrix orientation;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            orientation(i, j) = image.TransformMatrix(i, j);
    const double unit = millimetresPerUnit(image);
    vorl::DatasetWorldEmbedding embedding;
    embedding.setOrientation(orientation);
    embedding.setVoxelSpacing(vorl::WorldCoordinates(image.ElementSpacing(0) * unit, image.ElementSpacing(1) * unit,
                                                     image.ElementSpacing(2) * unit, 0.0));
    embedding.setDatasetOrigin(
        vorl::WorldCoordinates(image.Offset(0) * unit, image.Offset(1) * unit, image.Offset(2) * unit, 0.0));
    dataset->worldEmbedding = embedding;
    dataset->modalityLut.set(image.ElementToIntensityFunctionSlope(), image.ElementToIntensityFunctionOffset());
}

vorl::ImageDatasetPtr MetaHeaderImport::readFile(QString* errorText, vorl::Progress* progress)
{
    report(progress, 0.0);
    if (!canOpen(headerFile, errorText))
        return nullptr;
    MetaImageAccess image;
    std::string headerReason;
    if (!krv::readCheckedMetaImageHeaderFile(image, headerFile, headerReason)) {
        setError(errorText, tr("Unknown error while reading %1").arg(headerFile) + QStringLiteral(": ") +
                                QString::fromStdString(headerReason));
        return nullptr;
    }
    report(progress, 0.1);
    if (!isSupported(image, errorText))
        return nullptr;
    // Set before the checks below, since their messages and those of readElements name this file.
    dataFile = dataFilePath(headerFile, QString::fromUtf8(image.ElementDataFileName()));
    // Checked before anything opens it: opening a FIFO would wait forever.
    QString resolved, reason;
    if (!krv::resolveFileInFolder(QFileInfo(headerFile).path(), QString::fromUtf8(image.ElementDataFileName()),
                                  resolved, &reason)) {
        setError(errorText, tr("Cannot open file %1: %2").arg(dataFile, reason));
        return nullptr;
    }
    // Asked again for the data file, so that a missing one is told by name and reason.
    if (!canOpen(dataFile, errorText))
        return nullptr;
    const QByteArray path = QFile::encodeName(dataFile);
    const std::uint64_t dataBytes = std::uint64_t(QFileInfo(dataFile).size());
    // Raw elements are read in parallel pieces straight from the file;
    // compressed ones go through the stream.
    if (!image.CompressedData()) {
        // O_CLOEXEC keeps a process started during the read from inheriting the descriptor.
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            setError(errorText, tr("Unknown error while reading %1").arg(dataFile));
            return nullptr;
        }
        // Closes the descriptor when the block is left, also by an exception, and only after
        // finish has returned. ElementSource merely borrows it.
        const struct Closer {
            int fd;
            ~Closer() { ::close(fd); }
        } closer{fd};
        ElementSource source;
        source.fd = fd;
        return finish(image, source, dataBytes, errorText, progress);
    }
    std::ifstream data(path.constData(), std::ios::binary);
    if (!data) {
        setError(errorText, tr("Unknown error while reading %1").arg(dataFile));
        return nullptr;
    }
    ElementSource source;
    source.stream = &data;
    return finish(image, source, dataBytes, errorText, progress);
}

// Works like readFile, but on streams that stay the caller's and are not closed here. The data
// file name in the header is not opened; it still has to pass isSupported and appears in error
// texts.
vorl::ImageDatasetPtr MetaHeaderImport::readStreams(std::istream* header, std::istream* data, QString* errorText,
                                                  vorl::Progress* progress)
{
    report(progress, 0.2);
    if (!header || !data) {
        setError(errorText, tr("Can not read from null streams"));
        return nullptr;
    }
    MetaImageAccess image;
    std::string reason;
    if (!krv::readCheckedMetaImageHeader(image, *header, reason)) {
        setError(errorText, tr("Unknown error while reading %1").arg(headerFile) + QStringLiteral(": ") +
                                QString::fromStdString(reason));
        return nullptr;
    }
    report(progress, 0.3);
    if (!isSupported(image, errorText))
        return nullptr;
    dataFile = dataFilePath(headerFile, QString::fromUtf8(image.ElementDataFileName()));
    ElementSource source;
    source.stream = data;
    // The size is taken before any element is read, because readElements needs it to judge the
    // header's claim prior to allocating.
    return finish(image, source, streamSize(*data), errorText, progress);
}

// Common end of both readers. Geometry is applied only once the voxels are complete, so a caller
// gets a finished dataset or null.
vorl::ImageDatasetPtr MetaHeaderImport::finish(const MetaImageAccess& image, const ElementSource& data,
                                               std::uint64_t dataBytes, QString* errorText, vorl::Progress* progress)
{
    vorl::ImageDatasetPtr dataset = readElements(image, data, dataBytes, errorText, progress);
    if (!dataset)
        return nullptr;
    report(progress, 0.7);
    report(progress, 0.8);
    report(progress, 0.95);
    applyGeometry(dataset.get(), image);
    report(progress, 1.0);
    return dataset;
}

namespace {

// Turns the readers' convention, a dataset or null with an error text, into a ReadResult. `read`
// gets the place for its text and runs inside guardedRead.
template <typename Read>
vorl::ReadResult metaImageResult(Read&& read)
{
    return vorl::guardedRead([&] {
        QString error;
        vorl::ImageDatasetPtr dataset = read(&error);
        return dataset ? vorl::ReadResult::success(std::move(dataset))
                       : vorl::ReadResult::failure(error.toStdString());
    });
}

}  // namespace

vorl::ReadResult importMetaImage(const QString& headerFileName, vorl::Progress* progress)
{
    // A fresh importer for each call, so the data file name it keeps is not shared between
    // imports.
    return metaImageResult(
        [&](QString* error) { return MetaHeaderImport(headerFileName).readFile(error, progress); });
}

vorl::ReadResult importMetaImageStreams(std::istream* header, std::istream* data, const QString& name,
                                        vorl::Progress* progress)
{
    return metaImageResult(
        [&](QString* error) { return MetaHeaderImport(name).readStreams(header, data, error, progress); });
}

namespace {

// An empty volume from a checked header read by readHeader, else null.
template <typename ReadHeader>
vorl::ImageDatasetPtr emptyVolumeFrom(ReadHeader readHeader)
{
    // A refused header and an exception both end as null, and the reason is dropped; callers learn
    // only whether there is an empty volume.
    try {
        MetaImageAccess image;
        std::string reason;
        if (!readHeader(image, reason))
            return nullptr;
        return MetaHeaderImport::emptyVolumeOf(image);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

// Reads just the header and never looks for the data file, so a 0 0 0 volume can be had even when
// that file is missing.
vorl::ImageDatasetPtr importEmptyMetaImage(const QString& headerFileName)
{
    return emptyVolumeFrom([&](MetaImageAccess& image, std::string& reason) {
        return krv::readCheckedMetaImageHeaderFile(image, headerFileName, reason);
    });
}

// Reads the header from the stream's current position and does not rewind it first.
vorl::ImageDatasetPtr importEmptyMetaImageStream(std::istream& header)
{
    return emptyVolumeFrom([&](MetaImageAccess& image, std::string& reason) {
        return krv::readCheckedMetaImageHeader(image, header, reason);
    });
}
