// Prescanning a folder of 1,000 CT files (256 x 256 int16, one slice each)
// with one prescanner, one file after another, as the directory scanner's
// map step does per file. The folder comes from QV_PRESCAN_DIR (the
// comparison script writes it and reads it with pydicom too); without it a
// synthetic folder is written once under the temporary folder. With
// QV_PRESCAN_KEYS set, the patient, study and series key of every file are
// written there after the runs, so that the script can check that both
// sides found the same keys.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/Prescanner.h"

namespace {

// Prepares a list of DICOM paths, prescans them in the timed loop into a digest array of the same
// length, then derives the counters and the optional key file from the digests of the last pass.
// Listing and any writing of files happen before the loop, so they are not timed. The synthetic
// folder spreads its files evenly, 1000 / 20 = 50 slices to a series, and is reused by later runs
// once its last file exists.
constexpr int fileCount = 1000, seriesCount = 20, side = 256;

// The file number alone decides where a slice belongs. File 45 is in series 45 % 20 = 5, with
// instance number 45 / 20 + 1 = 3 at z = 2, and its series falls to patient 5 / 4 = 1 and study 5
// / 2 = 2.
void writeFolder(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    // One buffer serves every file. The value 100 has the same bits signed or unsigned, so it fits
    // the signed pixel representation set below.
    std::vector<Uint16> pixels(std::size_t(side) * side, 100);
    for (int i = 0; i < fileCount; ++i) {
        // Neighbouring files belong to different series, so the series must be told apart by their
        // keys and not by file order.
        const int series = i % seriesCount;
        DcmFileFormat file;
        DcmDataset* d = file.getDataset();
        // Receives the generated instance UID, which needs 65 characters with its terminator.
        char uid[100];
        d->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        d->putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid));
        // Four series share a patient and two a study, giving 5 patients and 10 studies. Since 4
        // is a multiple of 2, no study spans two patients.
        d->putAndInsertString(DCM_PatientName, ("Bench^Patient" + std::to_string(series / 4)).c_str());
        d->putAndInsertString(DCM_PatientID, ("P" + std::to_string(series / 4)).c_str());
        const std::string study = "1.2.826.0.1.3680043.99.20." + std::to_string(series / 2);
        d->putAndInsertString(DCM_StudyInstanceUID, study.c_str());
        d->putAndInsertString(DCM_SeriesInstanceUID, ("1.2.826.0.1.3680043.99.21." + std::to_string(series)).c_str());
        d->putAndInsertString(DCM_Modality, "CT");
        d->putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
        d->putAndInsertString(DCM_InstanceNumber, std::to_string(i / seriesCount + 1).c_str());
        // Slices of a series lie 1 apart along z, matching the slice thickness of 1.
        d->putAndInsertString(DCM_ImagePositionPatient, ("0\\0\\" + std::to_string(i / seriesCount)).c_str());
        d->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
        d->putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
        d->putAndInsertString(DCM_SliceThickness, "1");
        // What a scanner writes besides: the attributes the CT rules ask for.
        for (const auto& [tag, value] : std::initializer_list<std::pair<DcmTagKey, const char*>>{
                 {DCM_PatientBirthDate, "19700101"}, {DCM_PatientSex, "O"}, {DCM_StudyDate, "20240101"},
                 {DCM_StudyTime, "120000"}, {DCM_StudyID, "S1"}, {DCM_AccessionNumber, ""},
                 {DCM_ReferringPhysicianName, ""}, {DCM_Manufacturer, "Bench"}, {DCM_PositionReferenceIndicator, ""},
                 {DCM_RescaleIntercept, "-1024"}, {DCM_RescaleSlope, "1"}, {DCM_KVP, "120"},
                 {DCM_AcquisitionNumber, "1"}})
            d->putAndInsertString(tag, value);
        // Series number and frame of reference change with the series only, so its 50 slices agree
        // on them.
        d->putAndInsertString(DCM_SeriesNumber, std::to_string(series + 1).c_str());
        d->putAndInsertString(DCM_FrameOfReferenceUID, ("1.2.826.0.1.3680043.99.22." + std::to_string(series)).c_str());
        d->putAndInsertUint16(DCM_Rows, side);
        d->putAndInsertUint16(DCM_Columns, side);
        d->putAndInsertUint16(DCM_SamplesPerPixel, 1);
        d->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
        d->putAndInsertUint16(DCM_BitsAllocated, 16);
        d->putAndInsertUint16(DCM_BitsStored, 16);
        d->putAndInsertUint16(DCM_HighBit, 15);
        d->putAndInsertUint16(DCM_PixelRepresentation, 1);
        // The length must equal rows times columns, 65,536 values with one sample per pixel.
        d->putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
        file.saveFile((folder / ("im" + std::to_string(i) + ".dcm")).c_str(), EXS_LittleEndianExplicit);
    }
}

std::vector<QString> files()
{
    std::string folder;
    // An empty variable counts as unset. A given folder is only read, never filled.
    if (const char* given = std::getenv("QV_PRESCAN_DIR"); given && *given) {
        folder = given;
    } else {
        const std::filesystem::path made = std::filesystem::temp_directory_path() / "qv_bench_prescan";
        // Files are written in ascending order, so the presence of im999.dcm shows that the
        // writing loop got to its last file.
        if (!std::filesystem::exists(made / ("im" + std::to_string(fileCount - 1) + ".dcm")))
            writeFolder(made);
        folder = made.string();
    }
    std::vector<std::string> names;
    // Takes the regular files directly in the folder, whatever their extension, and does not go
    // into subfolders.
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file())
            names.push_back(e.path().string());
    // Directory iteration has no promised order; sorting makes runs visit files alike. The order
    // is textual, so im10.dcm comes before im2.dcm.
    std::sort(names.begin(), names.end());
    std::vector<QString> out;
    for (const std::string& n : names)
        out.push_back(QString::fromStdString(n));
    return out;
}

void BM_Prescan(benchmark::State& state)
{
    const std::vector<QString> paths = files();
    // Sized before the timing, so the loop assigns into existing elements and digest i belongs to
    // path i.
    std::vector<dcm::PrescanDigest> digests(paths.size());
    for (auto _ : state) {
        // Made anew in each pass, so its construction is timed, once for the whole folder.
        const dcm::Prescanner prescanner;
        for (std::size_t i = 0; i < paths.size(); ++i)
            digests[i] = prescanner.prescan(paths[i]);
        benchmark::DoNotOptimize(digests.data());
    }
    // Files that passed their class's own rule set.
    std::size_t passed = 0;
    // The comparison adds 1 or 0. A pass under a rule set named otherwise than the file's SOP
    // class does not count.
    for (const dcm::PrescanDigest& d : digests)
        passed += d.evaluation.status == dcm::ValidationStatus::Passed && d.ruleSetName == d.series.sopClassUID;
    state.counters["files"] = double(paths.size());
    state.counters["passed"] = double(passed);
    if (const char* out = std::getenv("QV_PRESCAN_KEYS"); out && *out) {
        // The library may call this function several times while settling the iteration count;
        // truncating leaves one set of rows, not several appended.
        std::ofstream keys(out, std::ios::trunc);
        for (const dcm::PrescanDigest& d : digests)
            keys << std::filesystem::path(d.fileName.toStdString()).filename().string() << '\t'
                 << d.patient.key.toStdString() << '\t' << d.study.key.toStdString() << '\t'
                 << d.series.key.toStdString() << '\n';
    }
}
// Wall time is used because waiting for file reads would not show in processor time.
BENCHMARK(BM_Prescan)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
