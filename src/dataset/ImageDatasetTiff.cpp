#include "dataset/ImageDatasetTiff.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <istream>
#include <sstream>
#include <type_traits>

#include <tiffio.h>
#include <tiffio.hxx>

#include "core/AtomicFileWrite.h"
#include "core/NumericCast.h"
#include "dataset/DecodedSizeLimits.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"

namespace vorl {

namespace {

// Voxel types with a TIFF sample encoding.
using TiffTypes =
    TypeList<signed char, unsigned char, short, unsigned short, int, unsigned int, float>;

template <typename T>
constexpr std::uint16_t sampleFormatOf =
    std::is_floating_point<T>::value ? SAMPLEFORMAT_IEEEFP
                                     : (std::is_signed<T>::value ? SAMPLEFORMAT_INT : SAMPLEFORMAT_UINT);
template <typename T>
constexpr std::uint16_t bitsPerSampleOf = static_cast<std::uint16_t>(sizeof(T) * 8);

template <typename... Ts>
TypeID typeFromSamplesImpl(std::uint16_t format, std::uint16_t bits, TypeList<Ts...>)
{
    TypeID id = TYPE_NONE;
    static_cast<void>(((format == sampleFormatOf<Ts> && bits == bitsPerSampleOf<Ts> ? (id = typeIdOf<Ts>, true)
                                                                                     : false) ||
                       ...));
    return id;
}

// TypeID of a sample encoding: a row of the table, bool for one bit of an
// unknown format, else none.
TypeID typeFromSamples(std::uint16_t format, std::uint16_t bits)
{
    const TypeID id = typeFromSamplesImpl(format, bits, TiffTypes{});
    if (id != TYPE_NONE)
        return id;
    const bool knownFormat = format == SAMPLEFORMAT_UINT || format == SAMPLEFORMAT_INT ||
                             format == SAMPLEFORMAT_IEEEFP;
    return (!knownFormat && bits == 1) ? TYPE_BOOL : TYPE_NONE;
}

bool isTiffType(TypeID id)
{
    return dispatchTypeId<TiffTypes>(id, [](auto) {});
}

void logLine(std::ostream* log, const std::string& text)
{
    if (log != nullptr)
        *log << text << std::endl;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Largest volume or tile buffer that is worth an attempt: physical memory.
std::uint64_t memoryLimit()
{
    return detail::physicalMemoryBytes();
}

std::uint64_t roundUpTo16(std::uint64_t n)
{
    return (n + 15) / 16 * 16;
}

// ---- writing -------------------------------------------------------------

// One tile per slice: libtiff sizes a tile as TileWidth x TileLength samples
// and ignores TileDepth, so a deeper tile would keep only its first slice.
template <typename T>
bool writeTiles(TIFF* tif, const TImageDataset<T, 3>& ds)
{
    if (ds.isEmpty())
        return false;
    const std::size_t* ext = ds.dimensions();
    const VoxelBlock<T>& block = ds.blocks.front();
    std::size_t count = 0;
    if (!ImageDataset::voxelCount(ext, count) || count == 0 || block.voxels.size() < count)
        return false;
    for (int i = 0; i < 3; ++i)
        if (block.extent[i] != ext[i] || roundUpTo16(ext[i]) > UINT32_MAX)
            return false;
    const std::uint32_t X = static_cast<std::uint32_t>(ext[0]);
    const std::uint32_t Y = static_cast<std::uint32_t>(ext[1]);
    const std::uint32_t Z = static_cast<std::uint32_t>(ext[2]);
    const std::uint32_t tw = static_cast<std::uint32_t>(roundUpTo16(X));
    const std::uint32_t tl = static_cast<std::uint32_t>(roundUpTo16(Y));
    const std::uint32_t td = 1;

    if (TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW) != 1 ||
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, X) != 1 ||
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, Y) != 1 ||
        TIFFSetField(tif, TIFFTAG_IMAGEDEPTH, Z) != 1 ||
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK) != 1 ||
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, sampleFormatOf<T>) != 1 ||
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSampleOf<T>) != 1 ||
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, tw) != 1 ||
        TIFFSetField(tif, TIFFTAG_TILELENGTH, tl) != 1 ||
        TIFFSetField(tif, TIFFTAG_TILEDEPTH, td) != 1)
        return false;

    const std::size_t tileCount = std::size_t(tw) * tl;
    if (tileCount > memoryLimit() / sizeof(T) ||
        static_cast<std::uint64_t>(TIFFTileSize64(tif)) != tileCount * sizeof(T))
        return false;
    std::unique_ptr<T[]> tile(new T[tileCount]);
    // The padding right of and below the volume stays 0 in every tile.
    std::fill(tile.get(), tile.get() + tileCount, T(0));

    bool ok = true;
    const T* voxels = block.voxels.data();
    for (std::uint64_t z = 0; z < Z; ++z) {
        for (std::uint64_t y = 0; y < Y; ++y)
            std::memcpy(tile.get() + std::size_t(tw) * y, voxels + std::size_t(X) * (y + std::size_t(Y) * z),
                        std::size_t(X) * sizeof(T));
        if (TIFFWriteTile(tif, tile.get(), 0, 0, static_cast<std::uint32_t>(z), 0) < 0)
            ok = false;
    }
    return ok;
}

