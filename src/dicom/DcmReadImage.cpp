#include "dicom/DcmReadImage.h"

#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include <QCoreApplication>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmimage/diregist.h>

#include "dataset/ImageDataset.h"
#include "dicom/AttributeGetter.h"
#include "dicom/CompressedPixelData.h"
#include "dicom/DcmStreams.h"
#include "dicom/DicomProbe.h"
#include "dicom/ImageAttributes.h"
#include "dicom/UnknownVrConversion.h"

namespace krv {

namespace frames {

QString tr(const char* text)
{
    return QCoreApplication::translate("KRV_Resource", text);
}

const std::uint8_t* nativeBytes(DcmDataset* dataset, std::size_t& length)
{
    length = 0;
    DcmElement* element = nullptr;
    if (dataset->findAndGetElement(DCM_PixelData, element, OFFalse).bad() || !element)
        return nullptr;
    // OW words come in host order, which is little-endian here; OB bytes as
    // stored.
    if (gLocalByteOrder != EBO_LittleEndian)
        return nullptr;
    const std::uint8_t* bytes = nullptr;
    if (element->getVR() == EVR_OW) {
        Uint16* words = nullptr;
        if (element->getUint16Array(words).bad())
            return nullptr;
        bytes = reinterpret_cast<const std::uint8_t*>(words);
    } else {
        Uint8* b = nullptr;
        if (element->getUint8Array(b).bad())
            return nullptr;
        bytes = b;
    }
    if (bytes)
        length = element->getLength();
    return bytes;
}

void registerColourSupport()
{
    // Colour images in the toolkit's image classes, registered once.
    static std::once_flag once;
    std::call_once(once, [] { static DiRegister colour; });
}

}  // namespace frames

namespace {

using frames::tr;

QString transferSyntaxName(DcmDataset* dataset)
{
    const char* uid = DcmXfer(dataset->getOriginalXfer()).getXferID();
    const char* name = uid ? dcmFindNameOfUID(uid, "") : "";
    return QString::fromLatin1(name ? name : "");
}

template <typename T>
bool readType1(const dcm::AttributeGetter& g, const DcmTagKey& tag, T& value, QStringList& messages)
{
    const dcm::AttributeResult<T> r = g.getValue<T>(1, tag, T());
    value = r.value;
    if (!r.isOk()) {
        messages << r.messages;
        return false;
    }
    return true;
}

}  // namespace

DcmReadImage::DcmReadImage() = default;

DcmReadImage::DcmReadImage(const Options& options) : m_options(options) {}

template <typename Read>
vorl::ReadResult DcmReadImage::entry(Read&& read)
{
    vorl::ImageDatasetPtr image;
    try {
        image = read();
    } catch (const std::bad_alloc&) {
        messages << tr("-- FAILED: not enough memory");
    } catch (const std::exception& e) {
        messages << tr("-- FAILED: %1").arg(QString::fromLocal8Bit(e.what()));
    }
    std::string text = messages.join('\n').toStdString();
    return image ? vorl::ReadResult::success(std::move(image), std::move(text))
                 : vorl::ReadResult::failure(std::move(text));
}

vorl::ReadResult DcmReadImage::loadFile(std::shared_ptr<DcmDataset>* header, const QString& path)
{
    return entry([&] { return fileImage(header, path); });
}

vorl::ReadResult DcmReadImage::loadStream(std::shared_ptr<DcmDataset>* header, std::istream& in)
{
    return entry([&] { return streamImage(header, in); });
}

vorl::ReadResult DcmReadImage::readDataset(std::shared_ptr<DcmDataset>* header, DcmDataset* dataset)
{
    return entry([&] { return decodeAndConvert(header, dataset); });
}

vorl::ImageDatasetPtr DcmReadImage::fileImage(std::shared_ptr<DcmDataset>* header, const QString& path)
{
    messages.clear();
    messages << tr("Loading DICOM image data from %1").arg(path);
    DcmFileFormat file;
    const QByteArray utf8 = path.toUtf8();
    const OFCondition status =
        file.loadFile(OFFilename(utf8.constData(), OFTrue), EXS_Unknown, EGL_noChange, 4096, ERM_autoDetect);
    if (status.bad() || !file.getDataset()) {
        messages << tr("-- FAILED to read DICOM data from file");
        messages << tr("-- DCMTK message: %1").arg(QString::fromLatin1(status.text()));
        return nullptr;
    }
    return decodeAndConvert(header, file.getDataset());
}

vorl::ImageDatasetPtr DcmReadImage::streamImage(std::shared_ptr<DcmDataset>* header, std::istream& in)
{
    messages.clear();
    messages << tr("Loading DICOM streamed...");
    std::vector<char> bytes;
    bool copied = false;
    try {
        copied = copyStreamToBuffer(in, bytes);
    } catch (const std::bad_alloc&) {
    }
    if (!copied) {
        messages << tr("-- failed to copy DCM stream");
        return nullptr;
    }
    if (!dcm::isDicomBuffer(bytes)) {
        messages << tr("-- not a valid DICOM file");
        return nullptr;
    }
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.data(), static_cast<offile_off_t>(bytes.size()));
    stream.setEos();
    if (stream.status().bad()) {
        messages << tr("-- failed to create DcmInputBufferStream");
        return nullptr;
    }
    DcmFileFormat file;
    file.transferInit();
    const OFCondition status = file.read(stream, EXS_Unknown, EGL_noChange, 4096);
    file.transferEnd();
    if (status.bad() || !file.getDataset()) {
        messages << tr("-- failed to read DCM file stream");
        messages << tr("-- DCMTK message: %1").arg(QString::fromLatin1(status.text()));
        return nullptr;
    }
    return decodeAndConvert(header, file.getDataset());
}

