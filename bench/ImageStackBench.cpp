// Reading a numbered PNG stack into one grey volume, as the image stack
// importer does for the user. Files live in $VORL_BENCH_STACK_DIR (written
// there with Qt when missing); bench/image_stack_vs_pil.py writes them with
// PIL and times PIL's decoding plus numpy's (r + g + b) // 3 on them.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QImage>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "io/ImageStackImportOptions.h"
#include "io/ImageStackImporter.h"

namespace {

constexpr int edge = 512;
constexpr int slices = 500;

QString folder()
{
    static const QString dir = [] {
        const char* env = std::getenv("VORL_BENCH_STACK_DIR");
        const std::string d = env && *env ? env : (std::filesystem::temp_directory_path() / "vorl-bench-stack").string();
        std::filesystem::create_directories(d);
        return QString::fromStdString(d);
    }();
    return dir;
}

QString sliceFile(int k)
{
    return folder() + QStringLiteral("/s%1.png").arg(k, 4, 10, QLatin1Char('0'));
}

// The pattern image_stack_vs_pil.py writes: an RGB gradient per slice.
void ensureStack()
{
    for (int k = 1; k <= slices; ++k) {
        if (QFileInfo::exists(sliceFile(k)))
            continue;
        QImage image(edge, edge, QImage::Format_RGB32);
        for (int y = 0; y < edge; ++y)
            for (int x = 0; x < edge; ++x)
                image.setPixel(x, y, qRgb((x + k) & 255, (y * 3) & 255, (x ^ y) & 255));
        image.save(sliceFile(k));
    }
}

// Weighted by flat index modulo 9, as benchlib.weighted_checksum.
std::int64_t checksum(const vorl::ImageDataset* d)
{
    const auto& v = static_cast<const vorl::TImageDataset<std::uint8_t, 3>*>(d)->blocks.front().voxels;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < v.size(); ++i)
        sum += std::int64_t(v[i]) * std::int64_t(i % 9 + 1);
    return sum;
}

void BM_ImageStackRead(benchmark::State& state)
{
    ensureStack();
    krv::ImageStackImportOptions o;
    o.numberCount = 4;
    o.prefix = 1;
    o.suffix = 0;
    o.minimalIndex = 1;
    o.maximalIndex = slices;
    o.width = edge;
    o.height = edge;
    o.sliceCount = slices;
    const QString text = QString::fromStdString(o.serialize());
    std::int64_t sum = 0;
    for (auto _ : state) {
        krv::ImageStackImporter importer;
        unsigned code = 0;
        vorl::ImageDatasetPtr d(importer.import(sliceFile(1), text, code, nullptr));
        if (!d) {
            state.SkipWithError("the stack could not be read");
            return;
        }
        state.PauseTiming();
        sum = checksum(d.get());
        d.reset();
        state.ResumeTiming();
    }
    state.counters["checksum"] = double(sum);
}
BENCHMARK(BM_ImageStackRead)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
