// MetaImage headers on arbitrary bytes, beside fixed raw and compressed data
// files, through the file and the stream readers. Besides the sanitizers: a
// read either returns a dataset or says why.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <QString>

#include "FuzzSupport.h"
#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "io/MetaHeaderExport.h"
#include "io/MetaHeaderImport.h"

namespace {

// Both entry points call this first, since a header can only be read in full if the data file it
// names already lies in the scratch folder. The files are written once per process and then reused
// by later inputs.
void writeDataFiles()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    vorl::fuzz::silenceStandardError();
    std::string bytes(4096, '\0');
    // Only the low byte is kept: i = 9 gives 279, stored as 23. As 31 is odd, each run of 256
    // bytes holds every byte value once.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 31);
    std::ofstream(vorl::fuzz::scratchPath("d.raw"), std::ios::binary) << bytes;
    // A compressed data file of the same bytes, written by our writer.
    auto* d = new vorl::TImageDataset<std::uint8_t, 3>();
    // 16 * 16 * 16 one-byte voxels make 4096 bytes, the length of d.raw.
    const std::size_t dims[3] = {16, 16, 16};
    d->setDimensions(dims);
    QString error;
    MetaHeaderExport::Options compressed;
    compressed.compress = true;
    MetaHeaderExport::writeFiles(d, QString::fromStdString(vorl::fuzz::scratchPath("z.mhd")), QString(), compressed,
                                 error, nullptr);
    d->UnRegister();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    writeDataFiles();
    // z.mhd exists only after the call above, so the order matters.
    vorl::fuzz::addSeed(add, vorl::fuzz::readWholeFile(vorl::fuzz::scratchPath("z.mhd")));
    for (int type : {3, 4, 10, 11}) {
        vorl::ImageDataset* d = nullptr;
        if (type == 3)
            d = new vorl::TImageDataset<std::uint8_t, 3>();
        else if (type == 4)
            d = new vorl::TImageDataset<std::int16_t, 3>();
        else if (type == 10)
            d = new vorl::TImageDataset<float, 3>();
        else
            d = new vorl::TImageDataset<double, 3>();
        const std::size_t dims[3] = {4, 2, 2};
        // The casts are unchecked, so this chain must pair each number with the same voxel type as
        // the chain that created the dataset.
        if (type == 3)
            static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(d)->setDimensions(dims);
        else if (type == 4)
            static_cast<vorl::TImageDataset<std::int16_t, 3>*>(d)->setDimensions(dims);
        else if (type == 10)
            static_cast<vorl::TImageDataset<float, 3>*>(d)->setDimensions(dims);
        else
            static_cast<vorl::TImageDataset<double, 3>*>(d)->setDimensions(dims);
        std::ostringstream header, data;
        // These names match the header and raw file that the fuzz entry uses in the scratch
        // folder. The voxels written to the second stream are dropped.
        MetaHeaderExport exporter(d, "x.mhd", "d.raw");
        exporter.writeStreams(&header, &data, nullptr, nullptr);
        vorl::fuzz::addSeed(add, header.str());
        d->UnRegister();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeDataFiles();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = vorl::fuzz::scratchPath("x.mhd");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the import opens it. Truncating removes the tail of a longer previous input.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const vorl::ReadResult read = importMetaImage(QString::fromStdString(path), nullptr);
    if (!read.ok && read.message.empty())
        std::abort();
    QString error;

    std::istringstream header(text);
    // The stream reader gets its voxels from memory, 4096 bytes of one value.
    std::istringstream bytes(std::string(4096, '\x7f'));
    MetaHeaderImport reader(QString::fromStdString(path));
    error.clear();
    // The message is checked only after a failed read; text left by a successful one is accepted.
    if (!reader.readStreams(&header, &bytes, &error, nullptr) && error.isEmpty())
        std::abort();
    return 0;
}