// Tags, tiles and the directory; the caller closes the handle.
bool writeImage(TIFF* tif, const ImageDataset* dataset)
{
    bool ok = false;
    try {
        dispatchTypeId<TiffTypes>(dataset->type_id(), [&](auto tag) {
            using T = typename decltype(tag)::type;
            ok = writeTiles(tif, static_cast<const TImageDataset<T, 3>&>(*dataset));
        });
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    // The directory is written here so that its failure (a full disk) is seen.
    return ok && TIFFFlush(tif) == 1;
}

// ---- reading -------------------------------------------------------------

struct TiffImageHeader {
    std::uint32_t width = 0, length = 0, depth = 1;
    std::uint32_t tileWidth = 0, tileLength = 0, tileDepth = 1;
    std::uint16_t photometric = 0;
    TypeID type = TYPE_NONE;
    // Samples the grey value is made of (1 grey, 3 RGB), and the distance
    // in samples between pixels of a tile as libtiff delivers it.
    std::uint32_t samples = 1;
    std::uint32_t pixelStride = 1;
};

bool readHeader(TIFF* tif, TiffImageHeader& h)
{
    if (TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &h.width) != 1 ||
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h.length) != 1)
        return false;
    if (TIFFGetField(tif, TIFFTAG_IMAGEDEPTH, &h.depth) != 1)
        h.depth = 1;
    if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &h.photometric) != 1 ||
        (h.photometric != PHOTOMETRIC_MINISBLACK && h.photometric != PHOTOMETRIC_RGB))
        return false;
    std::uint16_t format = SAMPLEFORMAT_UINT, bits = 1;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits) != 1)
        return false;
    h.type = typeFromSamples(format, bits);
    if (h.type == TYPE_NONE || !TIFFIsTiled(tif))
        return false;
    if (TIFFGetField(tif, TIFFTAG_TILEWIDTH, &h.tileWidth) != 1 ||
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &h.tileLength) != 1)
        return false;
    if (TIFFGetField(tif, TIFFTAG_TILEDEPTH, &h.tileDepth) != 1) {
        if (h.depth > 1)
            return false;
        h.tileDepth = 1;
    }
    // A zero tile extent would never advance the tile walk.
    if (h.tileWidth == 0 || h.tileLength == 0 || h.tileDepth == 0)
        return false;

    // Grey takes the first sample of each pixel, RGB the first three; other
    // layouts than these are refused rather than guessed.
    std::uint16_t spp = 1, planar = PLANARCONFIG_CONTIG;
    if (TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp) != 1 ||
        TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar) != 1)
        return false;
    h.samples = h.photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (spp < h.samples || (planar == PLANARCONFIG_SEPARATE && h.samples != 1))
        return false;
    h.pixelStride = planar == PLANARCONFIG_SEPARATE ? 1 : spp;
    return true;
}

