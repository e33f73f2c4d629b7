// Reading a 512 x 512 x 300 int16 CT series, one file per slice, with the
// series reader. The folder comes from QV_DICOM_SERIES_DIR (the comparison
// script writes it and reads it with its peers too); without it a synthetic
// series is written once under the temporary folder. The counters carry two
// checksums of the voxels so that the script can check the outputs agree.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dataset/TImageDataset.h"
#include "dicom/DcmReadSeries.h"

namespace {

constexpr int nx = 512, ny = 512, nz = 300;

std::string writeSeries()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_bench_dicom_series";
    if (std::filesystem::exists(folder / "slice299.dcm"))
        return folder.string();
    std::filesystem::create_directories(folder);
    std::vector<Uint16> pixels(std::size_t(nx) * ny);
    for (int z = 0; z < nz; ++z) {
        DcmFileFormat file;
        DcmDataset* d = file.getDataset();
        char uid[100];
        d->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        d->putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid));
        d->putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.99.10");
        d->putAndInsertString(DCM_FrameOfReferenceUID, "1.2.826.0.1.3680043.99.11");
        d->putAndInsertString(DCM_Modality, "CT");
        d->putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
        d->putAndInsertString(DCM_InstanceNumber, std::to_string(z + 1).c_str());
        d->putAndInsertString(DCM_ImagePositionPatient, ("-128\\-128\\" + std::to_string(z * 0.5)).c_str());
        d->putAndInsertString(DCM_ImageOrientationPatient, "1\\0\\0\\0\\1\\0");
        d->putAndInsertString(DCM_PixelSpacing, "0.5\\0.5");
        d->putAndInsertString(DCM_SliceThickness, "0.5");
        d->putAndInsertString(DCM_RescaleIntercept, "-1024");
        d->putAndInsertString(DCM_RescaleSlope, "1");
        d->putAndInsertUint16(DCM_Rows, ny);
        d->putAndInsertUint16(DCM_Columns, nx);
        d->putAndInsertUint16(DCM_SamplesPerPixel, 1);
        d->putAndInsertString(DCM_PhotometricInterpretation, "MONOCHROME2");
        d->putAndInsertUint16(DCM_BitsAllocated, 16);
        d->putAndInsertUint16(DCM_BitsStored, 16);
        d->putAndInsertUint16(DCM_HighBit, 15);
        d->putAndInsertUint16(DCM_PixelRepresentation, 1);
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<Uint16>(static_cast<short>((i * 7 + std::size_t(z) * 131) % 4096) - 1024);
        d->putAndInsertUint16Array(DCM_PixelData, pixels.data(), static_cast<unsigned long>(pixels.size()));
        file.saveFile((folder / ("slice" + std::to_string(z) + ".dcm")).c_str(), EXS_LittleEndianExplicit);
    }
    return folder.string();
}

QStringList seriesFiles()
{
    const char* given = std::getenv("QV_DICOM_SERIES_DIR");
    const std::string folder = given && *given ? std::string(given) : writeSeries();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.is_regular_file())
            names.push_back(e.path().string());
    }
    std::sort(names.begin(), names.end());
    QStringList files;
    for (const std::string& n : names)
        files << QString::fromStdString(n);
    return files;
}

void BM_DcmReadSeries(benchmark::State& state)
{
    const QStringList files = seriesFiles();
    krv::DcmReadSeries::Options options;
    options.stackSlices = true;
    double sum = 0.0, weighted = 0.0;
    std::size_t slices = 0;
    for (auto _ : state) {
        krv::DcmReadSeries reader(options);
        std::shared_ptr<vorl::ImageDataset> volume = reader.load(files, nullptr);
        if (!volume || volume->type_id() != vorl::TYPE_INT16) {
            state.SkipWithError("series not read");
            return;
        }
        state.PauseTiming();
        const auto& typed = static_cast<const vorl::TImageDataset<short>&>(*volume);
        const auto& v = typed.blocks.front().voxels;
        const std::size_t n = typed.extent[0] * typed.extent[1];
        sum = 0.0;
        weighted = 0.0;
        for (std::size_t z = 0; z < typed.extent[2]; ++z) {
            long long slice = 0;
            for (std::size_t i = z * n; i < (z + 1) * n; ++i)
                slice += v[i];
            sum += double(slice);
            weighted += double(slice) * double(z);
        }
        slices = typed.extent[2];
        state.ResumeTiming();
    }
    state.counters["sum"] = sum;
    state.counters["weighted"] = weighted;
    state.counters["slices"] = double(slices);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(files.size()) * nx * ny * 2);
}

}  // namespace

BENCHMARK(BM_DcmReadSeries)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
