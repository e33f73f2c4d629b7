#include "resources/PngEncoder.h"

#include <QColorSpace>
#include <QImage>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/ParallelFor.h"
#include "dataset/VoxelMemory.h"

namespace krv {

namespace {

// Filtered bytes per deflate piece: fixed, so the file does not depend on
// the number of threads; large enough that the flush between pieces and the
// restart of the match search cost little.
constexpr std::size_t deflatePiece = std::size_t(1) << 17;
// Rows per filtering piece are chosen to cover about as many bytes.
constexpr std::size_t filterPieceBytes = std::size_t(1) << 17;
// The window deflate looks back over; each piece is primed with that much.
constexpr std::size_t window = std::size_t(1) << 15;
// Compressed bytes per IDAT chunk.
constexpr std::size_t idatBytes = std::size_t(1) << 16;

enum class Layout {
    Direct,      // the scanline holds the PNG samples as they are
    ArgbToRgba,  // 32-bit 0xAARRGGBB words to R, G, B, A bytes
    XrgbToRgb,   // 32-bit 0xffRRGGBB words to R, G, B bytes
    RgbxToRgb,   // R, G, B, X bytes to R, G, B bytes
};

struct Source {
    QImage image;
    Layout layout = Layout::Direct;
    int channels = 0;
    int colourType = 0;  // PNG colour type: 0 grey, 2 truecolour, 6 truecolour with alpha
};

// The colour type and sample layout Qt's writer gives each format; formats
// with premultiplied alpha are written unpremultiplied, as Qt does.
bool sourceOf(const QImage& image, Source& s)
{
    struct Kind {
        QImage::Format format;
        QImage::Format convertTo;  // the format itself when none is needed
        Layout layout;
        int channels;
        int colourType;
    };
    static const Kind kinds[] = {
        {QImage::Format_RGBA8888, QImage::Format_RGBA8888, Layout::Direct, 4, 6},
        {QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGBA8888, Layout::Direct, 4, 6},
        {QImage::Format_ARGB32, QImage::Format_ARGB32, Layout::ArgbToRgba, 4, 6},
        {QImage::Format_ARGB32_Premultiplied, QImage::Format_ARGB32, Layout::ArgbToRgba, 4, 6},
        {QImage::Format_RGB32, QImage::Format_RGB32, Layout::XrgbToRgb, 3, 2},
        {QImage::Format_RGBX8888, QImage::Format_RGBX8888, Layout::RgbxToRgb, 3, 2},
        {QImage::Format_RGB888, QImage::Format_RGB888, Layout::Direct, 3, 2},
        {QImage::Format_Grayscale8, QImage::Format_Grayscale8, Layout::Direct, 1, 0},
    };
    for (const Kind& k : kinds)
        if (k.format == image.format()) {
            s.image = k.convertTo == k.format ? image : image.convertToFormat(k.convertTo);
            s.layout = k.layout;
            s.channels = k.channels;
            s.colourType = k.colourType;
            return true;
        }
    return false;
}

// Row y's PNG samples: the scanline itself, or converted into `scratch`.
const std::uint8_t* samplesOf(const Source& s, int y, std::uint8_t* scratch)
{
    const std::uint8_t* line = s.image.constScanLine(y);
    const int w = s.image.width();
    switch (s.layout) {
    case Layout::Direct:
        return line;
    case Layout::ArgbToRgba: {
        const auto* p = reinterpret_cast<const std::uint32_t*>(line);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = p[x];
            scratch[4 * x + 0] = std::uint8_t(v >> 16);
            scratch[4 * x + 1] = std::uint8_t(v >> 8);
            scratch[4 * x + 2] = std::uint8_t(v);
            scratch[4 * x + 3] = std::uint8_t(v >> 24);
        }
        return scratch;
    }
    case Layout::XrgbToRgb: {
        const auto* p = reinterpret_cast<const std::uint32_t*>(line);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = p[x];
            scratch[3 * x + 0] = std::uint8_t(v >> 16);
            scratch[3 * x + 1] = std::uint8_t(v >> 8);
            scratch[3 * x + 2] = std::uint8_t(v);
        }
        return scratch;
    }
    case Layout::RgbxToRgb:
        for (int x = 0; x < w; ++x) {
            scratch[3 * x + 0] = line[4 * x + 0];
            scratch[3 * x + 1] = line[4 * x + 1];
            scratch[3 * x + 2] = line[4 * x + 2];
        }
        return scratch;
    }
    return line;
}

// libpng's measure of a filtered row: the sum of its bytes read as signed.
std::uint64_t signedSum(const std::uint8_t* v, std::size_t n)
{
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += v[i] < 128 ? v[i] : 256 - v[i];
    return sum;
}

