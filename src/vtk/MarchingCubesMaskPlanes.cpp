// Mask slices as bit rows for the cube walk: the only code that depends on
// the mask's voxel type, compiled once per type.

#include <cstring>

#include "datasetops/TypedDispatch.h"
#include "vtk/MarchingCubesSurfaceWalk.h"

namespace krv::mc {

namespace {

using ImageDatasetOps::detail::BitWord;

// Bit j set when byte j of the 8 bytes at p is not zero.
inline std::uint64_t nonZeroBytes8(const void* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7fULL;
    const std::uint64_t high = (((v & low7) + low7) | v) & 0x8080808080808080ULL;
    // Gathers the eight high bits into the top byte without carries.
    return ((high >> 7) * 0x0102040810204080ULL) >> 56;
}

// Set bits of voxels x0 .. x0 + n - 1 of one row (n <= 64), bit j for x0 + j.
template <typename M>
inline std::uint64_t rowWord(const M* p, std::size_t n)
{
    return ImageDatasetOps::detail::setWord(p, n);
}
template <>
inline std::uint64_t rowWord<signed char>(const signed char* p, std::size_t n)
{
    std::uint64_t m = 0;
    std::size_t j = 0;
    for (; j + 8 <= n; j += 8)
        m |= nonZeroBytes8(p + j) << j;
    for (; j < n; ++j)
        m |= std::uint64_t(p[j] != 0) << j;
    return m;
}

// Writes word `bits` for voxels x0 .. x0 + 63 at bit positions x0 + 1 ...
inline void depositShifted(std::uint64_t* row, std::size_t x0, std::uint64_t bits)
{
    const std::size_t k = x0 / 64;
    row[k] |= bits << 1;
    if ((bits >> 63) != 0)
        row[k + 1] |= bits >> 63;
}

// Reads the voxels of an M dataset as R, its signed twin of the same width.
template <typename R, typename M>
void readPlaneOf(const vorl::ImageDataset* mask, std::int64_t z, std::uint64_t* plane, std::size_t wordsPerRow)
{
    const std::size_t* d = mask->dimensions();
    const std::size_t X = d[0], Y = d[1];
    const R* data = ImageDatasetOps::detail::elements<R, M>(mask);
    if (data == nullptr)
        return;
    for (std::size_t y = 0; y < Y; ++y) {
        const R* p = data + X * (y + Y * static_cast<std::size_t>(z));
        std::uint64_t* row = plane + (y + 1) * wordsPerRow;
        for (std::size_t x0 = 0; x0 < X; x0 += 64) {
            const std::size_t n = X - x0 < 64 ? X - x0 : 64;
            depositShifted(row, x0, rowWord(p + x0, n));
        }
    }
}

void readBoolPlane(const vorl::ImageDataset* mask, std::int64_t z, std::uint64_t* plane, std::size_t wordsPerRow)
{
    static_assert(sizeof(BitWord) == 8, "bit rows are built from 64-bit words");
    const std::size_t* d = mask->dimensions();
    const std::size_t X = d[0], Y = d[1];
    const BitWord* words = ImageDatasetOps::detail::words(mask);
    if (words == nullptr)
        return;
    for (std::size_t y = 0; y < Y; ++y) {
        const std::size_t first = X * (y + Y * static_cast<std::size_t>(z));
        std::uint64_t* row = plane + (y + 1) * wordsPerRow;
        for (std::size_t x0 = 0; x0 < X; x0 += 64) {
            const std::size_t n = X - x0 < 64 ? X - x0 : 64;
            depositShifted(row, x0, ImageDatasetOps::detail::extractBits(words, first + x0, n));
        }
    }
}

}  // namespace

template <typename M>
void readMaskPlane(const vorl::ImageDataset* mask, std::int64_t z, std::uint64_t* plane, std::size_t wordsPerRow)
{
    if constexpr (std::is_same<M, bool>::value)
        readBoolPlane(mask, z, plane, wordsPerRow);
    else
        // Signed and unsigned integers of one width test alike against 0.
        readPlaneOf<ImageDatasetOps::BitTwin<M>, M>(mask, z, plane, wordsPerRow);
}

#define KRV_MC_PLANE_INSTANCE(id, M, suffix)                                                          \
    template void readMaskPlane<M>(const vorl::ImageDataset*, std::int64_t, std::uint64_t*, std::size_t);
VORL_VOXEL_TYPES(KRV_MC_PLANE_INSTANCE)
#undef KRV_MC_PLANE_INSTANCE

}  // namespace krv::mc
