// A snapshot's thumbnail: a 1600 x 1200 RGBA picture encoded as PNG by the
// thumbnail resource, as a project save stores it. bench/thumbnail_vs_pil.py times PIL's
// Image.save of the same pixels at the same compression level and checks
// that both files decode to the same picture. With
// $VORL_BENCH_THUMBNAIL_OUT set, the encoded bytes are written there.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>

#include <cstdlib>
#include <sstream>
#include <string>

#include "resources/KRV_ResourceThumbnail.h"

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

void BM_ThumbnailPng(benchmark::State& state)
{
    KRV_ResourceThumbnail thumbnail(QStringLiteral("thumb.png"), pattern());
    QByteArray bytes;
    for (auto _ : state) {
        std::ostringstream out;
        if (!thumbnail.saveToStream(thumbnail.fileName(), QString(), &out, nullptr, nullptr, nullptr)) {
            state.SkipWithError("the thumbnail did not save");
            return;
        }
        const std::string written = out.str();
        bytes = QByteArray(written.data(), int(written.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
    if (const char* out = std::getenv("VORL_BENCH_THUMBNAIL_OUT"); out && *out) {
        QFile file(QString::fromLocal8Bit(out));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}
// Single calls, as the script times PIL's: it takes the best of each side.
BENCHMARK(BM_ThumbnailPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(10);

// Qt's own PNG writer on the same picture, for reference: the thumbnail's
// former encoder.
void BM_QtWriterPng(benchmark::State& state)
{
    const QImage picture = pattern();
    QByteArray bytes;
    for (auto _ : state) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["bytes"] = double(bytes.size());
}
BENCHMARK(BM_QtWriterPng)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(10);

}  // namespace