// Writes the filter type byte and the filtered row to `out`: of None, Sub,
// Up, Average and Paeth the one with the smallest signed sum, the first of
// equals (libpng's adaptive choice). `up` is the row above (zeros for the
// first row), `scratch` holds 4 x n bytes.
template <int B>
void filterRow(const std::uint8_t* raw, const std::uint8_t* up, std::size_t n, std::uint8_t* out,
               std::uint8_t* scratch)
{
    std::uint8_t* sub = scratch;
    std::uint8_t* vert = scratch + n;
    std::uint8_t* avg = scratch + 2 * n;
    std::uint8_t* paeth = scratch + 3 * n;
    const std::size_t head = std::min<std::size_t>(B, n);
    for (std::size_t i = 0; i < head; ++i) {
        // No left neighbour: Paeth predicts from above.
        sub[i] = raw[i];
        vert[i] = std::uint8_t(raw[i] - up[i]);
        avg[i] = std::uint8_t(raw[i] - (up[i] >> 1));
        paeth[i] = std::uint8_t(raw[i] - up[i]);
    }
    for (std::size_t i = B; i < n; ++i) {
        const int a = raw[i - B], b = up[i], c = up[i - B], x = raw[i];
        sub[i] = std::uint8_t(x - a);
        vert[i] = std::uint8_t(x - b);
        avg[i] = std::uint8_t(x - ((a + b) >> 1));
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        const int predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
        paeth[i] = std::uint8_t(x - predicted);
    }
    const std::uint8_t* rows[5] = {raw, sub, vert, avg, paeth};
    int best = 0;
    std::uint64_t bestSum = signedSum(raw, n);
    for (int f = 1; f < 5; ++f) {
        const std::uint64_t s = signedSum(rows[f], n);
        if (s < bestSum) {
            bestSum = s;
            best = f;
        }
    }
    out[0] = std::uint8_t(best);
    std::memcpy(out + 1, rows[best], n);
}

void filterRows(const Source& s, int first, int last, const std::uint8_t* zeros, std::size_t rowBytes,
                std::uint8_t* filtered)
{
    std::vector<std::uint8_t> scratch(6 * rowBytes);
    std::uint8_t* candidates = scratch.data();
    // Converted rows alternate between two buffers: the row above stays.
    std::uint8_t* current = scratch.data() + 4 * rowBytes;
    std::uint8_t* above = scratch.data() + 5 * rowBytes;
    const std::uint8_t* up = first > 0 ? samplesOf(s, first - 1, above) : zeros;
    for (int y = first; y < last; ++y) {
        const std::uint8_t* raw = samplesOf(s, y, current);
        std::swap(current, above);
        std::uint8_t* out = filtered + std::size_t(y) * (rowBytes + 1);
        switch (s.channels) {
        case 1: filterRow<1>(raw, up, rowBytes, out, candidates); break;
        case 3: filterRow<3>(raw, up, rowBytes, out, candidates); break;
        default: filterRow<4>(raw, up, rowBytes, out, candidates); break;
        }
        up = raw;
    }
}

// One piece of the zlib stream: raw deflate ending on a byte boundary (a
// sync flush), or the final block for the last piece.
struct DeflatedPiece {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    uLong adler = 1;
    bool ok = false;
};

void deflatePieceAt(const std::uint8_t* data, std::size_t total, std::size_t k, int level, DeflatedPiece& piece)
{
    const std::size_t begin = k * deflatePiece;
    const std::size_t length = std::min(deflatePiece, total - begin);
    const bool last = begin + length == total;
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const std::size_t dictionary = std::min(window, begin);
    if (dictionary > 0 && deflateSetDictionary(&z, data + begin - dictionary, uInt(dictionary)) != Z_OK) {
        deflateEnd(&z);
        return;
    }
    // Room for the worst case plus the flush marker: one call does it all.
    const std::size_t room = deflateBound(&z, uLong(length)) + 16;
    piece.bytes.reset(new std::uint8_t[room]);
    z.next_in = const_cast<Bytef*>(data + begin);
    z.avail_in = uInt(length);
    z.next_out = piece.bytes.get();
    z.avail_out = uInt(room);
    const int result = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    piece.ok = z.avail_in == 0 && (last ? result == Z_STREAM_END : result == Z_OK);
    piece.size = room - z.avail_out;
    piece.adler = adler32(1, data + begin, uInt(length));
    deflateEnd(&z);
}

