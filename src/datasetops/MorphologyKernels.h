#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/Progress.h"
#include "datasetops/CopyConvert.h"
#include "datasetops/Fill.h"
#include "datasetops/Morphology.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

// The 26-neighbourhood dilation and erosion are separable into x, y and z
// passes; they run word-wise on one slice of bit rows at a time (each row
// aligned to whole words), so a dense 512^3 mask costs a few word operations
// per 64 voxels instead of 27 bit writes per set voxel.
namespace ImageDatasetOps::detail {

// Voxels of the dataset's first block (0 without storage), whatever its type.
inline std::uint64_t storedVoxels(const vorl::ImageDataset* d)
{
    return dispatchVoxelType(d->type_id(), std::uint64_t(0), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return std::uint64_t(blockSize<T>(d));
    });
}

// The source read as set / not set, for test type R (an integer type also
// reads its unsigned twin: only the bits matter).
template <typename R>
class BinarySource {
public:
    BinarySource(const vorl::ImageDataset* d, std::uint64_t x, std::uint64_t y) : X(x), Y(y)
    {
        if constexpr (std::is_integral<R>::value) {
            using U = std::make_unsigned_t<R>;
            if (d->type_id() == vorl::typeIdOf<U>) {
                p = elements<R, U>(d);
                return;
            }
        }
        p = elements<R>(d);
    }
    bool at(std::uint64_t i) const { return p[i] != R(0); }
    // Rows of slice z into A (Y rows of W words, bits past X clear); true
    // when any voxel of the slice is set.
    bool slice(std::uint64_t z, BitWord* A, std::uint64_t W) const
    {
        BitWord any = 0;
        for (std::uint64_t y = 0; y < Y; ++y) {
            const R* row = p + (z * Y + y) * X;
            BitWord* out = A + y * W;
            for (std::uint64_t w = 0; w < W; ++w) {
                const std::uint64_t n = std::min<std::uint64_t>(bitsPerWord, X - w * bitsPerWord);
                out[w] = setWord(row + w * bitsPerWord, n);
                any |= out[w];
            }
        }
        return any != 0;
    }

private:
    const R* p = nullptr;
    std::uint64_t X, Y;
};

template <>
class BinarySource<bool> {
public:
    BinarySource(const vorl::ImageDataset* d, std::uint64_t x, std::uint64_t y) : w(words(d)), X(x), Y(y) {}
    bool at(std::uint64_t i) const { return bitAt(w, i); }
    bool slice(std::uint64_t z, BitWord* A, std::uint64_t W) const
    {
        BitWord any = 0;
        for (std::uint64_t y = 0; y < Y; ++y) {
            const std::uint64_t start = (z * Y + y) * X;
            BitWord* out = A + y * W;
            for (std::uint64_t k = 0; k < W; ++k) {
                const std::uint64_t n = std::min<std::uint64_t>(bitsPerWord, X - k * bitsPerWord);
                out[k] = extractBits(w, start + k * bitsPerWord, n);
                any |= out[k];
            }
        }
        return any != 0;
    }

private:
    const BitWord* w;
    std::uint64_t X, Y;
};

// ORs (assign = false) or stores (assign = true) the n bits of an aligned
// row into dst from bit position dstBit; only words the range covers are
// touched.
inline void putRow(BitWord* dst, std::uint64_t dstBit, const BitWord* row, std::uint64_t n, bool assign)
{
    const std::uint64_t s = dstBit % bitsPerWord;
    BitWord* d = dst + dstBit / bitsPerWord;
    for (std::uint64_t w = 0; n > 0; ++w) {
        const std::uint64_t take = std::min<std::uint64_t>(n, bitsPerWord);
        const BitWord m = lowBits(take);
        const BitWord bits = row[w] & m;
        if (assign) {
            d[w] = (d[w] & ~(m << s)) | (bits << s);
            if (s != 0 && s + take > bitsPerWord)
                d[w + 1] = (d[w + 1] & ~(m >> (bitsPerWord - s))) | (bits >> (bitsPerWord - s));
        } else if (bits != 0) {
            d[w] |= bits << s;
            if (s != 0 && s + take > bitsPerWord)
                d[w + 1] |= bits >> (bitsPerWord - s);
        }
        n -= take;
    }
}

