/*
 * Turns DICOM data from a file, a stream or a data set in memory into an image volume, along two
 * paths. The load and read calls run through entry to decodeAndConvert, which decodes the pixel
 * data in place and then has it planned, checked and converted. The header calls stop at a Plan,
 * so a caller can fill a volume of its own by readFrames, after decodePixelData when the plan is
 * marked encoded. Both paths share planPixelData and checkPixelData. Progress and failure texts
 * collect in messages, which some steps clear, so the order of calls matters.
 */
#include "dicom/DcmReadImage.h"

#include "dicom/DeclaredLengths.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <vector>

#include <QCoreApplication>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfcache.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmimage/diregist.h>

#include "dataset/ImageDataset.h"
#include "dicom/AttributeGetter.h"
#include "dicom/CompressedPixelData.h"
#include "dicom/DcmReadImageFrames.h"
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

// OFFalse keeps the search out of sequences, so the thumbnail in an icon image sequence is not
// taken for the image. On failure the length is 0.
bool nativeLength(DcmDataset* dataset, std::size_t& length)
{
    length = 0;
    DcmElement* element = nullptr;
    if (dataset->findAndGetElement(DCM_PixelData, element, OFFalse).bad() || !element)
        return false;
    length = element->getLength();
    return true;
}

// Copies a byte range of the native Pixel Data to `to`. When a later piece fails, the earlier ones
// are already written, so after false the target's content cannot be used.
bool readNativeBytes(DcmDataset* dataset, std::uint64_t offset, std::uint64_t length, std::uint8_t* to)
{
    // OW words are asked for in little-endian order, which is the host's
    // here; OB bytes come as stored.
    if (gLocalByteOrder != EBO_LittleEndian)
        return false;
    DcmElement* element = nullptr;
    if (dataset->findAndGetElement(DCM_PixelData, element, OFFalse).bad() || !element)
        return false;
    const std::uint64_t stored = element->getLength();
    // Comparing with what is left avoids a sum that could wrap: with 100 bytes stored, offset 90
    // and length 20, 20 is more than the 10 left and the read is refused.
    if (offset > stored || length > stored - offset)
        return false;
    // Read in pieces: the toolkit counts offsets and lengths in 32 bits, and
    // a value left on disk goes from the file straight to `to`.
    constexpr std::uint64_t piece = std::uint64_t(1) << 28;
    DcmFileCache cache;
    while (length > 0) {
        const std::uint64_t n = std::min(length, piece);
        if (element->getPartialValue(to, static_cast<Uint32>(offset), static_cast<Uint32>(n), &cache,
                                     EBO_LittleEndian)
                .bad())
            return false;
        to += n;
        offset += n;
        length -= n;
    }
    return true;
}

namespace {

// Masks to Bits Stored, sign-extends and puts reversed words right, in
// place; nothing to do for full-width samples as stored.
template <typename Raw>
void settleSamples(std::uint8_t* bytes, std::size_t count, const DcmReadImage::PixelFormat& f)
{
    // With 12 of 16 bits stored and signed data, 0x0FFF must become -1, which takes a pass over
    // the voxels; 16 of 16 bits in normal order need none.
    if (f.bitsStored >= 8 * sizeof(Raw) && !f.wordsReversed)
        return;
    using Signed = std::make_signed_t<Raw>;
    if (f.isSigned)
        unpack<Raw>(bytes, count, f.bitsStored, true, f.wordsReversed, reinterpret_cast<Signed*>(bytes));
    else
        unpack<Raw>(bytes, count, f.bitsStored, false, f.wordsReversed, reinterpret_cast<Raw*>(bytes));
}

}  // namespace

