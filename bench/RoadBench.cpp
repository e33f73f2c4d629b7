// The main road without the human steps, on a 512^3 CT-like MetaImage: open
// the file, threshold the bone, keep the region connected to a seed in one
// blob, make a mesh with smoothing and 50 % decimation, write it as STL. Each
// stage runs through the module the window's action runs, timed alone and as
// one road. bench/road_vs_vtk_skimage.py writes the volume (VORL_ROAD_FILE)
// and compares the mask and STL written to VORL_ROAD_RESULT_DIR with its own;
// without VORL_ROAD_FILE the volume is made here and written once to a
// temporary folder.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "core/DatasetCoordinates.h"
#include "dataset/ReadResult.h"
#include "dataset/TImageDataset.h"
#include "datasetops/ThresholdMask.h"
#include "io/MetaHeaderImport.h"
#include "meshgen/MeshCreator.h"
#include "resources/KRV_ResourceMesh.h"
#include "resources/KRV_Resource.h"
#include "tools/segmentation/MaskKernels.h"

namespace {

// The volume's recipe; road_vs_vtk_skimage.py holds the same numbers.
constexpr int edge = 512;
constexpr double spacing = 0.8;
constexpr double origin[3] = {-204.8, -204.8, -120.0};
constexpr double boneLower = 300, boneUpper = 3071;
constexpr int seed[3] = {170, 256, 256};

// Deterministic noise in [-R, R] from the voxel index (the script's formula).
int noise(std::uint32_t i, int r)
{
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return int(i % std::uint32_t(2 * r + 1)) - r;
}

// Hounsfield units: air outside a body cylinder, soft tissue with noise
// inside, two bony blobs (a ball; a ball with a knob), and a sprinkle of
// bright single voxels in the tissue that a threshold takes and the region
// from the seed leaves out.
std::int16_t ctValue(int x, int y, int z)
{
    const std::uint32_t i = std::uint32_t(x) + std::uint32_t(edge) * (std::uint32_t(y) + std::uint32_t(edge) * std::uint32_t(z));
    const int n = noise(i, 60);
    const long bx = x - 256, by = y - 256;
    if (bx * bx + by * by >= 240L * 240L)
        return std::int16_t(-1000 + n);
    auto inBall = [&](long cx, long cy, long cz, long r) {
        const long dx = x - cx, dy = y - cy, dz = z - cz;
        return dx * dx + dy * dy + dz * dz < r * r;
    };
    if (inBall(170, 256, 256, 100) || inBall(370, 256, 256, 80) || inBall(370, 256, 340, 45))
        return std::int16_t(900 + 4 * n);
    if (i % 7919u == 0)
        return 500;
    return std::int16_t(40 + n);
}

void writeVolume(const QString& header)
{
    std::vector<std::int16_t> slice(std::size_t(edge) * edge);
    const QString raw = QFileInfo(header).completeBaseName() + ".raw";
    std::ofstream data(QFileInfo(header).dir().filePath(raw).toStdString(), std::ios::binary);
    for (int z = 0; z < edge; ++z) {
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x)
                slice[std::size_t(x) + std::size_t(edge) * y] = ctValue(x, y, z);
        data.write(reinterpret_cast<const char*>(slice.data()), std::streamsize(slice.size() * 2));
    }
    std::ofstream h(header.toStdString());
    h << "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n"
      << "CompressedData = False\nOffset = " << origin[0] << ' ' << origin[1] << ' ' << origin[2]
      << "\nElementSpacing = " << spacing << ' ' << spacing << ' ' << spacing << "\nDimSize = " << edge << ' '
      << edge << ' ' << edge << "\nElementType = MET_SHORT\nElementDataFile = " << raw.toStdString() << "\n";
}

// The MetaImage every stage starts from: the script's file, else one made here.
const QString& volumeFile()
{
    static QTemporaryDir folder;
    static const QString file = [] {
        const char* given = std::getenv("VORL_ROAD_FILE");
        if (given && *given)
            return QString::fromLocal8Bit(given);
        const QString made = folder.filePath("road.mhd");
        writeVolume(made);
        return made;
    }();
    return file;
}

QString resultPath(const char* name)
{
    const char* dir = std::getenv("VORL_ROAD_RESULT_DIR");
    if (dir && *dir)
        return QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name));
    static QTemporaryDir scratch;
    return scratch.filePath(QString::fromLatin1(name));
}

