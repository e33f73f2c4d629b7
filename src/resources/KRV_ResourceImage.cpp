#include "resources/KRV_ResourceImage.h"

#include "datasetops/CopyConvert.h"
#include "datasetops/ModalityLutApplication.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmHeader.h"
#include "dicom/DcmReadImage.h"
#include "dicom/DcmReadSeries.h"
#include "dicom/DcmTiffSerialization.h"
#include "io/FolderFilePath.h"
#include "resources/ResourceServices.h"
#include "tasks/ThreadProgress.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cmath>
#include <exception>
#include <fstream>
#include <new>

namespace {

bool settingFlag(const char* key)
{
    return QSettings().value(QString::fromLatin1(key), true).toBool();
}

// An empty Pixel Data element (the DICOM part of a DICOM+TIFF pair) holds
// no image either.
bool hasPixelData(DcmDataset* dataset)
{
    DcmElement* element = nullptr;
    return dataset && dataset->findAndGetElement(DCM_PixelData, element, OFTrue).good() && element &&
           element->getLength() > 0;
}

bool hasTiffCompanion(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString base = info.absoluteDir().filePath(info.completeBaseName());
    return QFileInfo(base + QStringLiteral(".tif")).isFile() || QFileInfo(base + QStringLiteral(".tiff")).isFile();
}

// Large values stay on disk until the pixel data is read.
std::unique_ptr<DcmFileFormat> openDicom(const QString& fileName, OFCondition& status)
{
    auto file = std::make_unique<DcmFileFormat>();
    status = file->loadFile(OFFilename(QFile::encodeName(fileName).constData()), EXS_Unknown, EGL_noChange, 4096,
                            ERM_autoDetect);
    if (status.bad() || !file->getDataset())
        return nullptr;
    return file;
}

}  // namespace

KRV_ResourceImage::KRV_ResourceImage(const QString& fileName, vorl::ImageDataset* dataset) : KRV_Resource(fileName)
{
    if (dataset) {
        QWriteLocker locker(&lock);
        m_dataset = vorl::ImageDatasetPtr::share(dataset);
    }
    hasData = dataset != nullptr;
}

KRV_ResourceImage::~KRV_ResourceImage() = default;

bool KRV_ResourceImage::isEmpty() const
{
    return !m_dataset || m_dataset->isEmpty();
}

std::uint64_t KRV_ResourceImage::sizeEstimate() const
{
    if (!m_dataset)
        return 0;
    const std::size_t* d = m_dataset->dimensions();
    const std::uint64_t n = std::uint64_t(d[0]) * d[1] * d[2];
    switch (m_dataset->type_id()) {
    case vorl::TYPE_NONE: return 0;
    case vorl::TYPE_BOOL: return n / 8 + 1;
    case vorl::TYPE_INT8:
    case vorl::TYPE_UINT8: return n;
    case vorl::TYPE_INT16:
    case vorl::TYPE_UINT16: return 2 * n;
    case vorl::TYPE_INT32:
    case vorl::TYPE_UINT32:
    case vorl::TYPE_FLOAT: return 4 * n;
    case vorl::TYPE_INT64:
    case vorl::TYPE_UINT64:
    case vorl::TYPE_DOUBLE: return 8 * n;
    case vorl::TYPE_RGB8: return 3 * n;
    default: return n;
    }
}

KRV_Resource* KRV_ResourceImage::clone() const
{
    auto* copy = new KRV_ResourceImage(fileName(), nullptr);
    if (m_dataset)
        copy->m_dataset.reset(ImageDatasetOps::copyConvert(m_dataset.get(), nullptr, nullptr, 0.0, 1.0));
    if (dicomHeader && !dicomHeader->isEmpty())
        copy->dicomHeader = std::make_shared<krv::DcmHeader>(*dicomHeader);
    return copy;
}

const krv::DcmHeader& KRV_ResourceImage::dicomHeaderOrEmpty() const
{
    static const krv::DcmHeader empty;
    return dicomHeader ? *dicomHeader : empty;
}

vorl::ImageDataset* KRV_ResourceImage::setDataset(vorl::ImageDataset* dataset)
{
    if (dataset == m_dataset.get())
        return dataset;
    QWriteLocker locker(&lock);
    m_dataset = vorl::ImageDatasetPtr::share(dataset);
    loaded = false;
    incomplete = false;
    hasData = dataset != nullptr;
    return dataset;
}

