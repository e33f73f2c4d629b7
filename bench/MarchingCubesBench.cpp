// Surface extraction from 512^3 masks: our filter against VTK's
// vtkDiscreteMarchingCubes and vtkDiscreteFlyingEdges3D on the same masks in
// the same run. bench/marching_cubes_vs_vtk.py prints the ratios.

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <vtkDiscreteFlyingEdges3D.h>
#include <vtkDiscreteMarchingCubes.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>

#include "BenchTiming.h"

#include "dataset/TImageDataset.h"
#include "vtk/MarchingCubes.h"

namespace {

constexpr int N = 512;

// One mask in the forms the three filters take: a packed bool dataset, a
// uint8 dataset and a uint8 VTK image with the same voxels.
struct Masks {
    vorl::TImageDataset<bool, 3>* bits = nullptr;
    vorl::TImageDataset<std::uint8_t, 3>* bytes = nullptr;
    vtkSmartPointer<vtkImageData> image;
};

// From one byte per voxel, x fastest.
Masks build(const std::vector<std::uint8_t>& on)
{
    Masks m;
    const std::size_t dims[3] = {N, N, N};
    m.bits = new vorl::TImageDataset<bool, 3>();
    m.bits->setDimensions(dims);
    m.bytes = new vorl::TImageDataset<std::uint8_t, 3>();
    m.bytes->setDimensions(dims);
    m.image = vtkSmartPointer<vtkImageData>::New();
    m.image->SetDimensions(N, N, N);
    m.image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* img = static_cast<std::uint8_t*>(m.image->GetScalarPointer());
    auto& bits = m.bits->blocks.front().voxels;
    auto& bytes = m.bytes->blocks.front().voxels;
    for (std::size_t i = 0; i < on.size(); ++i) {
        bits[i] = on[i] != 0;
        bytes[i] = on[i];
        img[i] = on[i];
    }
    return m;
}

template <typename Inside>
Masks build(Inside inside)
{
    std::vector<std::uint8_t> on(static_cast<std::size_t>(N) * N * N);
    std::size_t i = 0;
    for (int z = 0; z < N; ++z)
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x, ++i)
                on[i] = inside(x, y, z) ? 1 : 0;
    return build(on);
}

const Masks& sphere()
{
    static const Masks m = build([](int x, int y, int z) {
        const double c = 255.5, r = 200.0;
        return (x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c) <= r * r;
    });
    return m;
}

// Thirty balls and boxes of random size, with 1% of all voxels flipped.
const Masks& noisy()
{
    static const Masks m = [] {
        struct Blob {
            double cx, cy, cz, r;
            bool box;
        };
        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> pos(70, N - 70), rad(8, 60);
        std::vector<Blob> blobs;
        for (int i = 0; i < 30; ++i)
            blobs.push_back({pos(rng), pos(rng), pos(rng), rad(rng), i % 3 == 0});
        std::vector<std::uint8_t> on(static_cast<std::size_t>(N) * N * N, 0);
        for (const Blob& b : blobs) {
            const int r = static_cast<int>(b.r) + 1;
            for (int z = static_cast<int>(b.cz) - r; z <= static_cast<int>(b.cz) + r; ++z)
                for (int y = static_cast<int>(b.cy) - r; y <= static_cast<int>(b.cy) + r; ++y)
                    for (int x = static_cast<int>(b.cx) - r; x <= static_cast<int>(b.cx) + r; ++x) {
                        if (x < 0 || y < 0 || z < 0 || x >= N || y >= N || z >= N)
                            continue;
                        const double dx = x - b.cx, dy = y - b.cy, dz = z - b.cz;
                        const bool in = b.box ? (std::abs(dx) < b.r && std::abs(dy) < b.r * 0.5 &&
                                                 std::abs(dz) < b.r * 0.7)
                                              : dx * dx + dy * dy + dz * dz < b.r * b.r;
                        if (in)
                            on[static_cast<std::size_t>(x) + N * (y + static_cast<std::size_t>(N) * z)] = 1;
                    }
        }
        // Noise stays off the outermost voxels, so that VTK's filters, which
        // leave surfaces open at the volume's faces, make the same surface.
        std::bernoulli_distribution flip(0.01);
        std::size_t i = 0;
        for (int z = 0; z < N; ++z)
            for (int y = 0; y < N; ++y)
                for (int x = 0; x < N; ++x, ++i)
                    if (x > 0 && y > 0 && z > 0 && x < N - 1 && y < N - 1 && z < N - 1 && flip(rng))
                        on[i] ^= 1;
        return build(on);
    }();
    return m;
}

