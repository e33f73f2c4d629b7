// File > Open of a ".vti" on arbitrary bytes, through the importer the
// window uses. Besides the sanitizers: a failed open says why, and a volume
// that opens has voxels and a finite, positive spacing.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QString>

#include "FuzzSupport.h"
#include "dataset/Dataset.h"
#include "dataset/ImageDataset.h"
#include "dataset/VTIDatasetFileReadWrite.h"
#include "io/VtiImporter.h"
#include "io/VtkQuietOutputWindow.h"

extern "C" void vorlFuzzWriterSeeds(void (*add)(const std::uint8_t*, std::size_t))
{
    vorl::fuzz::silenceStandardError();
    // Set up before the writer runs, because the seeds are made by VTK code in this same process.
    krv::installQuietVtkOutputWindow();
    vorl::Dataset d(true);
    // A different size and spacing on each axis, so a seed with swapped axes would not look the
    // same.
    d.newDataset<std::int16_t>(vorl::DatasetCoordinates(5, 4, 3, 1, 1),
                               vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(1, 2, 3, 0),
                                                           vorl::WorldCoordinates(0.5, 0.25, 2, 1)));
    vorl::VTIDatasetFileReadWrite vti;
    const std::string path = vorl::fuzz::scratchPath("seed.vti");
    vti.setFileName(path);
    // A write that fails just adds no seed.
    if (vti.write(&d, 0))
        vorl::fuzz::addSeed(add, vorl::fuzz::readWholeFile(path));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        vorl::fuzz::silenceStandardError();
        krv::installQuietVtkOutputWindow();
        return true;
    }();
    (void)quiet;
    const std::string path = vorl::fuzz::scratchPath("x.vti");
    // Truncation matters: without it a short input would keep the tail of a longer one before it.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    krv::VtiImporter importer;
    unsigned code = 0;
    const vorl::ImageDatasetPtr d = importer.import(QString::fromStdString(path), QString(), code, nullptr);
    if (!d) {
        // Refusing the bytes is a normal outcome, but only with at least one warning to show for
        // it.
        if (importer.warnings().isEmpty())
            std::abort();
        return 0;
    }
    const vorl::WorldCoordinates s = d->worldEmbedding.getVoxelSpacing();
    // The negated test also catches "not a number", and isfinite catches infinity, which would
    // pass s[i] > 0 alone.
    for (int i = 0; i < 3; ++i)
        if (!(std::isfinite(s[i]) && s[i] > 0) || d->dimensions()[i] < 1)
            std::abort();
    return 0;
}
