#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>
#include <type_traits>

#include "core/ParallelFor.h"
#include "core/WorldCoordinates.h"
#include "datasetops/Resample.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"
#include "datasetops/VoxelLoops.h"

namespace ImageDatasetOps {

namespace detail {

// Source f / requested n in single precision; 0/0 and anything not above 1
// give 1, a request of 0 for a non-empty axis gives +infinity.
inline float resampleFactor(std::uint64_t s, std::uint64_t n)
{
    float f;
    if (n == 0)
        f = s == 0 ? 1.0f : std::numeric_limits<float>::infinity();
    else
        f = static_cast<float>(s) / static_cast<float>(n);
    return f > 1.0f ? f : 1.0f;
}

// Trilinear neighbours of target index t along one axis of source size s.
// Indices are kept below s even where single-precision rounding of t * f
// would reach it on very large axes.
struct AxisSample {
    std::uint64_t lo;
    std::uint64_t hi;
    float d;
    float e;  // 1 - d
};

inline AxisSample axisSample(std::uint64_t t, float f, std::uint64_t s)
{
    const float p = static_cast<float>(t) * f;
    const float last = static_cast<float>(s - 1);
    const float up = p + 1.0f < last ? p + 1.0f : last;
    AxisSample a;
    a.lo = static_cast<std::uint64_t>(p);
    a.hi = static_cast<std::uint64_t>(up);
    a.d = p - static_cast<float>(a.lo);
    a.e = 1.0f - a.d;
    a.lo = std::min<std::uint64_t>(a.lo, s - 1);
    a.hi = std::min<std::uint64_t>(a.hi, s - 1);
    return a;
}

inline std::uint64_t nearestIndex(std::uint64_t t, float f, std::uint64_t s)
{
    return std::min<std::uint64_t>(static_cast<std::uint64_t>(static_cast<float>(t) * f), s - 1);
}

// Source index of every target index along one axis: the voxel at the
// truncated position, which is also the lower trilinear neighbour. `step` is
// the whole-number stride when index j is j * step for every j, else 0.
// `onVoxels` tells that every position falls exactly on a voxel (no
// trilinear weight away from the lower neighbour).
struct AxisIndices {
    std::vector<std::uint64_t> at;
    std::uint64_t step = 0;
    bool onVoxels = true;
};

inline AxisIndices axisIndices(std::uint64_t n, float f, std::uint64_t s)
{
    AxisIndices a;
    a.at.resize(n);
    for (std::uint64_t t = 0; t < n; ++t) {
        const AxisSample sample = axisSample(t, f, s);
        a.at[t] = sample.lo;
        a.onVoxels = a.onVoxels && sample.d == 0.0f;
    }
    const std::uint64_t step = n > 1 ? a.at[1] : 1;
    bool even = a.at[0] == 0;
    for (std::uint64_t t = 0; t < n && even; ++t)
        even = a.at[t] == t * step;
    a.step = even ? step : 0;
    return a;
}

// Bits 0, 2, 4, ... 62 of x gathered into bits 0 to 31.
inline BitWord evenBits(BitWord x)
{
    x &= 0x5555555555555555ull;
    x = (x | (x >> 1)) & 0x3333333333333333ull;
    x = (x | (x >> 2)) & 0x0F0F0F0F0F0F0F0Full;
    x = (x | (x >> 4)) & 0x00FF00FF00FF00FFull;
    x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
    return (x | (x >> 16)) & 0x00000000FFFFFFFFull;
}

// The trilinear mix at one target voxel: the x-y weight products first,
// then z, summed in Acc in this order. r00 .. r11 are the starts of the
// source rows at (y lo, z lo), (y hi, z lo), (y lo, z hi) and (y hi, z hi).
template <typename Acc, typename Reader>
inline Acc trilinearSum(const Reader& src, const AxisSample& ax, const AxisSample& ay, const AxisSample& az,
                        std::uint64_t r00, std::uint64_t r10, std::uint64_t r01, std::uint64_t r11)
{
    const float wHiLo = ax.d * ay.e;
    const float wLoLo = ay.e * ax.e;
    const float wLoHi = ay.d * ax.e;
    const float wHiHi = ay.d * ax.d;
    Acc sum = Acc(wHiLo * az.e) * static_cast<Acc>(src[r00 + ax.hi]);
    sum += Acc(wLoLo * az.e) * static_cast<Acc>(src[r00 + ax.lo]);
    sum += Acc(wLoHi * az.e) * static_cast<Acc>(src[r10 + ax.lo]);
    sum += Acc(wHiHi * az.e) * static_cast<Acc>(src[r10 + ax.hi]);
    sum += Acc(az.d * wLoLo) * static_cast<Acc>(src[r01 + ax.lo]);
    sum += Acc(az.d * wHiLo) * static_cast<Acc>(src[r01 + ax.hi]);
    sum += Acc(az.d * wLoHi) * static_cast<Acc>(src[r11 + ax.lo]);
    sum += Acc(az.d * wHiHi) * static_cast<Acc>(src[r11 + ax.hi]);
    return sum;
}

// The target cut into pieces of whole slices for the threads, at least a
// quarter million target voxels each; pieces of a mask start on a word, so
// that no two threads write one word.
struct SlicePieces {
    std::uint64_t slices;  // per piece
    std::size_t count;
};

inline SlicePieces slicePieces(std::uint64_t X, std::uint64_t Y, std::uint64_t Z, bool bits)
{
    const std::uint64_t plane = X * Y;
    const std::uint64_t unit = bits ? bitsPerWord / std::gcd<std::uint64_t>(plane, bitsPerWord) : 1;
    constexpr std::uint64_t minVoxels = std::uint64_t(1) << 18;
    std::uint64_t units = (minVoxels + plane * unit - 1) / (plane * unit);
    units = std::max<std::uint64_t>(units, 1);
    const std::uint64_t slices = units * unit;
    return {slices, static_cast<std::size_t>((Z + slices - 1) / slices)};
}

// Source voxel value on its way into T: trilinear sums run in Acc, which a
// value whose every sample sits on a voxel passes through unchanged only
// where Acc holds every value of S exactly.
template <typename S, typename T, typename Acc>
inline T storeThrough(S v)
{
    if constexpr (std::is_same<Acc, void>::value)
        return storeAs<T>(v);
    else
        return storeAs<T>(static_cast<Acc>(v));
}

// Target voxel (j, i, k) = source voxel (ix[j], iy[i], iz[k]) converted
// through Acc (void: directly), slices split over a few threads. Rows that
// step evenly are copied as strided loops; a mask halved along x is a gather
// of every other bit, a word at a time.
template <typename S, typename T, typename Acc>
void gatherVoxels(const vorl::ImageDataset* source, vorl::ImageDataset* target, const AxisIndices& ix,
                  const AxisIndices& iy, const AxisIndices& iz, std::uint64_t SX, std::uint64_t SY)
{
    constexpr bool bitSource = std::is_same<S, bool>::value, bitTarget = std::is_same<T, bool>::value;
    const std::uint64_t X = ix.at.size(), Y = iy.at.size(), Z = iz.at.size();
    const std::uint64_t slice = SX * SY;
    const SlicePieces pieces = slicePieces(X, Y, Z, bitTarget);
    const unsigned threads =
        static_cast<unsigned>(std::min<std::size_t>(vorl::hardwareThreads(), maxVoxelLoopThreads));
    const std::uint64_t step = ix.step;
    const std::uint64_t* xs = ix.at.data();
    vorl::parallelPieces(pieces.count, threads, [&](std::size_t piece) {
        const std::uint64_t k0 = piece * pieces.slices;
        const std::uint64_t k1 = std::min<std::uint64_t>(Z, k0 + pieces.slices);
        // Reads source voxel `row + off` (a bit of a mask).
        const auto read = [&](std::uint64_t at) -> S {
            if constexpr (bitSource)
                return bitAt(words(source), at);
            else
                return elements<S>(source)[at];
        };
        if constexpr (bitTarget) {
            BitStreamWriter out(words(target), k0 * X * Y);
            for (std::uint64_t k = k0; k < k1; ++k) {
                for (std::uint64_t i = 0; i < Y; ++i) {
                    const std::uint64_t row = iz.at[k] * slice + iy.at[i] * SX;
                    std::uint64_t j = 0;
                    if constexpr (bitSource) {
                        const BitWord* w = words(source);
                        if (step == 1) {
                            out.putBits(w, row, X);
                            continue;
                        }
                        if (step == 2) {
                            // 64 target bits from 128 source bits; the last
                            // source bit read is the one of target bit j + 63.
                            for (; j + bitsPerWord <= X; j += bitsPerWord) {
                                const BitWord lo = extractBits(w, row + 2 * j, bitsPerWord);
                                const BitWord hi = extractBits(w, row + 2 * j + bitsPerWord, bitsPerWord - 1);
                                out.putWord(evenBits(lo) | (evenBits(hi) << 32));
                            }
                        }
                    }
                    while (j < X) {
                        const std::uint64_t n = std::min<std::uint64_t>(bitsPerWord, X - j);
                        BitWord bits = 0;
                        for (std::uint64_t b = 0; b < n; ++b)
                            bits |= BitWord(storeThrough<S, T, Acc>(read(row + xs[j + b]))) << b;
                        out.put(bits, n);
                        j += n;
                    }
                }
            }
            out.finish();
        } else {
            T* d = elements<T>(target) + k0 * X * Y;
            for (std::uint64_t k = k0; k < k1; ++k) {
                for (std::uint64_t i = 0; i < Y; ++i, d += X) {
                    const std::uint64_t row = iz.at[k] * slice + iy.at[i] * SX;
                    if constexpr (bitSource) {
                        for (std::uint64_t j = 0; j < X; ++j)
                            d[j] = storeThrough<S, T, Acc>(read(row + xs[j]));
                    } else {
                        // Locals, so that stores into d cannot alias them.
                        const S* r = elements<S>(source) + row;
                        T* o = d;
                        if (step == 1) {
                            for (std::uint64_t j = 0; j < X; ++j)
                                o[j] = storeThrough<S, T, Acc>(r[j]);
                        } else if (step == 2) {
                            for (std::uint64_t j = 0; j < X; ++j)
                                o[j] = storeThrough<S, T, Acc>(r[2 * j]);
                        } else if (step != 0) {
                            for (std::uint64_t j = 0; j < X; ++j)
                                o[j] = storeThrough<S, T, Acc>(r[j * step]);
                        } else {
                            for (std::uint64_t j = 0; j < X; ++j)
                                o[j] = storeThrough<S, T, Acc>(r[xs[j]]);
                        }
                    }
                }
            }
        }
    });
}

}  // namespace detail

namespace detail {

// Factors and target dimensions of a resampling, and whether the source
// holds every voxel its dimensions promise (else only zeros are written).
struct ResampleGrid {
    float f[3];
    std::size_t td[3];
    bool readable;
    bool writesAll;
};

inline ResampleGrid resampleGrid(const vorl::ImageDataset* source, std::uint64_t newX, std::uint64_t newY,
                                 std::uint64_t newZ, std::size_t sourceVoxels)
{
    const std::size_t* sd = source->dimensions();
    const std::uint64_t requested[3] = {newX, newY, newZ};
    ResampleGrid g;
    for (int a = 0; a < 3; ++a) {
        g.f[a] = resampleFactor(sd[a], requested[a]);
        g.td[a] = g.f[a] == 1.0f ? sd[a] : requested[a];
    }
    g.readable = !source->isEmpty() && sourceVoxels >= sd[0] * sd[1] * sd[2];
    // Zeros stay where nothing is written: an empty or short source.
    g.writesAll = g.td[0] != 0 && g.td[1] != 0 && g.td[2] != 0 && g.readable;
    return g;
}

inline void setResampledEmbedding(const vorl::ImageDataset* source, vorl::ImageDataset* target, const float* f)
{
    target->worldEmbedding = source->worldEmbedding;
    const vorl::WorldCoordinates& spacing = source->worldEmbedding.getVoxelSpacing();
    const double sz = spacing[2], sy = spacing[1], sx = spacing[0];
    target->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(
        sx * double(f[0]), sy * double(f[1]), sz * double(f[2]), 0.0));
}

template <typename S>
std::size_t heldVoxels(const vorl::ImageDataset* source)
{
    return source->isEmpty() ? 0 : typed<S>(source)->blocks.front().voxels.size();
}

}  // namespace detail

