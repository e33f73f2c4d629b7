#pragma once

// The value tally behind both intensity kernels: counts per value for bool,
// 8- and 16-bit voxels, the values themselves for wider types, and the steps
// that turn a tally into the record. Included by the kernels' sources only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <new>
#include <type_traits>
#include <vector>

#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelLoops.h"
#include "tasks/ThreadProgress.h"
#include "tools/intensity/IntensityStatistics.h"

namespace IntensityStatistics::detail {

using ImageDatasetOps::detail::bitAt;
using ImageDatasetOps::detail::BitWord;

// Types whose values are tallied in a table of every value.
template <typename T>
constexpr bool countedType = std::is_integral<T>::value && sizeof(T) <= 2;

template <typename T, bool = std::is_same<T, bool>::value>
struct BitsOf {
    using type = std::make_unsigned_t<T>;
};
template <typename T>
struct BitsOf<T, true> {
    using type = std::uint8_t;
};

// Reads voxel i of a dataset's storage (bool voxels are packed).
template <typename T>
struct Voxels {
    explicit Voxels(const vorl::ImageDataset* d)
    {
        if constexpr (std::is_same<T, bool>::value)
            bits = ImageDatasetOps::detail::words(d);
        else
            data = ImageDatasetOps::detail::elements<T>(d);
    }
    T operator[](std::size_t i) const
    {
        if constexpr (std::is_same<T, bool>::value)
            return bitAt(bits, i);
        else
            return data[i];
    }
    const T* data = nullptr;
    const BitWord* bits = nullptr;
};

template <typename T>
inline bool isNan(T v)
{
    if constexpr (std::is_floating_point<T>::value)
        return v != v;
    else
        return false;
}

// 256 bins over [lo, hi]: bin 0 takes [lo, lo + 1.5 w), the top value lands
// in bin 254. A range of one value, or one that is not finite, puts every
// value into bin 0; NaN never reaches here.
struct Binner {
    Binner(double lo, double hi) : lo(lo), w((hi - lo) / 255.0) {}
    int operator()(double v) const
    {
        if (w == 0.0)
            return 0;
        const double i = (v - lo - w * 0.5) / w;
        if (!(i >= 1.0))
            return 0;
        if (i >= 255.0)
            return 255;
        return int(i);
    }
    double lo;
    double w;
};

// The running figures of one measurement. S and Q are summed in the order the
// voxels are met; n counts NaN voxels too.
struct Sums {
    std::uint64_t n = 0;
    double S = 0.0;
    double Q = 0.0;
    double minimum = std::numeric_limits<double>::infinity();
    double maximum = -std::numeric_limits<double>::infinity();
};

// Tally of counted types: one count per value, indexed by the value's bits.
template <typename T>
struct CountTally {
    using U = typename BitsOf<T>::type;
    static constexpr std::size_t size = std::is_same<T, bool>::value ? 2 : (std::size_t(1) << (8 * sizeof(T)));
    std::vector<std::uint64_t> counts = std::vector<std::uint64_t>(size, 0);

    static std::size_t index(T v) { return std::size_t(U(v)); }

    // Calls f(value, count) for every counted value, ascending.
    template <typename F>
    void ascending(F&& f) const
    {
        if constexpr (std::is_same<T, bool>::value) {
            for (std::size_t i = 0; i < 2; ++i)
                if (counts[i])
                    f(double(i), counts[i]);
        } else {
            for (std::int64_t v = std::numeric_limits<T>::lowest(); v <= std::int64_t(std::numeric_limits<T>::max());
                 ++v) {
                const std::uint64_t c = counts[index(T(v))];
                if (c)
                    f(double(v), c);
            }
        }
    }
};

// Figures of a count tally: n, range and, where every partial sum of the
// voxel order is an integer below 2^53 (so no addition rounds), S and Q
// exactly as the sequential sums give them. exact false: S and Q must be
// summed in voxel order.
template <typename T>
bool sumsFromCounts(const CountTally<T>& t, Sums& s)
{
    std::int64_t sum = 0;
    std::uint64_t squares = 0;
    double bound = 0.0;
    t.ascending([&](double v, std::uint64_t c) {
        s.n += c;
        s.minimum = std::min(s.minimum, v);
        s.maximum = std::max(s.maximum, v);
        sum += std::int64_t(v) * std::int64_t(c);
        squares += std::uint64_t(v * v) * c;
    });
    if (s.n == 0)
        return true;
    const double big = std::max(std::fabs(s.minimum), std::fabs(s.maximum));
    bound = double(s.n) * big * big;
    const double limit = 9007199254740992.0;  // 2^53
    if (double(s.n) * big > limit || bound > limit)
        return false;
    s.S = double(sum);
    s.Q = double(squares);
    return true;
}

// The values at 1-based ranks r and r + 1 of the counted values.
template <typename T>
void countRanks(const CountTally<T>& t, std::uint64_t r, double& at, double& next)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    at = next = nan;
    std::uint64_t c = 0;
    bool found = false;
    t.ascending([&](double v, std::uint64_t count) {
        if (!std::isnan(next))
            return;
        c += count;
        if (!found && c >= r) {
            at = v;
            found = true;
        }
        if (found && c >= r + 1)
            next = v;
    });
}

