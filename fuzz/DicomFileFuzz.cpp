// Whole DICOM files opened the way the main window opens them: the probe the
// window's open asks first (which also tells project archives apart), then
// the image resource's load with the "dcm" format word, which probes the
// folder for the rest of the series, reads one file or joins the series, and
// applies the modality table. Inputs of odd size are read as one file; those
// of even size lie twice in the folder, as two files of one series at the
// same position. Besides the sanitizers: a load ends; a volume that comes
// back has voxels and a finite, positive spacing and a finite origin; a
// failed load says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/oflog/oflog.h>

#include "dataset/ImageDataset.h"
#include "dicom/DicomProbe.h"
#include "resources/KRV_ResourceImage.h"
#include "support/DicomFixtures.h"

namespace {

using namespace vorl::test::dicom;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const QString& path, const uint8_t* data, size_t size)
{
    std::ofstream out(QFile::encodeName(path).constData(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

// Seeds from the tests' fixtures: the encodings and oddities real files
// bring.
extern "C" void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size))
{
    QTemporaryDir folder;
    int counter = 0;
    auto seed = [&](const std::function<std::string(const std::string&)>& write) {
        const std::string path = QDir(folder.path()).filePath(QString("seed%1.dcm").arg(counter++)).toStdString();
        if (!write(path).empty())
            return;
        const std::string bytes = readAll(path);
        add(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    };
    DicomImageFixture ct;
    ct.isSigned = true;
    ct.bitsStored = 12;
    ct.rescale = true;
    ct.intercept = -1024;
    ct.instanceNumber = 99999999999LL;
    seed([&](const std::string& p) { return writeImage(ct, p); });
    seed([&](const std::string& p) { return writeImage(ct, p, Codec::Jpeg2000Unsigned); });
    // The JPEG decoders DCMTK brings, on the reader's way to them.
    seed([&](const std::string& p) { return writeImage(ct, p, Codec::JpegLossless); });
    seed([&](const std::string& p) { return writeImage(ct, p, Codec::JpegLs); });
    DicomImageFixture rle = ct;
    rle.frames = 2;
    seed([&](const std::string& p) { return writeImage(rle, p, Codec::Rle); });
    DicomImageFixture dose;
    dose.sopClass = RtDoseStorage;
    dose.bitsAllocated = dose.bitsStored = 32;
    dose.frames = 3;
    dose.gridFrameOffsets = {0.0, 5.0, 10.0};
    seed([&](const std::string& p) { return saveBigEndian(*buildImage(dose), p); });
    seed([&](const std::string& p) {
        std::unique_ptr<DcmFileFormat> file = buildImage(ct);
        for (const DcmTagKey& tag : {DCM_PixelSpacing, DCM_ImagePositionPatient, DCM_Rows, DCM_BitsStored})
            storeAsUnknownVr(file->getDataset(), tag);
        return saveFile(*file, p);
    });
    // An RT plan: no pixel data at all.
    seed([&](const std::string& p) {
        DicomImageFixture plan;
        plan.sopClass = RtPlanStorage;
        std::unique_ptr<DcmFileFormat> file = buildImage(plan);
        file->getDataset()->findAndDeleteElement(DCM_PixelData);
        return saveFile(*file, p);
    });
    // A data set without file meta header.
    seed([&](const std::string& p) {
        std::unique_ptr<DcmFileFormat> file = buildImage(ct);
        return file->saveFile(p.c_str(), EXS_LittleEndianImplicit, EET_ExplicitLength, EGL_recalcGL, EPD_noChange,
                              0, 0, EWM_dataset)
                       .good()
                   ? ""
                   : "failed";
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_dicom_file";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        return true;
    }();
    (void)quiet;
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    QDir dir(folder.path());
    for (const QString& name : dir.entryList(QDir::Files))
        dir.remove(name);
    const QString file = dir.filePath("image.dcm");
    writeBytes(file, data, size);
    if (size % 2 == 0)
        writeBytes(dir.filePath("image-copy.dcm"), data, size);

    // What the window's open decides from the probe: a project archive goes
    // elsewhere; anything else with the suffix reaches the image load.
    const dcm::ProbeResult probe = dcm::probeFile(file);
    if (probe.isProjectArchive())
        return 0;
    KRV_ResourceImage resource(QString(), nullptr);
    const bool loaded = resource.load(file, QStringLiteral("dcm"), nullptr);
    const vorl::ImageDataset* image = resource.dataset();
    if (loaded) {
        std::size_t count = 0;
        if (!image || !vorl::ImageDataset::voxelCount(image->dimensions(), count) || count == 0 || image->isEmpty())
            std::abort();
        const vorl::WorldCoordinates spacing = image->worldEmbedding.getVoxelSpacing();
        const vorl::WorldCoordinates origin = image->worldEmbedding.getDatasetOrigin();
        for (int a = 0; a < 3; ++a)
            if (!std::isfinite(spacing[a]) || !(spacing[a] > 0.0) || !std::isfinite(origin[a]))
                std::abort();
    } else if (resource.messages.isEmpty()) {
        std::abort();
    }
    return 0;
}
