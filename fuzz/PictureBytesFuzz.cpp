// Cached picture bytes as the description browser and the image viewer keep
// them (downloads, by URL): whatever the bytes, the store holds them as
// given, reports a size of (0, 0) for anything that does not decode within
// the pixel cap, and never decodes a picture larger than the cap.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "pictures/PictureBytes.h"
#include "pictures/TextureImageDatabase.h"

#include <QBuffer>
#include <QImage>

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    const QImage picture = picturetest::patternImage(7, 5);
    for (const char* format : {"PNG", "BMP", "JPG", "PPM", "XPM"}) {
        const QByteArray bytes = picturetest::encoded(picture, format);
        vorl::fuzz::addSeed(add, bytes.toStdString());
    }
    vorl::fuzz::addSeed(add, picturetest::pngClaiming(30000, 30000).toStdString());
    vorl::fuzz::addSeed(add, picturetest::pngClaiming(0, 0).toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString key = QStringLiteral("https://pictures.invalid/fuzz.png");
    if (!TextureImageDatabase::setImageData(key, bytes))
        return 0;
    if (TextureImageDatabase::imageLocation(key) != 1 || TextureImageDatabase::imageData(key) != bytes)
        std::abort();
    const QSize shown = TextureImageDatabase::imageSize(key);
    if (shown.width() < 0 || shown.height() < 0 ||
        static_cast<qint64>(shown.width()) * shown.height() > TextureImageDatabase::maxCachedPixels())
        std::abort();
    TextureImageDatabase::cleanUp();
    return 0;
}
