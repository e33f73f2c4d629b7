#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Mathematics.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "tasks/ThreadProgress.h"
#include "tools/masking/AdaptiveIntensityCalculator.h"
#include "tools/masking/VoxelSaturation.h"

// The calculator for voxel type T (not bool). Seed intensities are kept in T;
// differences of two intensities are formed in a type wide enough for any
// two values of T, so no correction wraps around.
template <typename T>
class AdaptiveIntensityCalculatorSpecified : public AdaptiveIntensityCalculatorBase {
public:
    using AdaptiveIntensityCalculatorBase::AdaptiveIntensityCalculatorBase;
    // 128-bit for integers, double for reals.
    using Wide = std::conditional_t<std::is_integral<T>::value, __int128, double>;

    std::size_t seedIntensityCount() const override { return seedIntensities.size(); }

    void addSeedIntensity(const vorl::WorldCoordinates& position, bool first) override
    {
        const T value = intensityAt(position);
        seedIntensities.push_back(value);
        if (first && seedIntensities.size() == 1) {
            minimumIntensity = maximumIntensity = value;
            emit minimumChanged(toDouble(value));
            emit maximumChanged(toDouble(value));
        }
        if (value < minimumIntensity) {
            minimumIntensity = value;
            emit minimumChanged(toDouble(value));
        }
        if (value > maximumIntensity) {
            maximumIntensity = value;
            emit maximumChanged(toDouble(value));
        }
    }

    void moveSeedIntensity(const vorl::WorldCoordinates& position, std::size_t index) override
    {
        if (index >= seedIntensities.size())
            return;
        seedIntensities[index] = intensityAt(position);
        minimumIntensity = lowest();
        maximumIntensity = highest();
        emit minimumChanged(toDouble(minimumIntensity));
        emit maximumChanged(toDouble(maximumIntensity));
    }

    void removeSeedIntensity(std::size_t index) override
    {
        if (index >= seedIntensities.size())
            return;
        const T value = seedIntensities[index];
        seedIntensities.erase(seedIntensities.begin() + std::ptrdiff_t(index));
        if (value == minimumIntensity) {
            minimumIntensity = lowest();
            emit minimumChanged(toDouble(minimumIntensity));
        } else if (value == maximumIntensity) {
            maximumIntensity = highest();
            emit maximumChanged(toDouble(maximumIntensity));
        }
    }

    void resetIntensityRange() override { minimumIntensity = maximumIntensity = T(0); }

    void updateIntensityRange() override
    {
        const T lo = lowest(), hi = highest();
        if (lo != minimumIntensity) {
            minimumIntensity = lo;
            emit minimumChanged(toDouble(lo));
        }
        if (hi != maximumIntensity) {
            maximumIntensity = hi;
            emit maximumChanged(toDouble(hi));
        }
    }

    void removeAllSeedIntensities() override { seedIntensities.clear(); }

    void updateSeedIntensity(std::size_t index, const vorl::WorldCoordinates& position) override
    {
        if (index < seedIntensities.size())
            seedIntensities[index] = intensityAt(position);
    }

    double seedIntensity(std::size_t index) const override
    {
        return index < seedIntensities.size() ? toDouble(seedIntensities[index]) : 0.0;
    }

