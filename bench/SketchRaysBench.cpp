// The sketch tool's ray sampling kernel on a 512^3 int16 CT-like volume:
// 2,000 rays of 200 nearest-voxel samples each with weight 1, counted into
// 256 bins of value steps. bench/sketch_rays_vs_scipy.py samples the same
// coordinates with scipy.ndimage.map_coordinates (order 0), bins them with
// numpy.bincount, checks the counts equal and prints the ratio. A second
// job times one live-preview analysis of a contour pair in the 3D view (one
// mouse move; budget 40 ms).

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <vtkPiecewiseFunction.h>
#include <vtkSmartPointer.h>

#include "BenchVolumes.h"
#include "CtPhantom.h"
#include "tools/sketch/SketchRaycaster.h"
#include "tools/sketch/SketchSampling.h"
#include "tools/sketch/SketchViewGeometry.h"
#include "vtkAddons/VolumeTransferFunction.h"

namespace {

constexpr std::size_t edge = 512;
constexpr int rayCount = 2000;
constexpr int samples = 200;

vorl::TImageDataset<std::int16_t, 3>* ctVolume()
{
    static vorl::TImageDataset<std::int16_t, 3>* volume = [] {
        auto* d = vorlbench::filledCube<std::int16_t>(edge, vorlbench::ctPhantomValue);
        d->getMinValue();
        return d;
    }();
    return volume;
}

// Ray r runs from (x0, y0, 0) to (x1, y1, 511) with whole-voxel ends; the
// script builds the same list.
std::vector<SketchRay> benchRays()
{
    std::vector<SketchRay> rays(rayCount);
    for (int r = 0; r < rayCount; ++r) {
        SketchRay& ray = rays[std::size_t(r)];
        ray.valid = true;
        ray.start[0] = (r * 37) % 512;
        ray.start[1] = (r * 91 + 7) % 512;
        ray.start[2] = 0;
        ray.end[0] = (r * 53 + 100) % 512;
        ray.end[1] = (r * 17 + 200) % 512;
        ray.end[2] = 511;
    }
    return rays;
}

void BM_SketchRaySamplingWeightOne(benchmark::State& state)
{
    auto* d = ctVolume();
    sketchsampling::RayParameters p;
    p.samples = samples;
    p.weight = sketchsampling::SampleWeight::One;
    std::vector<SketchRay> rays = benchRays();
    for (auto _ : state) {
        sketchsampling::sampleRays(d, rays, p);
        benchmark::DoNotOptimize(rays.data());
    }
    std::vector<double> counts(256, 0.0);
    for (const SketchRay& ray : rays)
        for (std::size_t k = 0; k < ray.histogram.size(); ++k)
            counts[k] += ray.histogram[k] * samples;
    for (std::size_t k = 0; k < counts.size(); ++k)
        state.counters["c" + std::to_string(k)] = std::round(counts[k]);
}
BENCHMARK(BM_SketchRaySamplingWeightOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// An orthographic view down +z over the whole volume.
class TopView : public SketchViewGeometry {
public:
    int viewKind() const override { return 2; }
    bool displayToWorld(const double display[2], double depth, double world[3]) const override
    {
        world[0] = display[0];
        world[1] = display[1];
        world[2] = depth == 0 ? -10.0 : edge + 10.0;
        return true;
    }
    bool clippingBoxCorners(double c[8][3]) const override
    {
        const double e = edge - 1;
        const double corners[8][3] = {{0, 0, 0}, {e, 0, 0}, {e, e, 0}, {0, e, 0}, {0, 0, e}, {e, 0, e}, {e, e, e},
            {0, e, e}};
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 3; ++j)
                c[i][j] = corners[i][j];
        return true;
    }
    bool pickVoxel(const double*, int*) const override { return false; }
    double sampleDistance() const override { return 1.0; }
};

// A contour pair of 300 display pixels each, 10 pixels apart, across the
// body's soft tissue and fat.
void BM_SketchLivePreviewRegions3D(benchmark::State& state)
{
    SketchRaycaster caster;
    caster.setDataset(ctVolume());
    caster.setViewGeometry(std::make_unique<TopView>());
    auto f = vtkSmartPointer<VolumeTransferFunction>::Take(VolumeTransferFunction::New());
    f->scalarOpacity()->AddPoint(0, 0.003);
    f->scalarOpacity()->AddPoint(4095, 0.5);
    caster.setTransferFunction(f);
    const SketchStroke inner{{106, 256}, {406, 256}};
    const SketchStroke outer{{106, 266}, {406, 266}};
    double lower = 0, upper = 0, centre = 0;
    bool usable = false;
    for (auto _ : state) {
        caster.setRegionStrokes(inner, outer);
        usable = caster.analyzeRegions3D(lower, upper, centre);
        benchmark::DoNotOptimize(lower);
    }
    state.counters["usable"] = usable ? 1 : 0;
}
BENCHMARK(BM_SketchLivePreviewRegions3D)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
