/*
 * Renders preview pictures through DCMTK's DicomImage. Both routes, from a data set in memory and
 * from a file path, pass through createImage, which rejects implausible headers, registers the
 * decoders and windows monochrome data, and then through renderPreviewFrame, which turns one frame
 * into a picture. The file route first turns RLE or JPEG 2000 pixel data into native samples. The
 * buffer must be sized with frameBytes for the same image before renderPreviewFrame writes into
 * it.
 */
#include "dicom/KRV_DcmPreviewImage.h"

#include <cmath>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmimage/diregist.h>
#include <dcmtk/dcmimgle/dcmimage.h>

#include "dicom/AttributeGetter.h"
#include "dicom/CompressedPixelData.h"
#include "dicom/DeclaredLengths.h"

namespace {

bool isMonochrome(const DicomImage& image)
{
    const EP_Interpretation p = image.getPhotometricInterpretation();
    return p == EPI_Monochrome1 || p == EPI_Monochrome2;
}

std::size_t frameBytes(const DicomImage& image)
{
    return std::size_t(image.getWidth()) * image.getHeight() * (isMonochrome(image) ? 1 : 3);
}

// Rows, Columns and Number of Frames in 64 bits before DCMTK sizes anything
// from them: a damaged header must not ask for more than a preview needs.
bool plausibleSize(DcmDataset* dataset)
{
    Uint16 rows = 0, columns = 0;
    if (dataset->findAndGetUint16(DCM_Rows, rows).bad() || dataset->findAndGetUint16(DCM_Columns, columns).bad() ||
        rows == 0 || columns == 0)
        return false;
    Sint32 frames = 1;
    if (dataset->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1)
        frames = 1;
    // A 512 x 512 frame has 2^18 pixels, so at most 1024 such frames pass the total limit of 2^28.
    // The largest possible product stays below 2^63 and cannot wrap.
    const unsigned long long pixels = static_cast<unsigned long long>(rows) * columns;
    const unsigned long long all = pixels * static_cast<unsigned long long>(frames);
    return pixels <= KRV_DcmPreviewImage::maxFramePixels && all <= KRV_DcmPreviewImage::maxTotalPixels &&
           dcm::plausibleEncapsulatedSize(dataset) && dcm::nativePixelDataComplete(dataset) &&
           dcm::jpegFragmentsDecodable(dataset);
}

// All frames, with the min-max window on monochrome images; null when
// DCMTK cannot render the data set.
std::unique_ptr<DicomImage> createImage(DcmDataset* dataset, E_TransferSyntax xfer)
{
    if (!dataset || !plausibleSize(dataset))
        return nullptr;
    // JPEG and JPEG-LS data render through DCMTK's decoders.
    dcm::registerDecoders();
    auto image = std::make_unique<DicomImage>(dataset, xfer, 0ul, 0ul, 0ul);
    if (image->getStatus() != EIS_Normal || image->getFrameCount() == 0)
        return nullptr;
    // The window is set once over all loaded frames, so they share one brightness scale. The
    // argument 0 keeps the extreme values inside the window.
    if (isMonochrome(*image))
        image->setMinMaxWindow(0);
    return image;
}

}  // namespace

void KRV_DcmPreviewImage::ScratchBuffer::ensure(std::size_t needed)
{
    if (needed == size && bytes)
        return;
    // The size is assigned last: if the allocation throws, the old bytes and their size still
    // match.
    bytes.reset(new unsigned char[needed]);
    size = needed;
}

KRV_DcmPreviewImage::KRV_DcmPreviewImage(DcmDataset* dataset)
{
    if (!dataset)
        return;
    const std::unique_ptr<DicomImage> image = createImage(dataset, dataset->getOriginalXfer());
    if (!image)
        return;
    ScratchBuffer buffer;
    buffer.ensure(frameBytes(*image));
    for (unsigned long frame = 0; frame < image->getFrameCount(); ++frame) {
        const QImage picture = renderPreviewFrame(*image, frame, buffer.bytes.get());
        // All or nothing: one failed frame drops those already rendered, so an index in the list
        // is also the frame's index.
        if (picture.isNull()) {
            previewFrames.clear();
            return;
        }
        previewFrames.append(picture.copy());
    }
}

