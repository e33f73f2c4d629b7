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

// The pixel module of 16-bit grey pixels of rows x columns, without the data.
inline void putGrey16Module(DcmDataset* d, Uint16 rows, Uint16 columns, bool signedPixels)
{
    d->putAndInsertUint16(DCM_Rows, rows);
    d->putAndInsertUint16(DCM_Columns, columns);
    d->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    d->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
    d->putAndInsertUint16(DCM_BitsAllocated, 16);
    d->putAndInsertUint16(DCM_BitsStored, 16);
    d->putAndInsertUint16(DCM_HighBit, 15);
    d->putAndInsertUint16(DCM_PixelRepresentation, signedPixels ? 1 : 0);
}

// Unsigned 16-bit grey pixels of rows x columns, stored as they are.
inline void putGrey16Pixels(DcmDataset* d, Uint16 rows, Uint16 columns, const std::vector<Uint16>& pixels)
{
    putGrey16Module(d, rows, columns, false);
    d->putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
}

// An axial CT slice z of a stack 0.5 mm apart, 0.5 mm pixels, from (-128, -128).
inline void putAxialCtSlice(DcmDataset* d, int z)
{
    d->putAndInsertString(DCM_Modality, "CT");
    d->putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
    d->putAndInsertString(DCM_InstanceNumber, std::to_string(z + 1).c_str());
    d->putAndInsertString(DCM_ImagePositionPatient, ("-128\\-128\\" + std::to_string(z * 0.5)).c_str());
    d->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
    d->putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
    d->putAndInsertString(DCM_SliceThickness, "0.5");
}

// Signed 16-bit pixels of rows x columns: a ramp over the CT range that moves
// with z, so no two slices are alike. `pixels` is the caller's buffer.
inline void putCtRampPixels(DcmDataset* d, Uint16 rows, Uint16 columns, int z, std::vector<Uint16>& pixels)
{
    putGrey16Module(d, rows, columns, true);
    pixels.resize(std::size_t(rows) * columns);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<Uint16>(static_cast<short>((i * 7 + std::size_t(z) * 131) % 4096) - 1024);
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
