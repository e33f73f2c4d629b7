// Annotation files with pictures: whatever sizes a file states or its
// pictures decode to, the pictures it leaves in the resource manager stay
// within the file's pixel budget, and a file that gives no annotation says
// why.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "FuzzSupport.h"
#include "annotations/AnnotationFile.h"
#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceThumbnail.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>

namespace {

// The reader's budget for all pictures of one file.
constexpr qint64 filePixelBudget = 64LL * 1024 * 1024;

KRV_ResourceManager& manager()
{
    static KRV_ResourceManager instance(nullptr, nullptr);
    return instance;
}

QString pictureText(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    QByteArray bytes("\0\0\0\1", 4);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    QImageWriter(&buffer, "png").write(image);
    return QString::fromLatin1(bytes.toBase64());
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    // Pictures as the writer writes them, and with stated sizes that differ.
    QString annotations;
    const int sizes[][4] = {{1, 1, 1, 1}, {3, 2, 300, 200}, {17, 5, 5, 17}, {2, 2, 4000, 4000}};
    for (const auto& s : sizes)
        annotations += QStringLiteral("<Annotation><Name>p</Name><Type>Image</Type><ImageWidth>%1</ImageWidth>"
                                      "<ImageHeight>%2</ImageHeight><File>%3</File></Annotation>")
                           .arg(s[2])
                           .arg(s[3])
                           .arg(pictureText(s[0], s[1]));
    vorl::fuzz::addSeed(add, ("<Annotations>" + annotations + "</Annotations>").toStdString());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_annotation_pictures";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    QByteArray input(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&input);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const QList<AnnotationsData> records = readAnnotations(buffer, &manager(), &error);
    if (records.isEmpty() && error.isEmpty()) {
        std::fprintf(stderr, "no annotation and no reason\n");
        std::abort();
    }
    qint64 pixels = 0;
    for (const AnnotationsData& d : records)
        if (auto picture = std::dynamic_pointer_cast<KRV_ResourceThumbnail>(manager().getResource(d.imageResourceId)))
            pixels += qint64(picture->image().width()) * picture->image().height();
    if (pixels > filePixelBudget) {
        std::fprintf(stderr, "the pictures of one file hold %lld pixels\n", static_cast<long long>(pixels));
        std::abort();
    }
    manager().clear();
    return 0;
}