// Reads count frames from frame first and settles them where they land. The frame size counts one
// sample per pixel: 512 x 512 pixels of 16 bits give 524288 bytes, so frame 3 starts at byte
// 1572864.
bool readNative(DcmDataset* dataset, const std::size_t dims[3], const DcmReadImage::PixelFormat& format,
                std::size_t first, std::size_t count, void* voxels)
{
    const std::uint64_t bytes = format.bitsAllocated / 8;
    const std::uint64_t frame = std::uint64_t(dims[0]) * dims[1] * bytes;
    auto* to = static_cast<std::uint8_t*>(voxels);
    if (bytes == 0 || !readNativeBytes(dataset, first * frame, count * frame, to))
        return false;
    const std::size_t samples = dims[0] * dims[1] * count;
    switch (format.bitsAllocated) {
    case 8: settleSamples<std::uint8_t>(to, samples, format); break;
    case 16: settleSamples<std::uint16_t>(to, samples, format); break;
    case 32: settleSamples<std::uint32_t>(to, samples, format); break;
    default: settleSamples<std::uint64_t>(to, samples, format); break;
    }
    return true;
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

// Names the encoding the data set was read with, not one it has been decoded to since, so failure
// messages tell what the file held. Empty when the UID is unknown.
QString transferSyntaxName(DcmDataset* dataset)
{
    const char* uid = DcmXfer(dataset->getOriginalXfer()).getXferID();
    const char* name = uid ? dcmFindNameOfUID(uid, "") : "";
    return QString::fromLatin1(name ? name : "");
}

// Reads an attribute that must be present. value is overwritten even on failure, so callers must
// go by the result.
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

// Runs one of the image functions and turns its outcome into a ReadResult: a null image means
// failure, and the lines in messages become the text either way. Standard exceptions end here as a
// message instead of reaching the caller.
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

// Leaves messages as they are: when planHeader returned a file without a direct plan, its opening
// line stays and the lines of this reading follow it. The data set itself is changed, as
// decodeAndConvert works in place.
vorl::ReadResult DcmReadImage::readDataset(std::shared_ptr<DcmDataset>* header, DcmDataset* dataset)
{
    return entry([&] { return decodeAndConvert(header, dataset); });
}

vorl::ImageDatasetPtr DcmReadImage::fileImage(std::shared_ptr<DcmDataset>* header, const QString& path)
{
    messages.clear();
    messages << tr("Loading DICOM image data from %1").arg(path);
    DcmFileFormat file;
    const OFCondition status = dcm::loadBoundedFile(file, path);
    if (status.bad() || !file.getDataset()) {
        messages << tr("-- FAILED to read DICOM data from file");
        messages << tr("-- DCMTK message: %1").arg(QString::fromLatin1(status.text()));
        return nullptr;
    }
    return decodeAndConvert(header, file.getDataset());
}

// Takes the whole stream into memory first, so that isDicomBuffer, declaredLengthsFit and
// streamCheck can judge the bytes before DCMTK builds a data set from them.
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
    if (!dcm::declaredLengthsFit(bytes.data(), bytes.size())) {
        messages << tr("-- failed to read DCM file stream");
        messages << tr("-- an element is longer than the data that follows it");
        return nullptr;
    }
    std::uint64_t inflated = 0;
    if (const OFCondition refused = dcm::streamCheck(bytes.data(), bytes.size(), 0, {}, &inflated); refused.bad()) {
        messages << tr("-- failed to read DCM file stream");
        messages << tr("-- DCMTK message: %1").arg(QString::fromLatin1(refused.text()));
        return nullptr;
    }
    // Takes the inflated size that streamCheck filled in, so it must follow that call. It lives
    // until the function returns and so spans decoding and conversion as well as parsing.
    const dcm::InflatedLoadTurn turn(inflated);
    DcmInputBufferStream stream;
    // The stream reads from bytes without copying them, so the vector must stay unchanged until
    // the transfer ends. setEos says that no more will come; without it, running out of data would
    // look like a wait for the next buffer.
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
    // A buffer stream leaves nothing on disk to load later: every value is
    // in the data set now, and the copy of the stream can go before the
    // volume is made.
    std::vector<char>().swap(bytes);
    if (status.bad() || !file.getDataset()) {
        messages << tr("-- failed to read DCM file stream");
        messages << tr("-- DCMTK message: %1").arg(QString::fromLatin1(status.text()));
        return nullptr;
    }
    return decodeAndConvert(header, file.getDataset());
}

// The order is fixed: UN elements are converted before the image attributes are read, the size
// check comes before a decoder runs, and the header is taken last because that empties Pixel Data.
// On failure *header is left as it was, but the data set may already be changed.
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
        // The encoding is supported: the data is too short for its image.
        messages << tr("-- FAILED: the compressed pixel data cannot hold the image its attributes describe");
        messages << tr("-- encoding: %1").arg(transferSyntaxName(dataset));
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
    // Also runs after the JPEG 2000 and RLE decoders and for data that was never compressed.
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
    // Emptying Pixel Data first keeps the voxels out of the header's copy. The caller's data set
    // has lost them too, so it cannot be converted a second time.
    if (header) {
        dcm::insertEmptyPixelData(dataset);
        *header = dcm::makeSharedDataset(*dataset);
    }
    messages << tr("-- OK");
    return image;
}

