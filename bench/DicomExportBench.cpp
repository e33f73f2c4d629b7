// The per-slice DICOM export ("DICOM Slice Stack") of a 512 x 512 x 300
// int16 volume into the folder QV_DICOM_EXPORT_DIR (the comparison script
// gives one on tmpfs and writes the same slices there with pydicom), else
// into a folder under /dev/shm. Each iteration writes all 300 files over the
// previous ones, as a repeated export does. The counters carry the slice
// count and two checksums of the volume, so that the script can check that
// the files hold the voxels it expects.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QString>
#include <QStringList>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "dicom/DicomExport.h"

namespace {

constexpr int nx = 512, ny = 512, nz = 300;

vorl::ImageDatasetPtr makeVolume()
{
    vorl::ImageDatasetPtr d(new vorl::TImageDataset<short, 3>());
    auto& typed = static_cast<vorl::TImageDataset<short, 3>&>(*d);
    const std::size_t extent[3] = {nx, ny, nz};
    typed.setDimensions(extent);
    short* v = typed.blocks.front().voxels.data();
    for (long long z = 0; z < nz; ++z)
        for (long long i = 0; i < nx * ny; ++i)
            *v++ = short(((i * 7 + z * 131) % 4096) - 1024);
    d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(-128.0, -128.0, 0.0, 0),
                                                    vorl::WorldCoordinates(0.5, 0.5, 0.5, 0));
    return d;
}

std::filesystem::path exportFolder()
{
    if (const char* given = std::getenv("QV_DICOM_EXPORT_DIR"))
        return given;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    return base / ("qv-dicom-export-" + std::to_string(::getpid()));
}

void BM_DicomSliceExport(benchmark::State& state)
{
    const vorl::ImageDatasetPtr volume = makeVolume();
    const std::filesystem::path folder = exportFolder();
    std::filesystem::create_directories(folder);
    const QString target = QString::fromStdString((folder / "slice.dcm").string());
    for (auto _ : state) {
        QStringList messages;
        if (!dcm::exportDatasetToSliceFiles(messages, target, volume.get(), nullptr)) {
            state.SkipWithError(messages.join(' ').toStdString().c_str());
            return;
        }
    }
    double sum = 0.0, weighted = 0.0;
    const short* v = static_cast<const vorl::TImageDataset<short, 3>&>(*volume).blocks.front().voxels.data();
    for (long long z = 0; z < nz; ++z)
        for (long long i = 0; i < nx * ny; ++i) {
            sum += *v;
            weighted += double(*v++) * double(z);
        }
    state.counters["slices"] = nz;
    state.counters["sum"] = sum;
    state.counters["weighted"] = weighted;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(nx) * ny * nz * 2);
}

}  // namespace

BENCHMARK(BM_DicomSliceExport)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
