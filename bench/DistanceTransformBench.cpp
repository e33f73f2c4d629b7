// Slice-wise two-sided 2D distance transform of a 512 x 512 x 200 mask, next
// to its physical limit (a memcpy of the float map it writes) in the same
// run. bench/distance_transform_vs_scipy.py times scipy on the same mask:
// with VORL_DT_MASK_FILE set the mask is written there as raw bytes (x
// fastest), with VORL_DT_RESULT_FILE our x-y plane map as raw floats.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <vector>

#include "algorithm/EuclideanDistanceTransform2D.h"
#include "dataset/TImageDataset.h"

namespace {

using vorl::EuclideanDistanceTransform2D;
using vorl::TImageDataset;

// The benchmarks here share these dimensions, so their rates can be compared. The mask is built
// once per process and copied into a fresh dataset of the voxel type under test; a transform then
// reads that dataset and fills a float dataset of the same size. Building, copying and the
// optional file output stay outside the timed loops, which hold just the transform or the memcpy.
constexpr std::size_t NX = 512, NY = 512, NZ = 200;

// Lets unique_ptr own a dataset by giving its reference back through UnRegister instead of
// deleting the object.
struct Releaser {
    void operator()(const vorl::ImageDataset* dataset) const { dataset->UnRegister(); }
};
template <typename T>
using Owned = std::unique_ptr<TImageDataset<T, 3>, Releaser>;

template <typename T>
Owned<T> makeDataset()
{
    Owned<T> dataset(new TImageDataset<T, 3>());
    const std::size_t extent[3] = {NX, NY, NZ};
    dataset->setDimensions(extent);
    return dataset;
}

// Does nothing when the environment variable is unset or empty, so a plain run leaves no files
// behind. The size is in bytes, so callers with wider elements multiply by the element size.
void writeRaw(const char* variable, const void* data, std::size_t bytes)
{
    const char* path = std::getenv(variable);
    if (path == nullptr || *path == '\0')
        return;
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), std::streamsize(bytes));
}

// An organ-like mask: a large ellipsoid that every slice cuts, with smaller
// spheres added and carved out at fixed random places.
const std::vector<std::uint8_t>& maskVoxels()
{
    static const std::vector<std::uint8_t> mask = [] {
        std::vector<std::uint8_t> m(NX * NY * NZ);
        for (std::size_t z = 0; z < NZ; ++z)
            for (std::size_t y = 0; y < NY; ++y)
                for (std::size_t x = 0; x < NX; ++x) {
                    // At z = 0, dz is -100/130 and its square about 0.59. The remaining 0.41 still
                    // allows half-widths of about 121 voxels in x and 96 in y, so even the end
                    // slice is cut.
                    const double dx = (x - 256.0) / 190.0, dy = (y - 240.0) / 150.0, dz = (z - 100.0) / 130.0;
                    m[x + NX * (y + NY * z)] = dx * dx + dy * dy + dz * dz < 1.0;
                }
        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> px(0, NX), py(0, NY), pz(0, NZ), pr(4, 40);
        // The order matters, because a later sphere overwrites an earlier one where they overlap.
        // Every third sphere, beginning with the first, carves: 20 holes and 40 additions.
        for (int s = 0; s < 60; ++s) {
            const double cx = px(rng), cy = py(rng), cz = pz(rng), r = pr(rng);
            const std::uint8_t value = s % 3 == 0 ? 0 : 1;
            // Half-open voxel range around the sphere, clipped to the volume. For centre 5.3 and r
            // = 10, lo is max(0, -5) = 0 and hi is ceil(16.3) = 17. Clipping precedes the cast
            // because converting a negative double to an unsigned type is undefined.
            auto range = [r](double centre, std::size_t n, std::size_t& lo, std::size_t& hi) {
                lo = std::size_t(std::max(0.0, std::floor(centre - r)));
                hi = std::size_t(std::min(double(n), std::ceil(centre + r + 1)));
            };
            std::size_t x0, x1, y0, y1, z0, z1;
            range(cx, NX, x0, x1);
            range(cy, NY, y0, y1);
            range(cz, NZ, z0, z1);
            for (std::size_t z = z0; z < z1; ++z)
                for (std::size_t y = y0; y < y1; ++y)
                    for (std::size_t x = x0; x < x1; ++x) {
                        const double dx = x - cx, dy = y - cy, dz = z - cz;
                        if (dx * dx + dy * dy + dz * dz < r * r)
                            m[x + NX * (y + NY * z)] = value;
                    }
        }
        writeRaw("VORL_DT_MASK_FILE", m.data(), m.size());
        return m;
    }();
    return mask;
}

template <typename T>
Owned<T> maskDataset()
{
    auto dataset = makeDataset<T>();
    const auto& mask = maskVoxels();
    auto& voxels = dataset->blocks.front().voxels;
    // The comparison yields 0 or 1 for each voxel type, so the unsigned char, bool and float runs
    // see the same foreground.
    for (std::size_t i = 0; i < mask.size(); ++i)
        voxels[i] = mask[i] != 0;
    return dataset;
}

template <typename T>
void BM_DistanceTransformVolume(benchmark::State& state)
{
    const auto source = maskDataset<T>();
    auto target = makeDataset<float>();
    EuclideanDistanceTransform2D transform;
    transform.setPlane(static_cast<EuclideanDistanceTransform2D::PlaneOrientationE>(state.range(0)));
    for (auto _ : state) {
        // The target is reused, so its allocation is not part of the measured time.
        transform.computeTwoSidedT(source.get(), target.get());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * NX * NY * NZ);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * NX * NY * NZ * sizeof(float));
    // Restricted to one voxel type and one plane, since the other runs would overwrite the same
    // file with their own maps.
    if (state.range(0) == EuclideanDistanceTransform2D::PlaneXY && std::is_same<T, unsigned char>::value) {
        const auto& out = target->blocks.front().voxels;
        writeRaw("VORL_DT_RESULT_FILE", out.data(), out.size() * sizeof(float));
    }
}
BENCHMARK_TEMPLATE(BM_DistanceTransformVolume, unsigned char)
    ->ArgName("plane")->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_DistanceTransformVolume, bool)
    ->ArgName("plane")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_DistanceTransformVolume, float)
    ->ArgName("plane")->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The interpolation kernel's use: one slice at a time on a kept object.
void BM_DistanceTransformSlice(benchmark::State& state)
{
    const auto source = maskDataset<unsigned char>();
    auto target = makeDataset<float>();
    EuclideanDistanceTransform2D transform;
    int slice = 0;
    for (auto _ : state) {
        transform.computeTwoSidedT(source.get(), target.get(), slice);
        // Wraps after slice 199 back to 0, so that the reported time averages over slices of
        // differing content.
        slice = (slice + 1) % int(NZ);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * NX * NY);
}
BENCHMARK(BM_DistanceTransformSlice)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Physical limit: writing the float map's bytes once.
void BM_MemcpyFloatMap(benchmark::State& state)
{
    // Both vectors are filled here, so their memory has been touched before timing starts. Each
    // holds 52,428,800 floats, which is 200 MiB.
    std::vector<float> from(NX * NY * NZ, 1.0f), to(NX * NY * NZ);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), to.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * NX * NY * NZ);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * NX * NY * NZ * sizeof(float));
}
BENCHMARK(BM_MemcpyFloatMap)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