// Moments and median into the record. at and next are the values of ranks
// h and h + 1 (NaN past the numbers).
inline void finishMoments(const Sums& s, double at, double next, IntensityMeasuringToolResult* out)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    out->minimum = s.minimum;
    out->maximum = s.maximum;
    if (s.n == 0) {
        out->mean = out->variance = out->standardDeviation = out->median = nan;
        return;
    }
    const double n = double(s.n);
    out->mean = s.S / n;
    double variance = s.Q / n - out->mean * out->mean;
    // Rounding can leave a few ulps below zero for constant data.
    if (variance < 0.0)
        variance = 0.0;
    out->variance = variance;
    out->standardDeviation = std::sqrt(variance);
    if (s.n % 2 == 1 || at == next || std::isnan(at))
        out->median = at;
    else
        out->median = (at + next) * 0.5;
}

inline std::uint64_t medianRank(std::uint64_t n)
{
    return (n + 1) / 2;
}

template <typename T>
void countHistogram(const CountTally<T>& t, double lo, double hi, std::vector<double>& histogram)
{
    histogram.assign(256, 0.0);
    const Binner bin(lo, hi);
    t.ascending([&](double v, std::uint64_t c) { histogram[std::size_t(bin(v))] += double(c); });
}

// Tally of wide types: the numeric values (NaN left out and counted apart).
template <typename T>
struct ValueTally {
    std::vector<T> values;
    std::uint64_t nans = 0;

    // The values at ranks r and r + 1 (NaN sorts above every number). The
    // values are counted by the top 16 bits of an order-keeping key; only
    // the bucket that holds rank r is sorted out, and rank r + 1 is either
    // in it or the least value of the next bucket that holds any.
    void ranks(std::uint64_t r, double& at, double& next)
    {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        at = next = nan;
        const std::uint64_t m = values.size();
        if (r == 0 || r > m)
            return;
        constexpr std::size_t buckets = std::size_t(1) << 16;
        std::vector<std::uint64_t> counts(buckets, 0);
        std::mutex lock;
        const T* v = values.data();
        ImageDatasetOps::detail::forEachPiece(m, [&](std::size_t b, std::size_t e) {
            std::vector<std::uint64_t> local(buckets, 0);
            for (std::size_t i = b; i < e; ++i)
                ++local[bucketOf(v[i])];
            std::lock_guard<std::mutex> guard(lock);
            for (std::size_t k = 0; k < buckets; ++k)
                counts[k] += local[k];
        });
        std::size_t bucket = 0;
        std::uint64_t before = 0;
        while (before + counts[bucket] < r)
            before += counts[bucket++];
        const std::uint64_t inBucket = counts[bucket], local = r - before;
        std::size_t following = bucket + 1;
        while (following < buckets && counts[following] == 0)
            ++following;
        if (inBucket > m / 2) {
            // Most values in one bucket: select among all of them in place.
            auto nth = values.begin() + std::ptrdiff_t(r - 1);
            std::nth_element(values.begin(), nth, values.end());
            at = double(*nth);
            if (r < m)
                next = double(*std::min_element(nth + 1, values.end()));
            return;
        }
        std::vector<T> held;
        held.reserve(std::size_t(inBucket));
        bool haveFollowing = false;
        T least{};
        for (std::size_t i = 0; i < m; ++i) {
            const std::size_t k = bucketOf(v[i]);
            if (k == bucket) {
                held.push_back(v[i]);
            } else if (k == following && (!haveFollowing || v[i] < least)) {
                least = v[i];
                haveFollowing = true;
            }
        }
        auto nth = held.begin() + std::ptrdiff_t(local - 1);
        std::nth_element(held.begin(), nth, held.end());
        at = double(*nth);
        if (local < inBucket)
            next = double(*std::min_element(nth + 1, held.end()));
        else if (haveFollowing)
            next = double(least);
    }

    // Top 16 bits of a key that orders as the values do.
    static std::size_t bucketOf(T value)
    {
        using K = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
        constexpr int shift = int(8 * sizeof(K)) - 16;
        K key;
        if constexpr (std::is_floating_point<T>::value) {
            std::memcpy(&key, &value, sizeof(K));
            const K sign = K(1) << (8 * sizeof(K) - 1);
            key = (key & sign) ? ~key : (key | sign);
            if (value == T(0))
                key = sign;  // -0.0 and 0.0 are one value
        } else if constexpr (std::is_signed<T>::value) {
            key = K(value) ^ (K(1) << (8 * sizeof(K) - 1));
        } else {
            key = K(value);
        }
        return std::size_t(key >> shift);
    }

    void histogram(double lo, double hi, std::vector<double>& histogram) const
    {
        histogram.assign(256, 0.0);
        const Binner bin(lo, hi);
        std::mutex m;
        const T* v = values.data();
        ImageDatasetOps::detail::forEachPiece(values.size(), [&](std::size_t b, std::size_t e) {
            std::uint64_t local[256] = {};
            for (std::size_t i = b; i < e; ++i)
                ++local[bin(double(v[i]))];
            std::lock_guard<std::mutex> lock(m);
            for (int k = 0; k < 256; ++k)
                histogram[std::size_t(k)] += double(local[k]);
        });
    }
};

// Adds one wide value to the sums and the tally.
template <typename T>
inline void addValue(T raw, Sums& s, ValueTally<T>& t)
{
    const double v = double(raw);
    ++s.n;
    s.S += v;
    s.Q += v * v;
    if (isNan(raw)) {
        ++t.nans;
        return;
    }
    if (v < s.minimum)
        s.minimum = v;
    if (v > s.maximum)
        s.maximum = v;
    t.values.push_back(raw);
}

inline bool cancelled(ThreadSubProgress* p)
{
    return p && p->canceled();
}

inline void report(ThreadSubProgress* p, double f)
{
    if (p)
        p->update(f);
}

}  // namespace IntensityStatistics::detail
