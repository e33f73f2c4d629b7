// Raw import option texts on arbitrary bytes (they come from settings and
// project files), read and then used on a small file. Besides the
// sanitizers: a text that reads completely writes back to an equal record,
// and no option set makes the reader allocate what the file cannot hold.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QString>

#include "FuzzSupport.h"
#include "dataset/ImageDataset.h"
#include "io/RawImportOptions.h"
#include "io/RawVolumeReader.h"

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    krv::RawImportOptions o;
    o.type_id = 4;
    o.x = 16;
    o.y = 16;
    o.z = 8;
    vorl::fuzz::addSeed(add, o.serialize());
    o.byte_order = 0;
    o.offset = 10;
    o.worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.25, 2, 0));
    vorl::fuzz::addSeed(add, o.serialize());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string file = [] {
        const std::string path = vorl::fuzz::scratchPath("volume.raw");
        std::ofstream(path, std::ios::binary) << std::string(4096, '\x05');
        return path;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    krv::RawImportOptions o;
    if (o.deserialize(text)) {
        krv::RawImportOptions again;
        if (!again.deserialize(o.serialize()) || again.serialize() != o.serialize())
            std::abort();
    }
    int result = 0;
    if (const vorl::ImageDatasetPtr d = krv::readRawDataset(QString::fromStdString(file), o, result, nullptr)) {
        const std::size_t* e = d->dimensions();
        if (result != 0 || e[0] * e[1] * e[2] > 4096)
            std::abort();
    }
    return 0;
}