    // The mean over the cube of edge 2 * neighbourhood - 1 around the voxel
    // nearest the position, counting only voxels inside the dataset; 0 when
    // none is, or for a neighbourhood below 1.
    T intensityAt(const vorl::WorldCoordinates& position) const
    {
        if (!inputDataset || inputDataset->isEmpty() || neighborhoodSize < 1)
            return T(0);
        const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(inputDataset);
        const std::size_t* d = typed->extent;
        const T* v = typed->blocks.front().voxels.data();
        const long long r = neighborhoodSize - 1;
        long long lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            const long long c = vorl::Mathematics::round(position[i]);
            if (c == std::numeric_limits<int>::min())
                return T(0);
            lo[i] = std::max<long long>(0, c - r);
            hi[i] = std::min<long long>(static_cast<long long>(d[i]) - 1, c + r);
            if (lo[i] > hi[i])
                return T(0);
        }
        double sum = 0;
        double count = 0;
        for (long long z = lo[2]; z <= hi[2]; ++z)
            for (long long y = lo[1]; y <= hi[1]; ++y) {
                const T* row = v + (std::size_t(z) * d[1] + std::size_t(y)) * d[0];
                for (long long x = lo[0]; x <= hi[0]; ++x)
                    sum += static_cast<double>(row[x]);
                count += double(hi[0] - lo[0] + 1);
            }
        if (r == 0)
            return v[(std::size_t(lo[2]) * d[1] + std::size_t(lo[1])) * d[0] + std::size_t(lo[0])];
        return datasetvalues::clampToVoxel<T>(sum / count);
    }

    bool applyLinearCorrection(const BoolDataset* area, const std::vector<float>& map,
                               ThreadSubProgress* progress) override
    {
        const double span = maximumDistance - minimumDistance;
        const double start = intensityStart, destination = intensityDestination;
        const double delta = destination - start;
        return correct(area, map, progress, [&](double distance) {
            // All corrected voxels at one distance: the start value holds.
            const double f = span > 0 ? (distance - minimumDistance) / span : 0.0;
            // The two-term form stays finite when the values lie so far apart
            // that their difference overflows.
            return std::isfinite(delta) ? start + f * delta : start * (1.0 - f) + destination * f;
        });
    }

    bool applyMarkerCorrection(const BoolDataset* area, const std::vector<float>& map,
                               ThreadSubProgress* progress) override
    {
        const std::vector<std::pair<double, double>> table = correctionTable(map);
        if (table.empty())
            return false;
        // Per interval between neighbouring entries, what every voxel in it
        // shares: its ends, its rise and, for ends too close to divide by,
        // its one value.
        struct Interval {
            double dl, du, width, rise, base, flat;
            bool degenerate;
        };
        std::vector<Interval> intervals(table.size());
        for (std::size_t k = 1; k < table.size(); ++k) {
            const double dl = table[k - 1].first, du = table[k].first;
            const double rise = table[k].second - table[k - 1].second;
            intervals[k] = {dl, du, du - dl, rise, table[k - 1].second, rise * 0.0 + table[k - 1].second,
                            std::fabs(dl - du) * 1e12 <= std::fmin(std::fabs(dl), std::fabs(du))};
        }
        const double first = table.front().first, last = table.back().first;
        const double firstValue = table.front().second, lastValue = table.back().second;
        // Neighbouring voxels mostly fall into the same interval of the
        // table: it is tried before the search.
        std::size_t at = 1;
        return correct(area, map, progress, [&](double d) {
            if (d <= first)
                return firstValue;
            if (d >= last)
                return lastValue;
            // A NaN distance has no interval: its correction is NaN, which
            // leaves integer voxels as they are.
            if (std::isnan(d))
                return d;
            if (!(intervals[at].dl <= d && d < intervals[at].du)) {
                auto found = std::upper_bound(table.begin(), table.end(), d,
                                              [](double value, const std::pair<double, double>& e) { return value < e.first; });
                at = std::size_t(found - table.begin());
            }
            const Interval& e = intervals[at];
            if (e.dl == d)
                return e.base;
            const double c = e.degenerate ? e.flat : e.rise * ((d - e.dl) / e.width) + e.base;
            return std::is_integral<T>::value ? std::trunc(c) : c;
        });
    }

    // Distance and correction per distinct seed distance, ascending; seeds
    // sharing a distance exactly are averaged (truncated for integers).
    std::vector<std::pair<double, double>> correctionTable(const std::vector<float>& map) const
    {
        std::vector<std::pair<double, double>> table;
        if (!seedPoints || seedPoints->size() != seedIntensities.size() || seedIntensities.empty())
            return table;
        std::vector<double> distances;
        for (const vorl::WorldCoordinates* p : *seedPoints)
            distances.push_back(distanceAt(map, *p));
        std::size_t reference = 0;
        for (std::size_t i = 1; i < distances.size(); ++i)
            if (distances[i] < distances[reference])
                reference = i;
        const Wide r = static_cast<Wide>(seedIntensities[reference]);
        std::map<double, std::pair<Wide, Wide>> sums;  // distance -> (sum, count)
        for (std::size_t j = 0; j < seedIntensities.size(); ++j) {
            auto& e = sums[distances[j]];
            e.first += r - static_cast<Wide>(seedIntensities[j]);
            e.second += 1;
        }
        for (const auto& e : sums)
            table.emplace_back(e.first, static_cast<double>(e.second.first / e.second.second));
        return table;
    }

    T minimumIntensity = T(0);
    T maximumIntensity = T(0);
    std::vector<T> seedIntensities;

