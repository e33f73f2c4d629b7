/*
 * Turns an image dataset into a MetaImage header and a separate data stream or file of its voxels.
 * Both writers take the same path: fillImage copies size, geometry and intensity mapping into a
 * MetaImageAccess and points an ElementBytes at the voxels, krv::writeMetaElements writes those
 * bytes, and writeHeader comes last, because the header has to carry a compressed size that is
 * known only then. writeFiles goes through vorl::AtomicFileWrite, writeStreams uses streams the
 * caller owns. The dataset must stay alive and unchanged meanwhile, since every voxel type except
 * bit-packed bool is written straight from its memory.
 */
#include "io/MetaHeaderExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <vector>

#include "core/AtomicFileWrite.h"
#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "dataset/ImageDatasetDump.h"
#include "datasetops/VoxelTypeTable.h"
#include "io/MetaElementData.h"
#include "io/MetaImageAccess.h"
#include "io/VoxelMemory.h"

namespace {

void report(vorl::Progress* progress, double value)
{
    if (progress)
        progress->report(value);
}

// Maps a dataset type id to MetaIO's element type by table position, so the order of the entries
// must follow the ids: 4 gives MET_SHORT, 10 gives MET_FLOAT. Ids outside 1 to 11 give MET_NONE.
vtkmetaio::MET_ValueEnumType elementTypeOf(int typeId)
{
    using namespace vtkmetaio;
    // Ids 1 and 2 share MET_CHAR, so a bool volume saved here is read by MetaHeaderImport as type
    // 2, not as bool.
    static const MET_ValueEnumType table[] = {MET_NONE,  MET_CHAR, MET_CHAR,      MET_UCHAR,      MET_SHORT, MET_USHORT,
                                              MET_INT,   MET_UINT, MET_LONG_LONG, MET_ULONG_LONG, MET_FLOAT, MET_DOUBLE};
    return typeId >= 1 && typeId <= 11 ? table[typeId] : MET_NONE;
}

// The element bytes to write: the dataset's own memory, or for bit-packed
// bool voxels a byte copy holding 0 and 1.
struct ElementBytes {
    // Points into the dataset or into `copy`, so it is valid only as long as its source. It stays
    // null, with `bytes` at 0, for a dataset without voxels.
    const void* data = nullptr;
    std::uint64_t bytes = 0;
    std::vector<unsigned char> copy;
};

// Fills the header fields both writers share and finds the bytes to write. The callers add the
// file names, precision and compression afterwards. False means that a dimension does not fit,
// that MetaIO refused the setup, or that the voxels could not be had.
bool fillImage(const vorl::ImageDataset* dataset, MetaImageAccess& image, ElementBytes& elements)
{
    const std::size_t* d = dataset->dimensions();
    int dims[3];
    double spacing[3];
    for (int i = 0; i < 3; ++i) {
        // MetaIO holds dimensions as int, so a larger one is refused before the cast could change
        // it.
        if (d[i] > std::size_t(INT32_MAX))
            return false;
        dims[i] = int(d[i]);
        spacing[i] = dataset->worldEmbedding.getVoxelSpacing()[i];
    }
    const int typeId = dataset->type_id();
    if (!image.InitializeEssential(3, dims, spacing, elementTypeOf(typeId), 1, nullptr, false))
        return false;
    const vorl::WorldCoordinates& origin = dataset->worldEmbedding.getDatasetOrigin();
    // A copy of the embedding with origin 0 and spacing 1 leaves only the rotation in its matrix.
    // Spacing and origin have header fields of their own and would otherwise be counted twice.
    vorl::DatasetWorldEmbedding rotation = dataset->worldEmbedding;
    rotation.setDatasetOrigin(vorl::WorldCoordinates(0, 0, 0, 0));
    rotation.setVoxelSpacing(vorl::WorldCoordinates(1, 1, 1, 0));
    for (int i = 0; i < 3; ++i) {
        image.Offset(i, origin[i]);
        for (int j = 0; j < 3; ++j)
            image.TransformMatrix(i, j, rotation.getVoxel2WorldMatrix()(i, j));
    }
    // Spacing and origin are written unscaled under this unit, which the importer reads back with
    // a factor of 1.
    image.DistanceUnits(vtkmetaio::MET_DISTANCE_UNITS_MM);
    image.ElementToIntensityFunctionOffset(dataset->modalityLut.getIntercept());
    image.ElementToIntensityFunctionSlope(dataset->modalityLut.getSlope());
    image.BinaryDataByteOrderMSB(krv::hostStoresBigEndian());

    // Widened to 64 bits before multiplying: 2048 x 2048 x 1024 voxels are already 4,294,967,296,
    // one more than 32 bits hold.
    const std::uint64_t count = std::uint64_t(d[0]) * d[1] * d[2];
    // An empty dataset is no error: the header gets written along with zero element bytes.
    if (count == 0 || dataset->isEmpty())
        return true;
    if (typeId == 1) {
        try {
            elements.copy.resize(std::size_t(count));
        } catch (const std::bad_alloc&) {
            return false;
        }
        // One byte per voxel matches the one-byte MET_CHAR that the header declares for type 1.
        vorl::dump(dataset, elements.copy.data(), vorl::TYPE_UINT8);
        elements.data = elements.copy.data();
        elements.bytes = count;
    } else {
        elements.data = krv::voxelMemory(dataset);
        elements.bytes = count * std::uint64_t(ImageDatasetOps::bytesPerVoxel(typeId));
        if (!elements.data)
            return false;
    }
    return true;
}

// MetaIO writes its header to file streams only; any other stream is put
// behind a file stream's interface.
bool writeHeader(MetaImageAccess& image, std::ostream& stream)
{
    std::ofstream file;
    // The cast is needed because std::ofstream hides the rdbuf overload that takes a buffer. From
    // here on, what is written to `file` lands in the buffer of `stream`.
    static_cast<std::ostream&>(file).rdbuf(stream.rdbuf());
    const bool written = image.WriteStream(&file, false);
    file.flush();
    // A failed write through the shared buffer marks `file`, not `stream`, so both states are
    // asked.
    return written && bool(file) && bool(stream);
}

// The header names its files without a folder, so header and data have to lie side by side to be
// found again.
std::string bareUtf8Name(const QString& path)
{
    return QFileInfo(path).fileName().toUtf8().toStdString();
}

}  // namespace

