// Volume Graphics headers on arbitrary bytes beside a fixed data file.
// Besides the sanitizers: an import returns a dataset only with code 0.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QString>

#include "FuzzSupport.h"
#include "dataset/ImageDataset.h"
#include "io/VgImporter.h"

// Two headers to start from: one of 8 x 8 x 4 voxels at 16 bits, so 512 bytes of data, and one of
// 16 x 16 x 16 floats, 16384 bytes, more than the data file holds.
extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    vorl::fuzz::addSeed(add, "size = 8 8 4\ndatatype = unsigned integer\nbitsperelement = 16\nresolution = 0.5 0.5 1\n"
                             "unit = mm\nposition = 1 2 3\nrotate = 0 1 0 1 0 0 0 0 1\nName = scan.vol\n");
    vorl::fuzz::addSeed(add, "size = 16 16 16\ndatatype = float\nbitsperelement = 32\nName = a.vol\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A static initialiser runs once per process, so h.vol is written on the first input and later
    // inputs reuse its 4096 bytes.
    static const bool prepared = [] {
        vorl::fuzz::silenceStandardError();
        std::ofstream(vorl::fuzz::scratchPath("h.vol"), std::ios::binary) << std::string(4096, '\x11');
        return true;
    }();
    static_cast<void>(prepared);
    const std::string path = vorl::fuzz::scratchPath("h.vgi");
    // The temporary stream closes at the end of the statement, so the header is on disk before the
    // import opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 std::streamsize(size));
    krv::VgImporter importer;
    unsigned code = 0;
    const vorl::ImageDatasetPtr d = importer.import(QString::fromStdString(path), QString(), code, nullptr);
    if (d && code != 0)
        std::abort();
    return 0;
}
