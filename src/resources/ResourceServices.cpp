#include "resources/ResourceServices.h"

#include "core/Progress.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/TypedDispatch.h"
#include "dataset/TImageDataset.h"
#include "dicom/DicomProbe.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <vtkPolyData.h>

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QObject>

#include <zlib.h>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace krv {

namespace {

// ---- MetaImage stand-in: uncompressed or zlib data, x fastest ---------------

const char* metaElementType(int typeId)
{
    switch (typeId) {
    case vorl::TYPE_INT8: return "MET_CHAR";
    case vorl::TYPE_UINT8: return "MET_UCHAR";
    case vorl::TYPE_INT16: return "MET_SHORT";
    case vorl::TYPE_UINT16: return "MET_USHORT";
    case vorl::TYPE_INT32: return "MET_INT";
    case vorl::TYPE_UINT32: return "MET_UINT";
    case vorl::TYPE_INT64: return "MET_LONG_LONG";
    case vorl::TYPE_UINT64: return "MET_ULONG_LONG";
    case vorl::TYPE_FLOAT: return "MET_FLOAT";
    case vorl::TYPE_DOUBLE: return "MET_DOUBLE";
    default: return nullptr;
    }
}

int typeIdOfMetaElement(const std::string& word)
{
    for (int id = vorl::TYPE_INT8; id <= vorl::TYPE_DOUBLE; ++id)
        if (metaElementType(id) && word == metaElementType(id))
            return id;
    return 0;
}

// The voxel bytes of a dataset of voxel types 2 to 11 (one contiguous block).
char* voxelBytes(const vorl::ImageDataset* dataset, std::size_t& byteCount)
{
    byteCount = 0;
    return ImageDatasetOps::dispatchVoxelType(dataset->type_id(), static_cast<char*>(nullptr), [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (std::is_same<T, bool>::value) {
            return static_cast<char*>(nullptr);
        } else {
            auto* typed = const_cast<vorl::TImageDataset<T, 3>*>(
                static_cast<const vorl::TImageDataset<T, 3>*>(dataset));
            if (typed->blocks.size() != 1)
                return static_cast<char*>(nullptr);
            byteCount = typed->blocks.front().voxels.size() * sizeof(T);
            return reinterpret_cast<char*>(typed->blocks.front().voxels.data());
        }
    });
}

constexpr std::size_t chunkBytes = std::size_t(1) << 22;

bool writeChunked(std::ostream& out, const char* bytes, std::size_t count, vorl::Progress* progress)
{
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(chunkBytes, count - done);
        out.write(bytes + done, static_cast<std::streamsize>(n));
        done += n;
        if (progress) {
            progress->report(double(done) / double(count));
            if (progress->canceled())
                return false;
        }
        if (!out)
            return false;
    }
    return true;
}

bool readChunked(std::istream& in, char* bytes, std::size_t count, vorl::Progress* progress)
{
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(chunkBytes, count - done);
        in.read(bytes + done, static_cast<std::streamsize>(n));
        if (std::size_t(in.gcount()) != n)
            return false;
        done += n;
        if (progress) {
            progress->report(double(done) / double(count));
            if (progress->canceled())
                return false;
        }
    }
    return true;
}

