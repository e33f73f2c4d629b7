/*
 * Converts between the tags of a TIFF directory and a volume description made of size, element
 * type, sample layout and page layout. Reading takes the extents first, then the sample
 * configuration, the element type and last the tile or strip layout, because the page size in
 * bytes depends on the earlier results and is compared with the size libtiff reports. Writing puts
 * the same description into the tags of a tiled file. Either direction leaves its outcome in
 * valid. Page counts and page byte size are derived values and have to be recomputed through
 * updatePageLayout after a change to their inputs.
 */
#include "dataset/TiffFileHeader.h"

#include <tiffio.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iostream>

namespace vorl {

namespace {

// Pages along one axis; 0 for a page extent that cannot hold a pixel.
int pageCount(int extent, int page)
{
    if (page <= 0 || extent <= 0)
        return 0;
    // Rounds up so that a partly filled last page counts: 130 pixels in pages of 64 give 2.03 and
    // so 3 pages. A quotient at the int limit is capped, because converting it would overflow.
    const float q = std::ceil(static_cast<float>(extent) / static_cast<float>(page));
    return q >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(q);
}

// The line is passed in by the caller, because __LINE__ evaluated here would not tell which branch
// found the problem.
void reportSampleProblem(const char* text, int line)
{
    std::cerr << text << "\n"
              << "vorl::TiffFileHeader::readSampleConfiguration"
              << " in "
              << "src/dataset/TiffFileHeader.cpp"
              << ":" << line << std::endl;
}

}  // namespace

// The defaults describe a tiled, contiguous file with 64 x 64 x 1 pages, so a header to be written
// still needs a size and an element type. With the size at zero there are no pages yet.
TiffFileHeader::TiffFileHeader()
    : storageFormat(1),
      minimumValue(1.0),
      maximumValue(-1.0),
      numberOfPages(0),
      pagesX(0),
      pagesY(0),
      pagesZ(0),
      planarConfiguration(1),
      size(0, 0, 0, 0, 0),
      pageSize(64, 64, 1, 1, 1),
      elementType(VORL_NO_TYPE),
      bytesPerSample(0),
      bitsPerSample(0),
      pageByteSize(0),
      photometric(1),
      xResolution(1.0f),
      yResolution(1.0f),
      resolutionUnit(0),
      valid(false)
{
    updatePageLayout();
}

// Derives the page counts and the byte size of one page from size, pageSize, planarConfiguration
// and bitsPerSample. A method that assigns one of these directly must call this before the derived
// values are used.
void TiffFileHeader::updatePageLayout()
{
    pagesX = pageCount(size[0], pageSize[0]);
    pagesY = pageCount(size[1], pageSize[1]);
    pagesZ = pageCount(size[2], pageSize[2]);
    const std::uint64_t pages = static_cast<std::uint64_t>(pagesX) * pagesY * pagesZ;
    numberOfPages = pages > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(pages);
    // In 64 bits: page extents come from the file.
    std::uint64_t n = static_cast<std::uint64_t>(std::max(pageSize[0], 0)) *
                      static_cast<std::uint64_t>(std::max(pageSize[1], 0)) *
                      static_cast<std::uint64_t>(std::max(pageSize[2], 0));
    // Contiguous samples share a page, while separate planes hold one sample per page, so only the
    // first case multiplies by the sample count.
    if (planarConfiguration == 1)
        n *= static_cast<std::uint64_t>(std::max(size[4], 0));
    // Whole bytes and leftover bits are counted apart, the latter rounded up to a full byte. A 64
    // x 64 x 1 page with 3 contiguous 16-bit samples has n = 12288 and takes 24576 bytes.
    pageByteSize = n * (bitsPerSample / 8) + (n * (bitsPerSample % 8) + 7) / 8;
}

void TiffFileHeader::setSize(const DatasetCoordinates& newSize)
{
    size = newSize;
    // With one sample or none the photometric value is kept, so a min-is-white setting survives.
    // Two samples, or more than four, become "other".
    if (size[4] > 1)
        photometric = (size[4] == 3 || size[4] == 4) ? 3 : 0;
    updatePageLayout();
}

// A type not listed here gets 0 bytes per sample, which makes pageByteSize 0 too.
// TiffDatasetFileWrite::write and readStorageFormat both refuse on that.
void TiffFileHeader::setElementType(VORLElementType type)
{
    elementType = type;
    switch (type) {
    case VORL_BOOL:
    case VORL_SIGNED_CHAR:
    case VORL_UNSIGNED_CHAR: bytesPerSample = 1; break;
    case VORL_SHORT:
    case VORL_UNSIGNED_SHORT: bytesPerSample = 2; break;
    case VORL_INT:
    case VORL_UNSIGNED_INT:
    case VORL_FLOAT: bytesPerSample = 4; break;
    default: bytesPerSample = 0; break;
    }
    bitsPerSample = static_cast<std::uint16_t>(8 * bytesPerSample);
    updatePageLayout();
}

// The sample count comes from size, not from pageSize[4], which readStorageFormat sets to 0.
DatasetCoordinates TiffFileHeader::getPageSize() const
{
    return DatasetCoordinates(pageSize[0], pageSize[1], pageSize[2], 1,
                              planarConfiguration == 1 ? size[4] : 1);
}

// Splits the index into z, y and x page numbers and scales them by the page extents. With 3 x 2
// pages of 64 x 64 x 1 per layer, index 8 gives pz = 1, py = 0 and px = 2, so the box runs from
// (128, 0, 1) to (191, 63, 1). Boxes at the border can reach past the dataset; the caller has to
// clip them.
DatasetBoundingBox TiffFileHeader::getPageBox(unsigned index) const
{
    const float pxy = static_cast<float>(pagesX) * static_cast<float>(pagesY);
    const int pz = pxy > 0 ? static_cast<int>(std::floor(index / pxy)) : 0;
    const int py = pagesX > 0 ? static_cast<int>(std::floor(
                                    (index - static_cast<double>(pxy) * pz) / static_cast<float>(pagesX)))
                              : 0;
    const int px = static_cast<int>(index - static_cast<std::int64_t>(pagesX) * pagesY * pz -
                                    static_cast<std::int64_t>(pagesX) * py);
    const DatasetCoordinates lower(px * pageSize[0], py * pageSize[1], pz * pageSize[2], 0, 0);
    const DatasetCoordinates upper(lower[0] + pageSize[0] - 1, lower[1] + pageSize[1] - 1,
                                   lower[2] + pageSize[2] - 1, 0, 0);
    return DatasetBoundingBox(lower, upper);
}

void TiffFileHeader::read(TIFF* tif)
{
    // Clears the extents of an earlier read, so that a directory with unusable extents leaves an
    // empty size.
    setSize(DatasetCoordinates(0, 0, 0, 0, 0));
    std::uint32_t width = 0, length = 0, depth = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    const bool haveLength = TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &length) == 1;
    if (TIFFGetField(tif, TIFFTAG_IMAGEDEPTH, &depth) != 1)
        depth = 1;
    bool r = false;
    // Extents beyond int cannot describe a dataset.
    if (haveLength && width <= INT_MAX && length <= INT_MAX && depth <= INT_MAX) {
        setSize(DatasetCoordinates(int(width), int(length), int(depth), 1, 1));
        r = readSampleConfiguration(tif);
    }

