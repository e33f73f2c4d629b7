// The texture key: MD5 over the pixel buffer of a 4096 x 4096 ARGB picture
// (64 MiB), against `openssl dgst -md5` on the same bytes in the same run.
// Both sides read the bytes from the same file in the page cache (each runs
// once before timing); the in-memory hash of the picture itself is reported
// beside them. The digests must agree before the ratio (ours / openssl) is
// printed.

#include "BenchCompare.h"
#include "pictures/ContentDigests.h"
#include "pictures/TextureImageDatabase.h"

#include "BenchTiming.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kEdge = 4096;

struct Texture {
    QTemporaryDir dir;
    QImage image{kEdge, kEdge, QImage::Format_ARGB32};
    QString path;
    bool ok = false;

    Texture()
    {
        for (int y = 0; y < kEdge; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < kEdge; ++x)
                line[x] = qRgba((x * 7 + y) & 255, (y * 3) & 255, (x ^ y) & 255, 255);
        }
        path = dir.filePath("texture.argb");
        QFile file(path);
        ok = file.open(QIODevice::WriteOnly) &&
             file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) == image.sizeInBytes();
    }
};

Texture& texture()
{
    static Texture instance;
    return instance;
}

std::string opensslMd5(const QString& path)
{
    const std::string command = "openssl dgst -md5 -r '" + path.toStdString() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), &pclose);
    char line[4096] = {0};
    if (!pipe || !std::fgets(line, sizeof line, pipe.get()))
        return std::string();
    return std::string(line).substr(0, 32);
}

std::string oursFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    // Mapped, so the bytes come from the page cache as openssl's reads do.
    const qint64 size = file.size();
    const uchar* bytes = file.map(0, size);
    return bytes ? md5Hex(bytes, static_cast<std::size_t>(size)) : std::string();
}

void BM_TextureMd5_4096(benchmark::State& state)
{
    Texture& data = texture();
    if (!data.ok) {
        state.SkipWithError("cannot write the texture bytes");
        return;
    }
    const std::string inMemory = TextureImageDatabase::pixelHash(data.image);
    const std::string fromFile = oursFromFile(data.path);
    const std::string peer = opensslMd5(data.path);
    if (peer.size() != 32 || inMemory != peer || fromFile != peer) {
        vorlbench::printCompareDiffer("texture_md5/openssl", 1.1);
        state.SkipWithError("digests differ from openssl");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TextureImageDatabase::pixelHash(data.image));
    const double memorySeconds = benchtiming::bestSeconds([&] { TextureImageDatabase::pixelHash(data.image); }, 5);
    const double oursSeconds = benchtiming::bestSeconds([&] { oursFromFile(data.path); }, 5);
    const double opensslSeconds = benchtiming::bestSeconds([&] { opensslMd5(data.path); }, 5);
    state.SetBytesProcessed(state.iterations() * data.image.sizeInBytes());
    state.counters["in_memory_s"] = memorySeconds;
    state.counters["ours_s"] = oursSeconds;
    state.counters["openssl_s"] = opensslSeconds;
    state.counters["ratio_vs_openssl"] = oursSeconds / opensslSeconds;
    std::printf("texture MD5 4096^2 ARGB: in memory %.3f s, from file %.3f s, openssl dgst -md5 %.3f s, "
                "ratio %.3f (target <= 1.1)\n",
                memorySeconds, oursSeconds, opensslSeconds, oursSeconds / opensslSeconds);
    vorlbench::printCompare("texture_md5/openssl", oursSeconds / opensslSeconds, 1.1);
}

}  // namespace

BENCHMARK(BM_TextureMd5_4096)->Unit(benchmark::kMillisecond)->Iterations(3);