namespace {

// Pixel data whose native form is at hand, without decoding.
bool nativePixelData(DcmDataset* dataset)
{
    DcmElement* element = nullptr;
    return dataset->findAndGetElement(DCM_PixelData, element, OFFalse).good() && element &&
           element->ident() == EVR_PixelData &&
           static_cast<DcmPixelData*>(element)->hasRepresentation(EXS_LittleEndianExplicit);
}

// Encodings whose decoders leave every attribute of a monochrome image as
// it was (JPEG 2000's may change them).
bool keepsAttributes(DcmDataset* dataset)
{
    switch (dataset->getOriginalXfer()) {
    case EXS_JPEGProcess1:
    case EXS_JPEGProcess2_4:
    case EXS_JPEGProcess14:
    case EXS_JPEGProcess14SV1:
    case EXS_JPEGLSLossless:
    case EXS_JPEGLSLossy:
    case EXS_RLELossless: return true;
    default: return false;
    }
}

int voxelTypeOf(unsigned bitsAllocated, bool isSigned)
{
    switch (bitsAllocated) {
    case 8: return isSigned ? vorl::TYPE_INT8 : vorl::TYPE_UINT8;
    case 16: return isSigned ? vorl::TYPE_INT16 : vorl::TYPE_UINT16;
    case 32: return isSigned ? vorl::TYPE_INT32 : vorl::TYPE_UINT32;
    case 64: return isSigned ? vorl::TYPE_INT64 : vorl::TYPE_UINT64;
    default: return 0;
    }
}

}  // namespace

// Loads a file and plans it without making an image. On failure planHeader has to run before the
// DCMTK line is added, because it clears messages.
std::shared_ptr<DcmFileFormat> DcmReadImage::loadHeader(const QString& path, Plan& plan, const dcm::CheckWatch& watch)
{
    auto file = std::make_shared<DcmFileFormat>();
    const OFCondition status = dcm::loadBoundedFile(*file, path, 4096, 0, watch);
    if (status.bad() || !file->getDataset()) {
        // The plan of no file tells the failure; DCMTK's reason follows.
        planHeader(nullptr, path, plan);
        messages << tr("-- DCMTK message: %1").arg(QString::fromLatin1(status.text()));
        return nullptr;
    }
    return planHeader(std::move(file), path, plan);
}

// Decides how the voxels will be read, without making a volume. A null result is a failure told in
// messages. A file with plan.direct set can be read by readFrames, after decodePixelData if
// plan.encoded is set too. A file without plan.direct, such as colour or JPEG 2000, has to go to
// readDataset.
std::shared_ptr<DcmFileFormat> DcmReadImage::planHeader(std::shared_ptr<DcmFileFormat> file, const QString& path,
                                                        Plan& plan)
{
    messages.clear();
    warnings.clear();
    plan = Plan();
    messages << tr("Loading DICOM image data from %1").arg(path);
    DcmDataset* dataset = file ? file->getDataset() : nullptr;
    if (!dataset) {
        messages << tr("-- FAILED to read DICOM data from file");
        return nullptr;
    }
    dcm::convertUnknownVrElements(dataset);
    if (!nativePixelData(dataset)) {
        // Decoders that keep the attributes: the plan is made now and the
        // data decoded when its voxels are wanted. Anything else, or a plan
        // the attributes refuse, is decoded whole by readDataset, which
        // reports as for a single file.
        if (!keepsAttributes(dataset))
            return file;
        Plan encoded;
        QStringList lines;
        // The trial plan writes into an empty list while the opening line waits in lines; the
        // second swap puts them back. The trial's own lines are kept only if its plan is used,
        // since readDataset reports for itself. Its length check is off because the length of the
        // fragments does not give the decoded size.
        std::swap(lines, messages);
        // The volume is made from the plan before anything is decoded: a
        // few bytes of fragments declaring gigabytes of image get none.
        const bool planned = dcm::plausibleEncapsulatedSize(dataset) && planPixelData(dataset, encoded) &&
                             checkPixelData(dataset, encoded, false);
        std::swap(lines, messages);
        if (planned && encoded.format.monochrome && encoded.format.samples == 1) {
            messages << lines;
            plan = encoded;
            plan.direct = plan.encoded = true;
        }
        return file;
    }
    // Native data is judged at once, its length included; readDataset would meet the same checks,
    // so a refusal here is final.
    if (!planPixelData(dataset, plan) || !checkPixelData(dataset, plan)) {
        messages << tr("-- FAILED");
        return nullptr;
    }
    plan.direct = plan.format.monochrome && plan.format.samples == 1;
    return file;
}