// The window's settings for the road's mesh: the mask alone, smoothing on,
// half the triangles.
MeshCreatorParameters meshSettings()
{
    MeshCreatorParameters p;
    p.useIsoValues = false;
    p.decimateSmooth.decimationOn = true;
    p.decimateSmooth.relativeTarget = 0.5;
    p.decimateSmooth.smoothingOn = true;
    p.decimateSmooth.setSmoothingLevel(100, 10);
    return p;
}

vorl::ImageDatasetPtr openVolume()
{
    vorl::ReadResult read = importMetaImage(volumeFile(), nullptr);
    if (!read.ok) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(volumeFile()), read.message.c_str());
        std::exit(1);
    }
    return std::move(read.dataset);
}

segtools::MaskPtr threshold(const vorl::ImageDataset* image)
{
    segtools::MaskPtr mask = segtools::maskOnGridOf(image);
    ImageDatasetOps::thresholdToMask(image, mask.get(), boneLower, boneUpper, nullptr);
    return mask;
}

segtools::MaskPtr regionFromSeed(const segtools::Mask* thresholded)
{
    segtools::MaskPtr region = segtools::maskOnGridOf(thresholded);
    segtools::growRegion(thresholded, region.get(), 1, 1, {vorl::DatasetCoordinates(seed[0], seed[1], seed[2], 0, 0)},
                         nullptr);
    return region;
}

vtkSmartPointer<vtkPolyData> mesh(vorl::ImageDataset* image, segtools::Mask* region)
{
    MeshCreator creator;
    creator.setParameters(meshSettings());
    creator.setImage(image);
    creator.setMask(region);
    creator.run();
    return creator.polyData();
}

bool writeStl(vtkPolyData* surface, const QString& file)
{
    KRV_ResourceMesh resource(file, surface);
    QStringList messages;
    return resource.save(file, QStringLiteral("stl"), KRV_SaveOptions(), nullptr, &messages);
}

// The products of each stage, made once for the stages after it.
struct Road {
    vorl::ImageDatasetPtr image;
    segtools::MaskPtr thresholded;
    segtools::MaskPtr region;
    vtkSmartPointer<vtkPolyData> surface;
};

Road& road()
{
    static Road r = [] {
        Road made;
        made.image = openVolume();
        made.thresholded = threshold(made.image.get());
        made.region = regionFromSeed(made.thresholded.get());
        made.surface = mesh(made.image.get(), made.region.get());
        return made;
    }();
    return r;
}

void BM_Road_Open(benchmark::State& state)
{
    volumeFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(openVolume().get());
}

void BM_Road_Threshold(benchmark::State& state)
{
    const vorl::ImageDataset* image = road().image.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(threshold(image).get());
}

void BM_Road_Region(benchmark::State& state)
{
    const segtools::Mask* thresholded = road().thresholded.get();
    for (auto _ : state)
        benchmark::DoNotOptimize(regionFromSeed(thresholded).get());
}

void BM_Road_Mesh(benchmark::State& state)
{
    Road& r = road();
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh(r.image.get(), r.region.get()).GetPointer());
    state.counters["triangles"] = r.surface ? double(r.surface->GetNumberOfPolys()) : 0.0;
}

void BM_Road_Stl(benchmark::State& state)
{
    vtkPolyData* surface = road().surface;
    const QString file = resultPath("stage.stl");
    for (auto _ : state)
        if (!writeStl(surface, file))
            state.SkipWithError("STL not written");
}

// The whole road from the file to the STL; its outputs are what the script
// compares.
void BM_Road_Whole(benchmark::State& state)
{
    volumeFile();
    const QString file = resultPath("road.stl");
    segtools::MaskPtr kept;
    for (auto _ : state) {
        vorl::ImageDatasetPtr image = openVolume();
        segtools::MaskPtr thresholded = threshold(image.get());
        segtools::MaskPtr region = regionFromSeed(thresholded.get());
        thresholded.reset();
        vtkSmartPointer<vtkPolyData> surface = mesh(image.get(), region.get());
        if (!surface || !writeStl(surface, file))
            state.SkipWithError("no STL");
        kept = std::move(region);
    }
    if (!kept)
        return;
    std::size_t set = 0;
    std::vector<std::uint8_t> bytes(kept->blocks[0].voxels.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        set += (bytes[i] = kept->blocks[0].voxels[i] ? 1 : 0);
    state.counters["region"] = double(set);
    std::ofstream(resultPath("region.raw").toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace

BENCHMARK(BM_Road_Open)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Road_Threshold)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Road_Region)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Road_Mesh)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_Road_Stl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Road_Whole)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