void KRV_ResourceImage::adoptDataset(vorl::ImageDatasetPtr dataset)
{
    // Through setDataset, so that a subclass sees every new dataset.
    setDataset(dataset.get());
}

vorl::ReadResult KRV_ResourceImage::loadedResult(bool ok, int firstMessage) const
{
    std::string text = messages.mid(firstMessage).join('\n').toStdString();
    return ok && m_dataset ? vorl::ReadResult::success(m_dataset, std::move(text))
                           : vorl::ReadResult::failure(std::move(text));
}

QString KRV_ResourceImage::importerSuffixFor(const QString& fileName)
{
    const int dot = fileName.lastIndexOf('.');
    const QString suffix = dot >= 0 ? fileName.mid(dot + 1).toLower() : QString();
    return krv::resourceServices().datasetImporterSuffixes().contains(suffix) ? suffix : QString();
}

QStringList KRV_ResourceImage::seriesFilesOf(const QString& fileName)
{
    return krv::resourceServices().seriesFilesOf(fileName);
}

QString KRV_ResourceImage::detectFormat(const QString& fileName) const
{
    if (fileName.contains(';') && !QFileInfo::exists(fileName))
        return QStringLiteral("dcm-seq");
    const QString importer = importerSuffixFor(fileName);
    if (!importer.isEmpty())
        return importer;
    const int dot = fileName.lastIndexOf('.');
    const QString suffix = dot >= 0 ? fileName.mid(dot + 1).toLower() : QString();
    if (suffix == "vti" || suffix == "raw" || suffix == "mhd")
        return suffix;
    return QStringLiteral("dcm");
}

bool KRV_ResourceImage::filesAreRegular(const QString& name, const QString& fmt)
{
    // Looked at before any reader opens them: a FIFO or device named like a
    // resource would keep the loading thread waiting for ever.
    const QStringList files = fmt == "dcm-seq" ? name.split(';', Qt::SkipEmptyParts) : QStringList{name};
    for (const QString& file : files) {
        QString reason;
        // A missing file is reported by the reader, as before.
        if (QFileInfo::exists(file) && !krv::isRegularFileToRead(file, &reason)) {
            QWriteLocker locker(&lock);
            messages << QStringLiteral("Cannot open file %1: %2").arg(file, reason);
            loaded = true;
            hasData = false;
            return false;
        }
    }
    return true;
}

bool KRV_ResourceImage::load(const QString& name, const QString& format, ThreadProgress* progress)
{
    return loadImage(name, format, progress).ok;
}

vorl::ReadResult KRV_ResourceImage::loadImage(const QString& name, const QString& format, ThreadProgress* progress)
{
    const int firstMessage = messages.size();
    const QString fmt = format.isEmpty() ? detectFormat(name) : format.toLower();
    if (!filesAreRegular(name, fmt))
        return loadedResult(false, firstMessage);
    int code = 1;
    try {
        QWriteLocker locker(&lock);
        if (fmt == "dcm-seq") {
            code = loadDicomSeries(name.split(';', Qt::KeepEmptyParts), progress, QString());
        } else if (fmt == "dcm-single") {
            code = loadDicomFile(name, progress);
        } else if (fmt == "mhd") {
            vorl::ReadResult read = krv::resourceServices().readMetaImageFile(name, progress);
            if (!read.ok)
                messages << QString::fromStdString(read.message);
            code = read.ok ? 0 : 1;
            adoptDataset(std::move(read.dataset));
        } else if (fmt.startsWith("raw;")) {
            const QStringList series = seriesFilesOf(name);
            code = series.isEmpty() ? 1 : loadDicomSeries(series, progress, name);
            if (code != 0)
                code = loadRaw(name, fmt, progress);
        } else if (fmt == "dcm" || fmt == "dcm+tif") {
            const QStringList series = seriesFilesOf(name);
            code = series.size() < 2 ? loadDicomFile(name, progress) : loadDicomSeries(series, progress, name);
            // Without a TIFF file beside it, a DICOM file without pixel data
            // has nothing to load.
            if (code == 2)
                code = hasTiffCompanion(name) ? loadDicomTiff(name, progress) : 1;
        } else {
            code = loadByImporter(name, format, fmt, progress);
        }
    } catch (const std::bad_alloc&) {
        messages << tr("Loading from %1: not enough memory, load FAILED").arg(name);
        setDataset(nullptr);
        code = 1;
    } catch (const std::exception& e) {
        messages << tr("Loading from %1: %2, load FAILED").arg(name, QString::fromLocal8Bit(e.what()));
        setDataset(nullptr);
        code = 1;
    }
    if (progress) {
        progress->update(1.0);
        if (progress->canceled())
            return loadedResult(false, firstMessage);
    }
    if (applyModalityLut(name)) {
        hasData = code == 0 && m_dataset;
    } else {
        code = 1;
        hasData = false;
    }
    loaded = true;
    setSourceFileName(name);
    setFileName(name);
    return loadedResult(code == 0, firstMessage);
}

