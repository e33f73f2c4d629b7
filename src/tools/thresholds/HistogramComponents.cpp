/*
 * Reduces a signed histogram to one range of bins in three passes: split into runs by sign, merge
 * runs until one dominant run can be chosen, then trim that run from its ends. The parallel arrays
 * starts and sums describe the runs throughout, and a run ends where the next one starts. The
 * result is scaled to the image's bit depth last.
 */
#include "tools/thresholds/HistogramComponents.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <QDebug>

namespace {

// Bin b of a bits-bit histogram on the depth-bit scale, without wrapping.
std::uint64_t fullResolution(std::uint64_t b, int shift, std::uint64_t range)
{
    if (shift <= 0)
        return std::min(b, range);
    // Shifting a 64-bit value by 64 or more is undefined, so this case is answered without a
    // shift.
    if (shift >= 64)
        return b == 0 ? 0 : range;
    // Comparing before shifting keeps high bits from being lost. With shift 8 and range 65535, bin
    // 255 gives 65280, while 256 exceeds 255 and gives 65535.
    return b > (range >> shift) ? range : std::min(b << shift, range);
}

}  // namespace

ComponentBorders computeComponentBorders(std::vector<double>& d, int bits, int depth, float keepFraction)
{
    ComponentBorders result;
    const std::size_t n = d.size();
    if (n == 0)
        return result;

    // Runs of one strict sign; a zero bin is a run of its own.
    std::vector<std::size_t> starts{0};
    std::vector<double> sums{d[0]};
    for (std::size_t i = 1; i < n; ++i) {
        if (d[i - 1] * d[i] <= 0.0) {
            starts.push_back(i);
            sums.push_back(0.0);
        }
        sums.back() += d[i];
    }
    auto join = [&](std::size_t t, std::size_t count) {  // runs t .. t + count - 1 into t
        for (std::size_t k = 1; k < count; ++k)
            sums[t] += sums[t + k];
        // Both arrays lose the same entries, so index t keeps meaning the same run in each.
        starts.erase(starts.begin() + std::ptrdiff_t(t + 1), starts.begin() + std::ptrdiff_t(t + count));
        sums.erase(sums.begin() + std::ptrdiff_t(t + 1), sums.begin() + std::ptrdiff_t(t + count));
    };

    // Zero sums join a neighbour too, which leaves the signs alternating. After a join t stays
    // put, so the grown run is tested against its new neighbour.
    for (std::size_t t = 1; t < sums.size();) {
        if (sums[t - 1] * sums[t] >= 0.0)
            join(t - 1, 2);
        else
            ++t;
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t t = 0; t + 2 < sums.size();) {
            // With alternating signs, run t + 2 is positive as well. Sums 60, -1, 50 join because
            // 110 > 100, giving 109.
            if (sums[t] > 0.0 && sums[t] + sums[t + 2] > 100.0 * std::fabs(sums[t + 1])) {
                join(t, 3);
                joined = true;
            } else {
                ++t;
            }
        }
    }

    std::size_t best = 0;
    // The strict comparison lets the earliest of equal sums win.
    for (std::size_t t = 1; t < sums.size(); ++t)
        if (sums[t] > sums[best])
            best = t;
    std::size_t first = starts[best];
    std::size_t end = best + 1 < starts.size() ? starts[best + 1] : n;

    double total = 0.0;
    for (std::size_t i = first; i < end; ++i) {
        if (float(d[i]) < 0.0f)
            d[i] = 0.0;
        total += d[i];
    }
    const float threshold = std::min(keepFraction, 0.9999f) * float(total);
    float kept = float(total);
    // The smaller end bin goes first, the upper one on a tie. For bins 1, 8, 2 and a fraction of
    // 0.8 the threshold is 8.8: dropping 1 leaves 10, dropping 2 would leave 8, so 8, 2 remain.
    // With a total of 0 nothing stops the loop and the run empties.
    while (first < end) {
        const double a = d[first], z = d[end - 1];
        if (z > a) {
            if (kept - a < double(threshold))
                break;
            kept = float(kept - a);
            ++first;
        } else {
            if (kept - z < double(threshold))
                break;
            kept = float(kept - z);
            --end;
        }
    }

    std::uint64_t lower = first, upper = end;
    if (lower < upper) {
        if (upper == lower + 1 && lower > 0)
            --lower;
        result.valid = true;
    } else {
        QMessageLogger().debug("Invalid component borders");
    }
    const std::uint64_t range = depth >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << depth) - 1;
    result.lower = fullResolution(lower, depth - bits, range);
    result.upper = fullResolution(upper, depth - bits, range);
    return result;
}