    // Starts from no type, so that an unsupported combination, such as 1-bit samples or 64-bit
    // floats, leaves a page size of 0 and readStorageFormat fails. The type must be set before
    // that call, which compares byte sizes.
    setElementType(VORL_NO_TYPE);
    std::uint16_t format = 0, bits = 1;
    // The defaulted getter yields unsigned integer when the tag is absent, so plain 8-bit and
    // 16-bit files without it are still recognised.
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format) != 1)
        format = 0;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1)
        bits = 1;
    if (bits != 1) {
        VORLElementType type = VORL_NO_TYPE;
        if (format == SAMPLEFORMAT_UINT)
            type = bits == 8 ? VORL_UNSIGNED_CHAR : bits == 16 ? VORL_UNSIGNED_SHORT
                                                  : bits == 32 ? VORL_UNSIGNED_INT : VORL_NO_TYPE;
        else if (format == SAMPLEFORMAT_INT)
            type = bits == 8 ? VORL_SIGNED_CHAR : bits == 16 ? VORL_SHORT
                                                : bits == 32 ? VORL_INT : VORL_NO_TYPE;
        else if (format == SAMPLEFORMAT_IEEEFP && bits == 32)
            type = VORL_FLOAT;
        if (type != VORL_NO_TYPE)
            setElementType(type);
    }

    if (r)
        r = readStorageFormat(tif);
    if (r) {
        std::uint16_t unit = RESUNIT_NONE;
        if (TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit) != 1)
            unit = RESUNIT_NONE;
        float xr = 1.0f, yr = 1.0f;
        // A resolution missing on either axis also drops the unit, since the substituted 1.0 is no
        // measured value.
        if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xr) != 1) {
            xr = 1.0f;
            unit = RESUNIT_NONE;
        }
        if (TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yr) != 1) {
            yr = 1.0f;
            unit = RESUNIT_NONE;
        }
        xResolution = xr;
        yResolution = yr;
        resolutionUnit = unit == RESUNIT_INCH ? 1 : unit == RESUNIT_CENTIMETER ? 2 : 0;
    }

    std::uint16_t minSample = 0, maxSample = 0;
    double sMin = 0.0, sMax = 0.0;
    bool any = false;
    if (TIFFGetField(tif, TIFFTAG_MINSAMPLEVALUE, &minSample) == 1) {
        minimumValue = minSample;
        any = true;
    }
    if (TIFFGetField(tif, TIFFTAG_MAXSAMPLEVALUE, &maxSample) == 1) {
        maximumValue = maxSample;
        any = true;
    }
    // The signed-range tags are read after the 16-bit ones and override them, as they can hold
    // negative and fractional limits.
    if (TIFFGetField(tif, TIFFTAG_SMINSAMPLEVALUE, &sMin) == 1) {
        minimumValue = sMin;
        any = true;
    }
    if (TIFFGetField(tif, TIFFTAG_SMAXSAMPLEVALUE, &sMax) == 1) {
        maximumValue = sMax;
        any = true;
    }
    // Without any of the four tags the range goes back to (1, -1), and TiffFileReadModule::open
    // takes a range only if maximum >= minimum.
    if (!any) {
        minimumValue = 1.0;
        maximumValue = -1.0;
    }
    valid = r;
}