// Per iteration of the timed loop: the process's page faults, and the
// calling thread's kernel and user time. Both sides allocate their output
// fresh, so these tell how much of a one-thread run is the kernel handing
// out and zeroing memory. (The thread's times, not the process's: those of
// VTK's pool threads would mix in; processCpuMs has every thread's.)
class FaultCount {
public:
    void report(benchmark::State& state) const
    {
        const benchtiming::Usage process = benchtiming::Usage::now() - start;
        const benchtiming::Usage thread = benchtiming::Usage::now(RUSAGE_THREAD) - startThread;
        const double n = static_cast<double>(state.iterations());
        state.counters["faults"] = process.faults / n;
        state.counters["sysMs"] = thread.kernel * 1e3 / n;
        state.counters["userMs"] = thread.user * 1e3 / n;
        // Well above the wall time: the run's work went to other threads too
        // (vtkThreads, VTK's own estimate, did not always tell).
        state.counters["processCpuMs"] = (process.user + process.kernel) * 1e3 / n;
    }

private:
    const benchtiming::Usage start = benchtiming::Usage::now();
    const benchtiming::Usage startThread = benchtiming::Usage::now(RUSAGE_THREAD);
};

const Masks& masks(int which)
{
    return which == 0 ? sphere() : noisy();
}

void BM_Ours(benchmark::State& state, bool packed, int threads = 0)
{
    const Masks& m = masks(static_cast<int>(state.range(0)));
    vtkIdType triangles = 0;
    const FaultCount faults;
    for (auto _ : state) {
        vtkNew<krv::MarchingCubes> f;
        f->setThreadCount(threads);
        f->setMaskDataset(packed ? static_cast<vorl::ImageDataset*>(m.bits) : m.bytes);
        f->Update();
        triangles = f->GetOutput()->GetNumberOfPolys();
    }
    faults.report(state);
    state.counters["triangles"] = static_cast<double>(triangles);
}
void BM_OursBool(benchmark::State& state)
{
    BM_Ours(state, true);
}
void BM_OursUInt8(benchmark::State& state)
{
    BM_Ours(state, false);
}
void BM_OursBoolOneCore(benchmark::State& state)
{
    BM_Ours(state, true, 1);
}

// `threads` of VTK's own thread pool; 0 for all. One thread is VTK's
// sequential backend: with the TBB backend, Initialize(1) still ran Flying
// Edges' passes on several pool threads (the process's CPU time several
// times the wall time, the calling thread's a fraction of it).
template <typename Filter>
void timeVtk(benchmark::State& state, int threads)
{
    const Masks& m = masks(static_cast<int>(state.range(0)));
    vtkIdType triangles = 0;
    const std::string backend = vtkSMPTools::GetBackend();
    const bool sequential = threads == 1 && vtkSMPTools::SetBackend("Sequential");
    vtkSMPTools::Initialize(threads);
    const FaultCount faults;
    for (auto _ : state) {
        vtkNew<Filter> f;
        f->SetInputData(m.image);
        f->SetValue(0, 1);
        f->ComputeNormalsOff();
        f->ComputeGradientsOff();
        f->ComputeScalarsOff();
        f->Update();
        triangles = f->GetOutput()->GetNumberOfPolys();
    }
    faults.report(state);
    state.counters["vtkThreads"] = vtkSMPTools::GetEstimatedNumberOfThreads();
    if (sequential)
        vtkSMPTools::SetBackend(backend.c_str());
    vtkSMPTools::Initialize(0);
    state.counters["triangles"] = static_cast<double>(triangles);
}
template <typename Filter>
void BM_Vtk(benchmark::State& state)
{
    timeVtk<Filter>(state, 0);
}
void BM_FlyingEdgesOneCore(benchmark::State& state)
{
    timeVtk<vtkDiscreteFlyingEdges3D>(state, 1);
}

// Builds the masks and lets the allocator settle before anything is timed,
// so that no filter pays for first-touch page faults of the process.
void BM_WarmUp(benchmark::State& state)
{
    for (auto _ : state) {
        for (int which = 0; which < 2; ++which) {
            vtkNew<krv::MarchingCubes> f;
            f->setMaskDataset(masks(which).bits);
            f->Update();
            vtkNew<vtkDiscreteMarchingCubes> v;
            v->SetInputData(masks(which).image);
            v->SetValue(0, 1);
            v->Update();
        }
    }
}
BENCHMARK(BM_WarmUp)->Iterations(1)->Unit(benchmark::kMillisecond);

// Argument 0: sphere, 1: noisy objects. Real time, since Flying Edges runs
// on all cores.
#define MC_BENCH(fn) BENCHMARK(fn)->ArgName("mask")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()
MC_BENCH(BM_OursBool);
MC_BENCH(BM_OursUInt8);
MC_BENCH(BM_Vtk<vtkDiscreteMarchingCubes>);
MC_BENCH(BM_Vtk<vtkDiscreteFlyingEdges3D>);
MC_BENCH(BM_OursBoolOneCore);
MC_BENCH(BM_FlyingEdgesOneCore);

}  // namespace
