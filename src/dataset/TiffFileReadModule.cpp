#include "dataset/TiffFileReadModule.h"

#include <tiffio.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <new>
#include <set>
#include <vector>

#include "dataset/DatasetMemory.h"
#include "dataset/DecodedSizeLimits.h"
#include "dataset/FileReadDataset.h"
#include "dataset/TiffFileHeader.h"

namespace vorl {

namespace {
// Tiles larger than this are refused rather than allocated on a file's word.
constexpr std::uint64_t maximalPageBytes = std::uint64_t(1) << 30;

// Whether the named file could decode into `decoded` bytes at all.
bool fileCanHold(const std::string& fileName, std::uint64_t decoded)
{
    struct stat st {};
    return ::stat(fileName.c_str(), &st) == 0 &&
           detail::decodedSizeIsPlausible(static_cast<std::uint64_t>(st.st_size), decoded);
}
}  // namespace

struct TiffFileReadModule::Private {
    TIFF* tif = nullptr;
    TiffFileHeader header;
    std::vector<unsigned char> page;
    // Tiles (by lower corner) whose read failed: a damaged tile is read and
    // reported once, not again for every voxel in it.
    std::set<std::array<int, 3>> failedTiles;
};

TiffFileReadModule::TiffFileReadModule()
    : readAsSegmentation(false), isSegmentation(false), d(new Private())
{
}

TiffFileReadModule::~TiffFileReadModule()
{
    closeFile();
    // A header that failed leaves the handle without the open flag.
    close();
}

bool TiffFileReadModule::open()
{
    close();
    d->header = TiffFileHeader();
    d->tif = TIFFOpen(fileName.c_str(), "r");
    if (!d->tif)
        return false;
    std::cerr << "Tiff file open" << std::endl;
    d->header.read(d->tif);
    if (!d->header.valid)
        return false;
    std::cerr << "Tiff file header OK" << std::endl;
    const DatasetCoordinates& s = d->header.getSize();
    // The cache grows to span every tile read: a header claiming more voxels
    // than its file could decode into would size it (and the copies between
    // its shapes) on the header's word alone.
    std::uint64_t volumeBytes = std::max<std::uint64_t>(d->header.getBytesPerSample(), 1);
    for (int i : {0, 1, 2, 4}) {
        const std::uint64_t extent = static_cast<std::uint64_t>(std::max(s[i], 1));
        volumeBytes = volumeBytes > UINT64_MAX / extent ? UINT64_MAX : volumeBytes * extent;
    }
    if (!fileCanHold(fileName, volumeBytes)) {
        std::cerr << "Tiff file header claims more voxels than the file holds" << std::endl;
        return false;
    }
    size = DatasetCoordinates(s[0], s[1], s[2], 1, s[4]);
    if (readAsSegmentation) {
        elementType = VORL_BOOL;
        cachedMinimum = 0.0;
        cachedMaximum = 1.0;
        extremesKnown = true;
        isSegmentation = true;
        return true;
    }
    elementType = d->header.getElementType();
    // A NaN counts as below.
    if (d->header.maximumValue >= d->header.minimumValue) {
        cachedMinimum = d->header.minimumValue;
        cachedMaximum = d->header.maximumValue;
        extremesKnown = true;
    }
    isSegmentation = false;
    return true;
}

void TiffFileReadModule::close()
{
    if (!d || !d->tif)
        return;
    TIFFClose(d->tif);
    d->tif = nullptr;
    d->page = std::vector<unsigned char>();
    d->failedTiles.clear();
}

DatasetBoundingBox TiffFileReadModule::getReadBlockBox(const DatasetCoordinates& c) const
{
    if (!isFileOpen())
        return DatasetBoundingBox(DatasetCoordinates(-1, -1, -1, -1, -1),
                                  DatasetCoordinates(-1, -1, -1, -1, -1));
    const DatasetCoordinates page = d->header.getPageSize();
    DatasetCoordinates lower(0, 0, 0, 0, 0), upper(0, 0, 0, 0, 0);
    for (int i : {0, 1, 2, 4}) {
        const int p = std::max(page[i], 1);
        lower[i] = (c[i] / p) * p;
        upper[i] = std::min(size[i] - 1, lower[i] + (p - 1));
    }
    return DatasetBoundingBox(lower, upper);
}

bool TiffFileReadModule::readBlock(FileReadDataset* dataset, const DatasetCoordinates& c)
{
    if (!isFileOpen() || !d->tif || !dataset)
        return false;
    const TiffFileHeader& h = d->header;
    const DatasetBoundingBox box = getReadBlockBox(c);
    const std::array<int, 3> tile = {box.lower[0], box.lower[1], box.lower[2]};
    if (d->failedTiles.count(tile) != 0)
        return false;
    const std::uint64_t pageBytes = h.getPageByteSize();
    if (pageBytes == 0 || pageBytes > maximalPageBytes)
        return false;
    if (d->page.size() != pageBytes) {
        // A tile no file of this length can fill is the header's claim.
        if (!fileCanHold(fileName, pageBytes))
            return false;
        try {
            d->page.assign(static_cast<std::size_t>(pageBytes), 0);
        } catch (const std::bad_alloc&) {
            d->page = std::vector<unsigned char>();
            return false;
        }
    }

    if (h.storageFormat == 2) {
        d->failedTiles.insert(tile);
        std::cerr << "vorl::TiffFileReadModule::readBlock() : Stripped page mode not implemented yet."
                  << std::endl;
        return false;
    }
    if (h.storageFormat != 1)
        return false;
    if (h.planarConfiguration != 1 ||
        TIFFReadTile(d->tif, d->page.data(), static_cast<std::uint32_t>(box.lower[0]),
                     static_cast<std::uint32_t>(box.lower[1]),
                     static_cast<std::uint32_t>(box.lower[2]), 0) < 0) {
        d->failedTiles.insert(tile);
        std::cerr << "vorl::TiffFileReadModule::readBlock() : TIFFReadTile error" << std::endl
                  << "tile: (" << box.lower << ") (" << box.upper << ")" << std::endl
                  << "file: " << fileName << std::endl
                  << std::endl;
        return false;
    }

    dataset->announceAccess(box);
    if (!dataset->isBoxInsideCacheRegion(box))
        return false;
    const DatasetCoordinates page = h.getPageSize();
    const int samples = box.upper[4] - box.lower[4] + 1;
    const std::size_t bps = h.getBytesPerSample();
    const std::size_t pixelBytes = static_cast<std::size_t>(std::max(page[4], 1)) * bps;
    const std::size_t rowBytes = pixelBytes * static_cast<std::size_t>(page[0]);
    const std::size_t sliceBytes = rowBytes * static_cast<std::size_t>(page[1]);
    const VORLElementType type = h.getElementType();
    const int xCount = box.upper[0] - box.lower[0] + 1;
    DatasetCoordinates p(0, 0, 0, 0, 0);
    for (p[2] = box.lower[2]; p[2] <= box.upper[2]; ++p[2])
        for (p[1] = box.lower[1]; p[1] <= box.upper[1]; ++p[1]) {
            const unsigned char* row = d->page.data() + (p[2] - box.lower[2]) * sliceBytes +
                                       (p[1] - box.lower[1]) * rowBytes;
            p[0] = box.lower[0];
            p[4] = box.lower[4];
            // A row of the tile is laid out as the cache lays out x and the
            // samples: copy it whole when the types agree.
            if (!isSegmentation && dataset->storeElementRun(p, xCount, row, type))
                continue;
            for (p[0] = box.lower[0]; p[0] <= box.upper[0]; ++p[0])
                for (p[4] = box.lower[4]; p[4] < box.lower[4] + samples; ++p[4]) {
                    const unsigned char* sample =
                        row + (p[0] - box.lower[0]) * pixelBytes + p[4] * bps;
                    if (isSegmentation)
                        dataset->setElement<bool>(p, DatasetMemory::getBufferValue<bool>(sample, type));
                    else
                        dataset->setElementReferenceByBuffer(p, sample);
                }
        }
    return true;
}

}  // namespace vorl