// The kernel; without `shortcuts` every target voxel is computed one by one
// on the calling thread (the reference the shortcuts must equal).
template <typename S, typename T>
void resampleWith(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                  std::uint64_t newY, std::uint64_t newZ, bool interpolate, bool shortcuts)
{
    using namespace detail;
    const std::size_t* sd = source->dimensions();
    const ResampleGrid g = resampleGrid(source, newX, newY, newZ, heldVoxels<S>(source));
    const float* f = g.f;
    const std::size_t* td = g.td;
    if (g.writesAll)
        typed<T>(target)->setDimensionsForOverwrite(td);
    else
        typed<T>(target)->setDimensions(td);
    setResampledEmbedding(source, target, f);

    const std::uint64_t SX = sd[0], SY = sd[1], SZ = sd[2];
    const std::uint64_t X = td[0], Y = td[1], Z = td[2];
    if (X == 0 || Y == 0 || Z == 0 || target->isEmpty())
        return;
    // The target never exceeds the source, but a source whose block does
    // not hold its dimensions is not read.
    if (!g.readable)
        return;

    // Single precision throughout, except that a double source keeps its
    // values and sums in double.
    using Acc = std::conditional_t<std::is_same<S, double>::value, double, float>;
    if (shortcuts) {
        const AxisIndices ix = axisIndices(X, f[0], SX), iy = axisIndices(Y, f[1], SY),
                          iz = axisIndices(Z, f[2], SZ);
        if (!interpolate) {
            gatherVoxels<S, T, void>(source, target, ix, iy, iz, SX, SY);
            return;
        }
        // Where every sample sits on a voxel, the trilinear sum is that voxel
        // plus zero-weighted neighbours: a copy, for values that are all
        // finite (a real source's infinity or NaN poisons the sum, and zero
        // weights turn a -0 into +0).
        if constexpr (!std::is_floating_point<S>::value) {
            if (ix.onVoxels && iy.onVoxels && iz.onVoxels) {
                constexpr bool exact = std::is_same<S, bool>::value || sizeof(S) <= 2;
                gatherVoxels<S, T, std::conditional_t<exact, void, Acc>>(source, target, ix, iy, iz, SX, SY);
                return;
            }
        }
    }

    const VoxelReader<S> src(source);
    VoxelWriter<T> out(target);
    const std::uint64_t slice = SX * SY;
    if (!interpolate) {
        for (std::uint64_t k = 0; k < Z; ++k) {
            const std::uint64_t zOff = nearestIndex(k, f[2], SZ) * slice;
            for (std::uint64_t i = 0; i < Y; ++i) {
                const std::uint64_t row = zOff + nearestIndex(i, f[1], SY) * SX;
                for (std::uint64_t j = 0; j < X; ++j)
                    out.put(storeAs<T>(src[row + nearestIndex(j, f[0], SX)]));
            }
        }
        out.finish();
        return;
    }

    for (std::uint64_t k = 0; k < Z; ++k) {
        const AxisSample az = axisSample(k, f[2], SZ);
        const std::uint64_t z0 = az.lo * slice, z1 = az.hi * slice;
        for (std::uint64_t i = 0; i < Y; ++i) {
            const AxisSample ay = axisSample(i, f[1], SY);
            const std::uint64_t r00 = z0 + ay.lo * SX, r10 = z0 + ay.hi * SX;
            const std::uint64_t r01 = z1 + ay.lo * SX, r11 = z1 + ay.hi * SX;
            for (std::uint64_t j = 0; j < X; ++j) {
                const AxisSample ax = axisSample(j, f[0], SX);
                out.put(storeAs<T>(trilinearSum<Acc>(src, ax, ay, az, r00, r10, r01, r11)));
            }
        }
    }
    out.finish();
}

