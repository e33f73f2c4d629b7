#pragma once

#include <array>
#include <functional>
#include <vector>

#include "tools/sketch/SketchRay.h"

namespace vorl {
class ImageDataset;
}

// The typed kernels of the sketch analysis: nearest-voxel samples along rays
// and the voxels under a 2D stroke, counted into histograms of value steps.
// No GUI and no VTK; one instance per voxel type.
namespace sketchsampling {

// What one ray sample adds to its bin: 1, its own alpha, or its share of
// the front-to-back composite (what the volume rendering shows of it).
enum class SampleWeight { One, Alpha, Contribution };

struct RayParameters {
    int samples = 200;
    int maxHistogramBits = 8;
    SampleWeight weight = SampleWeight::Contribution;
    // The renderer's sample distance in voxel units; not finite or <= 0
    // counts as 1.
    double step = 1.0;
    // Opacity at a stored value; needed for Alpha and Contribution.
    std::function<double(double)> opacity;
};

// Maps stored values to the bins of a record: the value is normalised with
// the dataset's stored range (clamped; an empty or non-finite range gives
// 0), scaled to a value step of typeBits and shifted down to histogramBits.
// The maximum lands in the last bin for every width, 64 bits included.
struct ValueBinning {
    double min = 0;
    double max = 0;
    int typeBits = 1;
    int histogramBits = 1;

    static ValueBinning forDataset(const vorl::ImageDataset* dataset, int maxHistogramBits);
    int binCount() const { return 1 << histogramBits; }
    // Callers skip NaN values; they have no step.
    int bin(double value) const;
};

// Fills the histogram of every valid ray (cleared first, divided by the
// sample count after the last sample); invalid rays are left alone. False,
// with nothing touched, for an empty ray list, a dataset without voxels or a
// type outside 1 to 11. Positions are clamped to the volume, and NaN voxels
// are skipped: they neither count nor absorb light.
bool sampleRays(const vorl::ImageDataset* dataset, std::vector<SketchRay>& rays, const RayParameters& parameters);

// One record over the given voxels: voxels outside the dataset and NaN
// voxels are skipped, each other voxel adds 1, and the histogram is divided
// by the number counted. Valid when at least one voxel counted.
SketchRay strokeHistogram(const vorl::ImageDataset* dataset, const std::vector<std::array<int, 3>>& voxels,
    int maxHistogramBits);

namespace detail {
template <typename T>
void sampleRaysTyped(const vorl::ImageDataset* dataset, std::vector<SketchRay>& rays, const RayParameters& p,
    const ValueBinning& binning);
template <typename T>
void strokeHistogramTyped(const vorl::ImageDataset* dataset, const std::vector<std::array<int, 3>>& voxels,
    const ValueBinning& binning, SketchRay& record);
}  // namespace detail

}  // namespace sketchsampling