vorl::ImageDatasetPtr DcmReadImage::decodeAndConvert(std::shared_ptr<DcmDataset>* header,
                                                     DcmDataset* dataset)
{
    warnings.clear();
    if (!dataset)
        return nullptr;
    // Anonymisers and archives often leave attributes as UN; read as UN,
    // spacing and position would silently fall back to their defaults.
    dcm::convertUnknownVrElements(dataset);
    if (!dcm::plausibleEncapsulatedSize(dataset)) {
        messages << tr("-- FAILED: the compressed pixel data cannot hold the image its attributes describe");
        messages << tr("-- unsupported encoding: %1").arg(transferSyntaxName(dataset));
        return nullptr;
    }
    if (dcm::isJpeg2000Compressed(dataset)) {
        if (!dcm::decompressJpeg2000PixelData(dataset)) {
            messages << tr("-- FAILED to decode JPEG 2000 image data");
            messages << tr("-- unsupported encoding: %1").arg(transferSyntaxName(dataset));
            return nullptr;
        }
    } else if (dcm::isRleCompressed(dataset)) {
        if (!dcm::decompressRlePixelData(dataset)) {
            messages << tr("-- FAILED to decode RLELossless image data");
            messages << tr("-- unsupported encoding: %1").arg(transferSyntaxName(dataset));
            return nullptr;
        }
    }
    if (!dcm::decompressToNative(dataset, true)) {
        messages << tr("-- FAILED to decode JPEG image data");
        messages << tr("-- unsupported encoding: %1").arg(transferSyntaxName(dataset));
        return nullptr;
    }
    vorl::ImageDatasetPtr image = convertPixelData(dataset);
    if (!image) {
        messages << tr("-- FAILED");
        return nullptr;
    }
    if (header) {
        dcm::insertEmptyPixelData(dataset);
        *header = dcm::makeSharedDataset(*dataset);
    }
    messages << tr("-- OK");
    return image;
}

vorl::ImageDatasetPtr DcmReadImage::convertPixelData(DcmDataset* dataset)
{
    if (!dataset)
        return nullptr;
    DcmElement* element = nullptr;
    if (dataset->findAndGetElement(DCM_PixelData, element, OFFalse).bad() || !element ||
        element->ident() != EVR_PixelData ||
        !static_cast<DcmPixelData*>(element)->hasRepresentation(EXS_LittleEndianExplicit)) {
        messages << tr("Cannot handle compressed (or: JPEG encoded) DICOM images");
        return nullptr;
    }
    const dcm::AttributeGetter getter(dataset);
    PixelFormat format;

    const dcm::AttributeResult<unsigned short> samples =
        getter.getValue<unsigned short>(1, DCM_SamplesPerPixel, 0);
    if (!samples.isOk())
        messages << samples.messages;
    format.samples = samples.value < 2 ? 1 : samples.value;
    if (format.samples == 3 && !m_options.allowColor) {
        messages << tr("  -- Data containing color is not supported. ");
        return nullptr;
    }
    if (format.samples != 1 && format.samples != 3) {
        messages << tr("  -- Unsupported pixel format: SamplesPerPixel (0x0028, 0x0002) is %1, should be 1")
                        .arg(format.samples);
        return nullptr;
    }
    const dcm::AttributeResult<QString> planar = getter.getValue<QString>(1, DCM_PlanarConfiguration, "0");
    if (!planar.isOk() && format.samples != 1) {
        messages << planar.messages;
        return nullptr;
    }
    const dcm::AttributeResult<QString> photometricRead =
        getter.getValue<QString>(1, DCM_PhotometricInterpretation, QString());
    if (!photometricRead.isOk())
        messages << photometricRead.messages;
    const QString photometric =
        photometricRead.value.isEmpty() ? QStringLiteral("MONOCHROME2") : photometricRead.value;
    format.monochrome = photometric == QLatin1String("MONOCHROME1") || photometric == QLatin1String("MONOCHROME2");
    if (!format.monochrome && !m_options.allowColor) {
        messages << tr("  -- Data containing color is not supported. ");
        return nullptr;
    }

    vorl::ModalityLUT lut;
    vorl::DatasetWorldEmbedding embedding;
    dcm::readModalityLut(dataset, getter, lut, messages);
    dcm::readWorldEmbedding(dataset, getter, embedding, messages, &warnings);

    unsigned short rows = 0, columns = 0;
    if (!readType1(getter, DCM_Rows, rows, messages) || !readType1(getter, DCM_Columns, columns, messages))
        return nullptr;
    const dcm::AttributeResult<int> framesRead = getter.getValue<int>(1, DCM_NumberOfFrames, 1);
    const int frames = framesRead.isOk() && framesRead.value > 0 ? framesRead.value : 1;
    if (frames > 1 && !m_options.allow4D) {
        const dcm::AttributeResult<QString> organisation =
            getter.getValue<QString>(1, DCM_DimensionOrganizationType, QString());
        if (organisation.isOk() && organisation.value == QLatin1String("3D_TEMPORAL")) {
            messages << tr(" -- Temporal data is not supported.");
            return nullptr;
        }
    }
    const std::size_t dims[3] = {columns, rows, static_cast<std::size_t>(frames)};

    unsigned short bitsAllocated = 0, bitsStored = 0, highBit = 0, pixelRepresentation = 0;
    if (!readType1(getter, DCM_BitsAllocated, bitsAllocated, messages) ||
        !readType1(getter, DCM_BitsStored, bitsStored, messages) ||
        !readType1(getter, DCM_HighBit, highBit, messages))
        return nullptr;
    if (int(highBit) + 1 != int(bitsStored)) {
        messages << tr("  -- Unsupported pixel format: HighBit (0x0028, 0x0102) is %1, should be %2")
                        .arg(highBit)
                        .arg(int(bitsStored) - 1);
        return nullptr;
    }
    if (!readType1(getter, DCM_PixelRepresentation, pixelRepresentation, messages))
        return nullptr;
    format.bitsAllocated = bitsAllocated;
    format.bitsStored = bitsStored;
    format.isSigned = pixelRepresentation != 0;
    format.wordsReversed = bitsAllocated >= 32 && element->getVR() == EVR_OW &&
                           DcmXfer(dataset->getOriginalXfer()).isBigEndian();

    vorl::ImageDatasetPtr image = createTypedDataset(dataset, dims, format, pixelRepresentation);
    if (!image)
        return nullptr;
    image->worldEmbedding = embedding;
    image->modalityLut = lut;
    messages << tr("-- Successfully loaded DICOM image: %1 x %2 pixel of depth %3 (%4), %5, %6")
                    .arg(columns)
                    .arg(rows)
                    .arg(bitsStored)
                    .arg(bitsAllocated)
                    .arg(pixelRepresentation ? tr("signed") : tr("unsigned"), photometric);
    return image;
}

