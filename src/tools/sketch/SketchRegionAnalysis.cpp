/*
 * Reduces a signed histogram to its heaviest connected positive region and turns that into
 * modality values. The bins are split into runs, runs of equal sign are joined, and positive runs
 * then swallow tiny negative gaps. The run with the largest sum is trimmed at its ends and given
 * out in value steps with a weighted centre. valueRange maps such steps through the dataset's
 * stored range and its modality table.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <QDebug>

#include "dataset/ImageDataset.h"
#include "tools/sketch/SketchRaycaster.h"

namespace {

// Two positive runs must together exceed 100 times the gap between them: 60 and 50 swallow a gap
// of -1 (110 > 100) but not one of -2.
constexpr double mergeFactor = 100.0;
constexpr double keptMass = 0.9999;

// A run of bins [begin, end) and its sum.
struct Run {
    std::size_t begin;
    std::size_t end;
    double sum;
};

// A zero bin always ends up as a run of its own: {2, 3, 0, -1} gives sums 5, 0 and -1.
std::vector<Run> signRuns(const std::vector<double>& h)
{
    std::vector<Run> runs;
    if (h.empty())
        return runs;
    runs.push_back({0, 1, h[0]});
    for (std::size_t k = 1; k < h.size(); ++k) {
        // A sign change or a zero separates runs.
        if (h[k - 1] * h[k] <= 0)
            runs.push_back({k, k + 1, h[k]});
        else {
            runs.back().end = k + 1;
            runs.back().sum += h[k];
        }
    }
    return runs;
}

// A run of sum zero joins the run before it, and a leading one takes the sign of what follows.
// Afterwards the signs strictly alternate, which the gap merging relies on.
void mergeEqualSigns(std::vector<Run>& runs)
{
    std::vector<Run> out;
    for (const Run& r : runs) {
        if (!out.empty() && out.back().sum * r.sum >= 0) {
            out.back().end = r.end;
            out.back().sum += r.sum;
        } else {
            out.push_back(r);
        }
    }
    runs.swap(out);
}

// Two positive regions swallow a negative gap that is small against them.
void mergeAcrossSmallGaps(std::vector<Run>& runs)
{
    bool merged = true;
    // Repeated because a merge further right can make an earlier gap small enough: in 1, -1, 60,
    // -0.5, 60 the last three join first, and only the next pass finds 1 + 119.5 > 100.
    while (merged) {
        merged = false;
        std::size_t i = 0;
        while (i + 2 < runs.size()) {
            const double g = runs[i].sum, j = runs[i + 1].sum, k = runs[i + 2].sum;
            // With alternating signs a positive first run implies a negative gap and a positive
            // third run. The merged sum stays positive, so the alternation survives.
            if (g > 0 && g + k > mergeFactor * std::abs(j)) {
                runs[i].end = runs[i + 2].end;
                runs[i].sum = g + j + k;
                runs.erase(runs.begin() + std::ptrdiff_t(i) + 1, runs.begin() + std::ptrdiff_t(i) + 3);
                merged = true;
            } else {
                ++i;
            }
        }
    }
}

}  // namespace

SketchRaycaster::Region SketchRaycaster::dominantRegion(const SketchRay& record)
{
    Region region;
    const std::vector<double>& h = record.histogram;
    if (h.empty())
        return region;
    std::vector<double> magnitude(h.size());
    for (std::size_t k = 0; k < h.size(); ++k)
        magnitude[k] = std::abs(h[k]);

    std::vector<Run> runs = signRuns(h);
    mergeEqualSigns(runs);
    qDebug() << "Num connected regions: " << runs.size();
    mergeAcrossSmallGaps(runs);
    qDebug() << "After merging (merge factor " << mergeFactor << "): " << runs.size();

    std::size_t best = 0;
    for (std::size_t i = 1; i < runs.size(); ++i)
        if (runs[i].sum > runs[best].sum)
            best = i;

    std::vector<double> bins(h.begin() + std::ptrdiff_t(runs[best].begin), h.begin() + std::ptrdiff_t(runs[best].end));
    double total = 0;
    // Negative bins of swallowed gaps count as zero mass here.
    for (double& b : bins) {
        b = std::max(b, 0.0);
        total += b;
    }
    // Trim the lighter end while 99.99 % of the mass stays.
    std::size_t first = 0, last = bins.size();
    double remaining = total;
    while (first < last) {
        // On a tie the upper end goes first. If the lighter end cannot be spared, the heavier one
        // cannot either, so the loop stops.
        if (bins[last - 1] <= bins[first]) {
            if (remaining - bins[last - 1] >= keptMass * total) {
                remaining -= bins[last - 1];
                --last;
            } else {
                break;
            }
        } else if (remaining - bins[first] >= keptMass * total) {
            remaining -= bins[first];
            ++first;
        } else {
            break;
        }
    }
    std::size_t s = runs[best].begin + first;
    const std::size_t e = runs[best].begin + last;
    // Reached when no bin is positive: the total is zero and trimming removes everything.
    if (s >= e) {
        qDebug() << "Invalid component borders";
        return region;
    }
    const double trimmedMass = remaining;
    if (e == s + 1) {
        // One bin has no width: widen it downwards, impossible at bin 0.
        if (s == 0)
            return region;
        --s;
    }
    double numerator = 0;
    for (std::size_t k = s; k < e; ++k)
        numerator += double(k) * magnitude[k];
    const int shift = record.typeBits - record.histogramBits;
    double centre = 0;
    if (numerator > 0 && trimmedMass > 0)
        centre = std::ldexp(numerator / trimmedMass, shift);
    qDebug() << "Max connected region: (" << s << "," << e << ")";

    // The end is exclusive, so it can pass the last step: with 16 type bits and 8 histogram bits,
    // bin end 256 becomes 65536 and is capped to 65535.
    const double lastStep = std::ldexp(1.0, record.typeBits) - 1.0;
    region.start = std::min(std::ldexp(double(s), shift), lastStep);
    region.end = std::min(std::ldexp(double(e), shift), lastStep);
    if (centre <= region.start + 1)
        centre = region.start + 1;
    else if (centre >= region.end - 1)
        centre = region.end - 1;
    region.centre = centre;
    region.valid = true;
    return region;
}

// Linear from steps to stored values: with 8 bits and a range of -1000 to 1550, step 51 gives
// -1000 + 2550 * 51 / 255 = -490.
bool SketchRaycaster::valueRange(const vorl::ImageDataset* dataset, const Region& region, int typeBits,
    double& lower, double& upper, double& centre)
{
    if (!dataset)
        return false;
    const double min = dataset->getMinValue();
    const double max = dataset->getMaxValue();
    if (!std::isfinite(min) || !std::isfinite(max) || max < min)
        return false;
    const double steps = std::ldexp(1.0, typeBits) - 1.0;
    const double range = max - min;
    double lo = min + range * region.start / steps;
    double up = min + range * region.end / steps;
    const double c = min + range * region.centre / steps;
    qDebug() << "Max connected region: (" << lo << "," << up << "),\ncentroid: " << c;
    lo = std::clamp(lo, min, max);
    up = std::clamp(up, min, max);
    const vorl::ModalityLUT& table = dataset->modalityLut;
    lower = table.map(lo);
    upper = table.map(up);
    centre = table.map(c);
    // A falling table would turn the range over.
    if (lower > upper)
        std::swap(lower, upper);
    // The out-values are already written when this yields false, unlike at the returns above.
    return std::isfinite(lower) && std::isfinite(upper) && std::isfinite(centre);
}
