// DICOM+TIFF pairs on arbitrary bytes, read from files (as a project folder
// holds them) and from streams (as a container holds them). The input is a
// four-byte length, the DICOM part and the TIFF part; the seeds are pairs
// our own writer made. Besides the sanitizers: a volume that comes back
// holds the voxels its size names on a grid that places them, and a failure
// says why.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include <QString>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/oflog/oflog.h>

#include "FuzzSupport.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "dicom/DcmTiffSerialization.h"

namespace {

void check(const vorl::ImageDatasetPtr& image, const QStringList& messages)
{
    if (!image) {
        if (messages.size() < 2 || !messages.last().startsWith(QLatin1String("-- FAILED")))
            std::abort();
        return;
    }
    std::size_t count = 0;
    if (!vorl::ImageDataset::voxelCount(image->dimensions(), count) || image->isEmpty() ||
        messages.last() != QLatin1String("-- OK: Successfully loaded DICOM+TIFF image data"))
        std::abort();
    const vorl::WorldCoordinates s = image->worldEmbedding.getVoxelSpacing();
    for (int i = 0; i < 3; ++i)
        if (!(s[i] > 0.0) || !std::isfinite(s[i]))
            std::abort();
}

template <typename T>
std::string seedOf(std::size_t x, std::size_t y, std::size_t z, bool lut)
{
    vorl::ImageDatasetPtr d(new vorl::TImageDataset<T, 3>());
    const std::size_t extent[3] = {x, y, z};
    auto& typed = static_cast<vorl::TImageDataset<T, 3>&>(*d);
    typed.setDimensions(extent);
    std::size_t i = 0;
    for (T& v : typed.blocks.front().voxels)
        v = static_cast<T>(i++ * 13 % 101);
    if (lut)
        d->modalityLut.set(1.0, -1024.0);
    std::stringstream dcm, tif;
    QStringList messages;
    if (!krv::DcmTiffSerialization::writeDcmTiffStream("seed.dcm", &dcm, &tif, d.get(), nullptr, messages))
        std::abort();
    const std::string head = dcm.str();
    const std::uint32_t length = std::uint32_t(head.size());
    std::string bytes(reinterpret_cast<const char*>(&length), 4);
    return bytes + head + tif.str();
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t* data, std::size_t size))
{
    vorl::fuzz::addSeed(add, seedOf<short>(7, 5, 3, true));
    vorl::fuzz::addSeed(add, seedOf<float>(4, 4, 2, false));
    vorl::fuzz::addSeed(add, seedOf<unsigned int>(3, 6, 1, true));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    (void)quiet;
    std::uint32_t length = 0;
    if (size >= 4)
        std::memcpy(&length, data, 4);
    const std::size_t body = size >= 4 ? size - 4 : 0;
    const std::size_t split = std::min<std::size_t>(length, body);
    const std::string dicom(reinterpret_cast<const char*>(data) + (size >= 4 ? 4 : 0), split);
    const std::string tiff(reinterpret_cast<const char*>(data) + (size >= 4 ? 4 : 0) + split, body - split);

    std::istringstream dcmStream(dicom), tifStream(tiff);
    QStringList messages;
    check(krv::DcmTiffSerialization::readDcmTiffStreams("fuzz.dcm", dcmStream, tifStream, messages), messages);

    const std::string dcmPath = vorl::fuzz::scratchPath("pair.dcm");
    const std::string tifPath = vorl::fuzz::scratchPath("pair.tif");
    std::ofstream(dcmPath, std::ios::binary | std::ios::trunc) << dicom;
    std::ofstream(tifPath, std::ios::binary | std::ios::trunc) << tiff;
    messages.clear();
    check(krv::DcmTiffSerialization::readDcmTiffFile(QString::fromStdString(tifPath), messages), messages);
    return 0;
}
