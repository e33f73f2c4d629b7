#pragma once

// Volumes and the memcpy yardstick that the benchmark programs share. Each
// program builds its own patterns (its comparison script builds the same
// arrays); only the making and filling of the datasets is common.

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <benchmark/benchmark.h>

#include "dataset/TImageDataset.h"

namespace vorlbench {

// A well-mixed hash of a voxel index (uint32 arithmetic), for noise that a
// comparison script can make alike with numpy.
inline std::uint32_t indexHash(std::uint32_t i)
{
    i ^= i >> 16;
    i *= 0x7feb352du;
    i ^= i >> 15;
    i *= 0x846ca68bu;
    i ^= i >> 16;
    return i;
}

// A new zero-filled dataset of x * y * z voxels. Benchmarks keep their
// volumes for the whole run, so ownership stays with the caller.
template <typename T>
vorl::TImageDataset<T, 3>* sized(std::size_t x, std::size_t y, std::size_t z)
{
    auto* d = new vorl::TImageDataset<T, 3>();
    const std::size_t dims[3] = {x, y, z};
    d->setDimensions(dims);
    return d;
}

template <typename T>
vorl::TImageDataset<T, 3>* sized(std::size_t edge)
{
    return sized<T>(edge, edge, edge);
}

// A cube of edge^3 voxels with voxel (x, y, z) = value(x, y, z).
template <typename T, typename F>
vorl::TImageDataset<T, 3>* filledCube(std::size_t edge, F value)
{
    auto* d = sized<T>(edge);
    auto& voxels = d->blocks[0].voxels;
    std::size_t i = 0;
    for (std::size_t z = 0; z < edge; ++z)
        for (std::size_t y = 0; y < edge; ++y)
            for (std::size_t x = 0; x < edge; ++x)
                voxels[i++] = static_cast<T>(value(x, y, z));
    return d;
}

// The voxel values (truncated to integers) summed with weights 1 to 9 by
// flat index modulo 9, as benchlib.weighted_checksum computes them: the
// comparison scripts check our output against theirs with it. NaN when the
// dataset is not of voxel type T, so that a wrong guess fails the check.
// Exact as a double up to 2^53 (a 512^3 volume of 16-bit values fits).
template <typename T>
double weightedChecksum(const vorl::ImageDataset* dataset)
{
    const auto* d = dynamic_cast<const vorl::TImageDataset<T, 3>*>(dataset);
    if (!d || d->blocks.empty())
        return std::numeric_limits<double>::quiet_NaN();
    const auto& voxels = d->blocks[0].voxels;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < voxels.size(); ++i)
        sum += static_cast<std::int64_t>(voxels[i]) * std::int64_t(i % 9 + 1);
    return double(sum);
}

// Copies the bytes of `source` per iteration: the physical limit the other
// figures of a program are read against.
template <typename Voxels>
void timeMemcpy(benchmark::State& state, const Voxels& source)
{
    using T = typename Voxels::value_type;
    std::vector<T> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(T));
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(source.size() * sizeof(T)));
}

}  // namespace vorlbench
