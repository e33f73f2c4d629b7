// Header-plus-raw files (whole and through the read module) and raw element
// streams on arbitrary bytes. Besides the sanitizers: a read that succeeds
// matches the file's size, and a raw volume written back with the same
// layout reads back to the same values.
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "dataset/Dataset.h"
#include "dataset/FileReadDataset.h"
#include "dataset/RawDatasetFileReadWrite.h"
#include "dataset/VORL1DatasetFileReadModule.h"
#include "dataset/VORL1DatasetFileReadWrite.h"

using namespace vorl;

namespace {

// One file serves the seed writer and the round trip alike. Each use writes it anew before
// reading, so nothing may count on its content from an earlier call.
const std::string& scratchFile()
{
    static const std::string path = vorl::fuzz::scratchPath("written.raw");
    return path;
}

// Sizes are compared first, because b is read at a's coordinates. Two NaNs count as equal:
// arbitrary bytes often decode to NaN, which never equals itself.
bool sameValues(Dataset& a, Dataset& b)
{
    if (a.getSize() != b.getSize())
        return false;
    for (auto it = a.getStartCoordinatesIterator(); it.valid; a.incrementCoordinatesIterator(it)) {
        const double x = a.getElement<double>(it.coordinates), y = b.getElement<double>(it.coordinates);
        if (!(x == y || (std::isnan(x) && std::isnan(y))))
            return false;
    }
    return true;
}

void headerPlusRaw(const std::string& path, std::size_t size)
{
    Dataset d(true);
    VORL1DatasetFileReadWrite file;
    file.fileName = path;
    const bool read = file.read(&d);
    // The return value and hasData() must agree, and the size must fit exactly: 2048 bytes plus
    // two per element, so 12 elements need 2072 bytes. A longer file must be refused just like a
    // shorter one.
    if (read != d.hasData() || (read && 2048 + 2 * d.getElementCount() != size))
        std::abort();

    FileReadDataset shown;
    shown.setFileReadModule(new VORL1DatasetFileReadModule());
    if (shown.openFile(path)) {
        // Reads the first and the last voxel, the two ends of the data, at fifth coordinate 0. The
        // values are dropped; the reads are there for the sanitizers.
        const DatasetCoordinates s = shown.getSize();
        shown.getElement<double>(DatasetCoordinates(0, 0, 0, 0, 0));
        shown.getElement<double>(DatasetCoordinates(s[0] - 1, s[1] - 1, s[2] - 1, s[3] - 1, 0));
    }
}

// Eight control bytes choose the layout and the extents, as a raw file states neither. The seed
// writer below builds its control bytes to match this decoding, so change both together.
void raw(const std::uint8_t* data, std::size_t size, vorl::fuzz::MemoryFile& file)
{
    const vorl::fuzz::Controls c(data, size, 8);
    RawDatasetFileReadWrite layout;
    layout.fileName = file.fill(data, size);
    layout.elementType = static_cast<VORLElementType>(c.byte(0) % 16);
    layout.bigEndian = (c.byte(1) & 1) != 0;
    // The signed cast lets negative sizes through to the reader: byte 200 becomes -56.
    layout.headerSize = static_cast<std::int8_t>(c.byte(2));
    layout.trailerSize = static_cast<std::int8_t>(c.byte(3));
    // Gives -1 to 4, so a negative prefix is tried too. The seeds' byte 2 gives 1.
    layout.elementPrefixSize = static_cast<int>(c.byte(4) % 6) - 1;
    layout.elementSuffixSize = static_cast<int>(c.byte(5) % 6) - 1;
    // Extents stay within 9 x 7 x 3, which keeps the volume small. Byte 6 sets both x and z: the
    // seeds' 20 gives 1 + 20 % 9 = 3 and 1 + 1 % 3 = 2, and byte 1 gives y = 2.
    const DatasetCoordinates extent(1 + c.byte(6) % 9, 1 + c.byte(7) % 7, 1 + (c.byte(6) >> 4) % 3, 1, 1);

    Dataset d(true);
    d.newDataset<double>(extent, DatasetWorldEmbedding());
    if (!layout.read(&d))
        return;
    // Only the file name changes, so the write and the second read use the very layout of the
    // first read.
    layout.fileName = scratchFile();
    if (!layout.write(&d))
        std::abort();
    Dataset again(true);
    again.newDataset<double>(extent, DatasetWorldEmbedding());
    if (!layout.read(&again) || !sameValues(d, again))
        std::abort();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    Dataset d(true);
    d.newDataset<float>(DatasetCoordinates(3, 2, 2, 1, 1), DatasetWorldEmbedding());
    int k = 0;
    // The twelve values run from -2 to 3.5 in steps of 0.5, so negative numbers and fractions both
    // occur.
    for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
        d.setElement<double>(it, 0.5 * k++ - 2);
    VORL1DatasetFileReadWrite header;
    header.fileName = scratchFile();
    for (bool little : {true, false}) {
        header.littleEndian = little;
        if (header.write(&d))
            vorl::fuzz::addSeed(add, vorl::fuzz::readWholeFile(scratchFile()));
    }
    // Raw seeds: control bytes for a 3 x 2 x 2 volume with a header of
    // `type` bytes and a 1-byte prefix, then what the raw writer wrote.
    RawDatasetFileReadWrite layout;
    layout.fileName = scratchFile();
    for (int type : {3, 6, 9, 12, 13}) {
        layout.elementType = static_cast<VORLElementType>(type);
        layout.bigEndian = type % 2 == 0;
        layout.headerSize = type;
        layout.elementPrefixSize = 1;
        if (!layout.write(&d))
            continue;
        const char controls[8] = {char(type), char(layout.bigEndian ? 1 : 0), char(type), 0, 2, 1, 20, 1};
        vorl::fuzz::addSeed(add, std::string(controls, 8) + vorl::fuzz::readWholeFile(scratchFile()));
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vorl::fuzz::MemoryFile file;
    // This check must end before raw() starts, because raw() fills the same memory file again.
    headerPlusRaw(file.fill(data, size), size);
    raw(data, size, file);
    return 0;
}