template <typename T>
T greyValue(const T* p)
{
    const double g = static_cast<double>(p[1]) * 0.587 + static_cast<double>(p[0]) * 0.2989 +
                     static_cast<double>(p[2]) * 0.114;
    if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(g);
    } else if constexpr (sizeof(T) < 4 || std::is_same<T, int>::value) {
        return static_cast<T>(truncateToInteger<std::int32_t>(g));
    } else {
        return static_cast<T>(truncateToInteger<std::int64_t>(g));
    }
}

// The voxels of the image into a new dataset, or null (nothing leaked).
template <typename T>
ImageDatasetPtr readTiles(TIFF* tif, const TiffImageHeader& h, std::uint64_t fileBytes)
{
    const std::size_t extent[3] = {h.width, h.length, h.depth};
    const std::size_t sliceExtent[3] = {h.tileWidth, h.tileLength, h.pixelStride};
    std::size_t voxels = 0, sliceElements = 0, sliceBytes = 0;
    if (!ImageDataset::voxelCount(extent, voxels) ||
        !ImageDataset::voxelCount(sliceExtent, sliceElements) ||
        __builtin_mul_overflow(sliceElements, sizeof(T), &sliceBytes))
        return nullptr;
    // libtiff delivers TIFFTileSize64 bytes per tile, and counts only one
    // slice of a deeper tile there. Slices it cannot deliver would be read as
    // whatever the buffer held, so such files fail instead.
    const std::uint64_t tileBytes = TIFFTileSize64(tif);
    if (tileBytes == 0 || tileBytes < sliceBytes)
        return nullptr;
    const std::uint64_t deliveredSlices =
        std::min<std::uint64_t>(h.tileDepth, tileBytes / sliceBytes);
    if (deliveredSlices < std::min(h.tileDepth, h.depth))
        return nullptr;
    const std::size_t tileElements = std::max<std::size_t>(
        sliceElements * deliveredSlices, (tileBytes + sizeof(T) - 1) / sizeof(T));
    const std::uint64_t limit = memoryLimit() / sizeof(T);
    if (voxels > limit || tileElements > limit - voxels)
        return nullptr;
    // So is a tile buffer no file of this length can fill.
    if (!detail::decodedSizeIsPlausible(fileBytes, static_cast<std::uint64_t>(tileElements) * sizeof(T)))
        return nullptr;
    // The volume is allocated before anything is read: a size no file of this length
    // can fill is the header's claim, not an image.
    if (!detail::decodedSizeIsPlausible(fileBytes, static_cast<std::uint64_t>(voxels) * sizeof(T)))
        return nullptr;

    DatasetPtr<TImageDataset<T, 3>> ds;
    std::unique_ptr<T[]> tile;
    try {
        ds.reset(new TImageDataset<T, 3>());
        ds->setDimensionsForOverwrite(extent);  // every tile is read, or the dataset is dropped
        tile.reset(new T[tileElements]());  // never hand out unread memory
    } catch (const std::bad_alloc&) {
        return nullptr;
    }

    const std::uint64_t X = h.width, Y = h.length, Z = h.depth;
    const std::uint64_t tw = h.tileWidth, tl = h.tileLength, td = h.tileDepth;
    const std::size_t stride = h.pixelStride;
    T* out = ds->blocks.empty() ? nullptr : ds->blocks.front().voxels.data();
    for (std::uint64_t z0 = 0; z0 < Z; z0 += td)
        for (std::uint64_t y0 = 0; y0 < Y; y0 += tl)
            for (std::uint64_t x0 = 0; x0 < X; x0 += tw) {
                if (TIFFReadTile(tif, tile.get(), static_cast<std::uint32_t>(x0),
                                 static_cast<std::uint32_t>(y0), static_cast<std::uint32_t>(z0),
                                 0) < 0)
                    return nullptr;
                const std::uint64_t nx = std::min(tw, X - x0);
                const std::uint64_t ny = std::min(tl, Y - y0);
                const std::uint64_t nz = std::min(td, Z - z0);
                for (std::uint64_t z = 0; z < nz; ++z)
                    for (std::uint64_t y = 0; y < ny; ++y) {
                        const T* src = tile.get() + stride * (y * tw + z * tw * tl);
                        T* dst = out + x0 + X * ((y0 + y) + Y * (z0 + z));
                        if (h.samples == 3) {
                            for (std::uint64_t i = 0; i < nx; ++i)
                                dst[i] = greyValue(src + i * stride);
                        } else if (stride == 1) {
                            std::memcpy(dst, src, nx * sizeof(T));
                        } else {
                            for (std::uint64_t i = 0; i < nx; ++i)
                                dst[i] = src[i * stride];
                        }
                    }
            }
    return ds;
}

