// Tiled TIFF files on arbitrary bytes: the image reader (stream), the
// dataset read module (file), and write-read round trips of volumes made
// from the input. Besides the sanitizers: a volume written by either writer
// reads back voxel for voxel.
#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "dataset/Dataset.h"
#include "dataset/FileReadDataset.h"
#include "dataset/ImageDatasetTiff.h"
#include "dataset/TImageDataset.h"
#include "dataset/TiffDatasetFileWrite.h"
#include "dataset/TiffFileReadModule.h"
#include "dataset/VoxelTypes.h"

using namespace vorl;

namespace {

using Held = vorl::ImageDatasetPtr;

void readImage(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Held image(readTiffStream("fuzz", &in, nullptr));
    if (image && image->type_id() == TYPE_NONE)
        std::abort();
}

void readThroughModule(const std::string& path, bool asSegmentation)
{
    auto* module = new TiffFileReadModule();
    module->setReadAsSegmentation(asSegmentation);
    FileReadDataset d;
    d.setFileReadModule(module);
    if (!d.openFile(path))
        return;
    const DatasetCoordinates s = d.getSize();
    // A few voxels spread over the volume: every tile they touch is read once.
    for (int i = 0; i < 16; ++i)
        d.getElement<double>(DatasetCoordinates(s[0] * i / 16, s[1] * ((i * 7) % 16) / 16, s[2] * ((i * 5) % 16) / 16,
                                                0, s[4] > 0 ? i % s[4] : 0));
}

template <typename T>
void roundTripImage(const std::size_t extent[3], const std::uint8_t* data, std::size_t size)
{
    Held source(new TImageDataset<T, 3>());
    auto& typed = static_cast<TImageDataset<T, 3>&>(*source);
    typed.setDimensions(extent);
    auto& voxels = typed.blocks.front().voxels;
    if (size > 0)
        for (std::size_t i = 0; i < voxels.size() * sizeof(T); ++i)
            reinterpret_cast<unsigned char*>(voxels.data())[i] = data[i % size];
    std::stringstream file;
    if (!writeTiffStream("fuzz", &file, source.get()))
        std::abort();
    Held back(readTiffStream("fuzz", &file, nullptr));
    if (!back || back->type_id() != source->type_id())
        std::abort();
    const auto& read = static_cast<TImageDataset<T, 3>&>(*back);
    for (int i = 0; i < 3; ++i)
        if (read.dimensions()[i] != extent[i])
            std::abort();
    if (std::memcmp(read.blocks.front().voxels.data(), voxels.data(), voxels.size() * sizeof(T)) != 0)
        std::abort();
}

void roundTrips(const std::uint8_t* data, std::size_t size)
{
    const vorl::fuzz::Controls c(data, size, 4);
    const std::size_t extent[3] = {1 + c.byte(1) % 40, 1 + c.byte(2) % 30, 1 + c.byte(3) % 3};
    switch (c.byte(0) % 7) {
    case 0: roundTripImage<signed char>(extent, data, size); break;
    case 1: roundTripImage<unsigned char>(extent, data, size); break;
    case 2: roundTripImage<short>(extent, data, size); break;
    case 3: roundTripImage<unsigned short>(extent, data, size); break;
    case 4: roundTripImage<int>(extent, data, size); break;
    case 5: roundTripImage<unsigned int>(extent, data, size); break;
    default: roundTripImage<float>(extent, data, size); break;
    }

    // The dataset graph's tiled writer and its read module.
    static const std::string path = vorl::fuzz::scratchPath("tiled.tif");
    const VORLElementType types[] = {VORL_UNSIGNED_CHAR, VORL_SHORT, VORL_UNSIGNED_INT, VORL_FLOAT, VORL_BOOL};
    const VORLElementType type = types[c.byte(0) % 5];
    const int samples = 1 + c.byte(3) % 3;
    Dataset d(true);
    d.newDataset(DatasetCoordinates(int(extent[0]) + 60, int(extent[1]), int(extent[2]), 1, samples), type,
                 DatasetWorldEmbedding());
    std::size_t k = 0;
    for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it), ++k)
        d.setElement<int>(it, size > 0 ? data[k % size] : 0);
    TiffDatasetFileWrite writer;
    writer.fileName = path;
    if (!writer.write(&d))
        std::abort();
    FileReadDataset shown;
    shown.setFileReadModule(new TiffFileReadModule());
    if (!shown.openFile(path) || shown.getSize() != DatasetCoordinates(d.getSize()[0], d.getSize()[1], d.getSize()[2], 1, samples))
        std::abort();
    // The whole file is compared, so its cache is made whole at once, as the
    // product's volume reads do; voxel by voxel it would be regrown and
    // copied at every tile (reads of a few tiles are the module pass above).
    // The file's side is walked by its iterator, which must meet every voxel
    // in layout order (the fifth index fastest, then x, y, z), the order the
    // volume was filled in: each voxel must hold the input byte it was set
    // from, converted to the element type as the dataset converts it.
    shown.announceAccessToFullDataset();
    const DatasetCoordinates written = d.getSize();
    unsigned char cell[8] = {};
    auto at = shown.getStartCoordinatesIterator();
    k = 0;
    for (int z = 0; z < written[2]; ++z)
        for (int y = 0; y < written[1]; ++y)
            for (int x = 0; x < written[0]; ++x)
                for (int f = 0; f < samples; ++f, ++k) {
                    DatasetMemory::setBufferValue<int>(cell, type, size > 0 ? data[k % size] : 0);
                    if (!at.valid || at.coordinates != DatasetCoordinates(x, y, z, 0, f) ||
                        shown.getElement<double>(at) != DatasetMemory::getBufferValue<double>(cell, type))
                        std::abort();
                    shown.incrementCoordinatesIterator(at);
                }
    if (at.valid)
        std::abort();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    // Image files of every sample type, and graph files of several layouts.
    for (int type = 0; type < 7; ++type) {
        const std::uint8_t control[4] = {std::uint8_t(type), 20, 9, 2};
        std::string bytes(reinterpret_cast<const char*>(control), 4);
        for (int i = 0; i < 64; ++i)
            bytes += static_cast<char>(i * 37);
        vorl::fuzz::addSeed(add, bytes);
    }
    Held image(new TImageDataset<unsigned short, 3>());
    const std::size_t extent[3] = {33, 17, 3};
    static_cast<TImageDataset<unsigned short, 3>&>(*image).setDimensions(extent);
    std::ostringstream imageFile;
    if (writeTiffStream("seed", &imageFile, image.get()))
        vorl::fuzz::addSeed(add, imageFile.str());

    const std::string path = vorl::fuzz::scratchPath("seed.tif");
    for (int samples : {1, 2, 3}) {
        Dataset d(true);
        d.newDataset(DatasetCoordinates(70, 5, 2, 1, samples), VORL_UNSIGNED_SHORT, DatasetWorldEmbedding());
        TiffDatasetFileWrite writer;
        writer.fileName = path;
        if (writer.write(&d))
            vorl::fuzz::addSeed(add, vorl::fuzz::readWholeFile(path));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vorl::fuzz::MemoryFile file;
    static const bool quiet = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    (void)quiet;
    readImage(data, size);
    const std::string& path = file.fill(data, size);
    readThroughModule(path, false);
    readThroughModule(path, true);
    roundTrips(data, size);
    return 0;
}
