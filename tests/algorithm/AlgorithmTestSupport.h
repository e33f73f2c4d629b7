/*
 * Builds small voxel volumes for the algorithm tests and computes the distance map they should
 * yield. randomVoxel() makes values on either side of the inside test and isInside() states that
 * test by itself, so a test can keep one plain flag per voxel beside the typed volume.
 * bruteForceDistanceMap() works from those flags alone. Volumes, flags and maps share one layout,
 * with the index x + X * (y + Y * z).
 */
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "dataset/TImageDataset.h"

namespace vorl::test {

// Datasets are reference counted, so an owning pointer gives back its reference through
// UnRegister() and does not delete the object.
struct DatasetReleaser {
    void operator()(const ImageDataset* dataset) const { dataset->UnRegister(); }
};
template <typename T>
using OwnedDataset = std::unique_ptr<TImageDataset<T, 3>, DatasetReleaser>;
using OwnedImageDataset = std::unique_ptr<ImageDataset, DatasetReleaser>;

// Tests that set only a few voxels count on the others starting at zero.
template <typename T>
OwnedDataset<T> makeDataset(std::size_t x, std::size_t y, std::size_t z)
{
    OwnedDataset<T> dataset(new TImageDataset<T, 3>());
    const std::size_t extent[3] = {x, y, z};
    dataset->setDimensions(extent);
    return dataset;
}

template <typename T>
T voxel(const TImageDataset<T, 3>& dataset, std::size_t i)
{
    return dataset.blocks.front().voxels[i];
}

template <typename T>
void setVoxel(TImageDataset<T, 3>& dataset, std::size_t i, T value)
{
    dataset.blocks.front().voxels[i] = value;
}

// A random voxel value that is inside with the given probability. Outside
// values include zero, negative numbers, -0.0 and NaN where the type has
// them, inside values the largest ones.
template <typename T>
T randomVoxel(std::mt19937& rng, double insideProbability)
{
    // The range excludes 1, so a probability of 0 gives no inside voxel and 1 gives nothing else.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const bool inside = unit(rng) < insideProbability;
    const int pick = std::uniform_int_distribution<int>(0, 3)(rng);
    if constexpr (std::is_same<T, bool>::value) {
        return inside;
    } else if constexpr (std::is_floating_point<T>::value) {
        if (inside)
            return pick == 0 ? std::numeric_limits<T>::denorm_min()
                             : pick == 1 ? std::numeric_limits<T>::infinity() : T(unit(rng) * 100 + 1e-3);
        return pick == 0 ? T(-0.0) : pick == 1 ? std::numeric_limits<T>::quiet_NaN() : pick == 2 ? T(0) : T(-unit(rng) * 100);
    } else {
        if (inside)
            return pick == 0 ? std::numeric_limits<T>::max() : T(1 + pick);
        // Signed types turn two of the four picks into their lowest value and -5. Unsigned ones
        // have only 0 outside.
        if constexpr (std::is_signed<T>::value) {
            if (pick >= 2)
                return pick == 2 ? std::numeric_limits<T>::min() : T(-5);
        }
        return T(0);
    }
}

// NaN compares false with > and so counts as outside.
template <typename T>
bool isInside(T value)
{
    if constexpr (std::is_same<T, bool>::value)
        return value;
    else
        return value > T(0);
}

// Brute-force two-sided distance map: for every voxel the nearest voxel of
// the other class in its slice, by trying all of them.
inline std::vector<float> bruteForceDistanceMap(const std::vector<std::uint8_t>& inside,
                                                const std::size_t extent[3], int plane)
{
    const std::size_t X = extent[0], Y = extent[1], Z = extent[2];
    // The plane is the axis that stays fixed, u and v are the other two in rising order: plane 1
    // gives u = x and v = z.
    const int axisU = plane == 0 ? 1 : 0;
    const int axisV = plane == 2 ? 1 : 2;
    const std::size_t W = extent[axisU], H = extent[axisV], K = extent[plane];
    auto index = [&](std::size_t k, std::size_t u, std::size_t v) {
        std::size_t p[3];
        p[plane] = k;
        p[axisU] = u;
        p[axisV] = v;
        return p[0] + X * (p[1] + Y * p[2]);
    };
    std::vector<float> out(X * Y * Z);
    // Used where a slice holds one class only. It stays a sum of squares without a root: 4 x 3
    // gives 25.
    const std::int64_t c = std::int64_t(W * W + H * H);
    for (std::size_t k = 0; k < K; ++k) {
        std::size_t count = 0;
        for (std::size_t v = 0; v < H; ++v)
            for (std::size_t u = 0; u < W; ++u)
                count += inside[index(k, u, v)];
        for (std::size_t v = 0; v < H; ++v)
            for (std::size_t u = 0; u < W; ++u) {
                const bool in = inside[index(k, u, v)] != 0;
                float value;
                if (count == 0 || count == W * H) {
                    value = in ? -float(c) : float(c);
                } else {
                    std::int64_t best = std::numeric_limits<std::int64_t>::max();
                    for (std::size_t v2 = 0; v2 < H; ++v2)
                        for (std::size_t u2 = 0; u2 < W; ++u2)
                            if ((inside[index(k, u2, v2)] != 0) != in) {
                                // Made signed before subtracting, since size_t would wrap below
                                // zero.
                                const std::int64_t du = std::int64_t(u) - std::int64_t(u2);
                                const std::int64_t dv = std::int64_t(v) - std::int64_t(v2);
                                best = std::min(best, du * du + dv * dv);
                            }
                    // The root is taken in float because tests compare the maps for exact
                    // equality.
                    const float r = std::sqrt(static_cast<float>(best));
                    value = in ? -r : r;
                }
                out[index(k, u, v)] = value;
            }
    }
    return out;
}

}  // namespace vorl::test