vorl::ImageDatasetPtr DcmReadImage::createTypedDataset(DcmDataset* dataset,
                                                                     const std::size_t dims[3],
                                                                     const PixelFormat& format,
                                                                     unsigned pixelRepresentation)
{
    const unsigned b = format.bitsAllocated;
    if (b != 8 && b != 16 && b != 32 && b != 64) {
        messages << tr("-- Unsupported pixel representation (%1, %2)").arg(b).arg(pixelRepresentation);
        return nullptr;
    }
    if (format.bitsStored > b) {
        messages << tr("  -- Unsupported pixel format: BitsStored (0x0028, 0x0101) is %1, more than BitsAllocated %2")
                        .arg(format.bitsStored)
                        .arg(b);
        return nullptr;
    }
    if (dims[0] == 0 || dims[1] == 0) {
        messages << tr("  -- Unsupported pixel format: image of %1 x %2 pixels").arg(dims[0]).arg(dims[1]);
        return nullptr;
    }
    // Sizes from the file are checked against the pixel data actually
    // present before anything is allocated.
    std::size_t voxels = 0;
    const unsigned long long stored = (unsigned long long)dims[0] * dims[1] * format.samples;
    std::size_t length = 0;
    const bool fits = vorl::ImageDataset::voxelCount(dims, voxels) &&
                      stored <= ~0ull / dims[2] / (b / 8);
    const unsigned long long needed = fits ? stored * dims[2] * (b / 8) : ~0ull;
    if (!frames::nativeBytes(dataset, length) || !fits || length < needed) {
        messages << tr("  -- Pixel data too short: %1 bytes for %2 frames of %3 x %4 pixels")
                        .arg(length)
                        .arg(dims[2])
                        .arg(dims[0])
                        .arg(dims[1]);
        return nullptr;
    }
    try {
        switch (b) {
        case 8:
            return format.isSigned ? convertFrames<signed char>(dataset, dims, format)
                                   : convertFrames<unsigned char>(dataset, dims, format);
        case 16:
            return format.isSigned ? convertFrames<short>(dataset, dims, format)
                                   : convertFrames<unsigned short>(dataset, dims, format);
        case 32:
            return format.isSigned ? convertFrames<int>(dataset, dims, format)
                                   : convertFrames<unsigned int>(dataset, dims, format);
        default:
            return format.isSigned ? convertFrames<long long>(dataset, dims, format)
                                   : convertFrames<unsigned long long>(dataset, dims, format);
        }
    } catch (const std::bad_alloc&) {
        messages << tr("  -- Not enough memory for %1 x %2 x %3 voxels").arg(dims[0]).arg(dims[1]).arg(dims[2]);
        return nullptr;
    }
}

}  // namespace krv
