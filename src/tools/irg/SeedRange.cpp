/*
 * Proposes a grey-value range from the finite voxels in a box around a seed. One pass gathers
 * their sum, sum of squares and count in the dataset's own voxel type, and the range is then
 * worked out from these in double. The caller's references are written only at the very end, after
 * the last check.
 */
#include "tools/irg/SeedRange.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "dataset/ImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace IRGAH {

bool proposeSeedRange(const vorl::ImageDataset* dataset, const vorl::DatasetCoordinates& seed, double& lower,
                      double& upper, int radius, double deviations)
{
    if (!dataset || dataset->isEmpty() || dataset->type_id() == 1 || radius < 0)
        return false;
    const std::size_t* e = dataset->dimensions();
    long long from[3], to[3];
    for (int a = 0; a < 3; ++a) {
        const long long s = seed[a];
        if (s < 0 || (unsigned long long)s >= e[a])
            return false;
        // The box shrinks at a face and is not shifted: with radius 2, a seed at x = 1 in a volume
        // 10 wide covers x = 0 to 3.
        from[a] = std::max(0LL, s - radius);
        to[a] = std::min((long long)e[a] - 1, s + radius);
    }
    double seedValue = 0.0, sum = 0.0, squares = 0.0;
    std::size_t n = 0;
    // A bool tag or a buffer shorter than the dimensions leaves n at 0, so the check after the
    // visit refuses it even if the visit reports success.
    const bool read = ImageDatasetOps::visitVoxelType(int(dataset->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (!std::is_same<T, bool>::value) {
            const T* v = ImageDatasetOps::detail::elements<T>(dataset);
            if (!v || ImageDatasetOps::detail::blockSize<T>(dataset) < e[0] * e[1] * e[2])
                return;
            const auto at = [&](long long x, long long y, long long z) {
                return ImageDatasetOps::detail::asDouble(v[std::size_t((z * (long long)e[1] + y) * (long long)e[0] + x)]);
            };
            seedValue = at(seed[0], seed[1], seed[2]);
            for (long long z = from[2]; z <= to[2]; ++z)
                for (long long y = from[1]; y <= to[1]; ++y)
                    for (long long x = from[0]; x <= to[0]; ++x) {
                        const double value = at(x, y, z);
                        if (!std::isfinite(value))
                            continue;
                        sum += value;
                        squares += value * value;
                        ++n;
                    }
        }
    });
    if (!read || n == 0 || !std::isfinite(seedValue))
        return false;
    const double mean = sum / double(n);
    // Rounding can make the variance of a constant neighbourhood slightly negative; the max keeps
    // the root from giving NaN. For values 10, 12 and 14 the mean is 12 and the variance 146.67 -
    // 144 = 2.67, so three deviations spread 4.9 to either side.
    const double spread = deviations * std::sqrt(std::max(0.0, squares / double(n) - mean * mean));
    double lo = std::min(mean - spread, seedValue);
    double hi = std::max(mean + spread, seedValue);
    const double dataMin = dataset->getMinValue();
    const double dataMax = dataset->getMaxValue();
    if (std::isfinite(dataMin) && std::isfinite(dataMax) && dataMin <= dataMax) {
        lo = std::clamp(lo, dataMin, dataMax);
        hi = std::clamp(hi, dataMin, dataMax);
    }
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return false;
    lower = lo;
    upper = hi;
    return true;
}

}  // namespace IRGAH