bool writeMetaStandIn(const vorl::ImageDataset* dataset, const QString& dataFileName, std::ostream* header,
                      std::ostream* data, bool compressed, QString* errorText, vorl::Progress* progress)
{
    auto fail = [&](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    if (!header || !data)
        return fail(QStringLiteral("Can not write to null streams"));
    const char* element = dataset ? metaElementType(dataset->type_id()) : nullptr;
    std::size_t byteCount = 0;
    const char* bytes = element ? voxelBytes(dataset, byteCount) : nullptr;
    if (!bytes)
        return fail(QStringLiteral("Can not write streams for '%1'").arg(dataFileName));
    std::string packed;
    if (compressed) {
        uLongf size = compressBound(static_cast<uLong>(byteCount));
        packed.resize(size);
        if (::compress2(reinterpret_cast<Bytef*>(&packed[0]), &size, reinterpret_cast<const Bytef*>(bytes),
                        static_cast<uLong>(byteCount), Z_BEST_SPEED) != Z_OK)
            return fail(QStringLiteral("Can not write RAW stream for '%1'").arg(dataFileName));
        packed.resize(size);
    }
    const std::size_t* d = dataset->dimensions();
    const auto& e = dataset->worldEmbedding;
    std::ostringstream h;
    h.precision(17);
    h << "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
      << "CompressedData = " << (compressed ? "True" : "False") << "\n";
    if (compressed)
        h << "CompressedDataSize = " << packed.size() << "\n";
    h << "Offset = " << e.getDatasetOrigin()[0] << " " << e.getDatasetOrigin()[1] << " "
      << e.getDatasetOrigin()[2] << "\n"
      << "ElementSpacing = " << e.getVoxelSpacing()[0] << " " << e.getVoxelSpacing()[1] << " "
      << e.getVoxelSpacing()[2] << "\n"
      << "DimSize = " << d[0] << " " << d[1] << " " << d[2] << "\n"
      << "ElementType = " << element << "\n"
      << "ElementDataFile = " << dataFileName.toStdString() << "\n";
    *header << h.str();
    if (!*header)
        return fail(QStringLiteral("Can not write MHD stream for '%1'").arg(dataFileName));
    const bool ok = compressed ? writeChunked(*data, packed.data(), packed.size(), progress)
                               : writeChunked(*data, bytes, byteCount, progress);
    data->flush();
    if (!ok || !*data)
        return fail(QStringLiteral("Can not write RAW stream for '%1'").arg(dataFileName));
    return true;
}

struct MetaHeader {
    QHash<QString, QString> values;
    QString value(const char* key) const { return values.value(QString::fromLatin1(key)); }
};

bool parseHeader(std::istream& in, MetaHeader& header)
{
    std::string line;
    int lines = 0;
    while (std::getline(in, line)) {
        if (++lines > 1000 || line.size() > 4096)
            return false;
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        header.values.insert(QString::fromStdString(line.substr(0, eq)).trimmed(),
                             QString::fromStdString(line.substr(eq + 1)).trimmed());
        if (line.compare(0, 15, "ElementDataFile") == 0)
            break;
    }
    return true;
}

vorl::ImageDataset* readMetaStandIn(std::istream* headerStream, std::istream* data, const QString& name,
                                    QString* errorText, vorl::Progress* progress)
{
    auto fail = [&](const QString& text) -> vorl::ImageDataset* {
        if (errorText)
            *errorText = text;
        return nullptr;
    };
    if (!headerStream || !data)
        return fail(QStringLiteral("Can not read from null streams"));
    MetaHeader header;
    if (!parseHeader(*headerStream, header))
        return fail(QStringLiteral("Unknown error reading %1").arg(name));
    const int typeId = typeIdOfMetaElement(header.value("ElementType").toStdString());
    if (typeId == 0)
        return fail(QStringLiteral("'ElementType = %1' unsupported").arg(header.value("ElementType")));
    const QStringList dims = header.value("DimSize").split(' ', Qt::SkipEmptyParts);
    if (dims.size() != 3)
        return fail(QStringLiteral("'DimSize = %1' unsupported").arg(header.value("DimSize")));
    std::size_t extent[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const qulonglong v = dims[i].toULongLong(&ok);
        if (!ok || v == 0)
            return fail(QStringLiteral("'DimSize = %1' unsupported").arg(header.value("DimSize")));
        extent[i] = v;
    }
    std::size_t count = 0;
    if (!vorl::ImageDataset::voxelCount(extent, count) || count > (std::uint64_t(1) << 40))
        return fail(QStringLiteral("'DimSize = %1' unsupported").arg(header.value("DimSize")));
    vorl::ImageDataset* dataset = nullptr;
    ImageDatasetOps::createDataset(dataset, typeId);
    try {
        ImageDatasetOps::setDimensions(dataset, extent);
    } catch (...) {
        dataset->UnRegister();
        return fail(QStringLiteral("Unknown error reading %1").arg(name));
    }
    std::size_t byteCount = 0;
    char* bytes = voxelBytes(dataset, byteCount);
    bool ok = bytes != nullptr;
    if (ok && header.value("CompressedData").compare("True", Qt::CaseInsensitive) == 0) {
        const qulonglong packedSize = header.value("CompressedDataSize").toULongLong(&ok);
        ok = ok && packedSize <= compressBound(static_cast<uLong>(byteCount));
        std::string packed;
        if (ok) {
            packed.resize(packedSize);
            ok = readChunked(*data, &packed[0], packedSize, nullptr);
        }
        uLongf size = static_cast<uLongf>(byteCount);
        ok = ok && ::uncompress(reinterpret_cast<Bytef*>(bytes), &size,
                                reinterpret_cast<const Bytef*>(packed.data()), packedSize) == Z_OK &&
             size == byteCount;
    } else if (ok) {
        ok = readChunked(*data, bytes, byteCount, progress);
    }
    if (!ok) {
        dataset->UnRegister();
        return fail(QStringLiteral("Unknown error reading %1").arg(name));
    }
    const QStringList offset = header.value("Offset").split(' ', Qt::SkipEmptyParts);
    const QStringList spacing = header.value("ElementSpacing").split(' ', Qt::SkipEmptyParts);
    if (offset.size() == 3)
        dataset->worldEmbedding.setDatasetOrigin(
            vorl::WorldCoordinates(offset[0].toDouble(), offset[1].toDouble(), offset[2].toDouble(), 0.0));
    if (spacing.size() == 3)
        dataset->worldEmbedding.setVoxelSpacing(
            vorl::WorldCoordinates(spacing[0].toDouble(), spacing[1].toDouble(), spacing[2].toDouble(), 0.0));
    return dataset;
}

vorl::ImageDataset* readMetaFileStandIn(const QString& headerFile, QString* errorText, vorl::Progress* progress)
{
    std::ifstream header(QFile::encodeName(headerFile).constData(), std::ios::binary);
    if (!header)
        return readMetaStandIn(nullptr, nullptr, headerFile, errorText, progress);
    MetaHeader parsed;
    parseHeader(header, parsed);
    // The data file must be a plain name in the header's own folder.
    const QString dataName = parsed.value("ElementDataFile");
    const QFileInfo info(headerFile);
    if (!resourceServices().isDataFileInFolder(info.absoluteDir(), dataName)) {
        if (errorText)
            *errorText = QStringLiteral("'ElementDataFile = %1' unsupported").arg(dataName);
        return nullptr;
    }
    header.clear();
    header.seekg(0);
    std::ifstream data(QFile::encodeName(info.absoluteDir().absoluteFilePath(dataName)).constData(),
                       std::ios::binary);
    if (!data) {
        if (errorText)
            *errorText = QStringLiteral("Unknown error reading %1").arg(headerFile);
        return nullptr;
    }
    return readMetaStandIn(&header, &data, headerFile, errorText, progress);
}

// ---- raw stand-in: "x=..;y=..;z=..;type_id=..;offset=.." ---------------------

vorl::ImageDataset* readRawStandIn(const QString& fileName, const QString& optionsText, unsigned& errorCode,
                                   vorl::Progress* progress)
{
    QHash<QString, qulonglong> options;
    for (const QString& part : optionsText.split(';', Qt::SkipEmptyParts)) {
        const int eq = part.indexOf('=');
        bool ok = false;
        const qulonglong v = part.mid(eq + 1).trimmed().toULongLong(&ok);
        if (eq > 0 && ok)
            options.insert(part.left(eq).trimmed(), v);
    }
    const std::size_t extent[3] = {options.value("x"), options.value("y"), options.value("z")};
    const int typeId = static_cast<int>(options.value("type_id"));
    std::size_t count = 0;
    if (!metaElementType(typeId) || !vorl::ImageDataset::voxelCount(extent, count) || count == 0) {
        errorCode = 1;
        return nullptr;
    }
    std::ifstream in(QFile::encodeName(fileName).constData(), std::ios::binary);
    in.seekg(0, std::ios::end);
    const std::uint64_t fileSize = in ? std::uint64_t(in.tellg()) : 0;
    const std::uint64_t offset = options.value("offset");
    const int width = ImageDatasetOps::dispatchVoxelType(typeId, 0, [](auto tag) {
        return int(sizeof(typename decltype(tag)::type));
    });
    if (!in || offset > fileSize || count > (fileSize - offset) / std::uint64_t(width)) {
        errorCode = 2;
        return nullptr;
    }
    vorl::ImageDataset* dataset = nullptr;
    ImageDatasetOps::createDataset(dataset, typeId);
    ImageDatasetOps::setDimensions(dataset, extent);
    std::size_t byteCount = 0;
    char* bytes = voxelBytes(dataset, byteCount);
    in.seekg(static_cast<std::streamoff>(offset));
    if (!readChunked(in, bytes, byteCount, progress)) {
        dataset->UnRegister();
        errorCode = 3;
        return nullptr;
    }
    errorCode = 0;
    return dataset;
}

// ---- names from projects ----------------------------------------------------

bool isDataFileInFolderCheck(const QDir& folder, const QString& name)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\') ||
        name.contains(';') || name.contains(QChar(0)) || QFileInfo(name).isAbsolute() ||
        (name.size() > 1 && name[1] == ':'))
        return false;
    const QFileInfo info(folder.absoluteFilePath(name));
    if (!info.exists())
        return true;  // nothing there to escape through
    if (info.isSymLink() || !info.isFile())
        return false;
    const QString canonicalFolder = QFileInfo(folder.absolutePath()).canonicalFilePath();
    return QFileInfo(info.canonicalFilePath()).absolutePath() == canonicalFolder;
}