void putBigEndian(QByteArray& out, std::uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void putChunk(QByteArray& out, const char* type, const std::uint8_t* data, std::size_t n)
{
    putBigEndian(out, std::uint32_t(n));
    out.append(type, 4);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (n > 0) {
        out.append(reinterpret_cast<const char*>(data), int(n));
        crc = crc32(crc, data, uInt(n));
    }
    putBigEndian(out, std::uint32_t(crc));
}

void putBigEndian(std::uint8_t* p, std::uint32_t v)
{
    p[0] = std::uint8_t(v >> 24);
    p[1] = std::uint8_t(v >> 16);
    p[2] = std::uint8_t(v >> 8);
    p[3] = std::uint8_t(v);
}

}  // namespace

QByteArray encodePng(const QImage& image, int level)
{
    if (image.isNull() || !image.textKeys().isEmpty() || image.colorSpace().isValid() || !image.offset().isNull())
        return {};
    Source s;
    if (!sourceOf(image, s) || s.image.isNull())
        return {};
    if (level < 0 || level > 9)
        level = 6;
    const int width = s.image.width(), height = s.image.height();
    const std::size_t rowBytes = std::size_t(width) * std::size_t(s.channels);
    const std::size_t total = std::size_t(height) * (rowBytes + 1);
    if (total > std::size_t(0xffffffffu))
        return {};

    // Voxel memory: huge pages for a large picture, so that its first touch
    // costs a few faults rather than thousands.
    std::unique_ptr<std::uint8_t, void (*)(void*)> filtered(
        static_cast<std::uint8_t*>(vorl::allocateVoxelMemory(total, 1)), vorl::releaseVoxelMemory);
    if (!filtered)
        return {};
    const std::vector<std::uint8_t> zeros(rowBytes, 0);
    const int rowsPerPiece = int(std::max<std::size_t>(1, filterPieceBytes / (rowBytes + 1)));
    const std::size_t rowPieces = (std::size_t(height) + std::size_t(rowsPerPiece) - 1) / std::size_t(rowsPerPiece);
    vorl::parallelPieces(rowPieces, 0, [&](std::size_t k) {
        const int first = int(k) * rowsPerPiece;
        filterRows(s, first, std::min(height, first + rowsPerPiece), zeros.data(), rowBytes, filtered.get());
    });

    const std::size_t pieces = (total + deflatePiece - 1) / deflatePiece;
    std::vector<DeflatedPiece> deflated(pieces);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) { deflatePieceAt(filtered.get(), total, k, level, deflated[k]); });

    // The zlib stream: header, the pieces in order, the Adler-32 of all.
    const int levelFlags = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
    unsigned header = (0x78u << 8) | unsigned(levelFlags << 6);
    header += 31 - header % 31;
    std::size_t streamSize = 2 + 4;
    uLong adler = 1;
    for (std::size_t k = 0; k < pieces; ++k) {
        if (!deflated[k].ok)
            return {};
        streamSize += deflated[k].size;
        const std::size_t length = std::min(deflatePiece, total - k * deflatePiece);
        adler = k == 0 ? deflated[k].adler : adler32_combine(adler, deflated[k].adler, z_off_t(length));
    }
    std::unique_ptr<std::uint8_t[]> stream(new std::uint8_t[streamSize]);
    stream[0] = std::uint8_t(header >> 8);
    stream[1] = std::uint8_t(header);
    std::size_t at = 2;
    for (DeflatedPiece& piece : deflated) {
        std::memcpy(stream.get() + at, piece.bytes.get(), piece.size);
        at += piece.size;
        piece.bytes.reset();
    }
    putBigEndian(stream.get() + at, std::uint32_t(adler));

    QByteArray out;
    const std::size_t chunks = (streamSize + idatBytes - 1) / idatBytes;
    out.reserve(int(8 + 25 + 21 + streamSize + 12 * chunks + 12));
    out.append("\x89PNG\r\n\x1a\n", 8);
    std::uint8_t ihdr[13];
    putBigEndian(ihdr, std::uint32_t(width));
    putBigEndian(ihdr + 4, std::uint32_t(height));
    ihdr[8] = 8;  // bits per sample
    ihdr[9] = std::uint8_t(s.colourType);
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filtering, no interlace
    putChunk(out, "IHDR", ihdr, sizeof ihdr);
    // The resolution, as Qt's writer stores it.
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0) {
        std::uint8_t phys[9];
        putBigEndian(phys, std::uint32_t(std::max(0, image.dotsPerMeterX())));
        putBigEndian(phys + 4, std::uint32_t(std::max(0, image.dotsPerMeterY())));
        phys[8] = 1;  // per metre
        putChunk(out, "pHYs", phys, sizeof phys);
    }
    for (std::size_t begin = 0; begin < streamSize; begin += idatBytes)
        putChunk(out, "IDAT", stream.get() + begin, std::min(idatBytes, streamSize - begin));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace krv