bool KRV_ResourceImage::reload(ThreadProgress* progress)
{
    return load(fileName(), QString(), progress);
}

int KRV_ResourceImage::loadByImporter(const QString& name, const QString& format, const QString& fmt,
                                      ThreadProgress* progress)
{
    QString word = format;
    QString options;
    const int semicolon = format.indexOf(';');
    if (semicolon > 0) {
        options = format.mid(semicolon + 1);
        word = format.left(semicolon);
    }
    std::unique_ptr<krv::DatasetImporterService> importer = krv::resourceServices().createDatasetImporter(word);
    if (!importer) {
        messages << tr("Loading from %1: Unsupported file format %2, load FAILED").arg(name, fmt);
        return 1;
    }
    vorl::ReadResult read = importer->read(name, options, progress);
    const QStringList warnings = importer->warnings();
    // A failure without an error code has the warnings as its text: shown once.
    const QString failure = QString::fromStdString(read.message);
    if (!read.ok && failure != warnings.join('\n'))
        messages << failure;
    adoptDataset(std::move(read.dataset));
    if (!warnings.isEmpty()) {
        messages << warnings.join('\n');
        incomplete = true;
    }
    return read.ok ? 0 : 1;
}

int KRV_ResourceImage::loadDicomFile(const QString& name, ThreadProgress* progress)
{
    krv::DcmReadImage::Options options;
    options.allowColor = settingFlag("import/color");
    options.allow4D = settingFlag("import/4d");
    OFCondition status;
    std::unique_ptr<DcmFileFormat> file = openDicom(name, status);
    if (!file) {
        messages << tr("  -- FAILED to read DICOM data from file") << tr("  -- DCMTK message: %1").arg(status.text());
        return 1;
    }
    if (!hasPixelData(file->getDataset())) {
        // An RT plan, structure set or report: nothing to show unless a
        // TIFF file beside it holds the voxels.
        messages << tr("  -- the DICOM file holds no image (no Pixel Data)");
        return 2;
    }
    dicomHeader = std::make_shared<krv::DcmHeader>();
    krv::DcmReadImage reader(options);
    vorl::ReadResult read = reader.readDataset(dicomHeader->datasetSlot(), file->getDataset());
    messages << reader.messages;
    adoptDataset(std::move(read.dataset));
    if (!read.ok)
        return 1;
    // Geometry replaced by defaults: the user decides whether to use it.
    if (!reader.warnings.isEmpty())
        incomplete = true;
    ThreadProgress::updateOf(progress, 1.0);
    return 0;
}

