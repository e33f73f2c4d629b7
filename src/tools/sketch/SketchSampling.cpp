/*
 * Maps stored values to histogram bins and hands rays or stroke voxels to the kernel that matches
 * the dataset's voxel type. Both entry points fix one binning for the whole dataset first, so all
 * records of a call share the same bin layout.
 */
#include "tools/sketch/SketchSampling.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelTypeTable.h"

namespace sketchsampling {

ValueBinning ValueBinning::forDataset(const vorl::ImageDataset* dataset, int maxHistogramBits)
{
    ValueBinning b;
    b.min = dataset->getMinValue();
    b.max = dataset->getMaxValue();
    b.typeBits = std::max(1, ImageDatasetOps::bitsPerVoxel(int(dataset->type_id())));
    // The type bits are at least 1 by now, which keeps the clamp's bounds in order. A 1-bit type
    // gets two bins whatever the maximum asks for.
    b.histogramBits = std::clamp(maxHistogramBits, 1, b.typeBits);
    return b;
}

int ValueBinning::bin(double value) const
{
    const double range = max - min;
    double normalised = 0;
    if (std::isfinite(range) && range > 0)
        normalised = std::clamp((value - min) / range, 0.0, 1.0);
    if (std::isnan(normalised))  // never cast NaN to an index
        normalised = 0;
    // Steps and bins in double: 2^64 - 1 has no exact double, and the step of
    // the maximum (2^64 after rounding) must still land in the last bin.
    const double steps = std::ldexp(1.0, typeBits) - 1.0;
    // With 16 type bits and 8 histogram bits, a normalised 0.5 gives step 32768 and bin 128.
    const double step = std::floor(steps * normalised + 0.5);
    const double bin = std::floor(std::ldexp(step, histogramBits - typeBits));
    return int(std::min(bin, double(binCount() - 1)));
}

bool sampleRays(const vorl::ImageDataset* dataset, std::vector<SketchRay>& rays, const RayParameters& parameters)
{
    if (!dataset || dataset->isEmpty() || rays.empty())
        return false;
    const ValueBinning binning = ValueBinning::forDataset(dataset, parameters.maxHistogramBits);
    return ImageDatasetOps::visitVoxelType(int(dataset->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The kernels are only declared in the included header, so each voxel type visited here
        // needs an explicit instance elsewhere to link.
        detail::sampleRaysTyped<T>(dataset, rays, parameters, binning);
    });
}

SketchRay strokeHistogram(const vorl::ImageDataset* dataset, const std::vector<std::array<int, 3>>& voxels,
    int maxHistogramBits)
{
    SketchRay record;
    record.sampleCount = 1;
    if (!dataset || dataset->isEmpty())
        return record;
    const ValueBinning binning = ValueBinning::forDataset(dataset, maxHistogramBits);
    record.histogramBits = binning.histogramBits;
    record.typeBits = binning.typeBits;
    // The result is not checked: for a type without a kernel the record goes back as set up above.
    ImageDatasetOps::visitVoxelType(int(dataset->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        detail::strokeHistogramTyped<T>(dataset, voxels, binning, record);
    });
    return record;
}

}  // namespace sketchsampling
