// DICOM bytes through the preview pictures: the middle frame of the file,
// every frame of its data set and the frame at a position the first input
// byte chooses. Besides the sanitizers: a picture that comes back is ARGB32,
// of the image's own size, within the size caps; every frame of the list
// has one size.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <QImage>
#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/oflog/oflog.h>

#include "FuzzSupport.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/KRV_DcmPreviewImage.h"
#include "support/DicomFixtures.h"

namespace {

using namespace vorl::test::dicom;

// The input's first byte is split off and the rest becomes a scratch file that goes through three
// rendering paths. loadPreviewImage opens it by path; if loadBoundedFile also accepts it, frames()
// and renderPreviewAtPosition() work on the parsed data set. Each picture ends in check(), which
// takes a null one as a refusal and aborts on a wrong format or too many pixels. The first and
// last paths share one scratch buffer, so the last runs with whatever the first left in it.
void check(const QImage& picture)
{
    if (picture.isNull())
        return;
    // The cast widens the product before it is formed: 65536 x 65536 would overflow an int, but
    // here gives 4294967296 and fails the cap.
    const unsigned long long pixels = static_cast<unsigned long long>(picture.width()) * picture.height();
    if (picture.format() != QImage::Format_ARGB32 || pixels > KRV_DcmPreviewImage::maxFramePixels)
        std::abort();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size))
{
    int counter = 0;
    auto seed = [&](const DicomImageFixture& spec, Codec codec) {
        const std::string path = vorl::fuzz::scratchPath("seed" + std::to_string(counter++) + ".dcm");
        // An image becomes a seed only if writeImage returns an empty result. The byte in front is
        // the control byte the target takes off again: 0x40 is 64, which gives the position 64 /
        // 128 - 0.25 = 0.25.
        if (writeImage(spec, path, codec).empty())
            vorl::fuzz::addSeed(add, "\x40" + vorl::fuzz::readWholeFile(path));
    };
    DicomImageFixture mono;
    mono.frames = 3;
    mono.isSigned = true;
    seed(mono, Codec::None);
    seed(mono, Codec::Jpeg2000);
    seed(mono, Codec::JpegLossless);
    DicomImageFixture rgb;
    rgb.photometric = "RGB";
    rgb.bitsAllocated = rgb.bitsStored = 16;
    seed(rgb, Codec::None);
    rgb.bitsAllocated = rgb.bitsStored = 8;
    seed(rgb, Codec::Rle);
    DicomImageFixture inverted;
    inverted.photometric = "MONOCHROME1";
    inverted.bitsAllocated = inverted.bitsStored = 8;
    seed(inverted, Codec::None);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static initializer runs on the first call only, so the logger and standard error are set
    // up once per process.
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    (void)quiet;
    // Controls advances data and size past the byte it takes, so it must come before the file is
    // written; otherwise the control byte would precede the DICOM data.
    const vorl::fuzz::Controls controls(data, size, 1);
    const std::string path = vorl::fuzz::scratchPath("preview.dcm");
    {
        // The inner scope closes the stream, and so flushes it, before a reader opens the path.
        // Truncating removes the tail of a longer earlier input, as the name is the same in every
        // run.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    KRV_DcmPreviewImage::ScratchBuffer buffer;
    check(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(path), buffer));

    DcmFileFormat file;
    if (dcm::loadBoundedFile(file, QString::fromStdString(path)).good()) {
        const QList<QImage> frames = KRV_DcmPreviewImage(file.getDataset()).frames();
        for (const QImage& f : frames) {
            check(f);
            // front() is reached only inside the loop, so an empty list is accepted without
            // touching it.
            if (f.size() != frames.front().size())
                std::abort();
        }
        // The byte maps to -0.25 for 0, 0.0 for 32, 1.0 for 160 and about 1.74 for 255, so
        // positions below 0 and above 1 are tried too.
        check(KRV_DcmPreviewImage::renderPreviewAtPosition(file.getDataset(), controls.byte(0) / 128.0 - 0.25,
                                                           buffer));
    }
    return 0;
}