namespace detail {

// Into the source's own type: the kernel with its shortcuts.
template <typename S>
void resampleSameType(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                      std::uint64_t newY, std::uint64_t newZ, bool interpolate)
{
    resampleWith<S, S>(source, target, newX, newY, newZ, interpolate, true);
}

// Into another type: every target row is first computed in a carrier type C
// that holds what the voxel-by-voxel kernel would convert (the source value,
// widened without change, or the single or double precision sum), then
// stored through the target type's row converter. So the source side is
// built once per source type and the target side once per carrier, with
// results equal to resampleWith<S, T>.
template <typename S>
using NearestCarrier =
    std::conditional_t<std::is_floating_point<S>::value, S,
                       std::conditional_t<std::is_signed<S>::value, long long, unsigned long long>>;

// Sizes a target of any voxel type; `overwrite` when every voxel is written.
void sizeResampleTarget(vorl::ImageDataset* target, const std::size_t* dims, bool overwrite);

// Stores values[0..n) into target voxels first..first + n - 1 as storeAs
// into the target's type; bits outside that range of a mask keep theirs.
template <typename C>
using RowStore = void (*)(const C* values, std::uint64_t n, vorl::ImageDataset* target, std::uint64_t first);

// The store for a target TypeID (null outside 1 to 11); built for the
// carriers long long, unsigned long long, float and double.
template <typename C>
RowStore<C> rowStore(int targetTypeId);

// fill(k, i, row) computes target row (i, k) in C; the rows are stored in
// slices split over a few threads as in gatherVoxels.
template <typename C, typename Fill>
void convertRows(vorl::ImageDataset* target, std::uint64_t X, std::uint64_t Y, std::uint64_t Z, const Fill& fill)
{
    const RowStore<C> store = rowStore<C>(target->type_id());
    if (!store)
        return;
    const SlicePieces pieces = slicePieces(X, Y, Z, target->type_id() == vorl::TYPE_BOOL);
    const unsigned threads =
        static_cast<unsigned>(std::min<std::size_t>(vorl::hardwareThreads(), maxVoxelLoopThreads));
    vorl::parallelPieces(pieces.count, threads, [&](std::size_t piece) {
        std::vector<C> row(X);
        const std::uint64_t k0 = piece * pieces.slices;
        const std::uint64_t k1 = std::min<std::uint64_t>(Z, k0 + pieces.slices);
        for (std::uint64_t k = k0; k < k1; ++k)
            for (std::uint64_t i = 0; i < Y; ++i) {
                fill(k, i, row.data());
                store(row.data(), X, target, (k * Y + i) * X);
            }
    });
}

template <typename S>
void resampleConverting(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                        std::uint64_t newY, std::uint64_t newZ, bool interpolate)
{
    const std::size_t* sd = source->dimensions();
    const ResampleGrid g = resampleGrid(source, newX, newY, newZ, heldVoxels<S>(source));
    sizeResampleTarget(target, g.td, g.writesAll);
    setResampledEmbedding(source, target, g.f);

    const std::uint64_t SX = sd[0], SY = sd[1], SZ = sd[2];
    const std::uint64_t X = g.td[0], Y = g.td[1], Z = g.td[2];
    if (X == 0 || Y == 0 || Z == 0 || target->isEmpty() || !g.readable)
        return;

    using Acc = std::conditional_t<std::is_same<S, double>::value, double, float>;
    const VoxelReader<S> src(source);
    const std::uint64_t slice = SX * SY;
    const AxisIndices ix = axisIndices(X, g.f[0], SX), iy = axisIndices(Y, g.f[1], SY),
                      iz = axisIndices(Z, g.f[2], SZ);
    const std::uint64_t* xs = ix.at.data();
    // Every sample on a voxel: the trilinear sum is that voxel (see
    // resampleWith), taken through Acc unless Acc holds it exactly.
    const bool onVoxels = !std::is_floating_point<S>::value && ix.onVoxels && iy.onVoxels && iz.onVoxels;
    if (!interpolate || onVoxels) {
        constexpr bool exact = std::is_same<S, bool>::value || sizeof(S) <= 2;
        const auto gather = [&](std::uint64_t k, std::uint64_t i, auto* row) {
            using R = std::remove_pointer_t<decltype(row)>;
            const std::uint64_t at = iz.at[k] * slice + iy.at[i] * SX;
            for (std::uint64_t j = 0; j < X; ++j)
                row[j] = static_cast<R>(src[at + xs[j]]);
        };
        if (!interpolate || exact)
            convertRows<NearestCarrier<S>>(target, X, Y, Z, gather);
        else
            convertRows<Acc>(target, X, Y, Z, gather);
        return;
    }

    std::vector<AxisSample> axs(X);
    for (std::uint64_t j = 0; j < X; ++j)
        axs[j] = axisSample(j, g.f[0], SX);
    convertRows<Acc>(target, X, Y, Z, [&](std::uint64_t k, std::uint64_t i, Acc* row) {
        const AxisSample az = axisSample(k, g.f[2], SZ);
        const AxisSample ay = axisSample(i, g.f[1], SY);
        const std::uint64_t z0 = az.lo * slice, z1 = az.hi * slice;
        const std::uint64_t r00 = z0 + ay.lo * SX, r10 = z0 + ay.hi * SX;
        const std::uint64_t r01 = z1 + ay.lo * SX, r11 = z1 + ay.hi * SX;
        for (std::uint64_t j = 0; j < X; ++j)
            row[j] = trilinearSum<Acc>(src, axs[j], ay, az, r00, r10, r01, r11);
    });
}

}  // namespace detail

}  // namespace ImageDatasetOps