MetaHeaderExport::MetaHeaderExport(const vorl::ImageDataset* d, const QString& header, const QString& data)
    : dataset(d), headerFile(header), dataFile(data)
{
    completeFileNames(headerFile, dataFile, false);
}

// Derives the missing one of two names from the other. "/a/scan.raw" alone gives the header
// "/a/scan.mhd"; "/a/scan.mhd" alone gives "/a/scan.raw", or "/a/scan.zraw" with compress. Two
// given names stay as they are.
void MetaHeaderExport::completeFileNames(QString& header, QString& data, bool compress)
{
    if (!data.isEmpty() && !header.isEmpty())
        return;
    const QFileInfo info(data.isEmpty() ? header : data);
    QString folder = info.path();
    // QFileInfo::path() returns "." for a bare name; clearing it keeps "scan.mhd" from turning
    // into "./scan.mhd".
    if (info.filePath().indexOf(QLatin1Char('/')) < 0 && info.filePath().indexOf(QDir::separator()) < 0)
        folder.clear();
    if (!folder.isEmpty() && !folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // Only the last suffix is cut off, so "scan.1.mhd" keeps the base "scan.1".
    const QString base = info.completeBaseName();
    const QString suffix = info.suffix();
    if (!data.isEmpty()) {
        header = folder + base + QStringLiteral(".mhd");
        data = folder + base + QLatin1Char('.') + suffix;
    } else {
        header = folder + base + QLatin1Char('.') + suffix;
        data = folder + base + (compress ? QStringLiteral(".zraw") : QStringLiteral(".raw"));
    }
}

bool MetaHeaderExport::writeFiles(const vorl::ImageDataset* dataset, QString header, QString data,
                                  const Options& options, QString& errorText, vorl::Progress* progress)
{
    report(progress, 0.0);
    MetaImageAccess image;
    ElementBytes elements;
    if (!dataset || !fillImage(dataset, image, elements)) {
        errorText = tr("Out of memory");
        return false;
    }
    report(progress, 0.2);
    completeFileNames(header, data, options.compress);
    image.CompressedData(options.compress);
    // 17 significant digits bring any double back exactly when the text is read.
    image.SetDoublePrecision(17);
    image.FileName(bareUtf8Name(header).c_str());
    image.ElementDataFileName(bareUtf8Name(data).c_str());

    // The data first: the header written last records the compressed size.
    errno = 0;
    // Holds the errno of the first write that failed, before later calls can replace it.
    int error = 0;
    std::uint64_t written = 0;
    bool ok = vorl::AtomicFileWrite::writeFile(QFile::encodeName(data).toStdString(), [&](const std::string& path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const bool done = out && krv::writeMetaElements(out, elements.data, elements.bytes, options.compress, written);
        out.close();
        if (!done && !error)
            error = errno;
        return done && !out.fail();
    });
    if (ok && options.compress)
        image.setCompressedDataSize(written);
    // Skipped when the data failed, so no new header is written for data that is not there.
    ok = ok && vorl::AtomicFileWrite::writeFile(QFile::encodeName(header).toStdString(), [&](const std::string& path) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const bool done = out && writeHeader(image, out);
        out.close();
        if (!done && !error)
            error = errno;
        return done && !out.fail();
    });
    if (!ok) {
        if (!error)
            error = errno;
        errorText = error ? tr("Can not write to files '%1', '%2': error code %3").arg(header, data).arg(error)
                          : tr("Unknown error writing files '%1', '%2'").arg(header, data);
    }
    report(progress, 1.0);
    return ok;
}

