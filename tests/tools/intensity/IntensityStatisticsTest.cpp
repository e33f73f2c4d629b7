/*
 * Compares the results of measureDataset and measureSegment with hand-worked figures and with a
 * slow reference computation held in Expected. Small helpers build datasets of a numbered voxel
 * type from doubles and set them on a world grid, and the two measure overloads run the
 * measurement without progress and hand back its record. The larger tests feed the same voxel
 * values, in storage order, to Expected::add and then call check, which compares exactly, so the
 * order of adding matters as much as the values. A segment's histogram spans the extremes of the
 * whole dataset, not its own, which is why check takes the range from its caller.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "tasks/ThreadProgress.h"
#include "tools/intensity/IntensityStatistics.h"

#include "../TypedVolumes.h"

namespace {

using Values = std::vector<double>;
const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// A dataset of the type numbered typeId holding v in storage order (0 past
// its end).
vorl::ImageDatasetPtr makeTyped(int typeId, std::size_t nx, std::size_t ny, std::size_t nz, const Values& v)
{
    auto made = tools_test::makeTyped(typeId, nx, ny, nz, [&](int x, int y, int z) {
        // x runs fastest, then y, then z. In a 12 x 12 x 12 volume voxel (5, 5, 5) is entry 5 + 12
        // * (5 + 12 * 5) = 785.
        const std::size_t i = std::size_t(x) + nx * (std::size_t(y) + ny * std::size_t(z));
        return i < v.size() ? v[i] : 0.0;
    });
    vorl::ImageDatasetPtr held(made.p);
    // The dataset changes hands here: once made.p is cleared, the returned handle is the one left
    // pointing at it.
    made.p = nullptr;
    return held;
}

// One row of voxels along x, as long as v, so the storage order is the order of v.
vorl::ImageDatasetPtr line(int typeId, const Values& v)
{
    return makeTyped(typeId, v.size(), 1, 1, v);
}

void place(vorl::ImageDataset* d, double ox, double oy, double oz, double spacing = 1.0)
{
    d->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing, spacing, spacing, 1.0));
    d->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(ox * spacing, oy * spacing, oz * spacing, 0.0));
}

IntensityMeasuringToolResult measure(const vorl::ImageDataset* d)
{
    IntensityMeasuringToolResult r;
    IntensityStatistics::measureDataset(d, &r, nullptr);
    return r;
}

// Measures the voxels of d that lie under set voxels of m; the two grids are matched through their
// world embeddings, see place.
IntensityMeasuringToolResult measure(const vorl::ImageDataset* d, const vorl::ImageDataset* m)
{
    IntensityMeasuringToolResult r;
    IntensityStatistics::measureSegment(d, m, &r, nullptr);
    return r;
}

// What the record must hold, computed the plain way: sequential sums, an
// ordered table of the numbers (NaN counted apart, above every number), the
// median walk and the binning of every table entry.
struct Expected {
    std::uint64_t n = 0;
    // The extremes start inverted, so a record without a single number keeps inf and -inf, which
    // is also what an empty segment must report.
    double minimum = inf, maximum = -inf, S = 0, Q = 0;
    std::map<double, std::uint64_t> table;
    std::uint64_t nans = 0;

    // A NaN counts in n and poisons both sums, so mean and variance become NaN, but it leaves the
    // extremes and the table alone. Adding 1, NaN, 3 gives minimum 1, maximum 3, mean NaN and
    // median 3, since the NaN ranks last.
    void add(double v)
    {
        ++n;
        S += v;
        Q += v * v;
        if (std::isnan(v)) {
            ++nans;
            return;
        }
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        ++table[v];
    }
    double median() const
    {
        if (n == 0)
            return nan;
        // h is the rank of the lower middle value, counted from 1. With five 1s and five 2s, h is
        // 5 and the count reaches exactly 5 at value 1, so the median is (1 + 2) / 2 = 1.5. With
        // six 1s and four 2s the count jumps to 6, both middle ranks hold 1, and the median is 1.
        const std::uint64_t h = (n + 1) / 2;
        std::uint64_t c = 0;
        for (auto it = table.begin(); it != table.end(); ++it) {
            c += it->second;
            if (c >= h) {
                if (n % 2 == 0 && c == h) {
                    auto next = std::next(it);
                    // No larger number in the table means that the upper middle rank falls on a
                    // NaN, and the average is NaN with it.
                    return next == table.end() ? nan : (it->first + next->first) * 0.5;
                }
                return it->first;
            }
        }
        // Reached when the NaNs are so many that rank h itself lies among them.
        return nan;
    }
    // Bins the table over lo to hi with a width of 1/255 of the range and a shift of half a bin.
    // For 1 to 10 the width is 9/255, so the value 2 lands at 28.33 - 0.5 = 27.83, bin 27, and the
    // value 10 at 254.5, bin 254. NaN voxels are not in the table and so fall in no bin.
    std::vector<double> histogram(double lo, double hi) const
    {
        std::vector<double> h(256, 0.0);
        const double w = (hi - lo) / 255;
        for (const auto& e : table) {
            double i = w == 0 ? 0 : std::trunc((e.first - lo - w * 0.5) / w);
            // The negated test also catches NaN, which arises when the range is infinite (inf -
            // inf); such entries go to bin 0. Converting NaN to an index would be undefined
            // behaviour.
            i = !(i >= 0) ? 0 : std::min(i, 255.0);
            h[std::size_t(i)] += double(e.second);
        }
        return h;
    }
    // The comparisons are exact, so the measured sums must round just as the sequential ones in
    // add do. lo and hi are the dataset's extremes even when this record describes a segment.
    void check(const IntensityMeasuringToolResult& r, double lo, double hi) const
    {
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.minimum, minimum);
        EXPECT_EQ(r.maximum, maximum);
        // NaN differs from itself, so a plain equality check would fail where both sides are
        // rightly NaN.
        auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
        const double mean = S / double(n);
        EXPECT_PRED2(same, r.mean, mean);
        double var = Q / double(n) - mean * mean;
        // Rounding can push the difference slightly below 0, where the square root would be NaN. A
        // NaN variance fails this test and passes through unchanged.
        if (var < 0)
            var = 0;
        EXPECT_PRED2(same, r.variance, var);
        EXPECT_PRED2(same, r.standardDeviation, std::sqrt(var));
        EXPECT_PRED2(same, r.median, median());
        EXPECT_EQ(r.histogram, histogram(lo, hi));
        EXPECT_EQ(r.histogramMinimum, lo);
        EXPECT_EQ(r.histogramMaximum, hi);
    }
};

std::vector<std::size_t> nonZeroBins(const std::vector<double>& h)
{
    std::vector<std::size_t> bins;
    for (std::size_t i = 0; i < h.size(); ++i)
        if (h[i] != 0)
            bins.push_back(i);
    return bins;
}

TEST(IntensityStatistics, WorkedCases)
{
    struct Case {
        const char* what;
        int typeId;
        Values values;
        double minimum, maximum, mean, median, variance;
    };
    Values ten = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    Values ones(10, 0.1);
    Values eleven = {9, 1, 4, 7, 3, 11, 2, 8, 6, 10, 5};
    Values bools = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0};
    Values fives = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    Values sixes = {1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    const Case cases[] = {
        {"1 to 10", 4, ten, 1, 10, 5.5, 5.5, 8.25},
        {"five and five", 3, fives, 1, 2, 1.5, 1.5, 0.25},
        {"six and four", 3, sixes, 1, 2, 1.4, 1, 0.24},
        {"eleven values", 6, eleven, 1, 11, 6, 6, 10},
        {"bool", 1, bools, 0, 1, 0.3, 0, 0.21},
        {"floats whose middle ranks lie apart", 10, {4, 1, 3, 2}, 1, 4, 2.5, 2.5, 1.25},
        {"int64 of one sign", 8, {-7, -1, -3, -5}, -7, -1, -4, -4, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = line(c.typeId, c.values);
        const IntensityMeasuringToolResult r = measure(d.get());
        ASSERT_TRUE(r.valid);
        EXPECT_EQ(r.typeId, c.typeId);
        EXPECT_EQ(r.minimum, c.minimum);
        EXPECT_EQ(r.maximum, c.maximum);
        // Mean and variance get a tolerance because figures such as 1.4 and 0.24 have no exact
        // double; extremes and medians here must match exactly.
        EXPECT_DOUBLE_EQ(r.mean, c.mean);
        EXPECT_EQ(r.median, c.median);
        EXPECT_NEAR(r.variance, c.variance, 1e-12);
        EXPECT_EQ(r.histogram.size(), 256u);
    }
    const auto r = measure(line(4, ten).get());
    EXPECT_EQ(r.standardDeviation, 2.8722813232690143);
    // The values lie 255 / 9 = 28.33 bins apart, less the half-bin shift: 3 lands at 56.17 and 4
    // at 84.5.
    EXPECT_EQ(nonZeroBins(r.histogram), (std::vector<std::size_t>{0, 27, 56, 84, 112, 141, 169, 197, 226, 254}));
    const auto b = measure(line(1, bools).get());
    EXPECT_EQ(b.histogram[0], 7);
    // The three set voxels are the maximum, which lands at 255 - 0.5 = 254.5, so they are counted
    // in bin 254 and not in 255.
    EXPECT_EQ(b.histogram[254], 3);

    // Every uint8 value once: bin 0 takes 0 and 1, bin k the value k + 1.
    Values all(256);
    for (int i = 0; i < 256; ++i)
        all[std::size_t(i)] = i;
    const auto u = measure(makeTyped(3, 16, 16, 1, all).get());
    EXPECT_EQ(u.histogram[0], 2);
    for (int k = 1; k < 255; ++k)
        EXPECT_EQ(u.histogram[std::size_t(k)], 1) << k;
    EXPECT_EQ(u.histogram[255], 0);

    // Constant data: everything in bin 0; rounding leaves 5.2e-18 for ten
    // doubles of 0.1, and a negative remainder (ten of 0.7) is clamped to 0.
    const auto c = measure(line(11, ones).get());
    EXPECT_EQ(c.minimum, 0.1);
    EXPECT_EQ(c.median, 0.1);
    EXPECT_EQ(c.histogram[0], 10);
    EXPECT_GT(c.variance, 0.0);
    EXPECT_NEAR(c.variance, 5.2e-18, 1e-19);
    const auto c7 = measure(line(11, Values(10, 0.7)).get());
    EXPECT_EQ(c7.variance, 0.0);
    EXPECT_EQ(c7.standardDeviation, 0.0);

    // The uint64 maximum is read unsigned.
    auto big = makeTyped(9, 1, 1, 1, {});
    // Written straight into the storage because a double cannot hold 2^64 - 1; the nearest one is
    // 2^64, the figure expected below. A signed reading of the same bits would give -1.
    static_cast<vorl::TImageDataset<unsigned long long, 3>*>(big.get())->blocks[0].voxels[0] = ~0ull;
    EXPECT_EQ(measure(big.get()).maximum, 1.8446744073709552e19);
}

TEST(IntensityStatistics, InvalidInputsAndCancel)
{
    IntensityStatistics::measureDataset(nullptr, nullptr, nullptr);  // nothing to write
    IntensityMeasuringToolResult r;
    // Preset to true, so that the check below proves the call clears the flag and does not merely
    // leave it alone.
    r.valid = true;
    IntensityStatistics::measureDataset(nullptr, &r, nullptr);
    EXPECT_FALSE(r.valid);
    r.valid = true;
    vorl::ImageDatasetPtr empty(new vorl::TImageDataset<short, 3>());
    IntensityStatistics::measureDataset(empty.get(), &r, nullptr);
    EXPECT_FALSE(r.valid);
    // The type is recorded even though there was nothing to measure.
    EXPECT_EQ(r.typeId, 4);

    auto d = makeTyped(10, 20, 20, 20, Values(8000, 3.0));
    ThreadProgress progress;
    ThreadSubProgress* first = progress.createSubProgress(0.0, 0.5);
    ThreadSubProgress* second = progress.createSubProgress(0.5, 1.0);
    // Cancelled before either measurement starts; both sub-progresses belong to the same progress,
    // so one cancel must stop the two calls.
    progress.cancel();
    IntensityStatistics::measureDataset(d.get(), &r, first);
    EXPECT_FALSE(r.valid);
    IntensityStatistics::measureSegment(d.get(), d.get(), &r, second);
    EXPECT_FALSE(r.valid);

    // Fewer than ten voxels: every tenth is reported without a zero interval.
    ThreadProgress fresh;
    auto* sub = fresh.createSubProgress(0.0, 1.0);
    IntensityStatistics::measureDataset(line(5, {3, 1, 2}).get(), &r, sub);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.median, 2);
    EXPECT_DOUBLE_EQ(fresh.getValue(), 1.0);
    // The mask drops the middle voxel, leaving 3 and 2 with median 2.5.
    IntensityStatistics::measureSegment(line(5, {3, 1, 2}).get(), line(1, {1, 0, 1}).get(), &r, sub);
    EXPECT_TRUE(r.valid);
    EXPECT_EQ(r.median, 2.5);
}

// Random volumes of every type, whole and under a mask, against the plain
// computation; the floats carry NaN and infinite voxels in a second round.
TEST(IntensityStatistics, RandomVolumesOfEveryType)
{
    // The fixed seed makes the draws repeat from run to run, so a failure can be reproduced.
    std::mt19937_64 rng(7);
    for (int typeId = 1; typeId <= 11; ++typeId) {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(testing::Message() << "type " << typeId << " round " << round);
            const std::size_t nx = 23, ny = 17, nz = 9;
            Values v(nx * ny * nz);
            std::uniform_int_distribution<int> small(-100, 100);
            std::uniform_int_distribution<int> few(0, 40);
            for (double& x : v) {
                if (typeId == 1)
                    x = few(rng) % 2;
                else if (typeId == 3 || typeId == 5 || typeId == 7 || typeId == 9)
                    x = round ? few(rng) : small(rng) + 100;
                else if (typeId >= 10)
                    x = std::ldexp(double(rng() % 100000) - 50000, -7);
                else
                    x = round ? few(rng) - 20 : small(rng);
            }
            // These entries all lie in slice z = 0, while the mask below starts at slice 1. The
            // segment therefore holds finite values but is binned over an infinite range, which
            // sends all of them to bin 0.
            if (typeId >= 10 && round == 1) {
                v[5] = nan;
                v[77] = inf;
                v[300] = -inf;
            }
            auto d = makeTyped(typeId, nx, ny, nz, v);
            Expected whole;
            for (double x : v)
                whole.add(typeId == 10 ? double(float(x)) : x);
            whole.check(measure(d.get()), whole.minimum, whole.maximum);

            // A mask of another type, shifted so that part of it hangs out
            // of the image before its origin.
            const std::size_t mx = 15, my = 20, mz = 6;
            Values mv(mx * my * mz);
            for (double& x : mv)
                x = few(rng) < 25 ? 0 : (typeId % 2 ? 1 : -3);
            auto mask = makeTyped(typeId % 2 ? 3 : 6, mx, my, mz, mv);
            place(mask.get(), -2, 3, 1);
            Expected seg;
            for (std::size_t z = 0; z < mz; ++z)
                for (std::size_t y = 0; y < my; ++y)
                    for (std::size_t x = 0; x < mx; ++x) {
                        // Mask voxel (2, 0, 0) falls on image voxel (0, 3, 1). The mask's 15
                        // columns end at image x = 12 of 23, so x needs a lower bound alone, while
                        // y reaches 22 and is cut at 17.
                        const long ix = long(x) - 2, iy = long(y) + 3, iz = long(z) + 1;
                        if (ix < 0 || iy >= long(ny) || iz >= long(nz) || !mv[x + mx * (y + my * z)])
                            continue;
                        const double val = v[std::size_t(ix) + nx * (std::size_t(iy) + ny * std::size_t(iz))];
                        seg.add(typeId == 10 ? double(float(val)) : val);
                    }
            seg.check(measure(d.get(), mask.get()), whole.minimum, whole.maximum);
        }
    }
}

// The sums of 16-bit data come from the value counts only where no partial
// sum can round; here they can, and the voxel order must be kept.
TEST(IntensityStatistics, WideSumsKeepTheVoxelOrder)
{
    // A square is at most 2^30, so 2^23 voxels bring the sum of squares to about 2^53, the limit
    // of exact integers in a double. The extra 4096 voxels carry it past that limit, where the
    // order of adding can change the result.
    const std::size_t n = (std::size_t(1) << 23) + 4096;
    Values v(n);
    std::mt19937 rng(3);
    for (double& x : v)
        x = (rng() % 4 == 0) ? -32768 : 32767 - double(rng() % 7);
    auto d = makeTyped(4, n, 1, 1, v);
    Expected e;
    for (double x : v)
        e.add(x);
    e.check(measure(d.get()), -32768, 32767);
}

TEST(IntensityStatistics, SegmentPlacement)
{
    Values img(12 * 12 * 12);
    for (std::size_t i = 0; i < img.size(); ++i)
        img[i] = double(i % 1000);
    auto image = makeTyped(5, 12, 12, 12, img);
    place(image.get(), 0, 0, 0);

    // Mask of the image's grid, all set: the whole-dataset figures.
    auto full = makeTyped(1, 12, 12, 12, Values(img.size(), 1));
    place(full.get(), 0, 0, 0);
    const auto a = measure(image.get()), b = measure(image.get(), full.get());
    EXPECT_EQ(a.minimum, b.minimum);
    EXPECT_EQ(a.maximum, b.maximum);
    // Equal to the last bit, although the two figures come from different entry points.
    EXPECT_EQ(a.mean, b.mean);
    EXPECT_EQ(a.median, b.median);
    EXPECT_EQ(a.variance, b.variance);
    EXPECT_EQ(a.histogram, b.histogram);

    // 10^3 at (5, 5, 5): 343 voxels overlap.
    auto inner = makeTyped(3, 10, 10, 10, Values(1000, 255));
    // The mask starts at voxel 5 of 12 and would end at 14, so 7 voxels per axis remain: 7 * 7 * 7
    // = 343.
    place(inner.get(), 5, 5, 5);
    Expected e;
    for (int z = 5; z < 12; ++z)
        for (int y = 5; y < 12; ++y)
            for (int x = 5; x < 12; ++x)
                e.add(img[std::size_t(x + 12 * (y + 12 * z))]);
    EXPECT_EQ(e.n, 343u);
    e.check(measure(image.get(), inner.get()), 0, 999);

    struct Case {
        const char* what;
        double ox, oy, oz, spacing;
        bool valid;
    };
    // Along x the image ends at voxel 11, so an offset of 12 just misses it, and a 10-wide mask at
    // -10 ends at -1. At -9 on each axis a single voxel overlaps, image voxel (0, 0, 0). A
    // differing spacing is refused although the origins agree.
    const Case placements[] = {
        {"offset equal to the size", 12, 0, 0, 1.0, false},
        {"beyond the far end", 30, 0, 0, 1.0, false},
        {"wholly before the origin", -10, 0, 0, 1.0, false},
        {"reaching in from before the origin", -9, -9, -9, 1.0, true},
        {"another spacing", 0, 0, 0, 1.5, false},
    };
    for (const Case& c : placements) {
        SCOPED_TRACE(c.what);
        auto m = makeTyped(1, 10, 10, 10, Values(1000, 1));
        place(m.get(), c.ox, c.oy, c.oz, c.spacing);
        const auto r = measure(image.get(), m.get());
        EXPECT_EQ(r.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(r.minimum, 0);  // image voxel (0, 0, 0)
            EXPECT_EQ(r.histogramMaximum, 999);
        }
    }

    // Inside tests per mask value; an overlap without a set voxel is valid
    // and empty.
    struct Inside {
        int typeId;
        double value;
        bool inside;
    };
    // Inside follows a comparison with zero, not the sign or the bits: NaN differs from 0 and is
    // inside, while -0.0 equals 0 and is outside in spite of its sign bit.
    const Inside tests[] = {{3, 255, true}, {10, -2.5, true}, {10, nan, true}, {10, -0.0, false}, {11, -0.0, false},
                            {9, 1, true},   {2, -1, true}};
    for (const Inside& t : tests) {
        SCOPED_TRACE(testing::Message() << t.typeId << " " << t.value);
        auto m = makeTyped(t.typeId, 1, 1, 1, {t.value});
        // The one mask voxel sits on image voxel (3, 0, 0), whose value is 3.
        place(m.get(), 3, 0, 0);
        const auto r = measure(image.get(), m.get());
        ASSERT_TRUE(r.valid);
        if (t.inside) {
            EXPECT_EQ(r.minimum, 3);
        } else {
            EXPECT_EQ(r.minimum, inf);
            EXPECT_EQ(r.maximum, -inf);
            EXPECT_TRUE(std::isnan(r.mean) && std::isnan(r.median) && std::isnan(r.variance));
            EXPECT_EQ(r.histogram, std::vector<double>(256, 0.0));
            // The range still comes from the dataset, even with no value to bin.
            EXPECT_EQ(r.histogramMaximum, 999);
        }
    }
}

}  // namespace
