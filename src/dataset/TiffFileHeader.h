#pragma once

#include <cstdint>

#include "core/DatasetBoundingBox.h"
#include "core/DatasetCoordinates.h"
#include "dataset/VORLElementType.h"

typedef struct tiff TIFF;

namespace vorl {

// Translates between a TIFF directory and the description of a graph
// dataset's volume: size (samples per pixel as fifth component), element
// type, sample configuration, page (tile or strip) layout, value range and
// resolution. Not exported; used by the TIFF dataset file classes.
class TiffFileHeader {
public:
    TiffFileHeader();

    // Fills the header from the current directory of an open file.
    void read(TIFF* tif);
    bool readSampleConfiguration(TIFF* tif);
    bool readStorageFormat(TIFF* tif);
    // Writes the header's tags into a file opened for writing.
    void write(TIFF* tif);
    bool writeSampleConfiguration(TIFF* tif);

    void setSize(const DatasetCoordinates& newSize);
    void setElementType(VORLElementType type);
    // The page extents with t 1 and, for contiguous samples, the sample
    // count as fifth component (else 1).
    DatasetCoordinates getPageSize() const;
    // Pages are numbered x fastest, then y, then z, as TIFF numbers tiles.
    DatasetBoundingBox getPageBox(unsigned index) const;

    const DatasetCoordinates& getSize() const { return size; }
    VORLElementType getElementType() const { return elementType; }
    std::uint16_t getBytesPerSample() const { return bytesPerSample; }
    std::uint64_t getPageByteSize() const { return pageByteSize; }

    int storageFormat;  // 0 unknown, 1 tiles, 2 strips
    double minimumValue;  // (1, -1): not known
    double maximumValue;
    std::uint32_t numberOfPages;
    int pagesX, pagesY, pagesZ;
    int planarConfiguration;  // 0 unknown, 1 contiguous, 2 separate
    DatasetCoordinates size;
    DatasetCoordinates pageSize;
    VORLElementType elementType;
    std::uint16_t bytesPerSample;
    std::uint16_t bitsPerSample;
    std::uint64_t pageByteSize;
    int photometric;  // 0 other, 1 min-is-black, 2 min-is-white, 3 RGB
    float xResolution, yResolution;
    std::uint32_t resolutionUnit;  // 0 none, 1 inch, 2 centimetre
    bool valid;

private:
    void updatePageLayout();
};

}  // namespace vorl