bool MetaHeaderExport::writeStreams(std::ostream* header, std::ostream* data, QString* errorText,
                                    vorl::Progress* progress, bool compress)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    report(progress, 0.0);
    if (!header || !data)
        return fail(tr("Can not write to null streams"));
    if (!dataset)
        return fail(tr("Image is Null"));
    MetaImageAccess image;
    ElementBytes elements;
    if (!fillImage(dataset, image, elements))
        return fail(tr("Out of memory"));
    report(progress, 0.2);
    image.FileName(bareUtf8Name(headerFile).c_str());
    image.ElementDataFileName(bareUtf8Name(dataFile).c_str());
    image.SetDoublePrecision(12);
    image.CompressedData(compress);
    // The data first: a compressed header records the compressed size.
    std::uint64_t written = 0;
    const bool dataOk = krv::writeMetaElements(*data, elements.data, elements.bytes, compress, written);
    if (dataOk && compress)
        image.setCompressedDataSize(written);
    const bool headerOk = dataOk && writeHeader(image, *header);
    // A stream whose own state shows the failure is named, the header's first. A failure seen only
    // by writeHeader's inner file stream ends in the general text.
    if (!headerOk || !dataOk) {
        if (header->fail())
            return fail(tr("Can not write MHD stream for '%1'").arg(headerFile));
        if (data->fail())
            return fail(tr("Can not write RAW stream for '%1'").arg(dataFile));
        return fail(tr("Can not write streams for '%1', '%2'").arg(headerFile, dataFile));
    }
    report(progress, 1.0);
    return true;
}

// Takes one entry off the stream, so repeated calls walk through "a:1;b:0". Without a colon, or
// with a value other than 0 or 1, `value` keeps its old content.
bool readBoolOption(std::istream& stream, const std::string& key, bool& value)
{
    std::string entry;
    std::getline(stream, entry, ';');
    const std::size_t colon = entry.find(':');
    const std::string name = entry.substr(0, colon);
    if (colon == std::string::npos)
        return false;
    std::istringstream in(entry.substr(colon + 1));
    int digit = -1;
    in >> digit;
    if (in.fail() || (digit != 0 && digit != 1))
        return false;
    value = digit == 1;
    return name == key;
}

bool MetaHeaderExport::parseOptions(Options& options, const std::string& text)
{
    // Only the first entry is looked at, and the key must match exactly. Blanks before the digit
    // are skipped, so the "compress: 1" of optionsToString reads back as true.
    std::istringstream in(text);
    return readBoolOption(in, "compress", options.compress);
}

std::string MetaHeaderExport::optionsToString(const Options& options)
{
    return options.compress ? "compress: 1" : "compress: 0";
}