// ---- write beside and rename ------------------------------------------------

bool writeBesideAndRenameStandIn(const QStringList& targets,
                                 const std::function<bool(const QStringList& siblings)>& write)
{
    static std::atomic<unsigned> serial{0};
    QStringList siblings;
    for (const QString& target : targets) {
        const QByteArray path = QFile::encodeName(target);
        struct stat existing {};
        const bool exists = ::stat(path.constData(), &existing) == 0;
        int fd = -1;
        QByteArray sibling;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            sibling = path + ".tmp" + QByteArray::number(::getpid()) + "_" + QByteArray::number(serial++);
            fd = ::open(sibling.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            for (const QString& s : siblings)
                ::unlink(QFile::encodeName(s).constData());
            return false;
        }
        if (exists)
            (void)::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        siblings << QFile::decodeName(sibling);
    }
    bool ok = write(siblings);
    for (const QString& s : siblings) {
        const int fd = ::open(QFile::encodeName(s).constData(), O_RDONLY | O_CLOEXEC);
        ok = ok && fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    for (int i = 0; ok && i < targets.size(); ++i)
        ok = ::rename(QFile::encodeName(siblings[i]).constData(), QFile::encodeName(targets[i]).constData()) == 0;
    for (const QString& s : siblings)
        ::unlink(QFile::encodeName(s).constData());  // the renamed ones are gone already
    return ok;
}

// ---- series of a file, by Series Instance UID ---------------------------------

QString seriesUidOf(const QString& path)
{
    const dcm::ProbeResult probe = dcm::probeFile(path);
    if (!probe.isDicom() || !probe.fileFormat)
        return {};
    OFString uid;
    if (probe.fileFormat->getDataset()->findAndGetOFString(DCM_SeriesInstanceUID, uid).bad())
        return {};
    return QString::fromLatin1(uid.c_str());
}

QStringList seriesFilesOfStandIn(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString uid = seriesUidOf(info.absoluteFilePath());
    if (uid.isEmpty())
        return {};
    QStringList files;
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        const QString path = folder.absoluteFilePath(name);
        if (seriesUidOf(path) == uid)
            files << path;
    }
    return files;
}

