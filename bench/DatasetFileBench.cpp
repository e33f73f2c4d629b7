// Reading a 512 x 512 x 256 header-plus-raw volume (128 MiB of samples),
// next to its physical limit: a plain read() of the same bytes from the
// same (page-cached) file. Writing a 256^3 16-bit volume as a tiled LZW
// TIFF, next to a plain write() of its raw bytes.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "dataset/Dataset.h"
#include "dataset/FileReadDataset.h"
#include "dataset/TiffDatasetFileWrite.h"
#include "dataset/VORL1DatasetFileReadModule.h"
#include "dataset/VORL1DatasetFileReadWrite.h"

using namespace vorl;

namespace {

// Times four ways of reading one generated volume file and two ways of writing a 256^3 volume, so
// that the library's rates stand beside those of plain system calls. volumeFile() writes the input
// once per process and the reading functions share it through its path; tiffSource() likewise
// builds the TIFF writer's volume once. The rates come from fixed byte counts, fileBytes for reads
// and tiffBytes for writes, so figures within each group compare directly. The writing functions
// remove their outputs after timing, while the input volume stays in the temporary directory.
constexpr int nx = 512, ny = 512, nz = 256;

const std::string& volumeFile()
{
    // The static initializer runs on the first call only; later calls just return the path. The
    // stream is local to the lambda, so it is flushed and closed before a caller gets the path.
    static const std::string path = [] {
        const std::string p =
            (std::filesystem::temp_directory_path() / "vorl_bench_volume.vorl").string();
        std::string header = "X = 512\nY = 512\nZ = 256\nt = 1\nfactor = 16\nendian = "
                             "littleendian\noffset = -1024\n";
        // Blanks pad the text to 2047 bytes and the carriage return makes 2048, the header size
        // that fileBytes adds. Text beyond 2047 bytes would be cut off here.
        header.resize(2047, ' ');
        header += '\r';
        std::ofstream out(p, std::ios::binary);
        out.write(header.data(), static_cast<std::streamsize>(header.size()));
        std::vector<unsigned char> slice(2 * std::size_t(nx) * ny);
        for (int z = 0; z < nz; ++z) {
            // The pattern is laid down by byte, not by sample: byte i of slice z is (7i + z) mod
            // 256, so i = 40 in slice 1 gives 281 - 256 = 25.
            for (std::size_t i = 0; i < slice.size(); ++i)
                slice[i] = static_cast<unsigned char>((i * 7 + z) & 0xFF);
            out.write(reinterpret_cast<const char*>(slice.data()),
                      static_cast<std::streamsize>(slice.size()));
        }
        return p;
    }();
    return path;
}

// 2048 header bytes plus 134217728 sample bytes make 134219776; this must change together with the
// header padding and the dimensions above.
constexpr std::int64_t fileBytes = 2048 + 2LL * nx * ny * nz;

void BM_PlainReadOfTheFile(benchmark::State& state)
{
    const std::string& path = volumeFile();
    // The vector zero-fills its memory, so the pages are already touched when timing starts.
    std::vector<char> buffer(static_cast<std::size_t>(fileBytes));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t done = 0;
        // read() may deliver fewer bytes than asked for, so the loop continues at offset done; end
        // of file or an error ends it.
        while (done < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_PlainReadOfTheFile)->Unit(benchmark::kMillisecond);

// The same read into a buffer allocated anew each time, as a reader that
// creates the volume must: the page faults of fresh memory are part of it.
void BM_PlainReadIntoFreshBuffer(benchmark::State& state)
{
    const std::string& path = volumeFile();
    for (auto _ : state) {
        // new char[] without an initializer leaves the memory untouched, so the page faults fall
        // into the read below. A std::vector would write zeros first and add a second pass over
        // the memory.
        std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(fileBytes)]);
        const int fd = ::open(path.c_str(), O_RDONLY);
        std::size_t done = 0;
        while (done < static_cast<std::size_t>(fileBytes)) {
            const ssize_t n = ::read(fd, buffer.get() + done, static_cast<std::size_t>(fileBytes) - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.get());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_PlainReadIntoFreshBuffer)->Unit(benchmark::kMillisecond);

void BM_VORL1ReadIntoDataset(benchmark::State& state)
{
    VORL1DatasetFileReadWrite reader;
    reader.fileName = volumeFile();
    for (auto _ : state) {
        // The dataset is created and destroyed in each pass, so its allocation is timed too; the
        // fresh-buffer read above is therefore the closer comparison.
        Dataset d(true);
        reader.read(&d);
        benchmark::DoNotOptimize(d.getElementBuffer());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_VORL1ReadIntoDataset)->Unit(benchmark::kMillisecond);

// Slice by slice through the read module, as a viewer pulls them in.
void BM_FileReadDatasetAllSlices(benchmark::State& state)
{
    for (auto _ : state) {
        // A new dataset and read module per pass keep slices loaded earlier from being reused, and
        // put the opening of the file inside the timing.
        FileReadDataset d;
        d.setFileReadModule(new VORL1DatasetFileReadModule());
        d.openFile(volumeFile());
        d.calculateFullDataset(nullptr);
        benchmark::DoNotOptimize(d.getElementBuffer());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes);
}
BENCHMARK(BM_FileReadDatasetAllSlices)->Unit(benchmark::kMillisecond);

// A 256^3 16-bit volume with a smooth gradient and some noise, as a CT is.
Dataset& tiffSource()
{
    // Built on first use and deliberately kept until the process ends, since callers hold a
    // reference to it.
    static Dataset* d = [] {
        auto* v = new Dataset(true);
        v->newDataset(DatasetCoordinates(256, 256, 256, 1, 1), VORL_UNSIGNED_SHORT, DatasetWorldEmbedding());
        for (auto it = v->getStartCoordinatesIterator(); it.valid; v->incrementCoordinatesIterator(it)) {
            const DatasetCoordinates& c = it.coordinates;
            // The gradient rises by 8 per step in x and the added term lies in 0..12: voxel (1, 0,
            // 0) gets 8 + 7919 % 13 = 10. The largest possible value, 255 * 6 * 8 + 12 = 12252,
            // fits the unsigned short. The added term depends on x and y alone, so it is the same
            // in each slice.
            v->setElement<int>(it, (c[0] + 2 * c[1] + 3 * c[2]) * 8 + (c[0] * 7919 + c[1] * 104729) % 13);
        }
        return v;
    }();
    return *d;
}

// Uncompressed sample bytes, 33554432 in all; the TIFF rate is thus per byte of input, whatever
// size the compressed file has.
constexpr std::int64_t tiffBytes = 2LL * 256 * 256 * 256;

void BM_TiffWriteOfAVolume(benchmark::State& state)
{
    TiffDatasetFileWrite writer;
    writer.fileName = (std::filesystem::temp_directory_path() / "vorl_bench_volume.tif").string();
    Dataset& d = tiffSource();
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.write(&d));
    std::filesystem::remove(writer.fileName);
    state.SetBytesProcessed(state.iterations() * tiffBytes);
}
// Wall-clock time sets the rate here, because CPU time of the calling thread would miss time spent
// waiting for the disk.
BENCHMARK(BM_TiffWriteOfAVolume)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteOfTheSameBytes(benchmark::State& state)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vorl_bench_volume.raw").string();
    std::vector<unsigned char> bytes(static_cast<std::size_t>(tiffBytes), 7);
    for (auto _ : state) {
        // O_TRUNC starts each pass from an empty file. The fsync below is timed as well, so the
        // figure includes handing the data to the storage device and not just copying it to the
        // page cache.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::fsync(fd);
        ::close(fd);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(state.iterations() * tiffBytes);
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