// The kernels of every source type, built once in Resample_instances_*.cpp
// (prefix `extern` to declare them, nothing to define them). The one-type
// kernel is listed too, so that readers of this header (the reference in the
// tests) link the library's copy instead of compiling their own.
#define VORL_RESAMPLE_INSTANCES_AS(S, ext)                                                                      \
    ext template void ImageDatasetOps::resampleWith<S, S>(const vorl::ImageDataset*, vorl::ImageDataset*,        \
                                                          std::uint64_t, std::uint64_t, std::uint64_t, bool, bool); \
    ext template void ImageDatasetOps::detail::resampleSameType<S>(const vorl::ImageDataset*, vorl::ImageDataset*,  \
                                                                   std::uint64_t, std::uint64_t, std::uint64_t,     \
                                                                   bool);                                           \
    ext template void ImageDatasetOps::detail::resampleConverting<S>(const vorl::ImageDataset*, vorl::ImageDataset*, \
                                                                     std::uint64_t, std::uint64_t, std::uint64_t,    \
                                                                     bool);
#define VORL_RESAMPLE_INSTANCES(S) VORL_RESAMPLE_INSTANCES_AS(S, )
#define VORL_RESAMPLE_EXTERN(id, S, suffix) VORL_RESAMPLE_INSTANCES_AS(S, extern)
VORL_VOXEL_TYPES(VORL_RESAMPLE_EXTERN)
#undef VORL_RESAMPLE_EXTERN