// Decodes in place the pixel data an encoded plan was made for. False can also come after the
// decoding, so the data set may have changed by then. JPEG 2000 needs no branch, as planHeader
// makes no encoded plan for it.
bool DcmReadImage::decodePixelData(DcmDataset* dataset, const Plan& plan)
{
    if (!dataset || !plan.encoded || !dcm::plausibleEncapsulatedSize(dataset))
        return false;
    const bool decoded =
        dcm::isRleCompressed(dataset) ? dcm::decompressRlePixelData(dataset) : dcm::decompressToNative(dataset, true);
    if (!decoded || !nativePixelData(dataset))
        return false;
    // The decoded data must be what the volume was made for.
    Options any;
    any.allowColor = any.allow4D = true;
    // A second reader keeps the messages of this check out of the current ones, and its open
    // options leave the verdict to the comparison below.
    DcmReadImage check(any);
    Plan now;
    if (!check.planPixelData(dataset, now) || !check.checkPixelData(dataset, now))
        return false;
    const PixelFormat& a = now.format;
    const PixelFormat& b = plan.format;
    // Whatever shapes the voxel buffer must agree; rescale and placement are not compared. A
    // volume made for 16-bit voxels would be misread if the decoder left 8 bits per sample, and
    // overrun if it left 32.
    return now.typeId == plan.typeId && std::equal(now.dimensions, now.dimensions + 3, plan.dimensions) &&
           a.bitsAllocated == b.bitsAllocated && a.bitsStored == b.bitsStored && a.isSigned == b.isSigned &&
           a.samples == b.samples && a.monochrome == b.monochrome && a.wordsReversed == b.wordsReversed;
}

// voxels must have room for count whole frames: 3 frames of 512 x 512 at 16 bits take 1572864
// bytes. The range test subtracts so that a huge count cannot wrap: of 10 frames, at most 2 can be
// read from frame 8. An encoded plan needs decodePixelData first.
bool DcmReadImage::readFrames(DcmDataset* dataset, const Plan& plan, std::size_t first, std::size_t count,
                              void* voxels)
{
    if (!dataset || !plan.direct || first > plan.dimensions[2] || count > plan.dimensions[2] - first ||
        (plan.encoded && !nativePixelData(dataset)))
        return false;
    return frames::readNative(dataset, plan.dimensions, plan.format, first, count, voxels);
}

vorl::ImageDatasetPtr DcmReadImage::convertPixelData(DcmDataset* dataset)
{
    if (!dataset)
        return nullptr;
    if (!nativePixelData(dataset)) {
        messages << tr("Cannot handle compressed (or: JPEG encoded) DICOM images");
        return nullptr;
    }
    Plan plan;
    if (!planPixelData(dataset, plan))
        return nullptr;
    // createTypedDataset runs checkPixelData itself, so the plan needs no check here. It is not
    // given placement and rescale; they are attached afterwards.
    vorl::ImageDatasetPtr image =
        createTypedDataset(dataset, plan.dimensions, plan.format, plan.pixelRepresentation);
    if (!image)
        return nullptr;
    image->worldEmbedding = plan.embedding;
    image->modalityLut = plan.lut;
    messages << tr("-- Successfully loaded DICOM image: %1 x %2 pixel of depth %3 (%4), %5, %6")
                    .arg(plan.dimensions[0])
                    .arg(plan.dimensions[1])
                    .arg(plan.format.bitsStored)
                    .arg(plan.format.bitsAllocated)
                    .arg(plan.pixelRepresentation ? tr("signed") : tr("unsigned"), plan.photometric);
    return image;
}

