#include "dataset/TiffDatasetFileWrite.h"

#include <tiffio.h>

#include <cstring>
#include <iostream>
#include <new>
#include <vector>

#include "core/AtomicFileWrite.h"
#include "dataset/Dataset.h"
#include "dataset/TiffFileHeader.h"

namespace vorl {

namespace {

void reportHeaderError()
{
    std::cerr << "vorl::TiffDatasetFileWrite::write"
              << "() -- error writing file header." << std::endl;
}

// Tags and tiles of time step 0; the caller opens and closes the file.
bool writePages(TIFF* tif, TiffFileHeader& header, Dataset* dataset, int samples)
{
    header.write(tif);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    if (!header.valid) {
        reportHeaderError();
        return false;
    }
    if (header.getPageByteSize() == 0)
        return false;
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(static_cast<std::size_t>(header.getPageByteSize()));
    } catch (const std::bad_alloc&) {
        return false;
    }
    const DatasetCoordinates page = header.getPageSize();
    const std::size_t bps = header.getBytesPerSample();
    const std::size_t pixelBytes = static_cast<std::size_t>(samples) * bps;
    const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(page[0]);
    const std::size_t sliceBytes = rowBytes * static_cast<std::size_t>(page[1]);

    dataset->announceAccessToFullDataset();
    bool ok = true;
    for (std::uint32_t index = 0; index < header.numberOfPages && ok; ++index) {
        const DatasetBoundingBox full = header.getPageBox(index);
        const DatasetBoundingBox box = dataset->fitBoxToInterior(full);
        // Bytes of a clipped page outside the dataset are written as zeros.
        if (box.lower != full.lower || box.upper != full.upper)
            std::memset(buffer.data(), 0, buffer.size());
        // A page row is a row of the dataset, samples interleaved as stored.
        const int width = box.upper[0] - box.lower[0] + 1;
        DatasetCoordinates c(box.lower[0], 0, 0, 0, 0);
        for (c[2] = box.lower[2]; c[2] <= box.upper[2]; ++c[2])
            for (c[1] = box.lower[1]; c[1] <= box.upper[1]; ++c[1])
                dataset->getRowByBuffer(c, width,
                                        buffer.data() + (c[2] - box.lower[2]) * sliceBytes +
                                            (c[1] - box.lower[1]) * rowBytes);
        ok = TIFFWriteTile(tif, buffer.data(), static_cast<std::uint32_t>(box.lower[0]),
                           static_cast<std::uint32_t>(box.lower[1]),
                           static_cast<std::uint32_t>(box.lower[2]), 0) >= 0;
    }
    // The directory is written on flush; a full disk shows here.
    return TIFFFlush(tif) == 1 && ok;
}

}  // namespace

bool TiffDatasetFileWrite::write(Dataset* dataset)
{
    if (!dataset || !dataset->hasData())
        return false;
    TiffFileHeader header;
    header.setSize(dataset->getSize());
    header.setElementType(dataset->getElementType());
    header.minimumValue = dataset->getMinimumValue();
    header.maximumValue = dataset->getMaximumValue();
    header.storageFormat = 1;
    // Refused before opening, so that an existing file is not truncated.
    const int samples = header.getSize()[4];
    if (header.getBytesPerSample() == 0 || samples <= 0 || samples > 4) {
        reportHeaderError();
        return false;
    }

    // The file is written beside the target and renamed over it when
    // complete, so a failure leaves an existing file as it was.
    return AtomicFileWrite::writeFile(fileName, [&](const std::string& temporaryPath) {
        TIFF* tif = TIFFOpen(temporaryPath.c_str(), "w");
        if (!tif)
            return false;
        const bool ok = writePages(tif, header, dataset, samples);
        TIFFClose(tif);
        return ok;
    });
}

}  // namespace vorl
