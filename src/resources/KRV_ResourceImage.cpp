/*
 * Loads an image volume from files or streams and keeps it with its DICOM header. The format word,
 * given or detected, selects a reader; the reader's volume goes through adoptDataset to the
 * virtual setDataset, and applyModalityLut then rescales the voxels before the result is built.
 * Lines for the user collect in `messages`, where each load remembers its starting index so that
 * its result carries only its own lines. Because setDataset clears `loaded` and `incomplete`, both
 * have to be set after the volume is taken. The integer codes inside mean 0 for success and
 * anything else for failure.
 */
#include "resources/KRV_ResourceImage.h"

#include "datasetops/CopyConvert.h"
#include "datasetops/ModalityLutApplication.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmHeader.h"
#include "dicom/DicomVolumeReader.h"
#include "io/FileKind.h"
#include "io/FolderFilePath.h"
#include "resources/ResourceServices.h"
#include "resources/VolumeSourceText.h"
#include "tasks/ThreadProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cmath>
#include <exception>
#include <fstream>
#include <new>
#include <utility>

namespace {

// A setting that was never stored counts as switched on.
bool settingFlag(const char* key)
{
    return QSettings().value(QString::fromLatin1(key), true).toBool();
}

// Built anew for each use, so a changed import setting applies from the next load.
krv::DicomVolumeReader dicomReader()
{
    return krv::DicomVolumeReader(KRV_ResourceImage::dicomReadOptions());
}

}  // namespace

