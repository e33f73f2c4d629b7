#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/WorldCoordinates.h"
#include "datasetops/Resample.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"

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

}  // namespace detail

template <typename S, typename T>
void resampleTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                   std::uint64_t newY, std::uint64_t newZ, bool interpolate)
{
    using namespace detail;
    const std::size_t* sd = source->dimensions();
    const std::uint64_t requested[3] = {newX, newY, newZ};
    float f[3];
    std::size_t td[3];
    for (int a = 0; a < 3; ++a) {
        f[a] = resampleFactor(sd[a], requested[a]);
        td[a] = f[a] == 1.0f ? sd[a] : requested[a];
    }
    // Zeros stay where nothing is written: an empty or short source.
    const bool writesAll = td[0] != 0 && td[1] != 0 && td[2] != 0 && !source->isEmpty() &&
                           typed<S>(source)->blocks.front().voxels.size() >= sd[0] * sd[1] * sd[2];
    if (writesAll)
        typed<T>(target)->setDimensionsForOverwrite(td);
    else
        typed<T>(target)->setDimensions(td);
    target->worldEmbedding = source->worldEmbedding;
    const vorl::WorldCoordinates& spacing = source->worldEmbedding.getVoxelSpacing();
    const double sz = spacing[2], sy = spacing[1], sx = spacing[0];
    target->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(
        sx * double(f[0]), sy * double(f[1]), sz * double(f[2]), 0.0));

    const std::uint64_t SX = sd[0], SY = sd[1], SZ = sd[2];
    const std::uint64_t X = td[0], Y = td[1], Z = td[2];
    if (X == 0 || Y == 0 || Z == 0 || source->isEmpty() || target->isEmpty())
        return;
    // The target never exceeds the source, but a source whose block does
    // not hold its dimensions is not read.
    if (typed<S>(source)->blocks.front().voxels.size() < SX * SY * SZ)
        return;

    const VoxelReader<S> src(source);
    VoxelWriter<T> out(target);
    const std::uint64_t slice = SX * SY;
    if (!interpolate) {
        for (std::uint64_t k = 0; k < Z; ++k) {
            const std::uint64_t zOff = nearestIndex(k, f[2], SZ) * slice;
            for (std::uint64_t i = 0; i < Y; ++i) {
                const std::uint64_t row = zOff + nearestIndex(i, f[1], SY) * SX;
                if (f[0] == 1.0f) {
                    for (std::uint64_t j = 0; j < X; ++j)
                        out.put(storeAs<T>(src[row + j]));
                } else {
                    for (std::uint64_t j = 0; j < X; ++j)
                        out.put(storeAs<T>(src[row + nearestIndex(j, f[0], SX)]));
                }
            }
        }
        out.finish();
        return;
    }

    // Single precision throughout, except that a double source keeps its
    // values and sums in double.
    using Acc = std::conditional_t<std::is_same<S, double>::value, double, float>;
    for (std::uint64_t k = 0; k < Z; ++k) {
        const AxisSample az = axisSample(k, f[2], SZ);
        const std::uint64_t z0 = az.lo * slice, z1 = az.hi * slice;
        for (std::uint64_t i = 0; i < Y; ++i) {
            const AxisSample ay = axisSample(i, f[1], SY);
            const std::uint64_t r00 = z0 + ay.lo * SX, r10 = z0 + ay.hi * SX;
            const std::uint64_t r01 = z1 + ay.lo * SX, r11 = z1 + ay.hi * SX;
            for (std::uint64_t j = 0; j < X; ++j) {
                const AxisSample ax = axisSample(j, f[0], SX);
                // Weights grouped as the x-y products first, then z.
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
                out.put(storeAs<T>(sum));
            }
        }
    }
    out.finish();
}

}  // namespace ImageDatasetOps

#define VORL_RESAMPLE_INSTANCE(T, id, S, suffix)                                                  \
    template void ImageDatasetOps::resampleTyped<S, T>(const vorl::ImageDataset*, vorl::ImageDataset*, \
                                                        std::uint64_t, std::uint64_t, std::uint64_t, bool);
// Every pair with target type T.
#define VORL_RESAMPLE_INSTANCES_INTO(T) VORL_VOXEL_TYPES_WITH(VORL_RESAMPLE_INSTANCE, T)