int KRV_ResourceImage::loadDicomSeries(const QStringList& files, ThreadProgress* progress, const QString& firstFile)
{
    krv::DcmReadSeries::Options options;
    options.allowColor = settingFlag("import/color");
    options.allow4D = settingFlag("import/4d");
    options.stackSlices = settingFlag("import/stack_slices");
    std::shared_ptr<krv::DcmHeader> firstHeader;
    bool multiFrame = false;
    if (!firstFile.isEmpty()) {
        OFCondition status;
        std::unique_ptr<DcmFileFormat> file = openDicom(firstFile, status);
        if (!file) {
            messages << tr("  -- FAILED to read DICOM data from file")
                     << tr("  -- DCMTK message: %1").arg(status.text());
            return 1;
        }
        firstHeader = std::make_shared<krv::DcmHeader>(*file->getDataset());
        if (!hasPixelData(file->getDataset())) {
            messages << tr("  -- the DICOM file holds no image (no Pixel Data)");
            return 2;
        }
        multiFrame = file->getDataset()->tagExists(DCM_NumberOfFrames, OFFalse);
    }
    QStringList toRead;
    if (multiFrame || files.isEmpty()) {
        toRead << firstFile;
    } else {
        for (const QString& f : files)
            if (f == firstFile)
                toRead << f;
        for (const QString& f : files)
            if (f != firstFile)
                toRead << f;
    }
    dicomHeader = std::make_shared<krv::DcmHeader>();
    krv::DcmReadSeries reader(options);
    vorl::ReadResult read = reader.load(toRead, dicomHeader->datasetSlot(), progress);
    messages << reader.messages;
    const int code = (!read.ok || dicomHeader->isEmpty()) ? 1 : 0;
    if (!reader.warnings.isEmpty())
        incomplete = true;
    adoptDataset(std::move(read.dataset));
    if (firstHeader)
        dicomHeader = firstHeader;
    // Copies and other echoes at a slice's position are left out on purpose.
    const std::size_t expected = std::size_t(toRead.size()) - std::size_t(reader.droppedAtSamePosition);
    if (m_dataset && expected != m_dataset->dimensions()[2] && dicomHeader &&
        !(dicomHeader->dataset() && dicomHeader->dataset()->tagExists(DCM_NumberOfFrames, OFFalse)))
        incomplete = true;
    return code;
}

int KRV_ResourceImage::loadDicomTiff(const QString& name, ThreadProgress* progress)
{
    auto header = std::make_shared<krv::DcmHeader>();
    vorl::ImageDatasetPtr read(krv::DcmTiffSerialization::readDcmTiffFile(name, messages, header->datasetSlot()));
    ThreadProgress::updateOf(progress, 1.0);
    adoptDataset(std::move(read));
    if (!m_dataset)
        return 1;
    if (!header->isEmpty())
        dicomHeader = header;
    return 0;
}

int KRV_ResourceImage::loadRaw(const QString& name, const QString& fmt, ThreadProgress* progress)
{
    vorl::ReadResult read = krv::resourceServices().readRawFile(name, fmt.mid(4), progress);
    if (!read.ok)
        messages << QString::fromStdString(read.message);
    adoptDataset(std::move(read.dataset));
    return read.ok ? 0 : 1;
}

bool KRV_ResourceImage::applyModalityLut(const QString& name)
{
    if (!m_dataset)
        return false;
    const double slope = m_dataset->modalityLut.getSlope();
    const double intercept = m_dataset->modalityLut.getIntercept();
    if (slope != 1.0 || intercept != 0.0) {
        // A non-finite table would feed NaN or infinity into integer conversions.
        const bool finiteTable = std::isfinite(slope) && std::isfinite(intercept);
        // A table that keeps the voxel type maps a volume no one else holds
        // in place: a second volume would double the load's peak memory.
        const bool inPlace = finiteTable && m_dataset->GetRefCount() == 1 &&
                             ImageDatasetOps::modalityLutTargetType(m_dataset.get()) == m_dataset->type_id();
        vorl::ImageDataset* mapped = nullptr;
        if (finiteTable)
            mapped = ImageDatasetOps::applyModalityLut(m_dataset.get(), inPlace ? m_dataset.get() : nullptr);
        if (!mapped) {
            messages << tr("Loading from %1: Applying the modality LUT failed, Dataset not rescaled, loading "
                           "INCOMPLETE")
                            .arg(name);
            return false;
        }
        messages << tr("Converted the dataset, applied modality LUT");
        if (!inPlace) {
            // The load's verdict on its geometry stays with the mapped volume.
            const bool wasIncomplete = incomplete;
            adoptDataset(vorl::ImageDatasetPtr(mapped));
            incomplete = wasIncomplete;
        }
    }
    if (dicomHeader && dicomHeader->dataset()) {
        DcmDataset* header = dicomHeader->dataset().get();
        const double min = m_dataset->getMinValue();
        const double max = m_dataset->getMaxValue();
        if (min > -32768.0 && max < 32767.0) {
            if (header->tagExists(DCM_SmallestImagePixelValue, OFFalse))
                header->putAndInsertSint16(DCM_SmallestImagePixelValue, static_cast<Sint16>(min));
            if (header->tagExists(DCM_LargestImagePixelValue, OFFalse))
                header->putAndInsertSint16(DCM_LargestImagePixelValue, static_cast<Sint16>(max));
        } else {
            header->findAndDeleteElement(DCM_SmallestImagePixelValue, OFFalse, OFFalse);
            header->findAndDeleteElement(DCM_LargestImagePixelValue, OFFalse, OFFalse);
        }
    }
    return true;
}

