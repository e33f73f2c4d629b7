/*
 * Loads a DICOM archive file once, keeps a copy of its dataset and fills the descriptive fields
 * from it; if loading fails, loaded stays false and the fields stay empty. Previews are made
 * later, on request, from the kept dataset: by the installed builder if there is one, else by
 * copying plain RGB frames. The builder is shared by the whole process, so a mutex guards its
 * exchange.
 */
#include "ArchiveProjectInfo.h"

#include "dicom/Dcm2Qt.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/PersonName.h"
#include "dicom/QvnDcmModule.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace kernel {

namespace {
std::mutex g_builderMutex;
ArchiveProjectInfo::PreviewBuilder g_builder;

// A missing tag and a tag without a value both give an empty array. The bytes stay undecoded,
// because the caller applies the character set.
QByteArray rawText(DcmItem& item, const DcmTagKey& tag)
{
    const char* value = nullptr;
    if (item.findAndGetString(tag, value).bad() || !value)
        return QByteArray();
    return QByteArray(value);
}
}  // namespace

ArchiveProjectInfo::ArchiveProjectInfo(const QString& path)
{
    DcmFileFormat file;
    // Long values (the project itself, the frames) stay on disk until asked for.
    if (dcm::loadBoundedFile(file, path).bad() ||
        !file.getDataset())
        return;
    loaded = true;
    // The copy outlives the local file object, which previewImages() needs.
    m_dataset = std::make_unique<DcmDataset>(*file.getDataset());
    DcmItem& item = *m_dataset;
    const Dcm2Qt::CodecList codecs = Dcm2Qt::codecsForItem(&item);
    auto text = [&](const DcmTagKey& tag) { return Dcm2Qt::decode(rawText(item, tag), codecs, 0).trimmed(); };

    const QDate date = Dcm2Qt::parseDate(QString::fromLatin1(rawText(item, DCM_SeriesDate)));
    const QTime time = Dcm2Qt::parseTime(QString::fromLatin1(rawText(item, DCM_SeriesTime)));
    // A valid date without a readable time counts as midnight; without a valid date, dateTime
    // stays null.
    if (date.isValid())
        dateTime = QDateTime(date, time.isValid() ? time : QTime(0, 0));
    projectName = text(DcmTagKey(0x0009, 0x1003));
    // Our archives keep the name as Latin-1 bytes (VR OB).
    if (projectName.isEmpty())
        projectName = dcm::QvnDcmModule(&item).getArchiveText().trimmed();
    abstract = text(DCM_SeriesDescription);
    organisation = text(DCM_InstitutionName);
    dcm::PersonName author = dcm::PersonName::fromDicom(rawText(item, DCM_OperatorsName), codecs);
    this->author = dcm::joinNameComponents(author.alphabetic);
}

ArchiveProjectInfo::~ArchiveProjectInfo() = default;

void ArchiveProjectInfo::setPreviewBuilder(PreviewBuilder builder)
{
    std::lock_guard<std::mutex> lock(g_builderMutex);
    g_builder = std::move(builder);
}

QList<QImage> ArchiveProjectInfo::previewImages() const
{
    // Copied under the lock but called after its release, so a slow builder does not hold up
    // setPreviewBuilder(), and one that calls it does not deadlock.
    PreviewBuilder builder;
    {
        std::lock_guard<std::mutex> lock(g_builderMutex);
        builder = g_builder;
    }
    if (!m_dataset)
        return QList<QImage>();
    return builder ? builder(*m_dataset) : rgbFrames(*m_dataset);
}

QList<QImage> ArchiveProjectInfo::rgbFrames(DcmDataset& item, int maxFrames, int maxSide)
{
    // Uncompressed interleaved 8-bit RGB, as the archive writer stores its
    // frames; anything else has no preview here. Sizes come from the file
    // and are checked before they size anything.
    QList<QImage> frames;
    Uint16 rows = 0, columns = 0, samples = 0, bits = 0, planar = 0;
    OFString count;
    const char* photometric = nullptr;
    if (item.findAndGetUint16(DCM_Rows, rows).bad() || item.findAndGetUint16(DCM_Columns, columns).bad() ||
        item.findAndGetUint16(DCM_SamplesPerPixel, samples).bad() ||
        item.findAndGetUint16(DCM_BitsAllocated, bits).bad() ||
        item.findAndGetString(DCM_PhotometricInterpretation, photometric).bad() || !photometric ||
        QByteArray(photometric).trimmed() != "RGB" || samples != 3 || bits != 8 || !rows || !columns ||
        rows > maxSide || columns > maxSide)
        return frames;
    item.findAndGetUint16(DCM_PlanarConfiguration, planar);
    // Without a frame count the picture is a single frame; text that holds no number gives 0 and
    // is refused below.
    long n = 1;
    if (item.findAndGetOFString(DCM_NumberOfFrames, count).good())
        n = std::strtol(count.c_str(), nullptr, 10);
    if (planar != 0 || n < 1)
        return frames;
    DcmElement* pixels = nullptr;
    const Uint8* bytes = nullptr;
    // Widened before multiplying, so the product is formed in 64 bits: 512 x 512 pixels give
    // 786432 bytes.
    const std::uint64_t frameBytes = std::uint64_t(rows) * columns * 3;
    if (item.findAndGetElement(DCM_PixelData, pixels).bad() || !pixels ||
        std::uint64_t(pixels->getLength()) < frameBytes)
        return frames;
    Uint8* raw = nullptr;
    if (pixels->getUint8Array(raw).bad() || !raw)
        return frames;
    bytes = raw;
    // Only whole frames count: if the file declares 10 frames but holds bytes for two and a half,
    // 2 are shown.
    const long available = long(std::uint64_t(pixels->getLength()) / frameBytes);
    const long shown = std::min<long>({n, available, long(maxFrames)});
    for (long f = 0; f < shown; ++f) {
        QImage image(columns, rows, QImage::Format_RGB888);
        const Uint8* frame = bytes + std::uint64_t(f) * frameBytes;
        // Copied row by row because QImage pads each row to a multiple of 4 bytes: 5 columns take
        // 15 bytes in the file but 16 in the image.
        for (int y = 0; y < rows; ++y)
            std::memcpy(image.scanLine(y), frame + std::uint64_t(y) * columns * 3, std::size_t(columns) * 3);
        frames << image;
    }
    return frames;
}

}  // namespace kernel
