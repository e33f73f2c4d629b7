#pragma once

#include <cstdint>
#include <vector>

namespace vorl {
class ImageDataset;
}

// The arithmetic behind the histogram editor's 100 bars, apart from the
// widget so that it can be checked and timed alone. Bar heights are the
// fifth root of (voxel count x 10000), which keeps small classes visible
// beside a dominant background.
namespace histogrambars {

constexpr int BarCount = 100;

// Height of a bar holding `count` voxels; 0 for counts that are not
// positive or not finite.
double heightOfCount(double count);
// The inverse: the voxel count a height stands for.
double countOfHeight(double height);

// Heights from the normalised whole-dataset histogram (fractions of the
// sampled voxels) scaled to `voxelCount` voxels.
std::vector<double> heightsFromFractions(const std::vector<double>& fractions, std::uint64_t voxelCount);

// Heights of 100 bars from externally counted bins: element k goes to bar
// floor(k x 100 / n). Counts are truncated to whole numbers and summed in 64
// bits; negative and NaN counts add nothing. An empty vector gives flat bars.
std::vector<double> heightsFromCounts(const std::vector<double>& counts);

// The editor's histogram of a dataset: 100 bins over [min, max + 1) of the
// cached range, as fractions (sampled for large volumes).
std::vector<double> datasetFractions(const vorl::ImageDataset* dataset);

}  // namespace histogrambars