bool KRV_ResourceImage::loadFromStream(const QString& name, const QString& format, std::istream* headerStream,
                                       std::istream* dataStream, ThreadProgress* progress)
{
    return loadImageFromStream(name, format, headerStream, dataStream, progress).ok;
}

vorl::ReadResult KRV_ResourceImage::loadImageFromStream(const QString& name, const QString& format,
                                                        std::istream* headerStream, std::istream* dataStream,
                                                        ThreadProgress* progress)
{
    const int firstMessage = messages.size();
    const QString fmt = format.isEmpty() ? detectFormat(name) : format.toLower();
    bool result = false;
    try {
        QWriteLocker locker(&lock);
        if (fmt == "mhd") {
            vorl::ReadResult read =
                krv::resourceServices().readMetaImageStreams(headerStream, dataStream, name, progress);
            if (!read.ok)
                messages << QString::fromStdString(read.message);
            result = read.ok;
            adoptDataset(std::move(read.dataset));
        } else if (fmt == "dcm" && dataStream && headerStream) {
            // A DICOM part with a TIFF part beside it in the container.
            auto header = std::make_shared<krv::DcmHeader>();
            vorl::ImageDatasetPtr read(krv::DcmTiffSerialization::readDcmTiffStreams(
                name, *headerStream, *dataStream, messages, header->datasetSlot()));
            result = read != nullptr;
            adoptDataset(std::move(read));
            if (result && !header->isEmpty())
                dicomHeader = header;
        } else if (fmt == "dcm") {
            result = loadDicomStream(name, headerStream, progress);
        } else {
            messages << tr("Loading from %1: Unsupported file format %2, load FAILED").arg(name, fmt);
        }
    } catch (const std::bad_alloc&) {
        messages << tr("Loading from %1: not enough memory, load FAILED").arg(name);
        setDataset(nullptr);
        result = false;
    } catch (const std::exception& e) {
        messages << tr("Loading from %1: %2, load FAILED").arg(name, QString::fromLocal8Bit(e.what()));
        setDataset(nullptr);
        result = false;
    }
    if (progress) {
        progress->update(1.0);
        if (progress->canceled())
            return loadedResult(false, firstMessage);
    }
    result = applyModalityLut(name) && result;
    hasData = result && m_dataset;
    loaded = true;
    setSourceFileName(name);
    return loadedResult(result, firstMessage);
}

bool KRV_ResourceImage::loadDicomStream(const QString& name, std::istream* stream, ThreadProgress* progress)
{
    if (!stream) {
        messages << tr("Loading from %1: Null Streams, load FAILED").arg(name);
        return false;
    }
    krv::DcmReadImage::Options options;
    options.allowColor = settingFlag("import/color");
    options.allow4D = settingFlag("import/4d");
    dicomHeader = std::make_shared<krv::DcmHeader>();
    krv::DcmReadImage reader(options);
    vorl::ReadResult read = reader.loadStream(dicomHeader->datasetSlot(), *stream);
    messages << reader.messages;
    if (!read.ok || dicomHeader->isEmpty()) {
        setDataset(nullptr);
        return false;
    }
    adoptDataset(std::move(read.dataset));
    ThreadProgress::updateOf(progress, 1.0);
    return true;
}

bool KRV_ResourceImage::companionFileNames(const QString& name, const QString& format, QString* headerFile,
                                           QString* dataFile)
{
    const QString fmt = format.isEmpty() ? detectFormat(name) : format.toLower();
    if (fmt == "dcm" && format.isEmpty() && savesAsTiffPair(m_dataset.get())) {
        // The DICOM part keeps the name; the voxels go beside it.
        if (headerFile)
            *headerFile = name;
        replaceSuffix(name, QStringLiteral("tif"), dataFile);
        return true;
    }
    if (fmt != "mhd" && fmt != "raw")
        return false;
    replaceSuffix(name, QStringLiteral("mhd"), headerFile);
    replaceSuffix(name, QStringLiteral("raw"), dataFile);
    return true;
}

#include "moc_KRV_ResourceImage.cpp"
