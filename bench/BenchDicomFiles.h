#pragma once

// Small DICOM files that the scanning benchmarks write for themselves when no
// folder is given: one pixel module, and folders of small CT slices spread
// over series, studies and patients.

#include <filesystem>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace vorlbench {

// Unsigned 16-bit grey pixels of rows x columns, stored as they are.
inline void putGrey16Pixels(DcmDataset* d, Uint16 rows, Uint16 columns, const std::vector<Uint16>& pixels)
{
    d->putAndInsertUint16(DCM_Rows, rows);
    d->putAndInsertUint16(DCM_Columns, columns);
    d->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    d->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    d->putAndInsertUint16(DCM_BitsAllocated, 16);
    d->putAndInsertUint16(DCM_BitsStored, 16);
    d->putAndInsertUint16(DCM_HighBit, 15);
    d->putAndInsertUint16(DCM_PixelRepresentation, 0);
    d->putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
}

// fileCount CT slices of side x side named "im<i>.dcm", file i in series
// i % seriesCount, two series a study and five a patient. The study and
// series UIDs are uidRoot + ".0.<n>" and uidRoot + ".1.<n>".
inline void writeSmallCtFolder(const std::filesystem::path& folder, int fileCount, int seriesCount, int side,
                               const std::string& uidRoot)
{
    std::filesystem::create_directories(folder);
    const std::vector<Uint16> pixels(std::size_t(side) * std::size_t(side), 100);
    for (int i = 0; i < fileCount; ++i) {
        const int series = i % seriesCount;
        DcmFileFormat file;
        DcmDataset* d = file.getDataset();
        char uid[100];
        d->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        d->putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid));
        d->putAndInsertString(DCM_PatientID, ("P" + std::to_string(series / 5)).c_str());
        d->putAndInsertString(DCM_StudyInstanceUID, (uidRoot + ".0." + std::to_string(series / 2)).c_str());
        d->putAndInsertString(DCM_SeriesInstanceUID, (uidRoot + ".1." + std::to_string(series)).c_str());
        d->putAndInsertString(DCM_Modality, "CT");
        d->putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
        d->putAndInsertString(DCM_InstanceNumber, std::to_string(i / seriesCount + 1).c_str());
        putGrey16Pixels(d, Uint16(side), Uint16(side), pixels);
        file.saveFile((folder / ("im" + std::to_string(i) + ".dcm")).c_str(), EXS_LittleEndianExplicit);
    }
}

}  // namespace vorlbench
