/*
 * Streams voxels between a dataset and a bare binary file in batches of about one mebibyte. Both
 * directions clamp the sizes, check the type and then walk the voxels with the same coordinate
 * stepper, so the order on disk is the same for reading and writing. Reading compares the exact
 * file size before it stores a voxel, and writing finishes with a commit that is reached only
 * after every write succeeded.
 */
#include "dataset/RawDatasetFileReadWrite.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

#include "core/AtomicFileWrite.h"
#include "dataset/Dataset.h"
#include "dataset/ElementTypeTraits.h"

namespace vorl {

namespace {

// Byte i of the file is byte i of the value, or byte size - 1 - i when the
// file is big endian (the value itself is little endian in memory here).
inline void copyElementBytes(const unsigned char* from, unsigned char* to, int n, bool reverse)
{
    // Reversal is its own inverse, so one routine serves reading and writing: 01 02 03 04 becomes
    // 04 03 02 01 and back. The two ranges must not overlap.
    if (reverse)
        for (int i = 0; i < n; ++i)
            to[i] = from[n - 1 - i];
    else
        std::copy(from, from + n, to);
}

// Walks x fastest, then y, z and t over the first four extents.
inline void advance(DatasetCoordinates& c, const DatasetCoordinates& size)
{
    // For size 2 x 2 x 1 x 1 the steps are (0,0), (1,0), (0,1), (1,1). The last axis does not
    // wrap: after the final voxel c[3] equals size[3], so callers stop by count.
    if (++c[0] < size[0])
        return;
    c[0] = 0;
    if (++c[1] < size[1])
        return;
    c[1] = 0;
    if (++c[2] < size[2])
        return;
    c[2] = 0;
    ++c[3];
}

std::uint64_t voxelCount4(const DatasetCoordinates& size)
{
    std::uint64_t n = 1;
    for (int i = 0; i < 4; ++i)
        n *= static_cast<std::uint64_t>(size[i]);
    return n;
}

}  // namespace

void RawDatasetFileReadWrite::clampNegativeSizes()
{
    // Has to run before the sizes are cast to unsigned, where a negative int would turn into a
    // huge value.
    headerSize = std::max(headerSize, 0);
    trailerSize = std::max(trailerSize, 0);
    elementPrefixSize = std::max(elementPrefixSize, 0);
    elementSuffixSize = std::max(elementSuffixSize, 0);
}

bool RawDatasetFileReadWrite::read(Dataset* dataset)
{
    if (!dataset || !dataset->hasData())
        return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return false;
    clampNegativeSizes();
    if (!isValidElementType(elementType))
        return false;

    // Expected size in checked 64-bit arithmetic: a wrapped product must
    // not match a small file.
    const std::uint64_t bytes = static_cast<std::uint64_t>(elementByteSizeOf(elementType));
    // Distance between the starts of neighbouring elements: prefix 2, suffix 1 and a 4-byte type
    // give 7.
    const std::uint64_t stride =
        static_cast<std::uint64_t>(elementPrefixSize) + elementSuffixSize + bytes;
    std::uint64_t expected = 0;
    if (__builtin_mul_overflow(stride, dataset->getElementCount(), &expected) ||
        __builtin_add_overflow(expected, static_cast<std::uint64_t>(headerSize), &expected) ||
        __builtin_add_overflow(expected, static_cast<std::uint64_t>(trailerSize), &expected))
        return false;
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    if (fileSize < 0 || static_cast<std::uint64_t>(fileSize) != expected)
        return false;

    const DatasetCoordinates size = dataset->getSize();
    const std::uint64_t total = voxelCount4(size);
    // The header is skipped unread, and the loop below ends before the trailer.
    in.seekg(headerSize);
    // Batches of whole elements with their surrounding bytes.
    const std::uint64_t batch = std::max<std::uint64_t>(1, (std::uint64_t(1) << 20) / stride);
    std::vector<unsigned char> buffer;
    const bool reverse = bigEndian;
    DatasetCoordinates c(0, 0, 0, 0, 0);
    bool ok = true;
    dispatchElementType(elementType, [&](auto tag) {
        using S = typename decltype(tag)::storage;
        unsigned char value[8] = {};
        for (std::uint64_t done = 0; done < total && ok;) {
            const std::uint64_t n = std::min(batch, total - done);
            buffer.resize(static_cast<std::size_t>(n * stride));
            if (!in.read(reinterpret_cast<char*>(buffer.data()),
                         static_cast<std::streamsize>(buffer.size()))) {
                ok = false;
                break;
            }
            // p points at the element itself, past its prefix; adding stride steps over the suffix
            // and the next prefix.
            const unsigned char* p = buffer.data() + elementPrefixSize;
            for (std::uint64_t i = 0; i < n; ++i, p += stride) {
                copyElementBytes(p, value, static_cast<int>(bytes), reverse);
                dataset->setElement<S>(c, DatasetMemory::loadStored<S>(value));
                advance(c, size);
            }
            done += n;
        }
    });
    return ok;
}

bool RawDatasetFileReadWrite::write(Dataset* dataset)
{
    // Everything that can be refused is refused before the file is touched:
    // an existing file stays as it was.
    if (!dataset || !dataset->hasData())
        return false;
    clampNegativeSizes();
    if (!isValidElementType(elementType))
        return false;

    const int bytes = elementByteSizeOf(elementType);
    const std::size_t stride =
        static_cast<std::size_t>(elementPrefixSize) + elementSuffixSize + bytes;
    const DatasetCoordinates size = dataset->getSize();
    const std::uint64_t total = voxelCount4(size);
    AtomicFileWrite file(fileName);
    if (!file.begin())
        return false;
    // One zero block long enough for header and trailer; each write takes only its own length from
    // it.
    const std::vector<char> zeros(static_cast<std::size_t>(std::max(headerSize, trailerSize)), 0);
    bool ok = file.write(zeros.data(), static_cast<std::size_t>(headerSize));

    // A stride of 4 gives 262144 elements per batch. A stride above one mebibyte gives quotient 0,
    // which the maximum lifts to 1 so that the loop still advances.
    const std::uint64_t batch = std::max<std::uint64_t>(1, (std::uint64_t(1) << 20) / stride);
    std::vector<unsigned char> buffer;
    const bool reverse = bigEndian;
    DatasetCoordinates c(0, 0, 0, 0, 0);
    dispatchElementType(elementType, [&](auto tag) {
        using S = typename decltype(tag)::storage;
        unsigned char value[8] = {};
        for (std::uint64_t done = 0; done < total && ok;) {
            const std::uint64_t n = std::min(batch, total - done);
            // Zeroing the whole batch each time is what makes the prefix and suffix bytes zero,
            // since only element bytes are copied in afterwards.
            buffer.assign(static_cast<std::size_t>(n * stride), 0);
            unsigned char* p = buffer.data() + elementPrefixSize;
            for (std::uint64_t i = 0; i < n; ++i, p += stride) {
                DatasetMemory::storeStored<S>(value, dataset->getElement<S>(c));
                copyElementBytes(value, p, bytes, reverse);
                advance(c, size);
            }
            ok = file.write(buffer.data(), buffer.size());
            done += n;
        }
    });
    ok = ok && file.write(zeros.data(), static_cast<std::size_t>(trailerSize));
    return ok && file.commit();
}

}  // namespace vorl
