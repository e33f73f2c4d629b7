// The VTK-backed dataset file classes (PNG, TIFF, JPEG, VTI) on arbitrary
// bytes; the first byte picks the class. Besides the sanitizers: a read
// either fills the dataset and reports no error, or leaves the dataset as it
// was and says why.
#include <cstdint>
#include <memory>
#include <string>

#include <vtkObject.h>

#include "FuzzSupport.h"
#include "dataset/Dataset.h"
#include "dataset/JPEGDatasetFileReadWrite.h"
#include "dataset/PNGDatasetFileReadWrite.h"
#include "dataset/TIFFDatasetFileReadWrite.h"
#include "dataset/VTIDatasetFileReadWrite.h"

using namespace vorl;

namespace {

// Any number maps to a class, 7 to VTI for instance. Seeds and inputs both come through here, so a
// seed's first byte picks the class that wrote it.
std::unique_ptr<VTKDatasetFileReadWrite> makeClass(unsigned which)
{
    switch (which % 4) {
    case 0: return std::make_unique<PNGDatasetFileReadWrite>();
    case 1: return std::make_unique<TIFFDatasetFileReadWrite>();
    case 2: return std::make_unique<JPEGDatasetFileReadWrite>();
    default: return std::make_unique<VTIDatasetFileReadWrite>();
    }
}

}  // namespace

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    const std::string path = vorl::fuzz::scratchPath("seed.img");
    for (unsigned which = 0; which < 4; ++which) {
        for (int slices : {1, 2}) {
            Dataset d(true);
            // The slice count reaches VTI alone; the picture formats get one slice on both passes.
            d.newDataset<unsigned char>(DatasetCoordinates(9, 7, which == 3 ? slices : 1, 1, 1),
                                        DatasetWorldEmbedding());
            int k = 0;
            // Values step by 29 and wrap within a byte: 0, 29, 58 and so on, with the tenth voxel
            // at 261 - 256 = 5.
            for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
                d.setElement<int>(it, (k++ * 29) % 256);
            auto file = makeClass(which);
            file->setFileName(path);
            if (file->write(&d, 0))
                vorl::fuzz::addSeed(add, std::string(1, char(which)) + vorl::fuzz::readWholeFile(path));
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vorl::fuzz::MemoryFile file;
    static const bool quiet = [] {
        vtkObject::GlobalWarningDisplayOff();
        vorl::fuzz::silenceStandardError();
        return true;
    }();
    (void)quiet;
    const vorl::fuzz::Controls c(data, size, 1);
    auto reader = makeClass(c.byte(0));
    reader->setFileName(file.fill(data, size));
    Dataset d(true);
    // A known starting state, 2 x 2 x 1 with 42 in one corner, against which a failed read is
    // compared.
    d.newDataset<short>(DatasetCoordinates(2, 2, 1, 1, 1), DatasetWorldEmbedding());
    d.setElement<int>(DatasetCoordinates(1, 1, 0, 0, 0), 42);
    const bool read = reader->read(&d, 0);
    // Aborts when success comes with an error text, or failure without one.
    if (read != reader->getLastError().empty())
        std::abort();
    // The size is compared before the marker voxel is fetched, so a dataset that changed size
    // aborts without an access that might lie outside it.
    if (read ? !d.hasData()
             : d.getSize() != DatasetCoordinates(2, 2, 1, 1, 1) ||
                   d.getElement<int>(DatasetCoordinates(1, 1, 0, 0, 0)) != 42)
        std::abort();
    return 0;
}
