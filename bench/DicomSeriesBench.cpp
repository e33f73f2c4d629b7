// Reading a 512 x 512 x 300 int16 CT series, one file per slice, with the
// series reader. The folder comes from QV_DICOM_SERIES_DIR (the comparison
// script writes it and reads it with its peers too); without it a synthetic
// series is written once under the temporary folder. The counters carry two
// checksums of the voxels so that the script can check the outputs agree.
//
// Opening a 512 x 512 x 600 int16 series (written here with DCMTK, into
// QV_DICOM_OPEN_DIR or a folder under the temporary folder) through the image
// resource, as the window's open does. Each open runs in a child process, so
// that nothing allocated before counts: the time runs from the fork until the
// child has the volume, and the child's peak resident memory growth is
// reported over the volume's bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "BenchDicomFiles.h"
#include "dataset/TImageDataset.h"
#include "dicom/DcmReadSeries.h"
#include "resources/KRV_ResourceImage.h"

namespace {

constexpr int nx = 512, ny = 512, nz = 300;
constexpr int openSlices = 600;

// One file per slice; with `rescale` the CT table maps stored values by -1024.
void writeSeries(const std::filesystem::path& folder, int slices, bool rescale)
{
    std::filesystem::create_directories(folder);
    std::vector<Uint16> pixels(std::size_t(nx) * ny);
    for (int z = 0; z < slices; ++z) {
        DcmFileFormat file;
        DcmDataset* d = file.getDataset();
        char uid[100];
        d->putAndInsertString(DCM_SOPClassUID, UID_CTImageStorage);
        d->putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid));
        d->putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.99.10");
        d->putAndInsertString(DCM_FrameOfReferenceUID, "1.2.826.0.1.3680043.99.11");
        vorlbench::putAxialCtSlice(d, z);
        if (rescale) {
            d->putAndInsertString(DCM_RescaleIntercept, "-1024");
            d->putAndInsertString(DCM_RescaleSlope, "1");
        }
        vorlbench::putCtRampPixels(d, ny, nx, z, pixels);
        file.saveFile((folder / ("slice" + std::to_string(z) + ".dcm")).c_str(), EXS_LittleEndianExplicit);
    }
}

std::string writeSeries()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qv_bench_dicom_series";
    if (!std::filesystem::exists(folder / "slice299.dcm"))
        writeSeries(folder, nz, true);
    return folder.string();
}

QStringList filesIn(const std::string& folder)
{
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

QStringList seriesFiles()
{
    const char* given = std::getenv("QV_DICOM_SERIES_DIR");
    return filesIn(given && *given ? std::string(given) : writeSeries());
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
        const vorl::ImageDatasetPtr volume = reader.load(files, nullptr).dataset;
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

// A value of the form "VmHWM:   1234 kB" in /proc/self/status, in bytes.
double statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            double kb = 0.0;
            status >> kb;
            return kb * 1024.0;
        }
    }
    return -1.0;
}

struct OpenReport {
    double peakGrowth = -1.0;  // bytes
    double sum = 0.0;
    double weighted = 0.0;
    double slices = 0.0;
    double type = 0.0;
};

bool readAll(int fd, void* to, std::size_t bytes)
{
    auto* p = static_cast<char*>(to);
    while (bytes > 0) {
        const ssize_t n = ::read(fd, p, bytes);
        if (n <= 0)
            return false;
        p += n;
        bytes -= std::size_t(n);
    }
    return true;
}

// In the child: opens the series, says so with one byte, then reports.
[[noreturn]] void openInChild(const QString& names, int out)
{
    const double before = statusBytes("VmRSS:");
    // Resets the peak to the current resident size (Linux 4.0 on).
    std::ofstream("/proc/self/clear_refs") << "5";
    KRV_ResourceImage image("bench", nullptr);
    const bool ok = image.load(names, "dcm-seq", nullptr) && image.dataset();
    OpenReport report;
    report.peakGrowth = statusBytes("VmHWM:") - before;
    const char done = ok ? 1 : 0;
    if (::write(out, &done, 1) != 1)
        ::_exit(1);
    if (ok) {
        const vorl::ImageDataset* d = image.dataset();
        report.type = double(d->type_id());
        report.slices = double(d->dimensions()[2]);
        if (d->type_id() == vorl::TYPE_INT16) {
            const auto& typed = static_cast<const vorl::TImageDataset<short>&>(*d);
            const auto& v = typed.blocks.front().voxels;
            const std::size_t n = typed.extent[0] * typed.extent[1];
            for (std::size_t z = 0; z < typed.extent[2]; ++z) {
                long long slice = 0;
                for (std::size_t i = z * n; i < (z + 1) * n; ++i)
                    slice += v[i];
                report.sum += double(slice);
                report.weighted += double(slice) * double(z);
            }
        }
    }
    const bool sent = ::write(out, &report, sizeof report) == ssize_t(sizeof report);
    ::_exit(sent ? 0 : 1);
}

void BM_ResourceOpenSeries(benchmark::State& state)
{
    const char* given = std::getenv("QV_DICOM_OPEN_DIR");
    const std::filesystem::path folder = given && *given
                                             ? std::filesystem::path(given)
                                             : std::filesystem::temp_directory_path() / "qv_bench_dicom_open";
    if (!std::filesystem::exists(folder / ("slice" + std::to_string(openSlices - 1) + ".dcm")))
        writeSeries(folder, openSlices, false);
    const QStringList files = filesIn(folder.string());
    const QString names = files.join(';');
    const double volumeBytes = double(nx) * ny * double(files.size()) * 2.0;
    OpenReport report;
    double worstPeak = 0.0;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(fds[0]);
            openInChild(names, fds[1]);
        }
        ::close(fds[1]);
        char done = 0;
        const bool opened = child > 0 && readAll(fds[0], &done, 1) && done == 1;
        const auto loaded = std::chrono::steady_clock::now();
        const bool reported = opened && readAll(fds[0], &report, sizeof report);
        ::close(fds[0]);
        int status = 0;
        if (child > 0)
            ::waitpid(child, &status, 0);
        if (!reported) {
            state.SkipWithError("series not opened");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
        worstPeak = std::max(worstPeak, report.peakGrowth);
    }
    state.counters["sum"] = report.sum;
    state.counters["weighted"] = report.weighted;
    state.counters["slices"] = report.slices;
    state.counters["int16"] = report.type == double(vorl::TYPE_INT16) ? 1.0 : 0.0;
    state.counters["volume_bytes"] = volumeBytes;
    state.counters["peak_over_volume"] = worstPeak / volumeBytes;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(volumeBytes));
}

}  // namespace

BENCHMARK(BM_DcmReadSeries)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ResourceOpenSeries)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