ResourceServices standIns()
{
    ResourceServices s;
    s.readMetaImageStreams = readMetaStandIn;
    s.readMetaImageFile = readMetaFileStandIn;
    s.writeMetaImageStreams = writeMetaStandIn;
    s.readRawFile = readRawStandIn;
    s.createDatasetImporter = [](const QString&) { return std::unique_ptr<DatasetImporterService>(); };
    s.datasetImporterSuffixes = [] { return QStringList(); };
    s.createMeshImporter = [](const QString&) { return std::unique_ptr<MeshImporterService>(); };
    s.meshImporterSuffixes = [] { return QStringList(); };
    s.isDataFileInFolder = isDataFileInFolderCheck;
    s.writeBesideAndRename = writeBesideAndRenameStandIn;
    s.seriesFilesOf = seriesFilesOfStandIn;
    s.writeDicomFile = [](QStringList* messages, const QString&, const vorl::ImageDataset*, const void*, bool) {
        if (messages)
            *messages << QObject::tr("DICOM writing is not available in this build.");
        return false;
    };
    s.writeDicomStream = [](QStringList* messages, std::ostream*, const vorl::ImageDataset*, const void*) {
        if (messages)
            *messages << QObject::tr("DICOM writing is not available in this build.");
        return false;
    };
    s.exportMesh = [](const QString& format, vtkPolyData*, const QString&, const QMap<QString, QString>&,
                      ThreadProgress*, QString* detail) {
        if (detail)
            *detail = QObject::tr("Export to %1 is not available in this build.").arg(format);
        return false;
    };
    // Until the mesh, dataset-tool and measuring subsystems are wired in,
    // the tool tasks run and end without a result.
    s.createMesh = [](const MeshCreatorParameters*, vorl::ImageDataset*, vorl::ImageDataset*, ThreadProgress*) {
        return vtkSmartPointer<vtkPolyData>();
    };
    s.meshToMask = [](vorl::ImageDataset*, vtkPolyData*, int, bool, vorl::Progress*) {
        return static_cast<vorl::ImageDataset*>(nullptr);
    };
    s.invertValues = [](const vorl::ImageDataset*, vorl::ImageDataset*, vorl::Progress*) {};
    s.measureDataset = [](const vorl::ImageDataset*, IntensityStatistics* out, ThreadSubProgress*) {
        if (out)
            out->valid = false;
    };
    s.measureSegment = [](const vorl::ImageDataset*, const vorl::ImageDataset*, IntensityStatistics* out,
                          ThreadSubProgress*) {
        if (out)
            out->valid = false;
    };
    return s;
}

}  // namespace

ResourceServices& resourceServices()
{
    static ResourceServices services = standIns();
    return services;
}

void resetResourceServices()
{
    resourceServices() = standIns();
}

}  // namespace krv