// Reads the attributes into plan and refuses what the options or the reader do not cover. typeId
// is not set here and zero sizes pass, so checkPixelData must follow before the plan is used. On
// false the plan may be half filled.
bool DcmReadImage::planPixelData(DcmDataset* dataset, Plan& plan)
{
    DcmElement* element = nullptr;
    if (!dataset || dataset->findAndGetElement(DCM_PixelData, element, OFFalse).bad() || !element)
        return false;
    const dcm::AttributeGetter getter(dataset);
    PixelFormat& format = plan.format;

    const dcm::AttributeResult<unsigned short> samples =
        getter.getValue<unsigned short>(1, DCM_SamplesPerPixel, 0);
    if (!samples.isOk())
        messages << samples.messages;
    format.samples = samples.value < 2 ? 1 : samples.value;
    if (format.samples == 3 && !m_options.allowColor) {
        messages << tr("  -- Data containing color is not supported. ");
        return false;
    }
    if (format.samples != 1 && format.samples != 3) {
        messages << tr("  -- Unsupported pixel format: SamplesPerPixel (0x0028, 0x0002) is %1, should be 1")
                        .arg(format.samples);
        return false;
    }
    // The order of samples matters only where a pixel has several, so a missing value is no
    // failure for one.
    const dcm::AttributeResult<QString> planar = getter.getValue<QString>(1, DCM_PlanarConfiguration, "0");
    if (!planar.isOk() && format.samples != 1) {
        messages << planar.messages;
        return false;
    }
    const dcm::AttributeResult<QString> photometricRead =
        getter.getValue<QString>(1, DCM_PhotometricInterpretation, QString());
    if (!photometricRead.isOk())
        messages << photometricRead.messages;
    plan.photometric = photometricRead.value.isEmpty() ? QStringLiteral("MONOCHROME2") : photometricRead.value;
    format.monochrome =
        plan.photometric == QLatin1String("MONOCHROME1") || plan.photometric == QLatin1String("MONOCHROME2");
    // Catches colour that has one sample per pixel: PALETTE COLOR passes the sample test above and
    // is refused here.
    if (!format.monochrome && !m_options.allowColor) {
        messages << tr("  -- Data containing color is not supported. ");
        return false;
    }

    // An enhanced object keeps spacing, placement and rescale in its
    // functional groups, not at the top level.
    const std::unique_ptr<DcmItem> groups = dcm::functionalGroupAttributes(dataset, messages, &warnings);
    DcmItem* placing = groups ? groups.get() : dataset;
    const dcm::AttributeGetter placingGetter = groups ? dcm::AttributeGetter(placing) : getter;
    dcm::readModalityLut(placing, placingGetter, plan.lut, messages);
    dcm::readWorldEmbedding(placing, placingGetter, plan.embedding, messages, &warnings);

    unsigned short rows = 0, columns = 0;
    if (!readType1(getter, DCM_Rows, rows, messages) || !readType1(getter, DCM_Columns, columns, messages))
        return false;
    // A missing, unreadable or non-positive count becomes one frame. dimensions[2] is therefore at
    // least 1, which checkPixelData relies on when it divides by it.
    const dcm::AttributeResult<int> framesRead = getter.getValue<int>(1, DCM_NumberOfFrames, 1);
    const int frames = framesRead.isOk() && framesRead.value > 0 ? framesRead.value : 1;
    // Frames become the third dimension, which would turn points in time into depth, so data
    // declared as 3D_TEMPORAL needs allow4D.
    if (frames > 1 && !m_options.allow4D) {
        const dcm::AttributeResult<QString> organisation =
            getter.getValue<QString>(1, DCM_DimensionOrganizationType, QString());
        if (organisation.isOk() && organisation.value == QLatin1String("3D_TEMPORAL")) {
            messages << tr(" -- Temporal data is not supported.");
            return false;
        }
    }
    plan.dimensions[0] = columns;
    plan.dimensions[1] = rows;
    plan.dimensions[2] = static_cast<std::size_t>(frames);

    unsigned short bitsAllocated = 0, bitsStored = 0, highBit = 0, pixelRepresentation = 0;
    if (!readType1(getter, DCM_BitsAllocated, bitsAllocated, messages) ||
        !readType1(getter, DCM_BitsStored, bitsStored, messages) ||
        !readType1(getter, DCM_HighBit, highBit, messages))
        return false;
    // Samples must sit in the low bits, because settleSamples masks and sign-extends them there:
    // 12 bits stored need high bit 11.
    if (int(highBit) + 1 != int(bitsStored)) {
        messages << tr("  -- Unsupported pixel format: HighBit (0x0028, 0x0102) is %1, should be %2")
                        .arg(highBit)
                        .arg(int(bitsStored) - 1);
        return false;
    }
    if (!readType1(getter, DCM_PixelRepresentation, pixelRepresentation, messages))
        return false;
    format.bitsAllocated = bitsAllocated;
    format.bitsStored = bitsStored;
    format.isSigned = pixelRepresentation != 0;
    // OW data is byte-swapped in 16-bit words, which leaves the halves of a wider big-endian
    // sample in the wrong order. 0x11223344 is stored as 11 22 33 44, becomes 22 11 44 33 and
    // reads as 0x33441122 until the words are exchanged. Samples of 8 or 16 bits do not have this
    // trouble.
    format.wordsReversed = bitsAllocated >= 32 && element->getVR() == EVR_OW &&
                           DcmXfer(dataset->getOriginalXfer()).isBigEndian();
    plan.pixelRepresentation = pixelRepresentation;
    return true;
}

