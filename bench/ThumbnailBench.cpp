// A snapshot's thumbnail: a 1600 x 1200 RGBA picture encoded as PNG, as the
// thumbnail resource stores it. bench/thumbnail_vs_pil.py times PIL's
// Image.save of the same pixels at the same compression level and checks
// that both files decode to the same picture. With
// $VORL_BENCH_THUMBNAIL_OUT set, the encoded bytes are written there.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdlib>

namespace {

// Red x, green y, blue x xor y, alpha 255 - ((x + y) & 127): the script
// builds the same array.
QImage pattern()
{
    QImage picture(1600, 1200, QImage::Format_RGBA8888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width(); ++x) {
            row[4 * x + 0] = uchar(x & 255);
            row[4 * x + 1] = uchar(y & 255);
            row[4 * x + 2] = uchar((x ^ y) & 255);
            row[4 * x + 3] = uchar(255 - ((x + y) & 127));
        }
    }
    return picture;
}

QByteArray encode(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

void BM_ThumbnailPng(benchmark::State& state)
{
    const QImage picture = pattern();
    QByteArray bytes;
    for (auto _ : state) {
        bytes = encode(picture);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
    if (const char* out = std::getenv("VORL_BENCH_THUMBNAIL_OUT"); out && *out) {
        QFile file(QString::fromLocal8Bit(out));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}
BENCHMARK(BM_ThumbnailPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
