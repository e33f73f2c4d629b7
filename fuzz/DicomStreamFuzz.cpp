// DICOM bytes read the way the image resource reads a stream: parsed by
// DCMTK, compressed pixel data decoded, attributes checked, voxels made.
// Besides the sanitizers, a dataset that comes back must hold exactly the
// voxels its dimensions name, and a failure must say why.
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/oflog/oflog.h>

#include "dataset/ImageDataset.h"
#include "dicom/DcmReadImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        OFLog::configure(OFLogger::OFF_LOG_LEVEL);
        return true;
    }();
    (void)quiet;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    krv::DcmReadImage::Options options;
    options.allowColor = true;
    options.allow4D = true;
    krv::DcmReadImage reader(options);
    std::shared_ptr<DcmDataset> header;
    const vorl::ImageDatasetPtr image = reader.loadStream(&header, in).dataset;
    if (image) {
        std::size_t count = 0;
        if (!vorl::ImageDataset::voxelCount(image->dimensions(), count) || count == 0 || image->isEmpty() || !header)
            std::abort();
    } else if (reader.messages.size() < 2) {
        std::abort();
    }
    return 0;
}