krv::DicomVolumeReader::Options KRV_ResourceImage::dicomReadOptions()
{
    krv::DicomVolumeReader::Options options;
    options.allowColor = settingFlag("import/color");
    options.allow4D = settingFlag("import/4d");
    options.stackSlices = settingFlag("import/stack_slices");
    return options;
}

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
    // The first factor is widened so that the product is computed in 64 bits. A 512 x 512 x 300
    // volume has 78643200 voxels, which makes 157286400 bytes for a 16-bit type.
    const std::size_t* d = m_dataset->dimensions();
    const std::uint64_t n = std::uint64_t(d[0]) * d[1] * d[2];
    switch (m_dataset->type_id()) {
    case vorl::TYPE_NONE: return 0;
    // Counted as one bit per voxel, with one byte added to cover a remainder: 10 voxels give 10 /
    // 8 + 1 = 2.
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

// The copy is a separate object with its own id, owned by the caller. Its header is duplicated as
// well, because sharing the pointer would let a pixel range update on one resource show up in the
// other.
KRV_Resource* KRV_ResourceImage::clone() const
{
    auto* copy = new KRV_ResourceImage(fileName(), nullptr);
    if (m_dataset)
        copy->m_dataset = ImageDatasetOps::copyConvert(m_dataset.get(), nullptr, nullptr, 0.0, 1.0);
    if (dicomHeader && !dicomHeader->isEmpty())
        copy->dicomHeader = std::make_shared<krv::DcmHeader>(*dicomHeader);
    return copy;
}

std::shared_ptr<const krv::DcmHeader> KRV_ResourceImage::dicomHeaderCopy() const
{
    if (!dicomHeader || dicomHeader->isEmpty())
        return nullptr;
    return std::make_shared<const krv::DcmHeader>(*dicomHeader);
}

// The shared empty header lets callers take a reference without a null test. A reference to the
// resource's own header is good only until `dicomHeader` is replaced or reset.
const krv::DcmHeader& KRV_ResourceImage::dicomHeaderOrEmpty() const
{
    static const krv::DcmHeader empty;
    return dicomHeader ? *dicomHeader : empty;
}

vorl::ImageDataset* KRV_ResourceImage::setDataset(vorl::ImageDataset* dataset)
{
    // Setting the volume already held changes nothing, the state flags included.
    if (dataset == m_dataset.get())
        return dataset;
    // The loads call this while they already hold the write lock on the same thread, which works
    // because `lock` is recursive.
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

vorl::ReadResult KRV_ResourceImage::stoppedResult(int firstMessage)
{
    // Nothing of a stopped read stays: neither its volume nor what the
    // readers said about stopping.
    setDataset(nullptr);
    // setDataset leaves the header alone, so it is dropped separately.
    dicomHeader.reset();
    // Lines from before this load stay: with firstMessage 2 and 5 lines in the list, the last 3
    // go.
    while (messages.size() > firstMessage)
        messages.removeLast();
    return vorl::ReadResult::failure(tr("The load was cancelled.").toStdString());
}

// Success needs a volume as well as `ok`, so a read that claims success without one is reported as
// failed. The text goes along in both cases, which lets a successful load carry its warnings.
vorl::ReadResult KRV_ResourceImage::loadedResult(bool ok, int firstMessage) const
{
    std::string text = messages.mid(firstMessage).join('\n').toStdString();
    return ok && m_dataset ? vorl::ReadResult::success(m_dataset, std::move(text))
                           : vorl::ReadResult::failure(std::move(text));
}

// Returns the lower-case suffix when an importer is registered for it, otherwise an empty string.
QString KRV_ResourceImage::importerSuffixFor(const QString& fileName)
{
    const QString suffix = krv::lowerSuffix(fileName);
    return krv::resourceServices().datasetImporterSuffixes().contains(suffix) ? suffix : QString();
}

QStringList KRV_ResourceImage::seriesFilesOf(const QString& fileName)
{
    return krv::resourceServices().seriesFilesOf(fileName);
}

QString KRV_ResourceImage::detectFormat(const QString& fileName) const
{
    // The importers the resource services know decide which suffixes are
    // importer volumes.
    return krv::detectVolumeFormat(fileName, krv::resourceServices().datasetImporterSuffixes()).word;
}

bool KRV_ResourceImage::filesAreRegular(const QString& name, bool series)
{
    // Looked at before any reader opens them: a FIFO or device named like a
    // resource would keep the loading thread waiting for ever.
    const QStringList files = series ? krv::VolumeSourceText::presentFiles(name) : QStringList{name};
    for (const QString& file : files) {
        QString reason;
        // A missing file is reported by the reader, as before.
        if (QFileInfo::exists(file) && !krv::isRegularFileToRead(file, &reason)) {
            QWriteLocker locker(&lock);
            messages << QStringLiteral("Cannot open file %1: %2").arg(file, reason);
            // The attempt is over, though without data: `loaded` with `hasData` false tells the
            // two apart.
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

// Runs in a fixed order: file check, read under the write lock, modality table, then flags and
// names. Cancellation is tested before the read, after it and after the table, and each time leads
// to stoppedResult, which also drops a volume held from an earlier load.
vorl::ReadResult KRV_ResourceImage::loadImage(const QString& name, const QString& format, ThreadProgress* progress)
{
    const int firstMessage = messages.size();
    if (progress && progress->canceled())
        return stoppedResult(firstMessage);
    // The format word is read once; the load branches on its kind.
    const krv::VolumeFormat fmt = format.isEmpty() ? krv::VolumeFormat::parse(detectFormat(name))
                                                   : krv::VolumeFormat::parse(format);
    if (!filesAreRegular(name, fmt.kind == krv::FileKind::DicomSeries))
        return loadedResult(false, firstMessage);
    int code = 1;
    try {
        // Held only to the end of the try block. When a reader throws, unwinding releases it
        // before the handlers run, and setDataset takes the lock again for itself.
        QWriteLocker locker(&lock);
        switch (fmt.kind) {
        case krv::FileKind::DicomSeries:
            code = takeDicomVolume(dicomReader().readSeries(krv::VolumeSourceText::files(name), QString(), progress));
            break;
        case krv::FileKind::MetaImage: {
            vorl::ReadResult read = krv::resourceServices().readMetaImageFile(name, progress);
            if (!read.ok)
                messages << QString::fromStdString(read.message);
            code = read.ok ? 0 : 1;
            adoptDataset(std::move(read.dataset));
            break;
        }
        case krv::FileKind::Raw:
            // Raw options may describe a DICOM series all the same.
            code = fmt.options.isEmpty() ? 1 : loadDicomAt(name, progress, false);
            if (code != 0)
                code = loadRaw(name, fmt.options, progress);
            break;
        case krv::FileKind::Dicom:
            // A single-file format reads just the named file; otherwise loadDicomAt looks for the
            // series around it.
            code = fmt.singleFile ? takeDicomVolume(dicomReader().readFile(name, progress))
                                  : loadDicomAt(name, progress, true);
            break;
        default: code = loadByImporter(name, fmt, progress); break;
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
    // Tested before `code` is judged, so that a reader stopped halfway is reported as cancelled
    // and not as a failed read.
    if (progress && progress->canceled())
        return stoppedResult(firstMessage);
    // Also called after a failed read; with no volume it returns false, which keeps the load
    // failed. A volume left by a failed read is still mapped, but `hasData` stays false because
    // `code` is not 0.
    if (applyModalityLut(name)) {
        hasData = code == 0 && m_dataset;
    } else {
        code = 1;
        hasData = false;
    }
    // The table's pass over the volume may take as long as the read.
    if (progress && progress->canceled())
        return stoppedResult(firstMessage);
    if (progress)
        progress->update(1.0);
    // Set this late because each new volume, including the one the modality table may produce,
    // clears it.
    loaded = true;
    setSourceFileName(name);
    // The name is taken over after a failed read as well, so reload() tries the same file again.
    setFileName(name);
    return loadedResult(code == 0, firstMessage);
}

int KRV_ResourceImage::loadDicomAt(const QString& name, ThreadProgress* progress, bool pairBeside)
{
    const QStringList series = seriesFilesOf(name);
    // The folder's scan reads every file's header: a cancel meanwhile
    // stops the load before any pixels are read.
    if (progress && progress->canceled())
        return 1;
    const krv::DicomVolumeReader reader = dicomReader();
    // Without `pairBeside` the caller has another reader to try, so a file outside any series is
    // given up here, with no message.
    if (!pairBeside && series.isEmpty())
        return 1;
    // A file with fewer than two series files is read alone if `pairBeside` is set. Without it,
    // even a series of one file goes through readSeries.
    krv::DicomVolume volume = series.size() < 2 && pairBeside ? reader.readFile(name, progress)
                                                              : reader.readSeries(series, name, progress);
    // Without a TIFF file beside it, a DICOM file without pixel data has
    // nothing to load.
    if (pairBeside && volume.noPixelData) {
        // These lines are saved now because `volume` is overwritten by the pair read below, and
        // takeDicomVolume would then add only the new ones.
        messages << volume.messages;
        if (!krv::DicomVolumeReader::hasTiffCompanion(name))
            return 1;
        volume = reader.readDicomTiff(name);
    }
    return takeDicomVolume(std::move(volume));
}

int KRV_ResourceImage::takeDicomVolume(krv::DicomVolume volume)
{
    messages << volume.messages;
    // Must come before `incomplete` is set below, since taking a new volume clears that flag.
    adoptDataset(std::move(volume.dataset));
    if (volume.header)
        dicomHeader = std::move(volume.header);
    if (volume.incomplete)
        incomplete = true;
    // Tested before `ok`, so that missing pixel data keeps its own code 2 instead of the general
    // 1.
    if (volume.noPixelData)
        return 2;
    if (!volume.ok)
        return 1;
    return 0;
}

// With an empty format the type is detected again from the file. Lines of earlier loads remain in
// `messages`.
bool KRV_ResourceImage::reload(ThreadProgress* progress)
{
    return load(fileName(), QString(), progress);
}

int KRV_ResourceImage::loadByImporter(const QString& name, const krv::VolumeFormat& fmt, ThreadProgress* progress)
{
    std::unique_ptr<krv::DatasetImporterService> importer = krv::resourceServices().createDatasetImporter(fmt.word);
    if (!importer) {
        messages << tr("Loading from %1: Unsupported file format %2, load FAILED").arg(name, fmt.word);
        return 1;
    }
    vorl::ReadResult read = importer->read(name, fmt.options, progress);
    const QStringList warnings = importer->warnings();
    // A failure without an error code has the warnings as its text: shown once.
    const QString failure = QString::fromStdString(read.message);
    // The reader's text is added only if it says more than the warnings: for warnings "a" and "b",
    // a message of "a", newline, "b" is skipped, since the warnings are added below.
    if (!read.ok && failure != warnings.join('\n'))
        messages << failure;
    adoptDataset(std::move(read.dataset));
    // Warnings mark the volume incomplete but do not fail the load. The flag is set after
    // adoptDataset, which would otherwise clear it.
    if (!warnings.isEmpty()) {
        messages << warnings.join('\n');
        incomplete = true;
    }
    return read.ok ? 0 : 1;
}

int KRV_ResourceImage::loadRaw(const QString& name, const QString& options, ThreadProgress* progress)
{
    vorl::ReadResult read = krv::resourceServices().readRawFile(name, options, progress);
    if (!read.ok)
        messages << QString::fromStdString(read.message);
    // Done whether or not the read succeeded, so the reader's dataset takes the place of the
    // previous volume either way.
    adoptDataset(std::move(read.dataset));
    return read.ok ? 0 : 1;
}

// Maps stored values to real ones by slope and intercept: with slope 1 and intercept -1024 a
// stored 1024 becomes 0. Slope 1 with intercept 0 leaves the voxels alone and succeeds. Returns
// false without a volume or when the mapping fails, and the unmapped volume is then kept.
bool KRV_ResourceImage::applyModalityLut(const QString& name)
{
    if (!m_dataset)
        return false;
    const double slope = m_dataset->modalityLut.getSlope();
    const double intercept = m_dataset->modalityLut.getIntercept();
    // NaN compares unequal to both numbers, so a NaN table enters the branch and ends in the
    // failure message below.
    if (slope != 1.0 || intercept != 0.0) {
        // A non-finite table would feed NaN or infinity into integer conversions.
        const bool finiteTable = std::isfinite(slope) && std::isfinite(intercept);
        // A table that keeps the voxel type maps a volume no one else holds
        // in place: a second volume would double the load's peak memory.
        const bool inPlace = finiteTable && m_dataset->GetRefCount() == 1 &&
                             ImageDatasetOps::modalityLutTargetType(m_dataset.get()) == m_dataset->type_id();
        vorl::ImageDatasetPtr mapped;
        if (finiteTable)
            mapped = ImageDatasetOps::applyModalityLut(m_dataset.get(), inPlace ? m_dataset.get() : nullptr);
        if (!mapped) {
            messages << tr("Loading from %1: Applying the modality LUT failed, Dataset not rescaled, loading "
                           "INCOMPLETE")
                            .arg(name);
            return false;
        }
        messages << tr("Converted the dataset, applied modality LUT");
        // After mapping in place the resource already holds the result. Otherwise the new volume
        // replaces the old one, and `incomplete` has to be carried across because setDataset
        // clears it.
        if (!inPlace) {
            // The load's verdict on its geometry stays with the mapped volume.
            const bool wasIncomplete = incomplete;
            adoptDataset(std::move(mapped));
            incomplete = wasIncomplete;
        }
    }
    // Comes after the mapping, so that the header gets the range of the rescaled voxels.
    if (dicomHeader && dicomHeader->dataset())
        krv::DicomVolumeReader::updatePixelRange(*dicomHeader, m_dataset->getMinValue(), m_dataset->getMaxValue());
    return true;
}

bool KRV_ResourceImage::loadFromStream(const QString& name, const QString& format, std::istream* headerStream,
                                       std::istream* dataStream, ThreadProgress* progress)
{
    return loadImageFromStream(name, format, headerStream, dataStream, progress).ok;
}

// The stream counterpart of loadImage for MetaImage and DICOM; other formats, single-file DICOM
// among them, end in the unsupported message. The second stream decides how DICOM is read: with it
// as a DICOM and TIFF pair, without it from the header stream alone.
vorl::ReadResult KRV_ResourceImage::loadImageFromStream(const QString& name, const QString& format,
                                                        std::istream* headerStream, std::istream* dataStream,
                                                        ThreadProgress* progress)
{
    const int firstMessage = messages.size();
    const krv::VolumeFormat fmt = krv::VolumeFormat::parse(format.isEmpty() ? detectFormat(name) : format);
    bool result = false;
    try {
        QWriteLocker locker(&lock);
        if (fmt.kind == krv::FileKind::MetaImage) {
            vorl::ReadResult read =
                krv::resourceServices().readMetaImageStreams(headerStream, dataStream, name, progress);
            if (!read.ok)
                messages << QString::fromStdString(read.message);
            result = read.ok;
            adoptDataset(std::move(read.dataset));
        } else if (fmt.kind == krv::FileKind::Dicom && !fmt.singleFile && !headerStream) {
            // Caught here because the DICOM branch below dereferences the header stream.
            messages << tr("Loading from %1: Null Streams, load FAILED").arg(name);
        } else if (fmt.kind == krv::FileKind::Dicom && !fmt.singleFile) {
            const krv::DicomVolumeReader reader = dicomReader();
            // A DICOM part with a TIFF part beside it in the container.
            result = takeDicomVolume(dataStream ? reader.readDicomTiffStreams(name, *headerStream, *dataStream)
                                                : reader.readStream(*headerStream)) == 0;
        } else {
            messages << tr("Loading from %1: Unsupported file format %2, load FAILED").arg(name, fmt.word);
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
    // The call stands left of && so that it runs after a failed read too, as in loadImage. Its
    // success cannot turn a failed read into a good one.
    result = applyModalityLut(name) && result;
    hasData = result && m_dataset;
    loaded = true;
    // Only the source name is recorded; fileName() keeps its value, unlike after loadImage.
    setSourceFileName(name);
    return loadedResult(result, firstMessage);
}

bool KRV_ResourceImage::companionFileNames(const QString& name, const QString& format, QString* headerFile,
                                           QString* dataFile)
{
    const QString fmt = format.isEmpty() ? detectFormat(name) : format.toLower();
    // Applies only when the format was left open: an explicit "dcm" falls through and reports no
    // companion. For "vol.dcm" the pair is "vol.dcm" and "vol.tif".
    if (fmt == "dcm" && format.isEmpty() && savesAsTiffPair(m_dataset.get())) {
        // The DICOM part keeps the name; the voxels go beside it.
        if (headerFile)
            *headerFile = name;
        replaceSuffix(name, QStringLiteral("tif"), dataFile);
        return true;
    }
    if (fmt != "mhd" && fmt != "raw")
        return false;
    // Either name of the pair leads to both: "vol.mhd" and "vol.raw" each give header "vol.mhd"
    // and data "vol.raw".
    replaceSuffix(name, QStringLiteral("mhd"), headerFile);
    replaceSuffix(name, QStringLiteral("raw"), dataFile);
    return true;
}

#include "moc_KRV_ResourceImage.cpp"
