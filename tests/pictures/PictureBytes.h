#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstdint>

namespace picturetest {

// A picture whose every pixel differs from its neighbours, so a wrong row
// or channel shows in a pixel comparison.
inline QImage patternImage(int width, int height, QImage::Format format = QImage::Format_ARGB32)
{
    QImage image(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba((x * 37 + y) & 255, (y * 11) & 255, (x ^ y) & 255, 255));
    return image;
}

inline QByteArray encoded(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline std::uint32_t crc32(const char* data, int size)
{
    std::uint32_t crc = 0xffffffffu;
    for (int i = 0; i < size; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG whose header claims width x height: a decompression bomb as
// far as a reader that trusts the header is concerned.
inline QByteArray pngClaiming(std::uint32_t width, std::uint32_t height)
{
    QByteArray bytes = encoded(patternImage(2, 2));
    // Signature (8), length (4), "IHDR" (4), width, height at 16 and 20.
    auto put = [&bytes](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    put(16, width);
    put(20, height);
    put(29, crc32(bytes.constData() + 12, 17));
    return bytes;
}

}  // namespace picturetest
