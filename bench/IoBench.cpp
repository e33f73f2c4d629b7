// Reading raw volumes in both byte orders, reading and writing MetaImage
// files and reading VTK image data, on a 512^3 int16 volume, next to VTK's
// MetaImage reader and writer on the same files. Files live in $VORL_BENCH_IO_DIR (made there when
// missing); bench/io_vs_numpy_vtk.py writes them with numpy and compares.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkMetaImageWriter.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkXMLImageDataWriter.h>

#include "core/AtomicFileWrite.h"
#include "dataset/TImageDataset.h"
#include "io/MetaHeaderExport.h"
#include "io/MetaHeaderImport.h"
#include "io/RawImportOptions.h"
#include "io/RawVolumeReader.h"
#include "io/VtiImporter.h"
#include "tasks/ReplacedFileCloserThread.h"

namespace {

constexpr std::size_t edge = 512;

std::string folder()
{
    static const std::string dir = [] {
        const char* env = std::getenv("VORL_BENCH_IO_DIR");
        std::string d = env && *env ? env : (std::filesystem::temp_directory_path() / "vorl-bench-io").string();
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::string path(const char* name)
{
    return folder() + "/" + name;
}

// The pattern io_vs_numpy_vtk.py writes: (x*7 + y*13 + z*3) % 4001 - 1000.
std::int16_t value(std::size_t x, std::size_t y, std::size_t z)
{
    return std::int16_t(int((x * 7 + y * 13 + z * 3) % 4001) - 1000);
}

void makeFiles()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    if (std::filesystem::exists(path("vol_le.raw")) && std::filesystem::exists(path("vol_be.raw"))
        && std::filesystem::exists(path("vol.mhd")))
        return;
    std::vector<std::int16_t> le(edge * edge * edge), be(le.size());
    std::size_t i = 0;
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x, ++i) {
                le[i] = value(x, y, z);
                be[i] = std::int16_t(__builtin_bswap16(std::uint16_t(le[i])));
            }
    std::ofstream(path("vol_le.raw"), std::ios::binary).write(reinterpret_cast<char*>(le.data()), le.size() * 2);
    std::ofstream(path("vol_be.raw"), std::ios::binary).write(reinterpret_cast<char*>(be.data()), be.size() * 2);
    std::ofstream(path("vol.mhd")) << "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
                                      "CompressedData = False\nDimSize = 512 512 512\nElementSpacing = 1 1 1\n"
                                      "ElementType = MET_SHORT\nElementDataFile = vol_le.raw\n";
}

std::int64_t checksum(const std::int16_t* v, std::size_t n)
{
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += std::int64_t(v[i]) * std::int64_t(i % 9 + 1);
    return sum;
}

std::int64_t checksum(const vorl::ImageDataset* d)
{
    const auto* typed = static_cast<const vorl::TImageDataset<std::int16_t, 3>*>(d);
    return checksum(typed->blocks.front().voxels.data(), typed->blocks.front().voxels.size());
}

// Times read(), which returns a new dataset; the checksum of the voxels and
// the release of the dataset stay outside the timing.
template <typename Read>
void timeDatasetReads(benchmark::State& state, Read read)
{
    std::int64_t sum = 0;
    for (auto _ : state) {
        vorl::ImageDatasetPtr d = read();
        if (!d) {
            state.SkipWithError("read failed");
            return;
        }
        state.PauseTiming();
        sum = checksum(d.get());
        d = nullptr;
        state.ResumeTiming();
    }
    state.counters["checksum"] = double(sum);
    state.SetBytesProcessed(state.iterations() * std::int64_t(edge * edge * edge * 2));
}

void BM_RawRead(benchmark::State& state)
{
    makeFiles();
    const bool big = state.range(0) == 0;
    krv::RawImportOptions o;
    o.type_id = 4;
    o.x = o.y = o.z = edge;
    o.byte_order = big ? 0 : 1;
    const QString file = QString::fromStdString(path(big ? "vol_be.raw" : "vol_le.raw"));
    timeDatasetReads(state, [&] {
        int result = 0;
        return krv::readRawDataset(file, o, result, nullptr);
    });
}
BENCHMARK(BM_RawRead)->ArgName("little_endian")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MetaImageRead(benchmark::State& state)
{
    makeFiles();
    if (state.range(0) == 0) {
        timeDatasetReads(state, [] {
            return importMetaImage(QString::fromStdString(path("vol.mhd")), nullptr).dataset;
        });
        return;
    }
    std::int64_t sum = 0;
    for (auto _ : state) {
        auto reader = vtkSmartPointer<vtkMetaImageReader>::New();
        reader->SetFileName(path("vol.mhd").c_str());
        reader->Update();
        // Like ours, the image is released outside the timing.
        state.PauseTiming();
        sum = checksum(static_cast<const std::int16_t*>(reader->GetOutput()->GetScalarPointer()), edge * edge * edge);
        reader = nullptr;
        state.ResumeTiming();
    }
    state.counters["checksum"] = double(sum);
    state.SetBytesProcessed(state.iterations() * std::int64_t(edge * edge * edge * 2));
}
BENCHMARK(BM_MetaImageRead)->ArgName("vtk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MetaImageWrite(benchmark::State& state)
{
    makeFiles();
    const bool vtk = state.range(0) == 1;
    // As in the program: replaced files are freed on its closer's worker,
    // whose event loop needs an application object.
    static int argc = 1;
    static char name[] = "bench_io";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    ReplacedFileCloserThread closer;
    // Both sides write the same voxels, already in memory in their own form.
    QString error;
    const vorl::ImageDatasetPtr held = importMetaImage(QString::fromStdString(path("vol.mhd")), nullptr).dataset;
    const vorl::ImageDataset* d = held.get();
    vtkNew<vtkMetaImageReader> reader;
    reader->SetFileName(path("vol.mhd").c_str());
    reader->Update();
    vtkSmartPointer<vtkImageData> image = reader->GetOutput();
    for (auto _ : state) {
        if (vtk) {
            vtkNew<vtkMetaImageWriter> writer;
            writer->SetInputData(image);
            writer->SetCompression(false);
            writer->SetFileName(path("out_vtk.mhd").c_str());
            writer->SetRAWFileName(path("out_vtk.raw").c_str());
            writer->Write();
        } else if (!MetaHeaderExport::writeFiles(d, QString::fromStdString(path("out_ours.mhd")), QString(), {}, error,
                                                 nullptr)) {
            state.SkipWithError("MetaImage write failed");
            break;
        }
    }
    // Ours frees each replaced file beside the next write; the last one is
    // freed before the other side's run starts.
    vorl::AtomicFileWrite::waitForReplacedFiles();
    state.SetBytesProcessed(state.iterations() * std::int64_t(edge * edge * edge * 2));
}
BENCHMARK(BM_MetaImageWrite)->ArgName("vtk")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The volume as VTK writes image data by default (appended, compressed),
// read by the importer, next to the look at its header alone that the open
// takes before it closes the open case.
void BM_VtiRead(benchmark::State& state)
{
    makeFiles();
    const std::string file = path("vol.vti");
    if (!std::filesystem::exists(file)) {
        auto reader = vtkSmartPointer<vtkMetaImageReader>::New();
        reader->SetFileName(path("vol.mhd").c_str());
        vtkNew<vtkXMLImageDataWriter> writer;
        writer->SetInputConnection(reader->GetOutputPort());
        writer->SetFileName(file.c_str());
        if (writer->Write() != 1) {
            state.SkipWithError("cannot write vol.vti");
            return;
        }
    }
    const QString name = QString::fromStdString(file);
    if (state.range(0) == 1) {
        for (auto _ : state)
            if (!krv::VtiImporter().headerProblem(name).isEmpty()) {
                state.SkipWithError("header refused");
                return;
            }
        return;
    }
    timeDatasetReads(state, [&] {
        unsigned code = 0;
        return krv::VtiImporter().import(name, QString(), code, nullptr);
    });
}
BENCHMARK(BM_VtiRead)->ArgName("header_only")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
