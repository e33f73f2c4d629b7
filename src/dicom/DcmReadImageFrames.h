#pragma once

// The typed frame conversion of DcmReadImage; included only by the
// per-type instance files.

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include <QCoreApplication>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmimgle/dcmimage.h>

#include "dataset/TImageDataset.h"
#include "dicom/DcmReadImage.h"

namespace krv {

namespace frames {

QString tr(const char* text);
// The byte length of the native pixel data, without reading it; false when
// there is none.
bool nativeLength(DcmDataset* dataset, std::size_t& length);
// Native pixel bytes [offset, offset + length), little-endian, copied to
// `to` from wherever the value is kept (memory or file).
bool readNativeBytes(DcmDataset* dataset, std::uint64_t offset, std::uint64_t length, std::uint8_t* to);
// Frames [first, first + count) of native monochrome data as voxels of the
// format's type (its size is Bits Allocated), straight into `voxels`.
bool readNative(DcmDataset* dataset, const std::size_t dims[3], const DcmReadImage::PixelFormat& format,
                std::size_t first, std::size_t count, void* voxels);
void registerColourSupport();

// Stored samples of `bytes` bytes each, masked to `bitsStored` and, when
// signed, sign-extended, converted to T.
// A sample of 16-bit words in reversed order, put right.
inline std::uint32_t reverseWords(std::uint32_t v)
{
    return (v >> 16) | (v << 16);
}

inline std::uint64_t reverseWords(std::uint64_t v)
{
    return (v >> 48) | ((v >> 16) & 0xFFFF0000ull) | ((v << 16) & 0xFFFF00000000ull) | (v << 48);
}

template <typename Raw>
Raw readSample(const std::uint8_t* src, bool wordsReversed)
{
    Raw raw;
    std::memcpy(&raw, src, sizeof(Raw));
    if constexpr (sizeof(Raw) >= 4)
        return wordsReversed ? reverseWords(raw) : raw;
    else
        return raw;
}

template <typename Raw, typename T>
void unpack(const std::uint8_t* src, std::size_t count, unsigned bitsStored, bool isSigned, bool wordsReversed,
            T* dst)
{
    const std::uint64_t mask = bitsStored >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << bitsStored) - 1;
    const std::uint64_t sign = bitsStored >= 64 ? std::uint64_t(1) << 63 : std::uint64_t(1) << (bitsStored - 1);
    if (isSigned) {
        for (std::size_t i = 0; i < count; ++i) {
            const Raw raw = readSample<Raw>(src + i * sizeof(Raw), wordsReversed);
            const std::uint64_t v = ((std::uint64_t(raw) & mask) ^ sign) - sign;
            dst[i] = static_cast<T>(static_cast<std::int64_t>(v));
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const Raw raw = readSample<Raw>(src + i * sizeof(Raw), wordsReversed);
            dst[i] = static_cast<T>(std::uint64_t(raw) & mask);
        }
    }
}

// The offset that turns the toolkit's unsigned rendering into T's range.
template <typename T>
constexpr std::uint64_t renderOffset()
{
    return std::is_signed<T>::value ? std::uint64_t(1) << (8 * sizeof(T) - 1) : 0;
}

template <typename T>
double fromRendered(std::uint64_t value)
{
    return static_cast<double>(static_cast<std::int64_t>(value - renderOffset<T>()));
}

template <typename T>
T truncated(double v)
{
    if (!(v > double(std::numeric_limits<T>::lowest()) - 1.0))
        return std::numeric_limits<T>::lowest();
    if (!(v < double(std::numeric_limits<T>::max()) + 1.0))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

}  // namespace frames

template <typename T>
vorl::ImageDatasetPtr DcmReadImage::convertFrames(DcmDataset* dataset, const std::size_t dims[3],
                                                                const PixelFormat& format)
{
    using Unsigned = std::make_unsigned_t<T>;
    const std::size_t n = dims[0] * dims[1];
    auto volume = vorl::makeDataset<vorl::TImageDataset<T, 3>>();
    volume->setDimensions(dims);
    T* voxels = volume->blocks.front().voxels.data();

    if (format.monochrome && format.samples == 1)
        return frames::readNative(dataset, dims, format, 0, dims[2], voxels) ? volume : nullptr;

    // Colour: the toolkit renders R, G, B of each pixel at the stored depth;
    // their luminance is the voxel.
    frames::registerColourSupport();
    DicomImage image(dataset, dataset->getCurrentXfer(), 0UL, 0UL, 0UL);
    std::vector<Unsigned> rendered(3 * n);
    for (std::size_t z = 0; z < dims[2]; ++z) {
        const bool ok = image.getStatus() == EIS_Normal && !image.isMonochrome() &&
                        image.getOutputData(rendered.data(), rendered.size() * sizeof(Unsigned),
                                            int(format.bitsAllocated), static_cast<unsigned long>(z), 0) != 0;
        if (!ok) {
            messages << frames::tr("-- FAILED to get output data for slice %1").arg(z);
            return nullptr;
        }
        T* slice = voxels + z * n;
        for (std::size_t k = 0; k < n; ++k) {
            const double r = frames::fromRendered<T>(rendered[3 * k]);
            const double g = frames::fromRendered<T>(rendered[3 * k + 1]);
            const double b = frames::fromRendered<T>(rendered[3 * k + 2]);
            slice[k] = frames::truncated<T>(r * 0.2989 + g * 0.587 + b * 0.114);
        }
    }
    return volume;
}

}  // namespace krv

#define KRV_DCM_READ_IMAGE_INSTANCE(T)                                                                              \
    template vorl::ImageDatasetPtr krv::DcmReadImage::convertFrames<T>(                                \
        DcmDataset*, const std::size_t[3], const krv::DcmReadImage::PixelFormat&);
