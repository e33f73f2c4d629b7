// The directory scanner's synchronous scan of a folder of 10,000 small
// DICOM files (warm), from nothing and again from the folder's scan cache.
// The folder comes from QV_SCAN_DIR (the comparison script writes it and
// reads it with pydicom too); without it a synthetic folder is written once
// under the temporary folder. With QV_SCAN_SERIES set, every series' UID
// and file count are written there after the runs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QDir>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "BenchDicomFiles.h"
#include "dicom/DcmDirectoryScanner.h"
#include "dicom/DcmScanCache.h"

namespace {

constexpr int fileCount = 10000, seriesCount = 50, side = 16;

void writeFolder(const std::filesystem::path& folder)
{
    vorlbench::writeSmallCtFolder(folder, fileCount, seriesCount, side, "1.2.826.0.1.3680043.99.30");
}

QDir folder()
{
    if (const char* given = std::getenv("QV_SCAN_DIR"); given && *given)
        return QDir(QString::fromLocal8Bit(given));
    const std::filesystem::path made = std::filesystem::temp_directory_path() / "qv_bench_directory_scan";
    if (!std::filesystem::exists(made / ("im" + std::to_string(fileCount - 1) + ".dcm")))
        writeFolder(made);
    return QDir(QString::fromStdString(made.string()));
}

void writeSeries(const krv::DcmDirectoryScanner& scanner)
{
    const char* out = std::getenv("QV_SCAN_SERIES");
    if (!out || !*out)
        return;
    std::ofstream series(out, std::ios::trunc);
    for (const auto& s : scanner.series())
        series << s.uid.toStdString() << '\t' << scanner.filesOfSeries(s.key).size() << '\n';
}

void BM_DirectoryScan(benchmark::State& state)
{
    const QDir dir = folder();
    QFile::remove(krv::DcmScanCache::filePath(dir));
    krv::DcmDirectoryScanner scanner;
    for (auto _ : state) {
        scanner.clear();
        scanner.setDirectory(dir);
        scanner.scan(false, true);
    }
    state.counters["files"] = double(scanner.scannedFiles().size());
    state.counters["series"] = double(scanner.series().size());
    writeSeries(scanner);
}
BENCHMARK(BM_DirectoryScan)->Unit(benchmark::kMillisecond)->UseRealTime();

// The next look at the folder: load its cache, list, examine nothing.
void BM_DirectoryRescanFromCache(benchmark::State& state)
{
    const QDir dir = folder();
    // A first scan, timed: the rescan's share of it is the figure asked for
    // (at most a twentieth), taken within one run so that both see the
    // same machine.
    double firstSeconds = 0.0;
    {
        QFile::remove(krv::DcmScanCache::filePath(dir));
        krv::DcmDirectoryScanner first;
        const auto start = std::chrono::steady_clock::now();
        first.setDirectory(dir);
        first.scan(false, true);
        firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        krv::DcmScanCache::write(first);
    }
    krv::DcmDirectoryScanner scanner;
    double rescanSeconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scanner.setDirectory(dir);
        scanner.rescanFromCache(false);
        rescanSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["series"] = double(scanner.series().size());
    state.counters["of_first_scan"] = rescanSeconds / double(state.iterations()) / firstSeconds;
    // Where the time goes: the cache's reading and the listing, each alone
    // (the rescan runs them side by side).
    constexpr int apart = 5;
    double loadSeconds = 0.0, listSeconds = 0.0;
    for (int i = 0; i < apart; ++i) {
        const auto start = std::chrono::steady_clock::now();
        krv::DcmScanCache::load(scanner);
        const auto loaded = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(krv::DcmDirectoryScanner::listFiles(dir, false, false, scanner.scannedFiles()));
        loadSeconds += std::chrono::duration<double>(loaded - start).count();
        listSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - loaded).count();
    }
    state.counters["load_ms"] = 1e3 * loadSeconds / apart;
    state.counters["list_ms"] = 1e3 * listSeconds / apart;
    QFile::remove(krv::DcmScanCache::filePath(dir));
}
BENCHMARK(BM_DirectoryRescanFromCache)->Unit(benchmark::kMillisecond)->UseRealTime();

// The cache's reading alone, into a scanner that holds the same entries
// already (as a rescan finds it).
void BM_ScanCacheLoad(benchmark::State& state)
{
    const QDir dir = folder();
    krv::DcmDirectoryScanner scanner;
    scanner.setDirectory(dir);
    scanner.scan(false, true);
    krv::DcmScanCache::write(scanner);
    for (auto _ : state)
        krv::DcmScanCache::load(scanner);
    state.counters["files"] = double(scanner.scannedFiles().size());
    QFile::remove(krv::DcmScanCache::filePath(dir));
}
BENCHMARK(BM_ScanCacheLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
