// Annotation files on arbitrary bytes: reading never crashes or allocates
// without bound, and whatever was read is written and read back to the same
// bytes from the first rewrite on.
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
#include <QtEndian>

namespace {

// Drives the annotation reader and writer in a circle: bytes are read into records, written, read
// and written again, and the two written forms must match. One resource manager serves both
// directions, because records refer to their pictures only by id. The seed function supplies
// well-formed files for the fuzzer to start from. A writer that reports failure aborts, which the
// fuzzer records as a finding.
QByteArray write(const QList<AnnotationsData>& records, KRV_ResourceManager& manager)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeAnnotations(buffer, records, &manager))
        std::abort();
    return bytes;
}

// Taken by value because QBuffer needs a byte array it may modify.
QList<AnnotationsData> read(QByteArray bytes, KRV_ResourceManager& manager)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return readAnnotations(buffer, &manager);
}

KRV_ResourceManager& manager()
{
    static KRV_ResourceManager instance(nullptr, nullptr);
    return instance;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    QList<AnnotationsData> records;
    for (int type = 0; type <= 11; ++type) {
        AnnotationsData d;
        d.type = AnnotationType(type);
        d.name = QStringLiteral("a%1 <&>").arg(type);
        d.text = QStringLiteral("line\nline");
        d.color = QColor(1, 2, 3, 4);
        d.viewports = {{true, false, true, true}};
        // The third point ends in 10, not 9, so the first three do not lie on one line.
        d.areaPoints = {{{1, 2, 3}}, {{4, 5, 6}}, {{7, 8, 10}}, {{1, 1, 1}}};
        d.descriptions = {{"en", "e"}, {"de", "d"}};
        if (type == Image) {
            QImage image(3, 2, QImage::Format_ARGB32);
            image.fill(Qt::red);
            // The picture must go into the manager that write() gets, or its id would lead
            // nowhere.
            d.imageResourceId = manager().addPictureResource(image)->id();
        }
        records << d;
    }
    vorl::fuzz::addSeed(add, write(records, manager()).toStdString());
    // States 30000 * 30000 = 900 million pixels with only eight characters of picture text.
    vorl::fuzz::addSeed(add, "<Annotation><Type>Image</Type><ImageWidth>30000</ImageWidth>"
                             "<ImageHeight>30000</ImageHeight><File>AAAAAQ==</File></Annotation>");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_annotation_file";
    static char* argv[] = {name, nullptr};
    // Created once and kept, since one process runs many inputs.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
    const QByteArray input(reinterpret_cast<const char*>(data), int(size));
    const QByteArray first = write(read(input, manager()), manager());
    const QByteArray second = write(read(first, manager()), manager());
    // The input itself is not compared, as arbitrary bytes need not be in the writer's form.
    if (first != second) {
        std::fprintf(stderr, "--- first ---\n%s\n--- second ---\n%s\n", first.constData(), second.constData());
        std::abort();
    }
    // Drops the pictures of this input, which would otherwise pile up over a long run.
    manager().clear();
    return 0;
}