// Sets photometric, planarConfiguration and size[4]. It fails if the photometric tag is missing,
// an extra sample is refused, or several samples come without a planar tag; the three fields are
// then set to 0.
bool TiffFileHeader::readSampleConfiguration(TIFF* tif)
{
    std::uint16_t samples = 1, photo = 0;
    if (TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples) != 1)
        samples = 1;
    const bool havePhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photo) == 1;
    if (havePhotometric) {
        if (photo == PHOTOMETRIC_MINISWHITE) {
            photometric = 2;
            planarConfiguration = 1;
        } else if (photo == PHOTOMETRIC_MINISBLACK) {
            photometric = 1;
            planarConfiguration = 1;
        } else if (photo == PHOTOMETRIC_RGB) {
            photometric = 3;
            // RGB needs three colour samples, so a smaller or absent count is raised to 3.
            samples = std::max<std::uint16_t>(samples, 3);
        } else {
            photometric = 0;
        }
    }

    bool failed = false;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1) {
        std::cerr << "Extrasamples: " << extraCount << std::endl;
        for (std::uint16_t i = 0; extra && i < extraCount; ++i) {
            if (extra[i] == EXTRASAMPLE_UNASSALPHA)
                continue;
            // An unspecified extra sample is only reported and the file stays readable, whereas
            // associated alpha and unknown kinds make the read fail.
            if (extra[i] == EXTRASAMPLE_UNSPECIFIED) {
                reportSampleProblem("Unsupported extra samples EXTRASAMPLE_UNSPECIFIED:", __LINE__);
            } else if (extra[i] == EXTRASAMPLE_ASSOCALPHA) {
                reportSampleProblem("Unsupported extra samples EXTRASAMPLE_ASSOCALPHA:", __LINE__);
                failed = true;
            } else {
                reportSampleProblem("Unsupported extra samples:", __LINE__);
                failed = true;
            }
        }
    }

    if (havePhotometric && !failed) {
        size[4] = samples;
        updatePageLayout();
        // With a single sample, contiguous and separate storage are the same, so the planar tag is
        // not required.
        if (samples < 2)
            return true;
        std::uint16_t planar = 0;
        if (TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planar) == 1) {
            if (planar == PLANARCONFIG_CONTIG)
                planarConfiguration = 1;
            else if (planar == PLANARCONFIG_SEPARATE)
                planarConfiguration = 2;
            // The planar value decides whether a page holds all samples or one, so the byte size
            // computed above may have changed.
            updatePageLayout();
            return true;
        }
    }
    size[4] = 0;
    photometric = 0;
    planarConfiguration = 0;
    updatePageLayout();
    return false;
}