// Checks the sizes in a plan and sets its typeId once they hold. The test of b comes first because
// b / 8 is a divisor further down. checkLength is false for data that is still encoded.
bool DcmReadImage::checkPixelData(DcmDataset* dataset, Plan& plan, bool checkLength)
{
    const PixelFormat& format = plan.format;
    const std::size_t* dims = plan.dimensions;
    const unsigned b = format.bitsAllocated;
    if (b != 8 && b != 16 && b != 32 && b != 64) {
        messages << tr("-- Unsupported pixel representation (%1, %2)").arg(b).arg(plan.pixelRepresentation);
        return false;
    }
    if (format.bitsStored > b) {
        messages << tr("  -- Unsupported pixel format: BitsStored (0x0028, 0x0101) is %1, more than BitsAllocated %2")
                        .arg(format.bitsStored)
                        .arg(b);
        return false;
    }
    if (dims[0] == 0 || dims[1] == 0) {
        messages << tr("  -- Unsupported pixel format: image of %1 x %2 pixels").arg(dims[0]).arg(dims[1]);
        return false;
    }
    // Sizes from the file are checked against the pixel data actually
    // present before anything is allocated.
    std::size_t voxels = 0;
    const unsigned long long stored = (unsigned long long)dims[0] * dims[1] * format.samples;
    std::size_t length = 0;
    // Dividing the limit instead of multiplying the sizes keeps the test itself from overflowing.
    // 512 x 512 pixels with one sample, 10 frames and 16 bits need 5242880 bytes.
    const bool fits = vorl::ImageDataset::voxelCount(dims, voxels) && stored <= ~0ull / dims[2] / (b / 8);
    const unsigned long long needed = fits ? stored * dims[2] * (b / 8) : ~0ull;
    // Longer data is accepted: DICOM values have even length, so 3 x 3 pixels of 8 bits need 9
    // bytes but come with 10.
    if (!fits || (checkLength && (!frames::nativeLength(dataset, length) || length < needed))) {
        messages << tr("  -- Pixel data too short: %1 bytes for %2 frames of %3 x %4 pixels")
                        .arg(length)
                        .arg(dims[2])
                        .arg(dims[0])
                        .arg(dims[1]);
        return false;
    }
    plan.typeId = voxelTypeOf(b, format.isSigned);
    return true;
}

// Wraps its arguments in a plan of its own so that checkPixelData can judge them before any
// conversion starts. After that the width is 8, 16, 32 or 64, so the default case below means 64.
vorl::ImageDatasetPtr DcmReadImage::createTypedDataset(DcmDataset* dataset, const std::size_t dims[3],
                                                       const PixelFormat& format, unsigned pixelRepresentation)
{
    Plan plan;
    plan.format = format;
    plan.pixelRepresentation = pixelRepresentation;
    std::copy(dims, dims + 3, plan.dimensions);
    if (!checkPixelData(dataset, plan))
        return nullptr;
    const unsigned b = format.bitsAllocated;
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
        // Caught before entry would see it, so that the message can name the size of the volume.
        messages << tr("  -- Not enough memory for %1 x %2 x %3 voxels").arg(dims[0]).arg(dims[1]).arg(dims[2]);
        return nullptr;
    }
}

}  // namespace krv
