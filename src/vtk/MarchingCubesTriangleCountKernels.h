#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/Progress.h"
#include "dataset/PackedBits.h"
#include "datasetops/VoxelAccess.h"

// The counting walk, one instance per mask element type (signed and unsigned
// integers of one width share one, as only "not zero" matters).
//
// A row of cube cells along x touches four voxel rows: r0 (y, z), r1 (y+1, z),
// r2 (y, z+1), r3 (y+1, z+1); a missing row (outside the grid) reads as
// empty. The rows' inside tests are packed 64 x positions to a word, so whole
// words of cells whose eight corners agree (all outside or all inside, no
// triangles) are skipped at once; only the cells near the surface look up
// their case.
namespace krv::detail {

using ImageDatasetOps::detail::BitWord;
using ImageDatasetOps::detail::bitsPerWord;

// Triangles of a cell from its two corner columns: low nibble the column at
// x, high nibble the one at x+1; nibble bit r is row r's voxel.
const std::int8_t* columnPairTriangleCounts();

// Bit j set when p[j] is not zero, j = 0 .. n-1 (n <= 64). The tests go to
// bytes first, which the compiler vectorises, and eight bytes at a time are
// gathered into bits by one multiplication.
template <typename T>
inline BitWord nonZeroBits(const T* p, std::size_t n)
{
    static_assert(sizeof(BitWord) == 8, "64-bit words");
    if (n < bitsPerWord)
        return ImageDatasetOps::detail::setWord(p, n);
    unsigned char set[64];
    if constexpr (std::is_same<T, double>::value) {
        // Not zero unless all bits but the sign are 0 (+0 and -0); NaN is
        // set. The integer form vectorises where double compares do not.
        using U = std::uint64_t;
        for (std::size_t j = 0; j < 64; ++j) {
            U u;
            std::memcpy(&u, p + j, sizeof(U));
            set[j] = U(u << 1) != 0;
        }
    } else {
        for (std::size_t j = 0; j < 64; ++j)
            set[j] = p[j] != T(0);
    }
    BitWord bits = 0;
    for (std::size_t g = 0; g < 8; ++g) {
        std::uint64_t bytes;
        std::memcpy(&bytes, set + 8 * g, 8);
        // Byte j (0 or 1) lands on bit 56 + j; the partial products never carry.
        bits |= BitWord((bytes * 0x0102040810204080ull) >> 56) << (8 * g);
    }
    return bits;
}

// Bits i0 .. i0+63 of a voxel row padded with one outside voxel in front:
// bit i is voxel x = i - 1, and 0 where x lies outside 0 .. X-1. Reads only
// voxels of the row.
template <typename M>
inline BitWord paddedRowBits(const void* data, std::size_t rowStart, std::int64_t X, std::int64_t i0)
{
    std::int64_t x = i0 - 1;
    unsigned shift = 0;
    if (x < 0) {
        x = 0;
        shift = 1;
    }
    const std::int64_t n = std::min<std::int64_t>(X - x, std::int64_t(bitsPerWord) - shift);
    if (n <= 0)
        return 0;
    BitWord bits;
    if constexpr (std::is_same<M, bool>::value)
        bits = ImageDatasetOps::detail::extractBits(static_cast<const BitWord*>(data), rowStart + std::size_t(x),
                                                    std::size_t(n));
    else
        bits = nonZeroBits(static_cast<const M*>(data) + rowStart + std::size_t(x), std::size_t(n));
    return bits << shift;
}

// Whether voxel i counts as inside.
template <typename M>
inline bool voxelSet(const void* data, std::size_t i)
{
    if constexpr (std::is_same<M, bool>::value)
        return ImageDatasetOps::detail::bitAt(static_cast<const BitWord*>(data), i);
    else
        return static_cast<const M*>(data)[i] != M(0);
}

// Sum of the triangle counts of all (X+1)(Y+1)(Z+1) cells of the padded grid.
// data: the mask's voxels (packed words for bool), null only when the grid
// has no voxel. Reports (z+1)/(Z+2) at the start of each z slab.
//
// The packed bits of voxel rows y+1 serve again as rows y of the next cell
// row, so each voxel row is packed twice (once per slab it borders) instead
// of four times. They are kept in a fixed buffer of up to 4096 cells along x;
// longer rows are walked in segments of that length.
template <typename M>
std::int64_t countMaskTriangles(const void* data, const std::size_t dims[3], vorl::Progress* progress)
{
    constexpr std::int64_t kSegmentWords = 64;
    constexpr std::int64_t kWordBits = std::int64_t(bitsPerWord);
    const std::int64_t X = std::int64_t(dims[0]), Y = std::int64_t(dims[1]), Z = std::int64_t(dims[2]);
    const std::int8_t* pairCount = columnPairTriangleCounts();
    const double denominator = double(Z) + 2.0;
    // Per slab side (voxel rows at z, at z+1): the padded row bits of the
    // segment's words, then (entry nWords) the bit just after the segment.
    BitWord bufferA[2][kSegmentWords + 1], bufferB[2][kSegmentWords + 1];
    std::int64_t sum = 0;
    for (std::int64_t z = -1; z < Z; ++z) {
        if (progress)
            progress->report(double(z + 1) / denominator);
        if (!data || X == 0 || Y == 0)
            continue;
        const bool slabPresent[2] = {z >= 0, z + 1 < Z};
        // Cell c (x = c - 1) spans padded row bits c and c + 1, c = 0 .. X.
        for (std::int64_t s0 = 0; s0 <= X; s0 += kSegmentWords * kWordBits) {
            const std::int64_t nWords = std::min(kSegmentWords, (X - s0) / kWordBits + 1);
            const std::int64_t segmentEnd = s0 + nWords * kWordBits;
            BitWord(*low)[kSegmentWords + 1] = bufferA;
            BitWord(*high)[kSegmentWords + 1] = bufferB;
            std::fill_n(&low[0][0], 2 * (kSegmentWords + 1), BitWord(0));
            for (std::int64_t y = -1; y < Y; ++y) {
                for (int k = 0; k < 2; ++k) {
                    BitWord* row = high[k];
                    if (y + 1 >= Y || !slabPresent[k]) {
                        std::fill_n(row, nWords + 1, BitWord(0));
                        continue;
                    }
                    const std::size_t start = std::size_t(((z + k) * Y + y + 1) * X);
                    for (std::int64_t w = 0; w < nWords; ++w)
                        row[w] = paddedRowBits<M>(data, start, X, s0 + w * kWordBits);
                    row[nWords] = segmentEnd - 1 < X && voxelSet<M>(data, start + std::size_t(segmentEnd - 1));
                }
                for (std::int64_t w = 0; w < nWords; ++w) {
                    // Rows r0 (y, z), r1 (y+1, z), r2 (y, z+1), r3 (y+1, z+1).
                    const BitWord cur[4] = {low[0][w], high[0][w], low[1][w], high[1][w]};
                    const BitWord next[4] = {low[0][w + 1], high[0][w + 1], low[1][w + 1], high[1][w + 1]};
                    BitWord shifted[4];
                    for (int r = 0; r < 4; ++r)
                        shifted[r] = (cur[r] >> 1) | ((next[r] & 1u) << (bitsPerWord - 1));
                    const BitWord any = cur[0] | cur[1] | cur[2] | cur[3] | shifted[0] | shifted[1] | shifted[2] |
                                        shifted[3];
                    const BitWord all =
                        cur[0] & cur[1] & cur[2] & cur[3] & shifted[0] & shifted[1] & shifted[2] & shifted[3];
                    // Cells whose eight corners agree have no triangles.
                    BitWord mixed = any & ~all;
                    while (mixed) {
                        const unsigned j = unsigned(__builtin_ctzl(mixed));
                        mixed &= mixed - 1;
                        unsigned pair = 0;
                        for (unsigned r = 0; r < 4; ++r)
                            pair |= unsigned((cur[r] >> j) & 1u) << r | unsigned((shifted[r] >> j) & 1u) << (r + 4);
                        sum += pairCount[pair];
                    }
                }
                std::swap(low, high);
            }
        }
    }
    return sum;
}

}  // namespace krv::detail

#define QV_TRIANGLE_COUNT_INSTANCE(M)                                                                     \
    template std::int64_t krv::detail::countMaskTriangles<M>(const void*, const std::size_t[3],          \
                                                              vorl::Progress*);
#define QV_TRIANGLE_COUNT_EXTERN(M)                                                                       \
    extern template std::int64_t krv::detail::countMaskTriangles<M>(const void*, const std::size_t[3],   \
                                                                     vorl::Progress*);
