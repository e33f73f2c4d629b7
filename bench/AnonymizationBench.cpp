// Anonymising the headers of a 1,000-image CT series with one UID map, as
// anonymising a whole series would: each header holds what a scanner writes
// (patient, study, equipment, a referenced image and a private group), no
// pixel data. The target is at most 1 s for the 1,000 headers.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/DcmAnonymizer.h"

namespace {

// Builds the headers once, then in each iteration copies them and runs the copies through the
// anonymiser with one shared, newly made UID map. Copying and freeing the datasets are kept off
// the clock, so the time covers making the map and anonymising the headers. An iteration handles
// the whole series, so 1 s per iteration corresponds to 1 ms per header.
constexpr int headerCount = 1000;

// Only the SOP Instance UID and the instance number depend on index. The study, series and frame
// of reference UIDs are the same in all headers, so the shared map meets them again and again.
DcmDataset ctHeader(int index)
{
    DcmDataset d;
    const std::string n = std::to_string(index);
    d.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 100");
    d.putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
    d.putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
    d.putAndInsertString(DCM_SOPInstanceUID, ("1.2.826.0.1.3680043.99.30." + n).c_str());
    d.putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.31");
    d.putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.99.32");
    d.putAndInsertString(DCM_FrameOfReferenceUID, "1.2.826.0.1.3680043.99.33");
    // The list type is spelled out because nested braces alone give the compiler no type to deduce
    // for the pairs.
    for (const auto& [tag, value] : std::initializer_list<std::pair<DcmTagKey, const char*>>{
             {DCM_StudyDate, "20240101"}, {DCM_SeriesDate, "20240101"}, {DCM_AcquisitionDate, "20240101"},
             {DCM_ContentDate, "20240101"}, {DCM_StudyTime, "120000"}, {DCM_SeriesTime, "120000"},
             {DCM_AcquisitionTime, "120001"}, {DCM_ContentTime, "120001"}, {DCM_AccessionNumber, "A123"},
             {DCM_Modality, "CT"}, {DCM_Manufacturer, "Bench"}, {DCM_InstitutionName, "Clinic"},
             {DCM_InstitutionAddress, "Street 1"}, {DCM_ReferringPhysicianName, "Ref^Doc"},
             {DCM_StationName, "CT01"}, {DCM_StudyDescription, "Head"}, {DCM_SeriesDescription, "Axial"},
             {DCM_OperatorsName, "Op^One"}, {DCM_PatientName, "Doe^John"}, {DCM_PatientID, "P-1"},
             {DCM_PatientBirthDate, "19700101"}, {DCM_PatientSex, "M"}, {DCM_PatientAge, "054Y"},
             {DCM_PatientWeight, "80"}, {DCM_ProtocolName, "Head"}, {DCM_DeviceSerialNumber, "SN1"},
             {DCM_KVP, "120"}, {DCM_SliceThickness, "1"}, {DCM_StudyID, "S1"}, {DCM_SeriesNumber, "1"},
             {DCM_ImagePositionPatient, "0\\0\\1"}, {DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0"},
             {DCM_PixelSpacing, "0.5\\0.5"}, {DCM_RescaleIntercept, "-1024"}, {DCM_RescaleSlope, "1"}})
        d.putAndInsertString(tag, value);
    d.putAndInsertString(DCM_InstanceNumber, n.c_str());
    d.putAndInsertUint16(DCM_Rows, 512);
    d.putAndInsertUint16(DCM_Columns, 512);
    DcmItem* reference = nullptr;
    // Item number -2 appends a new item, creating the sequence if it is absent. The dataset owns
    // the item; the pointer is only borrowed to fill it.
    d.findOrCreateSequenceItem(DCM_ReferencedImageSequence, reference, -2);
    reference->putAndInsertString(DCM_ReferencedSOPClassUID, UID_CTImageStorage);
    // This is also the SOP Instance UID of header 0, so one UID occurs both as an instance's own
    // and as a reference from every header.
    reference->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.826.0.1.3680043.99.30.0");
    DcmItem* code = nullptr;
    d.findOrCreateSequenceItem(DCM_InstitutionCodeSequence, code, -2);
    code->putAndInsertString(DCM_CodeValue, "C1");
    code->putAndInsertString(DCM_CodeMeaning, "Clinic");
    // In a private group, element 0010 names the creator that reserves elements 1000 to 10FF, so
    // 1001 below lies in this creator's block.
    d.putAndInsertString(DcmTagKey(0x0029, 0x0010), "VENDOR");
    d.putAndInsertString(DcmTagKey(0x0029, 0x1001), "private value");
    return d;
}

void BM_AnonymizeCtSeriesHeaders(benchmark::State& state)
{
    const std::vector<DcmDataset> originals = [] {
        std::vector<DcmDataset> headers;
        // Reserving up front keeps the vector from moving or copying whole datasets as it grows.
        headers.reserve(headerCount);
        for (int i = 0; i < headerCount; ++i)
            headers.push_back(ctHeader(i));
        return headers;
    }();
    for (auto _ : state) {
        state.PauseTiming();
        // The anonymiser works on the header it is given, so each iteration needs new copies;
        // otherwise later iterations would process headers that are already anonymised.
        std::vector<DcmDataset> headers = originals;
        state.ResumeTiming();
        // Made anew inside the timed part, so each iteration pays for filling an empty map instead
        // of finding the UIDs of the one before.
        const krv::DcmUidMap map = krv::makeUidMap();
        for (DcmDataset& header : headers) {
            if (krv::anonymizeDataset(header, map).bad())
                state.SkipWithError("anonymisation failed");
        }
        benchmark::DoNotOptimize(map->size());
        state.PauseTiming();
        // Cleared while the clock is stopped; left to the end of the scope, the destruction of
        // 1,000 datasets would be timed.
        headers.clear();
        state.ResumeTiming();
    }
    state.counters["headers"] = headerCount;
}
BENCHMARK(BM_AnonymizeCtSeriesHeaders)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