// Needs size, planarConfiguration and the element type already set, because it checks the computed
// page size against libtiff's.
bool TiffFileHeader::readStorageFormat(TIFF* tif)
{
    pageSize = DatasetCoordinates(0, 0, 0, 0, 0);
    const bool tiled = TIFFIsTiled(tif) != 0;
    storageFormat = tiled ? 1 : 2;
    // A volume with more than one slice is accepted only as tiles; a strip has no depth.
    bool ok = !(size[2] > 1 && !tiled);
    std::uint64_t referenceBytes = 0;
    std::uint32_t referencePages = 0;
    std::uint32_t px = 0, py = 0, pz = 1;
    if (ok && tiled) {
        ok = TIFFGetField(tif, TIFFTAG_TILEWIDTH, &px) == 1;
        ok = TIFFGetField(tif, TIFFTAG_TILELENGTH, &py) == 1 && ok;
        if (size[2] > 1)
            ok = TIFFGetField(tif, TIFFTAG_TILEDEPTH, &pz) == 1 && ok;
        referenceBytes = static_cast<std::uint64_t>(TIFFTileSize64(tif));
        referencePages = TIFFNumberOfTiles(tif);
    } else if (ok) {
        px = static_cast<std::uint32_t>(size[0]);
        ok = TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &py) == 1;
        // A single strip is often written as rows "2^32 - 1".
        py = std::min<std::uint32_t>(py, static_cast<std::uint32_t>(std::max(size[1], 1)));
        referenceBytes = static_cast<std::uint64_t>(TIFFStripSize64(tif));
        referencePages = TIFFNumberOfStrips(tif);
    }
    // A page of no extent would divide by zero when blocks are located.
    ok = ok && px > 0 && py > 0 && pz > 0 && px <= INT_MAX && py <= INT_MAX && pz <= INT_MAX;
    if (ok) {
        pageSize = DatasetCoordinates(int(px), int(py), int(pz), 0, 0);
        updatePageLayout();
        // A differing page count is no reason to refuse: with separate planes libtiff counts the
        // tiles of each plane, while numberOfPages covers one.
        if (numberOfPages != referencePages)
            std::cerr << "Warning: TiffFileHeader::readStorageFormat(): Number of pages computed "
                         "from pagesize does not match number of pages read from file header."
                      << std::endl;
        // The byte size must match exactly, because readers size their buffer by pageByteSize and
        // libtiff fills it by its own tile size.
        ok = pageByteSize == referenceBytes && pageByteSize > 0;
    }
    // A failed layout leaves no pages, so a loop over numberOfPages does nothing.
    if (!ok) {
        storageFormat = 0;
        numberOfPages = 0;
        pageByteSize = 0;
        pagesX = pagesY = pagesZ = 0;
    }
    return ok;
}

// Three or four samples are written as RGB and fewer as grey, with the rest declared as extra
// samples: 4 gives one extra, and so does 2. They are marked as unassociated alpha, the kind
// readSampleConfiguration accepts without a message.
bool TiffFileHeader::writeSampleConfiguration(TIFF* tif)
{
    const int s = size[4];
    if (s <= 0 || s > 4)
        return false;
    int extra = 0;
    bool ok = true;
    if (s >= 3) {
        ok = TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) == 1;
        ok = TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) == 1 && ok;
        extra = s - 3;
    } else {
        ok = TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                          photometric == 2 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK) == 1;
        extra = s - 1;
    }
    ok = TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, s) == 1 && ok;
    if (extra > 0) {
        std::uint16_t entries[4] = {EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNASSALPHA,
                                    EXTRASAMPLE_UNASSALPHA, EXTRASAMPLE_UNASSALPHA};
        ok = TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, extra, entries) == 1 && ok;
    }
    return ok;
}

void TiffFileHeader::write(TIFF* tif)
{
    // The call stands before "&& ok" in the lines that follow, so each tag is still set after an
    // earlier one failed.
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(size[0])) == 1;
    ok = TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(size[1])) == 1 && ok;
    ok = TIFFSetField(tif, TIFFTAG_IMAGEDEPTH, static_cast<std::uint32_t>(size[2])) == 1 && ok;
    ok = writeSampleConfiguration(tif) && ok;

    int bits = 0, format = 0;
    switch (elementType) {
    // Bool shares the tags of unsigned char, so such a file reads back as unsigned char.
    case VORL_BOOL:
    case VORL_UNSIGNED_CHAR: bits = 8; format = SAMPLEFORMAT_UINT; break;
    case VORL_SIGNED_CHAR: bits = 8; format = SAMPLEFORMAT_INT; break;
    case VORL_SHORT: bits = 16; format = SAMPLEFORMAT_INT; break;
    case VORL_UNSIGNED_SHORT: bits = 16; format = SAMPLEFORMAT_UINT; break;
    case VORL_INT: bits = 32; format = SAMPLEFORMAT_INT; break;
    case VORL_UNSIGNED_INT: bits = 32; format = SAMPLEFORMAT_UINT; break;
    case VORL_FLOAT: bits = 32; format = SAMPLEFORMAT_IEEEFP; break;
    default: break;
    }
    if (bits == 0) {
        ok = false;
    } else {
        ok = TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits) == 1 && ok;
        ok = TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, format) == 1 && ok;
    }

    // Only a tile layout can be written; a header read from a stripped file ends with valid false.
    if (storageFormat == 1 && pageSize[0] > 0 && pageSize[1] > 0 && pageSize[2] > 0) {
        ok = TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(pageSize[0])) == 1 && ok;
        ok = TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(pageSize[1])) == 1 && ok;
        // The tile depth is written for volumes only, matching readStorageFormat, which asks for
        // it under the same condition.
        if (size[2] > 1)
            ok = TIFFSetField(tif, TIFFTAG_TILEDEPTH, static_cast<std::uint32_t>(pageSize[2])) == 1 &&
                 ok;
    } else {
        ok = false;
    }
    valid = ok;
}

}  // namespace vorl
