/*
 * Walks a typed voxel mask and gathers its foreground boundary as segments, points or triangles in
 * world space. Each scan reads voxels through ForegroundReader, which hides whether a type is
 * bit-packed, converts index positions with VoxelToWorld, and moves its finished list into one
 * octree root with rootOver. hasVoxels has to succeed before a reader is built, because the reader
 * takes the first block unconditionally. The macro at the end instantiates the three scans for one
 * voxel type.
 */
#pragma once

// The typed extraction scans; only the instance files include this.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "tools/geometry/VoxelBoundaryExtraction.h"

namespace geometry::detail {

// Copies the bytes because p may be unaligned for a 64-bit read and points to another type; eight
// bytes from p on must be readable.
inline std::uint64_t load8(const void* p)
{
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Subtracting 1 makes a zero byte wrap to 0xFF, and ~v drops bytes whose top bit was already set.
// For 0x0202020202020200 only the low byte keeps 0x80, so the result is false. A borrow can also
// mark a 0x01 byte above a zero byte, but only when a real zero byte exists, so the yes or no
// stays exact.
inline bool noZeroByte(std::uint64_t v)
{
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) == 0;
}

// Foreground test of voxel i (linear index), and how many voxels from i on
// can be passed over without a look: a stretch whose bytes are all zero is
// background, and one where the voxel, its row neighbours and the rows and
// slices beside it have no zero byte is foreground inside (no zero byte
// means no zero value, whatever the width). Either way no face starts there.
template <typename T>
struct ForegroundReader {
    // Voxels per eight-byte load: 8 for one-byte types, 1 for eight-byte types.
    static constexpr std::size_t block = 8 / sizeof(T);
    const T* voxels;
    explicit ForegroundReader(const vorl::TImageDataset<T, 3>& d) : voxels(d.blocks.front().voxels.data()) {}
    bool operator()(std::size_t i) const { return voxels[i] != T(0); }

    // x: the column of i in a row of X voxels; inner: the row has rows and
    // slices on both sides (strides sy and sz).
    std::size_t quiet(std::size_t i, std::size_t x, std::size_t X, bool inner, std::size_t sy, std::size_t sz) const
    {
        // The load has to stay within the row. With X = 10 and one-byte voxels, x = 3 would reach
        // column 10, so 0 is returned and the voxel is looked at singly.
        if (x + block > X)
            return 0;
        const std::uint64_t centre = load8(voxels + i);
        // A floating-point -0.0 has its sign bit set and zero bytes below, so it fails this test
        // and noZeroByte alike and is left to operator().
        if (centre == 0)
            return block;
        // The loads at p - 1 and p + 1 reach one voxel beyond the block, so a column must exist on
        // each side; inner promises the same for rows and slices.
        if (!inner || x == 0 || x + block >= X || !noZeroByte(centre))
            return 0;
        const T* p = voxels + i;
        // These six loads cover the face neighbours of every voxel in the block. A nonzero value
        // may still contain a zero byte, such as 256 in 16 bits; that costs a closer look but
        // never changes the result.
        return noZeroByte(load8(p - 1)) && noZeroByte(load8(p + 1)) && noZeroByte(load8(p - sy)) &&
                       noZeroByte(load8(p + sy)) && noZeroByte(load8(p - sz)) && noZeroByte(load8(p + sz))
                   ? block
                   : 0;
    }
};

template <>
struct ForegroundReader<bool> {
    using Word = vorl::detail::BitWord;
    static constexpr std::size_t bits = vorl::detail::bitsPerWord;
    const Word* words;
    explicit ForegroundReader(const vorl::TImageDataset<bool, 3>& d) : words(vorl::detail::bitWords(d.blocks.front().voxels))
    {
    }
    // Lower voxel indices sit in lower bits: with 64 bits per word, voxel 70 is bit 6 of word 1.
    bool operator()(std::size_t i) const { return (words[i / bits] >> (i % bits)) & 1u; }
    // Whole words of background.
    std::size_t quiet(std::size_t i, std::size_t x, std::size_t X, bool, std::size_t, std::size_t) const
    {
        // Rows need not start on a word boundary, so a word can hold the end of one row and the
        // start of the next. Only a word that begins at i and ends within the row may be skipped.
        return i % bits == 0 && x + bits <= X && words[i / bits] == 0 ? bits : 0;
    }
};

// Voxel index space to world, with the arithmetic of the embedding's own
// point transform so that the points equal exactVoxelToWorld's.
class VoxelToWorld {
public:
    // Copies the upper three matrix rows once, so later changes to the embedding do not reach a
    // running scan.
    explicit VoxelToWorld(const vorl::ImageDataset& mask)
    {
        const auto& matrix = mask.worldEmbedding.getVoxel2WorldMatrix();
        for (std::size_t r = 0; r < 3; ++r)
            for (std::size_t c = 0; c < 4; ++c)
                m[r][c] = matrix(r, c);
    }
    Point3 operator()(double x, double y, double z) const
    {
        // Keep the order of the terms and the seemingly idle 0.0 and 1.0: regrouping can change
        // the last bits, and adding 0.0 turns a -0.0 into 0.0.
        return Point3(0.0 + m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3] * 1.0,
                      0.0 + m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3] * 1.0,
                      0.0 + m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3] * 1.0);
    }

