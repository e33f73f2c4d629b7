// The PNG encoder of thumbnails, pictures and textures: every picture kind it
// writes decodes (in Qt and in libpng) to what Qt's own writer gives back,
// the bytes do not depend on the thread count, and the kinds it does not
// write are left to Qt's writer.
#include "ResourceTestSupport.h"

#include "core/ParallelFor.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "resources/PngEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>

#include <png.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using restest::q;
using vorl::test::TempDir;

namespace {

// Smooth gradients with noise in patches, so that every filter type wins
// somewhere, and alpha that varies (premultiplied kinds lose nothing at 255).
QImage picture(int w, int h, QImage::Format format, unsigned seed)
{
    QImage rgba(w, h, QImage::Format_RGBA8888);
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y) {
        uchar* row = rgba.scanLine(y);
        for (int x = 0; x < w; ++x) {
            const bool noisy = ((x / 16) + (y / 16)) % 3 == 0;
            const unsigned n = noisy ? rng() : 0;
            row[4 * x + 0] = uchar(x * 3 + (n & 15));
            row[4 * x + 1] = uchar(y * 5 + ((n >> 4) & 15));
            row[4 * x + 2] = uchar((x ^ y) + ((n >> 8) & 7));
            row[4 * x + 3] = uchar((x + y) % 7 == 0 ? 255 : 128 + (x & 127));
        }
    }
    return rgba.convertToFormat(format);
}

QByteArray qtPng(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// libpng's own reading of the file as 8-bit RGBA, row after row.
std::vector<std::uint8_t> libpngRgba(const QByteArray& file, int& w, int& h)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.constData(), std::size_t(file.size())))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return {};
    w = int(image.width);
    h = int(image.height);
    return pixels;
}

std::vector<std::uint8_t> rgbaBytes(const QImage& image)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    std::vector<std::uint8_t> out;
    for (int y = 0; y < rgba.height(); ++y)
        out.insert(out.end(), rgba.constScanLine(y), rgba.constScanLine(y) + 4 * rgba.width());
    return out;
}

struct Case {
    QImage::Format format;
    int w, h;
};

}  // namespace

TEST(PngEncoder, DecodesAsQtsOwnWriterInQtAndInLibpng)
{
    // Sizes from one pixel to pictures of many deflate pieces, odd widths.
    const Case cases[] = {
        {QImage::Format_RGBA8888, 1, 1},
        {QImage::Format_RGBA8888, 701, 403},
        {QImage::Format_RGBA8888_Premultiplied, 33, 17},
        {QImage::Format_ARGB32, 257, 131},
        {QImage::Format_ARGB32_Premultiplied, 640, 480},
        {QImage::Format_RGB32, 1600, 1200},
        {QImage::Format_RGBX8888, 3, 2},
        {QImage::Format_RGB888, 999, 211},
        {QImage::Format_Grayscale8, 2, 5},
        {QImage::Format_Grayscale8, 1025, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << int(c.format) << ", " << c.w << " x " << c.h);
        QImage image = picture(c.w, c.h, c.format, unsigned(c.w * 31 + c.h));
        image.setDotsPerMeterX(3780 + c.w);
        image.setDotsPerMeterY(2835);
        const QByteArray ours = krv::encodePng(image);
        ASSERT_FALSE(ours.isEmpty());
        const QImage qtRead = QImage::fromData(qtPng(image), "PNG");
        const QImage ourRead = QImage::fromData(ours, "PNG");
        ASSERT_FALSE(ourRead.isNull());
        EXPECT_EQ(ourRead.format(), qtRead.format());
        EXPECT_EQ(ourRead, qtRead);
        EXPECT_EQ(ourRead.dotsPerMeterX(), image.dotsPerMeterX());
        EXPECT_EQ(ourRead.dotsPerMeterY(), image.dotsPerMeterY());
        int w = 0, h = 0;
        const std::vector<std::uint8_t> pixels = libpngRgba(ours, w, h);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(pixels, rgbaBytes(qtRead));
    }
}

