// Kretz ultrasound volumes (".vol") on arbitrary bytes: the header's group
// markers, sizes and voxel size, and the 8-bit voxels behind them in the
// same file. Besides the sanitizers: an import returns a dataset only with
// code 0, and its voxels lie in the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <QString>

#include "FuzzSupport.h"
#include "dataset/ImageDataset.h"
#include "io/KretzfileImporter.h"

namespace {

void put(std::string& file, std::size_t at, const std::string& bytes)
{
    if (file.size() < at + bytes.size())
        file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes);
}

// Sizes x, y, z, a voxel size in metres, then the voxels.
std::string volume(std::uint16_t x, std::uint16_t y, std::uint16_t z, double voxelSize, bool geometry)
{
    std::string file(8, 'h');
    put(file, 8, std::string("\x00\x03\xFF\xFF\x04\x00\x00\x00", 8));
    const std::uint16_t dims[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        put(file, 28 + 10 * std::size_t(i), std::string(reinterpret_cast<const char*>(&dims[i]), 2));
    put(file, 60, std::string("\x00\xC0\xFF\xFF\x04\x00\x00\x00", 8));
    put(file, 80, std::string(reinterpret_cast<const char*>(&voxelSize), 8));
    if (geometry) {
        put(file, 100, std::string("\x00\xC1\xFF\xFF\x04\x00\x00\x00", 8));
        put(file, 116, "\x01");
        put(file, 125, "\x08");
        put(file, 141, "\x08");
    }
    put(file, 160, std::string("\x00\xC5\xFF\xFF\x04\x00\x00\x00", 8));
    put(file, 180, std::string(std::size_t(x) * y * z, '\x7f'));
    return file;
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    vorl::fuzz::addSeed(add, volume(4, 3, 2, 0.0005, true));
    vorl::fuzz::addSeed(add, volume(8, 8, 8, 0.001, false));
    vorl::fuzz::addSeed(add, volume(2, 2, 2, 0.0, true));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    static_cast<void>(quiet);
    const std::string path = vorl::fuzz::scratchPath("us.vol");
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 std::streamsize(size));
    krv::KretzfileImporter importer;
    unsigned code = 0;
    const vorl::ImageDatasetPtr d = importer.import(QString::fromStdString(path), QString(), code, nullptr);
    if (d && code != 0)
        std::abort();
    // One byte a voxel, all of them behind the header's markers.
    if (d) {
        const std::size_t* e = d->dimensions();
        if (e[0] * e[1] * e[2] > size)
            std::abort();
    }
    return 0;
}
