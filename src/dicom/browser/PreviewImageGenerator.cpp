/*
 * Makes one preview picture from a DICOM file, with a bounded load and two ways of decoding. The
 * preview decoder is tried first; if it gives no picture, the file is loaded again as an image
 * dataset and one slice is taken. The result keeps a null image and a frame count of -1 if the
 * load fails.
 */
#include "dicom/browser/PreviewImageGenerator.h"

#include <algorithm>
#include <cmath>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include "dicom/DeclaredLengths.h"
#include "dicom/KRV_DcmPreviewImage.h"
#include "resources/KRV_ResourceImage.h"
#include "widgets/SliceGreyImage.h"

PreviewImageGenerator::PreviewImageGenerator(const QString& fileName, double position)
    : fileName(fileName), position(position)
{
}

PreviewImageGenerator::Result PreviewImageGenerator::render(const QString& fileName, double position,
                                                            const std::atomic<bool>* stop)
{
    Result result;
    // std::clamp hands NaN back unchanged, so values that are not finite become 0 first.
    position = std::clamp(std::isfinite(position) ? position : 0.0, 0.0, 1.0);
    DcmFileFormat file;
    dcm::CheckWatch watch;
    if (stop)
        watch = [stop](double) { return !stop->load(); };
    const OFCondition status = dcm::loadBoundedFile(file, fileName, 4096, 0, watch);
    if (status.bad() || !file.getDataset())
        return result;
    KRV_DcmPreviewImage::ScratchBuffer buffer;
    result.image = KRV_DcmPreviewImage::renderPreviewAtPosition(file.getDataset(), position, buffer);
    if (!result.image.isNull()) {
        // The wheel steps by frames: tell how many the file has.
        Sint32 frames = 1;
        // A missing, unreadable or non-positive count is taken as a single frame.
        if (file.getDataset()->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1)
            frames = 1;
        result.frameCount = frames;
        return result;
    }
    KRV_ResourceImage resource(QStringLiteral("uniqueName"), nullptr);
    if (resource.load(fileName, QStringLiteral("dcm-single"), nullptr) && resource.dataset()) {
        const vorl::ImageDataset* dataset = resource.dataset();
        const long long frames = static_cast<long long>(dataset->dimensions()[2]);
        if (frames > 0) {
            result.frameCount = static_cast<int>(std::min<long long>(frames, 1 << 30));
            // Scaled by the last index, so position 1 stays in range: with 10 frames, 0.5 gives
            // slice 4 and 1 gives slice 9.
            const auto slice = static_cast<std::uint64_t>(std::floor(double(frames - 1) * position));
            result.image = sliceToGreyImage(dataset, 2, slice);
        }
    }
    return result;
}

void PreviewImageGenerator::generatePreviewImage()
{
    const Result r = render(fileName, position);
    // Emitted for a failed render too; receivers must expect a null image.
    emit resultAvailable(r.image, r.frameCount);
}