TEST(PngEncoder, BytesDoNotDependOnTheThreadsAndEveryLevelDecodes)
{
    const QImage image = picture(900, 700, QImage::Format_ARGB32, 5);
    const QByteArray threaded = krv::encodePng(image);
    QByteArray alone;
    {
        vorl::ThreadStartLimit none(0);
        alone = krv::encodePng(image);
    }
    EXPECT_EQ(alone, threaded);
    const QImage expected = QImage::fromData(qtPng(image), "PNG");
    for (int level : {0, 1, 6, 9, -1, 42}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(QImage::fromData(krv::encodePng(image, level), "PNG"), expected);
    }
    // Level 0 stores, level 9 packs at least as tight as level 1.
    EXPECT_GT(krv::encodePng(image, 0).size(), image.sizeInBytes() * 3 / 4);
    EXPECT_LE(krv::encodePng(image, 9).size(), krv::encodePng(image, 1).size());
}

TEST(PngEncoder, KindsItDoesNotWriteAreLeftToQt)
{
    QImage indexed = picture(20, 10, QImage::Format_RGB32, 1).convertToFormat(QImage::Format_Indexed8);
    QImage mono = picture(20, 10, QImage::Format_RGB32, 2).convertToFormat(QImage::Format_Mono);
    QImage deep = picture(20, 10, QImage::Format_RGBA8888, 3).convertToFormat(QImage::Format_RGBA64);
    QImage texted = picture(20, 10, QImage::Format_ARGB32, 4);
    texted.setText("Description", "a note Qt's writer keeps");
    QImage coloured = picture(20, 10, QImage::Format_RGB32, 5);
    coloured.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
    for (const QImage* image : {&indexed, &mono, &deep, &texted, &coloured}) {
        EXPECT_TRUE(krv::encodePng(*image).isEmpty());
        // The thumbnail writes them through Qt, which keeps what it keeps.
        KRV_ResourceThumbnail thumbnail("t.png", *image);
        std::ostringstream out;
        ASSERT_TRUE(thumbnail.saveToStream("t.png", "", &out, nullptr, nullptr, nullptr));
        const std::string bytes = out.str();
        const QImage back = QImage::fromData(QByteArray(bytes.data(), int(bytes.size())), "PNG");
        EXPECT_EQ(back, QImage::fromData(qtPng(*image), "PNG"));
    }
    EXPECT_TRUE(krv::encodePng(QImage()).isEmpty());
}

TEST(PngEncoder, ThumbnailsReadBackThroughFileAndStream)
{
    // A snapshot thumbnail written by the resource is read back by the
    // resource from its file and from a project container's stream.
    TempDir dir;
    const QImage image = picture(1600, 1200, QImage::Format_RGB888, 9);
    const QImage expected = QImage::fromData(qtPng(image), "PNG");
    KRV_ResourceThumbnail thumbnail(q(dir.file("thumb.png")), image);
    QStringList messages;
    ASSERT_TRUE(thumbnail.save(q(dir.file("thumb.png")), "", KRV_SaveOptions(), nullptr, &messages));
    KRV_ResourceThumbnail fromFile(q(dir.file("thumb.png")), QImage());
    ASSERT_TRUE(fromFile.load(q(dir.file("thumb.png")), "", nullptr));
    EXPECT_EQ(fromFile.image(), expected);

    std::ostringstream out;
    ASSERT_TRUE(thumbnail.saveToStream("thumb.png", "", &out, nullptr, nullptr, nullptr));
    std::istringstream in(out.str());
    KRV_ResourceThumbnail fromStream("thumb.png", QImage());
    ASSERT_TRUE(fromStream.loadFromStream("thumb.png", "", &in, nullptr, nullptr));
    EXPECT_EQ(fromStream.image(), expected);
}