private:
    static double toDouble(T v) { return static_cast<double>(v); }
    T lowest() const
    {
        return seedIntensities.empty() ? T(0) : *std::min_element(seedIntensities.begin(), seedIntensities.end());
    }
    T highest() const
    {
        return seedIntensities.empty() ? T(0) : *std::max_element(seedIntensities.begin(), seedIntensities.end());
    }

    // The map at the voxel nearest the position, clamped into the dataset.
    double distanceAt(const std::vector<float>& map, const vorl::WorldCoordinates& p) const
    {
        const std::size_t* d = inputDataset->dimensions();
        std::size_t c[3];
        for (int i = 0; i < 3; ++i) {
            const long long v = vorl::Mathematics::round(p[i]);
            c[i] = std::size_t(std::clamp<long long>(v, 0, static_cast<long long>(d[i]) - 1));
        }
        return map[(c[2] * d[1] + c[1]) * d[0] + c[0]];
    }

    // One pass over the voxels: inside the area v + correction(distance),
    // saturated; outside v. The output's cached range covers what was written.
    // The area is read a word of bits at a time: runs outside it are plain
    // copies, and runs wholly inside take their corrections first, so that
    // the adds and the range run as a loop of their own.
    template <typename C>
    bool correct(const BoolDataset* area, const std::vector<float>& map, ThreadSubProgress* progress,
                 const C& correction)
    {
        using vorl::detail::BitWord;
        constexpr std::size_t wordBits = vorl::detail::bitsPerWord;
        const auto* in = static_cast<const vorl::TImageDataset<T, 3>*>(inputDataset);
        auto* out = static_cast<vorl::TImageDataset<T, 3>*>(outputDataset);
        const std::size_t* d = in->extent;
        const std::size_t slice = d[0] * d[1];
        const T* src = in->blocks.front().voxels.data();
        T* dst = out->blocks.front().voxels.data();
        const float* distance = map.data();
        const BitWord* words = vorl::detail::bitWords(area->blocks.front().voxels);
        T lo = std::numeric_limits<T>::max();
        T hi = std::is_integral<T>::value ? std::numeric_limits<T>::lowest() : -std::numeric_limits<T>::max();
        double c[wordBits];
        for (std::size_t z = 0; z < d[2]; ++z) {
            const std::size_t end = (z + 1) * slice;
            for (std::size_t i = z * slice; i < end;) {
                const std::size_t shift = i % wordBits;
                const std::size_t count = std::min(wordBits - shift, end - i);
                const BitWord all = count == wordBits ? ~BitWord(0) : (BitWord(1) << count) - 1;
                const BitWord w = (words[i / wordBits] >> shift) & all;
                const T* s = src + i;
                T* o = dst + i;
                if (w == all) {
                    for (std::size_t k = 0; k < count; ++k)
                        c[k] = correction(double(distance[i + k]));
                    for (std::size_t k = 0; k < count; ++k) {
                        const T r = datasetvalues::saturatedAdd<T>(s[k], c[k]);
                        o[k] = r;
                        lo = r < lo ? r : lo;
                        hi = r > hi ? r : hi;
                    }
                } else {
                    for (std::size_t k = 0; k < count; ++k) {
                        const T v = s[k];
                        const T r =
                            (w >> k) & 1u ? datasetvalues::saturatedAdd<T>(v, correction(double(distance[i + k]))) : v;
                        o[k] = r;
                        lo = r < lo ? r : lo;
                        hi = r > hi ? r : hi;
                    }
                }
                i += count;
            }
            if (progress) {
                progress->update(double(z + 1) / double(d[2]));
                if (progress->canceled())
                    return false;
            }
        }
        if (lo <= hi)
            outputDataset->setMinMaxValue(static_cast<double>(lo), static_cast<double>(hi));
        return true;
    }
};

#define VORL_ADAPTIVE_INTENSITY_INSTANCE(T) template class AdaptiveIntensityCalculatorSpecified<T>;
#define VORL_ADAPTIVE_INTENSITY_EXTERN(T) extern template class AdaptiveIntensityCalculatorSpecified<T>;
