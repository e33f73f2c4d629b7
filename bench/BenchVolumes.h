#pragma once

// Volumes and the memcpy yardstick that the benchmark programs share. Each
// program builds its own patterns (its comparison script builds the same
// arrays); only the making and filling of the datasets is common.

#include <cstdint>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "dataset/TImageDataset.h"

namespace vorlbench {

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