// Along x within each row: a bit and both neighbours (dilate: any of them,
// erode: all of them, outside the row counting as clear).
template <bool Dilate>
inline void rowPass(const BitWord* A, BitWord* B, std::uint64_t rows, std::uint64_t W, std::uint64_t X)
{
    const BitWord lastMask = lowBits(X - (W - 1) * bitsPerWord);
    for (std::uint64_t y = 0; y < rows; ++y) {
        const BitWord* a = A + y * W;
        BitWord* b = B + y * W;
        for (std::uint64_t w = 0; w < W; ++w) {
            const BitWord left = (a[w] << 1) | (w > 0 ? a[w - 1] >> (bitsPerWord - 1) : 0);
            const BitWord right = (a[w] >> 1) | (w + 1 < W ? a[w + 1] << (bitsPerWord - 1) : 0);
            b[w] = Dilate ? (a[w] | left | right) : (a[w] & left & right);
        }
        b[W - 1] &= lastMask;
    }
}

// Along y: rows y - 1, y, y + 1 (rows outside the slice clear).
template <bool Dilate>
inline void columnPass(const BitWord* B, BitWord* C, std::uint64_t Y, std::uint64_t W)
{
    for (std::uint64_t y = 0; y < Y; ++y) {
        const BitWord* mid = B + y * W;
        BitWord* c = C + y * W;
        // The neighbour rows by their own pointers: mid[w - W] wrapped the
        // unsigned index and stepped the pointer by nearly 2^64.
        const BitWord* above = y > 0 ? B + (y - 1) * W : nullptr;
        const BitWord* below = y + 1 < Y ? B + (y + 1) * W : nullptr;
        if (Dilate) {
            for (std::uint64_t w = 0; w < W; ++w) {
                BitWord v = mid[w];
                if (above)
                    v |= above[w];
                if (below)
                    v |= below[w];
                c[w] = v;
            }
        } else if (!above || !below) {
            std::fill(c, c + W, BitWord(0));
        } else {
            for (std::uint64_t w = 0; w < W; ++w)
                c[w] = above[w] & mid[w] & below[w];
        }
    }
}

// Calls f(x) for every set bit x of an aligned row.
template <typename F>
inline void forEachSetBit(const BitWord* row, std::uint64_t W, F&& f)
{
    for (std::uint64_t w = 0; w < W; ++w) {
        BitWord v = row[w];
        while (v) {
            const unsigned b = static_cast<unsigned>(__builtin_ctzl(v));
            f(w * bitsPerWord + b);
            v &= v - 1;
        }
    }
}

inline std::int64_t clampIndex(std::int64_t v, std::uint64_t n)
{
    return v < 0 ? 0 : (v >= std::int64_t(n) ? std::int64_t(n) - 1 : v);
}

// The source holds the voxels its dimensions promise.
inline bool readable(const vorl::ImageDataset* source, std::uint64_t X, std::uint64_t Y, std::uint64_t Z)
{
    return X == 0 || Y == 0 || Z == 0 || storedVoxels(source) >= X * Y * Z;
}

// Target geometry of a dilation: the source's embedding and dimensions, all clear.
inline void clearLike(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    target->worldEmbedding = source->worldEmbedding;
    typed<bool>(target)->setDimensions(source->dimensions());
    fillWithByte(target, 0, nullptr, 0.0, 1.0);
}

}  // namespace ImageDatasetOps::detail

