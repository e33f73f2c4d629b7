// Image stack option texts on arbitrary bytes (they travel in project files
// as part of a resource's file type), read and then loaded on a small stack
// of three pictures. Besides the sanitizers: a text that reads completely
// writes back to an equal record, and no option set gives a volume that is
// not the size the text asked for.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QImage>
#include <QString>

#include "FuzzSupport.h"
#include "dataset/ImageDataset.h"
#include "dataset/ImageDatasetPtr.h"
#include "io/ImageStackImportOptions.h"
#include "io/ImageStackImporter.h"

namespace {

krv::ImageStackImportOptions seedOptions()
{
    krv::ImageStackImportOptions o;
    o.numberCount = 2;
    o.prefix = 1;
    o.suffix = 0;
    o.minimalIndex = 1;
    o.maximalIndex = 3;
    o.width = 4;
    o.height = 3;
    o.sliceCount = 3;
    return o;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    krv::ImageStackImportOptions o = seedOptions();
    vorl::fuzz::addSeed(add, o.serialize());
    o.fillMissingSlices = true;
    o.type = 2;
    o.maximalIndex = 9;
    o.worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.25, 2, 0));
    vorl::fuzz::addSeed(add, o.serialize());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString first = [] {
        QString path;
        for (int k = 1; k <= 3; ++k) {
            QImage image(4 + k, 3, QImage::Format_RGB32);
            image.fill(qRgb(10 * k, 20, 30));
            path = QString::fromStdString(vorl::fuzz::scratchPath("s0" + std::to_string(k) + ".png"));
            image.save(path);
        }
        return path.left(path.size() - 6) + QStringLiteral("01.png");
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    krv::ImageStackImportOptions o;
    const bool complete = o.deserialize(text);
    if (complete) {
        krv::ImageStackImportOptions again;
        if (!again.deserialize(o.serialize()) || again.serialize() != o.serialize())
            std::abort();
    }
    // Volumes beyond a few megabytes are refused here only to keep the runs quick.
    if (complete && double(o.width) * o.height * o.sliceCount > 4e6)
        return 0;
    krv::ImageStackImporter importer;
    unsigned code = 0;
    vorl::ImageDatasetPtr d(importer.import(first, QString::fromUtf8(text.data(), int(text.size())), code, nullptr));
    if (d) {
        const std::size_t* e = d->dimensions();
        if (!complete || code != 0 || e[0] != std::size_t(o.width) || e[1] != std::size_t(o.height) ||
            e[2] != std::size_t(o.sliceCount))
            std::abort();
    }
    return 0;
}
