// DICOM bytes through the prescan and through every rule set of the
// validator table, as the browser's scan meets files it has never seen.
// Odd-sized inputs carry the suffix ".dcm" and a ".tiff" neighbour, so that
// the DICOM-TIFF branch runs too. Besides the sanitizers: the digest names
// the file; a digest with a rule set carries its text form, which reads
// back to the same tag, type and status; nothing is validated without a
// data set.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/oflog/oflog.h>

#include "FuzzSupport.h"
#include "dicom/AttributeGetter.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/Prescanner.h"
#include "support/DicomFixtures.h"

namespace {

using namespace vorl::test::dicom;

void writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void checkTextForm(const dcm::PrescanDigest& d)
{
    if (d.ruleSetName.isEmpty())
        return;
    if (d.evaluationText != d.evaluation.toString(d.ruleSetName))
        std::abort();
    QString key;
    const dcm::ValidationResult back = dcm::ValidationResult::fromString(d.evaluationText, key);
    // A rule value with ":" would be cut; the table has none.
    if (key != d.ruleSetName || !(back.rule.tag == d.evaluation.rule.tag) || back.rule.type != d.evaluation.rule.type ||
        back.status != d.evaluation.status)
        std::abort();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const uint8_t* data, size_t size))
{
    int counter = 0;
    auto seed = [&](const std::function<std::string(const std::string&)>& write) {
        const std::string path = vorl::fuzz::scratchPath("seed" + std::to_string(counter++) + ".dcm");
        if (write(path).empty())
            vorl::fuzz::addSeed(add, vorl::fuzz::readWholeFile(path));
    };
    DicomImageFixture ct;
    ct.rescale = true;
    ct.instanceNumber = 3;
    seed([&](const std::string& p) { return writeImage(ct, p); });
    DicomImageFixture frames = ct;
    frames.frames = 3;
    frames.sopClass = MrImageStorage;
    seed([&](const std::string& p) { return writeImage(frames, p, Codec::Rle); });
    DicomImageFixture noSeries = ct;
    noSeries.seriesUid.clear();
    noSeries.photometric = "RGB";
    noSeries.bitsAllocated = noSeries.bitsStored = 8;
    seed([&](const std::string& p) { return saveBigEndian(*buildImage(noSeries), p); });
    seed([&](const std::string& p) {
        std::unique_ptr<DcmFileFormat> file = buildImage(ct);
        DcmDataset* d = file->getDataset();
        d->findAndDeleteElement(DCM_PixelData);
        d->putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
        d->putAndInsertString(DCM_RETIRED_OtherPatientIDs, "A1");
        d->putAndInsertString(DCM_DimensionOrganizationType, "3D_TEMPORAL");
        DcmItem* item = nullptr;
        d->findOrCreateSequenceItem(DCM_AnatomicRegionSequence, item, -2);
        storeAsUnknownVr(d, DCM_ImageType);
        return saveFile(*file, p);
    });
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    (void)quiet;
    static const dcm::Prescanner prescanner;

    const bool pair = size % 2 == 1;
    const std::string path = vorl::fuzz::scratchPath(pair ? "input.dcm" : "input");
    writeBytes(path, data, size);
    if (pair)
        writeBytes(vorl::fuzz::scratchPath("input.tiff"), data, 0);
    const dcm::PrescanDigest digest = prescanner.prescan(QString::fromStdString(path));
    if (digest.fileName != QString::fromStdString(path))
        std::abort();
    checkTextForm(digest);
    if (pair)
        std::remove(vorl::fuzz::scratchPath("input.tiff").c_str());

    // Every rule set over the same bytes, read from memory. DCMTK sizes a
    // value from its declared length before it sees the stream end, so
    // streams that declare more than they hold stay with the file read;
    // those nesting too deeply for its recursive reader are not read at all.
    if (!dcm::declaredLengthsFit(reinterpret_cast<const char*>(data), size) ||
        !dcm::nestingDepthFits(reinterpret_cast<const char*>(data), size))
        return 0;
    DcmInputBufferStream stream;
    stream.setBuffer(data, static_cast<offile_off_t>(size));
    stream.setEos();
    DcmFileFormat file;
    file.transferInit();
    const OFCondition status = file.read(stream, EXS_Unknown, EGL_noChange, 4096);
    file.transferEnd();
    if (status.good()) {
        const dcm::AttributeGetter getter(file.getDataset());
        for (const auto& validator : prescanner.ruleSets()) {
            const dcm::ValidationResult r = validator->validate(getter);
            if (r.status != dcm::ValidationStatus::Passed && r.status != dcm::ValidationStatus::Failed)
                std::abort();
        }
    }
    return 0;
}