namespace ImageDatasetOps {

template <typename R>
void dilateTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
                 double from, double to)
{
    using namespace detail;
    if (!source || !target || (progress && progress->canceled()))
        return;
    clearLike(source, target);
    const std::size_t* d = source->dimensions();
    const std::uint64_t X = d[0], Y = d[1], Z = d[2];
    if (!readable(source, X, Y, Z) || X == 0 || Y == 0)
        return;
    ProgressStepper stepper(progress, from, to, double(Z));
    const std::uint64_t W = (X + bitsPerWord - 1) / bitsPerWord;
    std::vector<BitWord> A(Y * W), B(Y * W), C(Y * W);
    BitWord* out = words(target);
    const BinarySource<R> in(source, X, Y);
    for (std::uint64_t z = 0; z < Z; ++z) {
        if (in.slice(z, A.data(), W)) {
            rowPass<true>(A.data(), B.data(), Y, W, X);
            columnPass<true>(B.data(), C.data(), Y, W);
            const std::uint64_t z0 = z > 0 ? z - 1 : 0, z1 = std::min(z + 1, Z - 1);
            for (std::uint64_t tz = z0; tz <= z1; ++tz)
                for (std::uint64_t y = 0; y < Y; ++y)
                    putRow(out, (tz * Y + y) * X, C.data() + y * W, X, false);
        }
        if (progress) {
            stepper.step();
            if (stepper.isCanceled())
                return;
        }
    }
}

template <typename R>
void erodeTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, vorl::Progress* progress,
                double from, double to)
{
    using namespace detail;
    if (!source || !target)
        return;
    const double mid = (from + to) * 0.5;
    copyConvert(source, target, progress, from, mid);
    if (progress && progress->canceled())
        return;
    const std::size_t* d = source->dimensions();
    const std::uint64_t X = d[0], Y = d[1], Z = d[2];
    if (!readable(source, X, Y, Z) || X == 0 || Y == 0 || Z == 0)
        return;
    ProgressStepper stepper(progress, mid, to, double(Z));
    const std::uint64_t W = (X + bitsPerWord - 1) / bitsPerWord, n = Y * W;
    // XY-eroded slices z - 1, z and z + 1 (clear outside the volume).
    std::vector<BitWord> A(n), B(n), prev(n, 0), cur(n, 0), next(n, 0), O(n);
    const BinarySource<R> in(source, X, Y);
    auto erodeSlice = [&](std::uint64_t z, std::vector<BitWord>& E) {
        if (!in.slice(z, A.data(), W)) {
            std::fill(E.begin(), E.end(), BitWord(0));
            return false;
        }
        rowPass<false>(A.data(), B.data(), Y, W, X);
        columnPass<false>(B.data(), E.data(), Y, W);
        return true;
    };
    BitWord* out = words(target);
    // Whether source slice z (and z + 1) holds any set voxel.
    bool curAny = erodeSlice(0, cur);
    for (std::uint64_t z = 0; z < Z; ++z) {
        bool nextAny = false;
        if (z + 1 < Z)
            nextAny = erodeSlice(z + 1, next);
        else
            std::fill(next.begin(), next.end(), BitWord(0));
        // A slice without set source voxels is already clear in the copy.
        if (curAny) {
            for (std::uint64_t i = 0; i < n; ++i)
                O[i] = prev[i] & cur[i] & next[i];
            for (std::uint64_t y = 0; y < Y; ++y)
                putRow(out, (z * Y + y) * X, O.data() + y * W, X, true);
        }
        std::swap(prev, cur);
        std::swap(cur, next);
        curAny = nextAny;
        if (progress) {
            stepper.step();
            if (stepper.isCanceled())
                return;
        }
    }
}

// Calls f(x, y, z) for every set voxel of the source, slice by slice, with a
// progress step (and a cancel check) after each slice.
template <typename R, typename F>
void forEachSetSourceVoxel(const detail::BinarySource<R>& in, std::uint64_t X, std::uint64_t Y,
                           std::uint64_t Z, vorl::Progress* progress, ProgressStepper& stepper, F&& f)
{
    using namespace detail;
    const std::uint64_t W = (X + bitsPerWord - 1) / bitsPerWord;
    std::vector<BitWord> A(Y * W);
    for (std::uint64_t z = 0; z < Z; ++z) {
        if (in.slice(z, A.data(), W)) {
            for (std::uint64_t y = 0; y < Y; ++y)
                forEachSetBit(A.data() + y * W, W, [&](std::uint64_t x) { f(x, y, z); });
        }
        if (progress) {
            stepper.step();
            if (stepper.isCanceled())
                return;
        }
    }
}