private:
    double m[3][4];
};

// Guards the scans against blocks.front() on an empty list and against n - 1 wrapping around for a
// zero extent.
template <typename T>
bool hasVoxels(const vorl::TImageDataset<T, 3>& mask)
{
    return !mask.blocks.empty() && mask.extent[0] != 0 && mask.extent[1] != 0 && mask.extent[2] != 0;
}

// The list is moved on to the node's constructor, so callers must not read it afterwards.
template <typename P>
std::unique_ptr<LazyOctreeNode<P>> rootOver(std::vector<P>&& list)
{
    return std::unique_ptr<LazyOctreeNode<P>>(new LazyOctreeNode<P>(std::move(list)));
}

}  // namespace geometry::detail

namespace geometry {

// Edges are emitted from the foreground side only, so one between foreground and background
// appears once. A lone foreground voxel gives four segments; two side by side give six, as their
// common edge is left out.
template <typename T>
std::unique_ptr<SegmentOctree> buildSliceOutlineOctreeT(const vorl::TImageDataset<T, 3>& mask, int axis,
                                                        std::uint64_t slice)
{
    std::vector<Segment3> segments;
    if (axis < 0 || axis > 2 || !detail::hasVoxels(mask))
        return detail::rootOver(std::move(segments));
    const std::size_t* n = mask.extent;
    // Clamped before narrowing to size_t: with five slices, 4 and 900 both give s = 4.
    const std::size_t s = slice < n[axis] - 1 ? std::size_t(slice) : n[axis] - 1;
    // In-plane axes in ascending order; the scan runs v outer, u inner, which
    // is z-y-x order for every axis.
    const int u = axis == 0 ? 1 : 0;
    // Axis 0 gives u = 1 and v = 2, axis 1 gives 0 and 2, axis 2 gives 0 and 1.
    const int v = axis == 2 ? 1 : 2;
    const std::size_t stride[3] = {1, n[0], n[0] * n[1]};
    const detail::ForegroundReader<T> fg(mask);
    const detail::VoxelToWorld toWorld(mask);
    // Puts in-plane coordinates back into x, y, z order; axis, u and v always differ, so all three
    // entries of c are set.
    auto point = [&](double cu, double cv) {
        double c[3];
        c[axis] = double(s);
        c[u] = cu;
        c[v] = cv;
        return toWorld(c[0], c[1], c[2]);
    };
    for (std::size_t iv = 0; iv < n[v]; ++iv) {
        for (std::size_t iu = 0; iu < n[u]; ++iu) {
            const std::size_t i = s * stride[axis] + iu * stride[u] + iv * stride[v];
            if (!fg(i))
                continue;
            const double cu = double(iu), cv = double(iv);
            // The border test must come first: at iu == 0 the index i - stride[u] would wrap or
            // land on a voxel of another row. The three tests below follow the same pattern.
            if (iu == 0 || !fg(i - stride[u]))
                segments.emplace_back(point(cu - 0.5, cv - 0.5), point(cu - 0.5, cv + 0.5));
            if (iv == 0 || !fg(i - stride[v]))
                segments.emplace_back(point(cu - 0.5, cv - 0.5), point(cu + 0.5, cv - 0.5));
            if (iu + 1 == n[u] || !fg(i + stride[u]))
                segments.emplace_back(point(cu + 0.5, cv - 0.5), point(cu + 0.5, cv + 0.5));
            if (iv + 1 == n[v] || !fg(i + stride[v]))
                segments.emplace_back(point(cu - 0.5, cv + 0.5), point(cu + 0.5, cv + 0.5));
        }
    }
    return detail::rootOver(std::move(segments));
}

template <typename T>
std::unique_ptr<PointOctree> buildSurfacePointOctreeT(const vorl::TImageDataset<T, 3>& mask, bool voxelCentres)
{
    std::vector<Point3> points;
    if (!detail::hasVoxels(mask))
        return detail::rootOver(std::move(points));
    const std::size_t X = mask.extent[0], Y = mask.extent[1], Z = mask.extent[2];
    const std::size_t XY = X * Y;
    const detail::ForegroundReader<T> fg(mask);
    const detail::VoxelToWorld toWorld(mask);
    if (voxelCentres) {
        for (std::size_t z = 0; z < Z; ++z)
            for (std::size_t y = 0; y < Y; ++y)
                for (std::size_t x = 0; x < X; ++x) {
                    const std::size_t i = x + X * y + XY * z;
                    if (!fg(i))
                        continue;
                    // Border voxels are settled here because the neighbour loops have no bounds
                    // checks; for the rest, all 26 neighbours lie in the volume.
                    bool surface = x == 0 || y == 0 || z == 0 || x + 1 == X || y + 1 == Y || z + 1 == Z;
                    // Stops at the first background neighbour. The voxel itself is tested too,
                    // which is harmless since it is foreground.
                    for (int dz = -1; dz <= 1 && !surface; ++dz)
                        for (int dy = -1; dy <= 1 && !surface; ++dy)
                            for (int dx = -1; dx <= 1 && !surface; ++dx)
                                surface = !fg(std::size_t(std::ptrdiff_t(i) + dx + std::ptrdiff_t(X) * dy +
                                                          std::ptrdiff_t(XY) * dz));
                    if (surface)
                        points.push_back(toWorld(double(x), double(y), double(z)));
                }
    } else {
        // X voxels have X + 1 corners along an axis, hence the inclusive bounds.
        for (std::size_t k = 0; k <= Z; ++k)
            for (std::size_t j = 0; j <= Y; ++j)
                for (std::size_t i = 0; i <= X; ++i) {
                    int count = 0;
                    // Corner k touches slices k - 1 and k. The clamped start and z < Z leave
                    // corner 0 with slice 0 alone and corner Z with slice Z - 1 alone; rows and
                    // columns work likewise.
                    for (std::size_t z = k == 0 ? 0 : k - 1; z <= k && z < Z; ++z)
                        for (std::size_t y = j == 0 ? 0 : j - 1; y <= j && y < Y; ++y)
                            for (std::size_t x = i == 0 ? 0 : i - 1; x <= i && x < X; ++x)
                                count += fg(x + X * y + XY * z) ? 1 : 0;
                    // Eight means the corner is buried in foreground. On the volume border at most
                    // four voxels are counted, so a single foreground one is enough there.
                    if (count >= 1 && count <= 7)
                        points.push_back(toWorld(double(i) - 0.5, double(j) - 0.5, double(k) - 0.5));
                }
    }
    return detail::rootOver(std::move(points));
}

template <typename T>
std::unique_ptr<TriangleOctree> buildVoxelFaceOctreeT(const vorl::TImageDataset<T, 3>& mask,
                                                      const std::atomic<bool>* cancelFlag)
{
    std::vector<Triangle3> triangles;
    // Relaxed order is enough because no other data is read on the strength of the flag.
    auto isCancelled = [cancelFlag] { return cancelFlag && cancelFlag->load(std::memory_order_relaxed); };
    if (!detail::hasVoxels(mask))
        return isCancelled() ? nullptr : detail::rootOver(std::move(triangles));
    const std::size_t X = mask.extent[0], Y = mask.extent[1], Z = mask.extent[2];
    const std::size_t XY = X * Y;
    const detail::ForegroundReader<T> fg(mask);
    const detail::VoxelToWorld toWorld(mask);
    // Corners by index a + 2b + 4c (a for x, b for y, c for z); per side two
    // triangles whose (b - a) x (c - a) points into the voxel.
    static const unsigned char sideTriangles[6][2][3] = {
        {{0, 2, 6}, {0, 6, 4}},  // x - 1
        {{0, 4, 5}, {0, 5, 1}},  // y - 1
        {{0, 1, 3}, {0, 3, 2}},  // z - 1
        {{7, 3, 1}, {7, 1, 5}},  // x + 1
        {{7, 6, 2}, {7, 2, 3}},  // y + 1
        {{7, 5, 4}, {7, 4, 6}},  // z + 1
    };
    Point3 corner[8];
    for (std::size_t z = 0; z < Z; ++z) {
        for (std::size_t y = 0; y < Y; ++y) {
            if (isCancelled())
                return nullptr;
            const std::size_t row = X * y + XY * z;
            // Tells quiet that the rows and slices it loads at i - X, i + X, i - XY and i + XY
            // exist.
            const bool inner = y > 0 && y + 1 < Y && z > 0 && z + 1 < Z;
            for (std::size_t x = 0; x < X; ++x) {
                const std::size_t i = row + x;
                if (const std::size_t skip = fg.quiet(i, x, X, inner, X, XY)) {
                    // The loop's own ++x supplies the last step: a skip of 8 at x = 16 sets x to
                    // 23, and the next voxel looked at is 24.
                    x += skip - 1;
                    continue;
                }
                if (!fg(i))
                    continue;
                // The order must match the rows of sideTriangles: low x, y, z, then high x, y, z.
                const bool side[6] = {x == 0 || !fg(i - 1),      y == 0 || !fg(i - X),
                                      z == 0 || !fg(i - XY),     x + 1 == X || !fg(i + 1),
                                      y + 1 == Y || !fg(i + X), z + 1 == Z || !fg(i + XY)};
                // A voxel enclosed on all six sides has no face, so its eight corner transforms
                // are spared.
                if (!(side[0] | side[1] | side[2] | side[3] | side[4] | side[5]))
                    continue;
                const double x0 = double(x) - 0.5, y0 = double(y) - 0.5, z0 = double(z) - 0.5;
                // The bits of c choose the corner: c = 6 is binary 110, which is low x, high y,
                // high z.
                for (int c = 0; c < 8; ++c)
                    corner[c] = toWorld(x0 + (c & 1), y0 + ((c >> 1) & 1), z0 + ((c >> 2) & 1));
                for (int s = 0; s < 6; ++s) {
                    if (!side[s])
                        continue;
                    // In index space, triangle 0, 2, 6 of side 0 has edges (0, 1, 0) and (0, 1,
                    // 1), whose cross product (1, 0, 0) points from the low x face into the voxel.
                    for (const auto& t : sideTriangles[s])
                        triangles.emplace_back(corner[t[0]], corner[t[1]], corner[t[2]]);
                }
            }
        }
    }
    return detail::rootOver(std::move(triangles));
}

}  // namespace geometry

// Use it at global scope and once per voxel type in the whole program, since an explicit
// instantiation may be defined only once. The closing semicolon is already included.
#define GEOMETRY_VOXEL_BOUNDARY_INSTANCE(T)                                                                     \
    template std::unique_ptr<geometry::SegmentOctree> geometry::buildSliceOutlineOctreeT<T>(                   \
        const vorl::TImageDataset<T, 3>&, int, std::uint64_t);                                                 \
    template std::unique_ptr<geometry::PointOctree> geometry::buildSurfacePointOctreeT<T>(                     \
        const vorl::TImageDataset<T, 3>&, bool);                                                               \
    template std::unique_ptr<geometry::TriangleOctree> geometry::buildVoxelFaceOctreeT<T>(                     \
        const vorl::TImageDataset<T, 3>&, const std::atomic<bool>*);