// Reads the open image and closes it; every message after the open.
ImageDatasetPtr readImage(TiffHandle tif, std::uint64_t fileBytes, const std::string& where, std::ostream* log)
{
    TiffImageHeader h;
    if (!readHeader(tif.get(), h)) {
        logLine(log, "-- FAILED to read TIFF header from " + where);
        return nullptr;
    }
    const std::string typeName = typeIdName(h.type);
    ImageDatasetPtr result;
    const bool supported = dispatchTypeId<TiffTypes>(h.type, [&](auto tag) {
        result = readTiles<typename decltype(tag)::type>(tif.get(), h, fileBytes);
    });
    if (!supported)
        logLine(log, "-- image data of type " + typeName + " is not supported");
    if (!result) {
        logLine(log, "-- FAILED: unable to read TIFF image data");
        return nullptr;
    }
    logLine(log, "-- OK: Loaded " + std::to_string(h.width) + " x " + std::to_string(h.length) +
                     " x " + std::to_string(h.depth) + " pixels" + " of type " + typeName);
    return result;
}

}  // namespace

ImageDatasetPtr readTiffFile(const std::string& path, std::ostream* log)
{
    logLine(log, "Loading TIFF image from " + path + "...");
    TiffHandle tif(TIFFOpen(path.c_str(), "rM"));
    if (!tif) {
        logLine(log, "-- FAILED to open TIFF file at " + path);
        return nullptr;
    }
    struct stat st {};
    const std::uint64_t bytes = ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    return readImage(std::move(tif), bytes, path, log);
}

ImageDatasetPtr readTiffStream(const std::string& name, std::istream* in, std::ostream* log)
{
    logLine(log, "Loading TIFF image from stream " + name + "...");
    // What the stream holds from here on bounds what the image can need.
    std::uint64_t bytes = 0;
    if (in != nullptr) {
        const std::streampos here = in->tellg();
        if (here != std::streampos(-1) && in->seekg(0, std::ios::end)) {
            const std::streampos end = in->tellg();
            if (end != std::streampos(-1) && end > here)
                bytes = static_cast<std::uint64_t>(end - here);
        }
        in->clear();
        in->seekg(here);
    }
    TiffHandle tif(in != nullptr ? TIFFStreamOpen(name.c_str(), in) : nullptr);
    if (!tif) {
        logLine(log, "-- FAILED to open TIFF file from stream at " + name);
        return nullptr;
    }
    return readImage(std::move(tif), bytes, name, log);
}

bool writeTiffFile(const std::string& path, const ImageDataset* dataset)
{
    // Refuse before touching the file system: an existing file stays intact.
    if (dataset == nullptr || !isTiffType(dataset->type_id()))
        return false;
    return AtomicFileWrite::writeFile(path, [&](const std::string& temporaryPath) {
        TiffHandle tif(TIFFOpen(temporaryPath.c_str(), "w"));
        return tif && writeImage(tif.get(), dataset);
    });
}

bool writeTiffStream(const std::string& name, std::ostream* out, const ImageDataset* dataset)
{
    if (out == nullptr || dataset == nullptr || !isTiffType(dataset->type_id()))
        return false;
    // libtiff's stream binding reports seek positions from the start of the
    // stream rather than from where the image begins, which breaks the
    // directory write when other data precedes the image. Such images are
    // written into a buffer of their own and then appended.
    const std::streampos start = out->tellp();
    std::ostringstream buffered;
    std::ostream* target = (start == std::streampos(0)) ? out : &buffered;
    TIFF* tif = TIFFStreamOpen(name.c_str(), target);
    if (tif == nullptr)
        return false;
    const bool ok = writeImage(tif, dataset);
    TIFFClose(tif);
    if (!ok || target->fail())
        return false;
    if (target != out) {
        const std::string bytes = buffered.str();
        out->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    out->flush();
    return !out->fail();
}

}  // namespace vorl