template <typename R>
void dilateWithElementTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                            std::vector<std::int32_t> element, vorl::Progress* progress, double from,
                            double to)
{
    using namespace detail;
    if (!source || !target || (progress && progress->canceled()))
        return;
    clearLike(source, target);
    if (progress && progress->canceled())
        return;
    const std::size_t* d = source->dimensions();
    const std::uint64_t X = d[0], Y = d[1], Z = d[2];
    if (!readable(source, X, Y, Z) || X == 0 || Y == 0)
        return;
    const std::size_t triples = element.size() / 3;
    ProgressStepper stepper(progress, from, to, double(Z));
    BitWord* out = words(target);
    const BinarySource<R> in(source, X, Y);
    forEachSetSourceVoxel(in, X, Y, Z, progress, stepper, [&](std::uint64_t x, std::uint64_t y, std::uint64_t z) {
        for (std::size_t t = 0; t < triples; ++t) {
            const std::int64_t tx = clampIndex(std::int64_t(x) + element[3 * t], X);
            const std::int64_t ty = clampIndex(std::int64_t(y) + element[3 * t + 1], Y);
            const std::int64_t tz = clampIndex(std::int64_t(z) + element[3 * t + 2], Z);
            setBit(out, (std::uint64_t(tz) * Y + std::uint64_t(ty)) * X + std::uint64_t(tx), true);
        }
    });
}

template <typename R>
void erodeWithElementTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                           std::vector<std::int32_t> element, vorl::Progress* progress, double from,
                           double to)
{
    using namespace detail;
    if (!source || !target || (progress && progress->canceled()))
        return;
    const double mid = (from + to) * 0.5;
    copyConvert(source, target, progress, from, mid);
    if (progress && progress->canceled())
        return;
    const std::size_t* d = source->dimensions();
    const std::uint64_t X = d[0], Y = d[1], Z = d[2];
    if (!readable(source, X, Y, Z) || X == 0 || Y == 0)
        return;
    const std::size_t triples = element.size() / 3;
    ProgressStepper stepper(progress, mid, to, double(Z));
    BitWord* out = words(target);
    const BinarySource<R> in(source, X, Y);
    const std::int64_t dims[3] = {std::int64_t(X), std::int64_t(Y), std::int64_t(Z)};
    forEachSetSourceVoxel(in, X, Y, Z, progress, stepper, [&](std::uint64_t x, std::uint64_t y, std::uint64_t z) {
        const std::int64_t c[3] = {std::int64_t(x), std::int64_t(y), std::int64_t(z)};
        for (std::size_t t = 0; t < triples; ++t) {
            std::int64_t p[3];
            bool inside = true;
            for (int a = 0; a < 3; ++a) {
                p[a] = c[a] - element[3 * t + a];
                inside = inside && p[a] >= 0 && p[a] < dims[a];
            }
            if (!inside || !in.at((std::uint64_t(p[2]) * Y + std::uint64_t(p[1])) * X + std::uint64_t(p[0]))) {
                setBit(out, (z * Y + y) * X + x, false);
                break;
            }
        }
    });
}

}  // namespace ImageDatasetOps

#define VORL_MORPHOLOGY_INSTANCES(R)                                                                        \
    template void ImageDatasetOps::dilateTyped<R>(const vorl::ImageDataset*, vorl::ImageDataset*,            \
                                                  vorl::Progress*, double, double);                          \
    template void ImageDatasetOps::erodeTyped<R>(const vorl::ImageDataset*, vorl::ImageDataset*,             \
                                                 vorl::Progress*, double, double);                           \
    template void ImageDatasetOps::dilateWithElementTyped<R>(const vorl::ImageDataset*, vorl::ImageDataset*, \
                                                             std::vector<std::int32_t>, vorl::Progress*,     \
                                                             double, double);                                \
    template void ImageDatasetOps::erodeWithElementTyped<R>(const vorl::ImageDataset*, vorl::ImageDataset*,  \
                                                            std::vector<std::int32_t>, vorl::Progress*,      \
                                                            double, double);