KRV_DcmPreviewImage::~KRV_DcmPreviewImage() = default;

QImage KRV_DcmPreviewImage::renderPreviewFrame(DicomImage& image, unsigned long frame, unsigned char* buffer)
{
    const int width = static_cast<int>(image.getWidth());
    const int height = static_cast<int>(image.getHeight());
    // The row length is handed to QImage below because DCMTK writes rows without gaps, while
    // QImage by default expects rows aligned to four bytes: 513 colour pixels take 1539 bytes, not
    // 1540.
    const bool mono = isMonochrome(image);
    const std::size_t size = frameBytes(image);
    // Colour at 8 bits too: samples of the image's own depth would not fit
    // the three bytes per pixel the picture reads.
    if (!buffer || size == 0 || !image.getOutputData(buffer, size, 8, frame, 0))
        return QImage();
    // The conversion copies: the picture never refers to the buffer.
    const QImage wrapped(buffer, width, height, mono ? width : 3 * width,
                         mono ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    return wrapped.convertToFormat(QImage::Format_ARGB32);
}

QImage KRV_DcmPreviewImage::renderPreviewAtPosition(DcmDataset* dataset, double position, ScratchBuffer& buffer)
{
    if (!dataset)
        return QImage();
    const std::unique_ptr<DicomImage> image = createImage(dataset, dataset->getOriginalXfer());
    if (!image)
        return QImage();
    const unsigned long count = image->getFrameCount();
    // With 10 frames, 0.5 gives frame 5, and 1.0 gives 10, which is brought back to 9. Negative
    // and non-finite positions give frame 0; without that test the cast of a NaN would be
    // undefined.
    const double wanted = std::isfinite(position) ? std::max(0.0, double(count) * position) : 0.0;
    const unsigned long frame = wanted >= double(count) ? count - 1 : static_cast<unsigned long>(wanted);
    buffer.ensure(frameBytes(*image));
    return renderPreviewFrame(*image, frame, buffer.bytes.get());
}

QImage KRV_DcmPreviewImage::loadPreviewImage(const QString& path, ScratchBuffer& buffer)
{
    DcmFileFormat file;
    if (dcm::loadBoundedFile(file, path).bad())
        return QImage();
    DcmDataset* dataset = file.getDataset();
    if (!dataset)
        return QImage();
    E_TransferSyntax xfer = dataset->getOriginalXfer();
    // DCMTK's own image classes decode neither JPEG 2000 nor (without a
    // registered codec) RLE; the data layer's decoders make native data.
    const bool rle = dcm::isRleCompressed(dataset);
    if (rle || dcm::isJpeg2000Compressed(dataset)) {
        const bool decoded = rle ? dcm::decompressRlePixelData(dataset) : dcm::decompressJpeg2000PixelData(dataset);
        if (!decoded)
            return QImage();
        // The original transfer syntax still names the compressed encoding, so the native one is
        // passed on explicitly.
        xfer = EXS_LittleEndianExplicit;
    }
    const dcm::AttributeGetter getter(dataset);
    const int frames = getter.getValue<int>(3, DCM_NumberOfFrames, 0).value;
    // Ten frames give index 5, one frame gives 0. The index is clamped again below, since the
    // header may announce more frames than DCMTK loaded.
    const unsigned long middle = frames > 0 ? static_cast<unsigned long>(frames / 2) : 0;
    const std::unique_ptr<DicomImage> image = createImage(dataset, xfer);
    if (!image)
        return QImage();
    buffer.ensure(frameBytes(*image));
    return renderPreviewFrame(*image, std::min(middle, image->getFrameCount() - 1), buffer.bytes.get());
}
