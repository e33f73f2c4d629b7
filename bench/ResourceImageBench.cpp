// Loading and saving a 512^3 int16 image resource as MetaImage against a
// plain read and write of the same voxel bytes, in the same run. Both sides
// allocate a fresh buffer per load; both saves reach the disk (fsync), as a
// save that must never leave a broken file has to.

#include "BenchCompare.h"
#include "dataset/TImageDataset.h"
#include "resources/KRV_ResourceImage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times loading and saving through KRV_ResourceImage beside bare reads and writes of equal size.
// The four benchmarks share one static Fixture, whose constructor fills a volume and writes both
// the MetaImage and the plain file, so the load benchmarks have input before any save benchmark
// runs. A reporter in main collects the time of each benchmark by name, and the ratios are formed
// once all have finished.
constexpr std::size_t N = 512;
constexpr std::size_t kVoxels = N * N * N;
constexpr std::size_t kBytes = kVoxels * sizeof(short);

struct Fixture {
    QTemporaryDir dir;
    QString header;
    QString data;
    QString plain;
    vorl::TImageDataset<short, 3>* volume = nullptr;
    // Set once the loaded voxels have matched the plain file, so later iterations skip the
    // comparison.
    bool checked = false;

    Fixture()
    {
        volume = new vorl::TImageDataset<short, 3>();
        volume->Register();  // the fixture's own reference
        const std::size_t dims[3] = {N, N, N};
        volume->setDimensions(dims);
        auto& v = volume->blocks.front().voxels;
        // The product is 64 bits wide and the cast keeps bits 20 to 35, which spreads values over
        // the whole short range: i = 1 gives 2531, i = 13 gives 32909, which wraps to -32627.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = short((i * 2654435761u) >> 20);
        header = dir.filePath("vol.mhd");
        data = dir.filePath("vol.raw");
        plain = dir.filePath("plain.bin");
        KRV_ResourceImage image(header, volume);
        image.saveToOwnFile(nullptr, nullptr);
        writePlain();
    }
    bool writePlain() const
    {
        // O_TRUNC makes each save start from an empty file, so repeated iterations do the same
        // work.
        const int fd = ::open(QFile::encodeName(plain).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const char* p = reinterpret_cast<const char*>(volume->blocks.front().voxels.data());
        std::size_t done = 0;
        // write may take fewer bytes than asked, so the loop goes on from done; an error leaves
        // done short and the result false.
        while (done < kBytes) {
            const ssize_t n = ::write(fd, p + done, kBytes - done);
            if (n <= 0)
                break;
            done += std::size_t(n);
        }
        // fsync runs only after a complete write, and its time is part of the measured save.
        const bool ok = done == kBytes && ::fsync(fd) == 0;
        ::close(fd);
        return ok;
    }
    std::vector<short> readPlain() const
    {
        std::vector<short> buffer(kVoxels);
        FILE* f = std::fopen(QFile::encodeName(plain).constData(), "rb");
        if (f) {
            const std::size_t n = std::fread(buffer.data(), 1, kBytes, f);
            std::fclose(f);
            // A short read returns an empty vector, which the size test in
            // BM_ResourceLoadMetaImage reports as differing output.
            if (n != kBytes)
                buffer.clear();
        }
        return buffer;
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void record(benchmark::State& state)
{
    // Total over all iterations, 268435456 bytes each, from which the library derives the bytes
    // per second.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
}

void BM_ResourceLoadMetaImage(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        KRV_ResourceImage image("x", nullptr);
        if (!image.load(f.header, "mhd", nullptr))
            state.SkipWithError("load failed");
        if (!f.checked) {
            // Both sides must read the same voxels before a ratio means anything.
            const auto plain = f.readPlain();
            const auto& loaded = static_cast<const vorl::TImageDataset<short, 3>*>(image.dataset())->blocks.front().voxels;
            // Sizes are compared first because memcmp reads kBytes from both buffers.
            f.checked = plain.size() == loaded.size() && std::memcmp(plain.data(), loaded.data(), kBytes) == 0;
            if (!f.checked)
                state.SkipWithError("outputs differ");
        }
        benchmark::DoNotOptimize(image.dataset());
    }
    record(state);
}

void BM_PlainRead(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto buffer = f.readPlain();
        benchmark::DoNotOptimize(buffer.data());
    }
    record(state);
}

void BM_ResourceSaveMetaImage(benchmark::State& state)
{
    Fixture& f = fixture();
    // Built once outside the loop, so only the save is timed; it writes over the files the fixture
    // made.
    KRV_ResourceImage image(f.header, f.volume);
    for (auto _ : state)
        if (!image.saveToOwnFile(nullptr, nullptr))
            state.SkipWithError("save failed");
    record(state);
}

void BM_PlainWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        if (!f.writePlain())
            state.SkipWithError("write failed");
    record(state);
}

// Real time is needed here: waiting for the disk, as in fsync, uses hardly any CPU time and would
// otherwise drop out of the result.
BENCHMARK(BM_ResourceLoadMetaImage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ResourceSaveMetaImage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

// The ratios of the same run, printed after the four measurements.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Keeps the times while still printing the usual table through the base class.
    struct Collect : benchmark::ConsoleReporter {
        std::map<std::string, double> perIteration;
        void ReportRuns(const std::vector<Run>& runs) override
        {
            for (const Run& r : runs)
                perIteration[r.benchmark_name()] = r.GetAdjustedRealTime();
            ConsoleReporter::ReportRuns(runs);
        }
    } reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto& t = reporter.perIteration;
    // Matches by prefix because the reported names carry suffixes for the fixed iteration count
    // and real time. A benchmark left out by a filter yields 0.
    const auto at = [&](const char* prefix) {
        for (const auto& [name, v] : t)
            if (name.rfind(prefix, 0) == 0)
                return v;
        return 0.0;
    };
    const double load = at("BM_ResourceLoadMetaImage"), read = at("BM_PlainRead");
    const double save = at("BM_ResourceSaveMetaImage"), write = at("BM_PlainWrite");
    // Guards the divisions when a plain benchmark did not run. The times share one unit,
    // milliseconds, so the quotients need no conversion.
    if (read > 0 && write > 0) {
        std::printf("ratio load/plain read: %.2f   ratio save/plain write: %.2f   (target <= 1.3)\n", load / read,
                    save / write);
        vorlbench::printCompare("load/plain_read", load / read, 1.3, load > 0);
        vorlbench::printCompare("save/plain_write", save / write, 1.3, save > 0);
    }
    // Gives back the reference taken in the Fixture constructor; it must stay after the last use
    // of the volume.
    fixture().volume->UnRegister();
    return 0;
}
