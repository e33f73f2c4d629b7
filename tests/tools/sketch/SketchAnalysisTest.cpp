/*
 * Checks the numeric core of sketching without a view: values are sorted into histogram bins, rays
 * are sampled into histograms, strokes are resampled, and a histogram is reduced to one value
 * region that is turned back into modality values. Tables with hand-worked results cover the plain
 * functions. The ray kernel is instead compared with a slow reference that takes one sample at a
 * time. Regions are expressed in steps of the voxel type, and only the last test maps them to real
 * values.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "tools/sketch/SketchRaycaster.h"
#include "tools/sketch/SketchSampling.h"
#include "tools/sketch/SketchSamplingKernels.h"

namespace {

using sketchsampling::ValueBinning;

// One value and its expected bin: min and max are the dataset's range, and typeBits is the width
// that range is divided into.
struct BinCase {
    const char* name;
    int typeBits;
    double min, max, value;
    int bin;
};

TEST(SketchValueBins, MapValuesToTheBinsOfEveryWidth)
{
    // Both powers are exact in double, while the largest 64-bit integers are not and round up to
    // them. The range ends below are therefore the values a 64-bit voxel really has after
    // conversion.
    const double two63 = std::ldexp(1.0, 63), two64 = std::ldexp(1.0, 64);
    // Bins cut down rather than round: with 65536 steps in 256 bins a bin holds 256 steps, so 511
    // / 256 = 1.99 falls in bin 1. Values outside the range go to the end bins, and a range with
    // no width or no finite width puts everything in bin 0.
    const BinCase cases[] = {
        {"bool 0", 1, 0, 1, 0, 0},
        {"bool 1", 1, 0, 1, 1, 1},
        {"uint8 one step per bin", 8, 0, 255, 37, 37},
        {"int8 minimum", 8, -128, 127, -128, 0},
        {"int8 zero", 8, -128, 127, 0, 128},
        {"int8 maximum", 8, -128, 127, 127, 255},
        {"uint16 half", 16, 0, 1000, 500, 128},
        {"int16 256 steps per bin", 16, 0, 65535, 511, 1},
        {"int32 maximum", 32, -2147483648.0, 2147483647.0, 2147483647.0, 255},
        {"int64 maximum", 64, -two63, two63, two63, 255},
        {"uint64 maximum", 64, 0, two64, two64, 255},
        {"uint64 middle", 64, 0, two64, two63, 128},
        {"double maximum", 64, -1.5, 7.25, 7.25, 255},
        {"below the range clamps", 16, 10, 20, -1e300, 0},
        {"above the range clamps", 16, 10, 20, std::numeric_limits<double>::infinity(), 255},
        {"one value: bin 0", 16, 5, 5, 5, 0},
        {"infinite range: bin 0", 32, 0, std::numeric_limits<double>::infinity(), 7, 0},
    };
    for (const BinCase& c : cases) {
        ValueBinning b;
        b.min = c.min;
        b.max = c.max;
        b.typeBits = c.typeBits;
        // A histogram can't have more bits than the type, so bool gets 1 bit and two bins while
        // the wider types get 256.
        b.histogramBits = std::min(8, c.typeBits);
        EXPECT_EQ(b.bin(c.value), c.bin) << c.name;
        // NaN has no place in any range and must land in bin 0 for each row, not in an arbitrary
        // index.
        EXPECT_EQ(b.bin(std::nan("")), 0) << c.name;
    }
}

// The ray kernel's inline binning and rounding against the library's own:
// every width and range of the table above, over the values that decide a
// bin's edge (each step's neighbours) and a spread of random ones.
TEST(SketchValueBins, RayKernelBinsAndRoundsAsTheLibrary)
{
    const double inf = std::numeric_limits<double>::infinity(), two63 = std::ldexp(1.0, 63);
    // Besides the usual 8 bits this covers two bins for 16-bit values, one bin per step (16 of 16
    // bits), a range of zero width and an infinite one.
    const struct {
        int typeBits, histogramBits;
        double min, max;
    } ranges[] = {
        {1, 1, 0, 1},           {8, 8, -128, 127},  {16, 8, -1024, 3071}, {16, 1, 0, 65535},
        {16, 16, 0, 65535},     {32, 8, -2147483648.0, 2147483647.0},     {64, 8, -two63, two63},
        {64, 4, 0, 2 * two63},  {64, 8, -1.5, 7.25}, {16, 8, 5, 5},       {32, 8, 0, inf},
    };
    std::mt19937_64 random(11);
    for (const auto& r : ranges) {
        ValueBinning b;
        b.min = r.min;
        b.max = r.max;
        b.typeBits = r.typeBits;
        b.histogramBits = r.histogramBits;
        const sketchsampling::detail::InlineBinning inlineBin(b);
        std::vector<double> values = {r.min, r.max, -inf, inf, std::nan(""), 0.0, -0.0, 1e300, -1e300};
        // The distribution needs finite bounds, so an infinite range is replaced by a width of
        // 1e6. Draws reach an eighth of the width past both ends to hit the clamping: 0..65535 is
        // drawn from about -8192 to 73727.
        const double span = std::isfinite(r.max - r.min) ? r.max - r.min : 1e6;
        std::uniform_real_distribution<double> spread(r.min - span / 8, r.min + span * 9 / 8);
        for (int i = 0; i < 20000; ++i) {
            const double v = spread(random);
            // The adjacent doubles on both sides catch a disagreement in the last bit at a bin's
            // edge, which random draws alone would hardly meet.
            values.insert(values.end(), {v, std::nextafter(v, inf), std::nextafter(v, -inf), std::round(v)});
        }
        for (double v : values)
            ASSERT_EQ(inlineBin(v), b.bin(v)) << "value " << v << " of " << r.typeBits << " bits";
    }

    const std::size_t extent = 512;
    // Reference for the index rounding. The negated comparison sends NaN to 0 along with
    // negatives, and the cap at 1e18 comes before the cast because converting a double too large
    // for size_t is undefined. With an extent of 512, 510.5 gives 511, and 511.5 rounds to 512 and
    // is clamped to 511.
    const auto rounded = [&](double x) {
        const double q = std::round(x);
        return !(q > 0) ? std::size_t(0) : std::min<std::size_t>(extent - 1, std::size_t(std::min(q, 1e18)));
    };
    // 0.49999999999999994 is the largest double below 0.5. Adding 0.5 and cutting off would give
    // 1, while std::round gives 0, so it tells the two methods apart.
    std::vector<double> xs = {std::nan(""), -inf, inf, -0.5, -0.0, 0.0, 0.49999999999999994, 0.5, 510.5, 510.49999999999994,
                              511.0, 511.5, 1e300};
    // Runs in quarters from -1 to 513, past both ends of the extent, and takes both neighbours of
    // each point, so every half is approached from below and above.
    for (int i = -4; i <= 4 * int(extent) + 4; ++i)
        for (double x : {i * 0.25, std::nextafter(i * 0.25, inf), std::nextafter(i * 0.25, -inf)})
            xs.push_back(x);
    for (double x : xs)
        EXPECT_EQ(sketchsampling::detail::nearestIndex(x, extent), rounded(x)) << "x " << x;
}

// sampleRays against one sample at a time through the library's rounding
// and binning, in the same order (so the sums are equal to the last bit).
template <typename T>
std::vector<double> referenceHistogram(const vorl::TImageDataset<T, 3>& d, const SketchRay& ray,
    const sketchsampling::RayParameters& p)
{
    // The bin layout comes from the same ValueBinning the tests above check, so this reference is
    // independent in the voxel lookup, the rounding and the weights.
    const ValueBinning binning = ValueBinning::forDataset(&d, p.maxHistogramBits);
    const std::size_t* e = d.dimensions();
    const auto index = [](double x, std::size_t extent) {
        const double q = std::round(x);
        return !(q > 0) ? std::size_t(0) : std::min<std::size_t>(extent - 1, std::size_t(std::min(q, 1e18)));
    };
    const int n = std::max(1, p.samples);
    // A step that is zero, negative or not finite counts as 1, which keeps the exponent below
    // defined.
    const double step = std::isfinite(p.step) && p.step > 0 ? p.step : 1.0;
    const double d0 = ray.end[0] - ray.start[0], d1 = ray.end[1] - ray.start[1], d2 = ray.end[2] - ray.start[2];
    const double length = std::sqrt(d0 * d0 + d1 * d1 + d2 * d2);
    std::vector<double> h(std::size_t(binning.binCount()), 0.0);
    double accumulated = 0;
    for (int i = 0; i < n; ++i) {
        // Samples include both ends of the ray: three of them sit at 0, 0.5 and 1. A single sample
        // sits at the start, and the test for it avoids dividing by zero.
        const double f = n > 1 ? double(i) / double(n - 1) : 0.0;
        std::size_t at[3];
        for (int a = 0; a < 3; ++a)
            at[a] = index(ray.start[a] + f * (ray.end[a] - ray.start[a]), e[a]);
        // x runs fastest, then y, then z: in a volume of 23 x 17 x 30, voxel (1, 2, 3) is at 1 +
        // 23 * (2 + 17 * 3) = 1220.
        const double v = static_cast<double>(d.blocks.front().voxels[at[0] + e[0] * (at[1] + e[1] * at[2])]);
        if (std::isnan(v))
            continue;
        double w = 1.0;
        if (p.weight != sketchsampling::SampleWeight::One) {
            // Scales the opacity from the nominal step to the real sample spacing. For a length of
            // 20, 10 samples and a step of 0.5 the exponent is 20 / 5 = 4, so an opacity of 0.5
            // becomes 1 - 0.5^4 = 0.9375.
            const double alpha = 1.0 - std::pow(1.0 - std::clamp(p.opacity(v), 0.0, 1.0), length / (n * step));
            // Contribution composites front to back: with an alpha of 0.5 throughout, the samples
            // weigh 0.5, 0.25, 0.125 and so on. Alpha ignores what lies in front, so nothing is
            // accumulated for it.
            w = p.weight == sketchsampling::SampleWeight::Alpha ? alpha : (1.0 - accumulated) * alpha;
            accumulated += p.weight == sketchsampling::SampleWeight::Alpha ? 0.0 : w;
        }
        h[std::size_t(binning.bin(v))] += w;
    }
    // Divides by the number of samples taken, NaN ones included, so skipped voxels lower the sum
    // of the histogram instead of being made up for by the others.
    for (double& b : h)
        b /= n;
    return h;
}

// Random voxels over [lo, hi] (NaN for every seventh where T has one), a
// stored range that may be narrower than the voxels (a stale one), and rays
// inside the volume, leaving it on every side and lying wholly outside it.
// Invalid rays in between are left alone.
template <typename T>
void expectRaysAsOneSampleAtATime(double lo, double hi, double storedMin, double storedMax, int rayCount, int samples)
{
    vorl::ImageDatasetPtr held(new vorl::TImageDataset<T, 3>());
    auto& d = static_cast<vorl::TImageDataset<T, 3>&>(*held);
    // Three different extents, so that swapped axes would read other voxels and show.
    const std::size_t dims[3] = {23, 17, 30};
    d.setDimensions(dims);
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> spread(lo, hi);
    auto& voxels = d.blocks.front().voxels;
    for (std::size_t i = 0; i < voxels.size(); ++i) {
        if constexpr (std::is_same<T, bool>::value)
            voxels[i] = (random() & 1) != 0;
        else if (std::numeric_limits<T>::has_quiet_NaN && i % 7 == 3)
            voxels[i] = std::numeric_limits<T>::quiet_NaN();
        else
            voxels[i] = static_cast<T>(std::round(spread(random)));
    }
    // Set after the voxels are filled, so this range is the one in force even where voxels lie
    // outside it; those are then clamped into the end bins.
    d.setMinMaxValue(storedMin, storedMax);
    std::vector<SketchRay> rays(static_cast<std::size_t>(rayCount));
    std::uniform_real_distribution<double> position(-12.0, 42.0);
    for (std::size_t r = 0; r < rays.size(); ++r) {
        rays[r].valid = r % 5 != 2;
        // A marker no sampling can produce, since weights are never negative. It shows below that
        // rays 2, 7, 12 and so on were not touched.
        rays[r].histogram = {-1.0};
        for (int a = 0; a < 3; ++a) {
            rays[r].start[a] = position(random);
            rays[r].end[a] = position(random);
        }
    }
    // sampleRays writes its results into the rays, so each weighting has to start again from this
    // untouched copy.
    const std::vector<SketchRay> given = rays;
    sketchsampling::RayParameters p;
    p.samples = samples;
    p.step = 0.5;
    p.opacity = [](double v) { return std::fabs(std::sin(v)); };
    for (auto weight : {sketchsampling::SampleWeight::One, sketchsampling::SampleWeight::Alpha,
                        sketchsampling::SampleWeight::Contribution}) {
        p.weight = weight;
        rays = given;
        ASSERT_TRUE(sketchsampling::sampleRays(held.get(), rays, p));
        for (std::size_t r = 0; r < rays.size(); ++r) {
            SCOPED_TRACE(testing::Message() << "ray " << r << ", weight " << int(weight));
            if (!given[r].valid) {
                EXPECT_EQ(rays[r].histogram, given[r].histogram);
                continue;
            }
            EXPECT_EQ(rays[r].sampleCount, std::max(1, samples));
            // Compares doubles exactly on purpose. A kernel that adds a ray's samples in another
            // order may fail here by a last bit, even though its result is as good.
            ASSERT_EQ(rays[r].histogram, referenceHistogram(d, given[r], p));
        }
    }
}

TEST(SketchRaySampling, EveryRayEqualsItsSamplesOneAtATime)
{
    // Enough samples for a table of every value of the range (int16, int32),
    // too few for one, a stale narrow range, an empty range, ranges too wide
    // for a table, floating-point voxels with NaNs, bits, and one sample per
    // ray.
    expectRaysAsOneSampleAtATime<std::int16_t>(-1024, 3071, -1024, 3071, 120, 200);
    expectRaysAsOneSampleAtATime<std::int16_t>(-1024, 3071, -1024, 3071, 6, 50);
    expectRaysAsOneSampleAtATime<std::int16_t>(-1024, 3071, -100, 200, 120, 200);
    expectRaysAsOneSampleAtATime<std::int16_t>(-1024, 3071, -1024, 3071, 40, 1);
    expectRaysAsOneSampleAtATime<std::uint8_t>(0, 255, 0, 255, 50, 64);
    expectRaysAsOneSampleAtATime<std::int8_t>(-128, 127, 5, 5, 50, 64);
    expectRaysAsOneSampleAtATime<std::int32_t>(-300, 700, -300, 700, 100, 100);
    expectRaysAsOneSampleAtATime<std::uint32_t>(0, 4e9, 0, 4e9, 200, 300);
    expectRaysAsOneSampleAtATime<float>(-5, 5, -5, 5, 50, 64);
    expectRaysAsOneSampleAtATime<double>(-5, 5, -5, 5, 50, 64);
    expectRaysAsOneSampleAtATime<bool>(0, 1, 0, 1, 50, 64);
}

TEST(SketchValueBins, BitsFollowTheVoxelType)
{
    // The width follows the storage size, so float counts as 32 bits and double as 64, like
    // integers of the same size. Asking for 8 histogram bits gives 256 bins, except for bool,
    // which stays at 2.
    const struct {
        vorl::ImageDatasetPtr d;
        int typeBits;
    } cases[] = {
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<bool, 3>()), 1},
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<std::uint8_t, 3>()), 8},
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<std::int16_t, 3>()), 16},
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<std::uint32_t, 3>()), 32},
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<float, 3>()), 32},
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<long long, 3>()), 64},
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<unsigned long long, 3>()), 64},
        {vorl::ImageDatasetPtr(new vorl::TImageDataset<double, 3>()), 64},
    };
    for (const auto& c : cases) {
        c.d->setMinMaxValue(0, 1);
        const ValueBinning b = ValueBinning::forDataset(c.d.get(), 8);
        EXPECT_EQ(b.typeBits, c.typeBits);
        EXPECT_EQ(b.binCount(), c.typeBits == 1 ? 2 : 256);
    }
}

// A stroke and the points expected from resampling it, in order.
struct StrokeCase {
    const char* name;
    SketchStroke in;
    SketchStroke out;
};

TEST(SketchStrokes, ResampleToOnePointPerPixel)
{
    // Each segment is walked on its own in unit steps from its start: a length of 2.5 gives points
    // at 0, 1 and 2. A joint appears twice when the first segment ends exactly on it, and a NaN
    // point takes both segments that touch it away. A lone point has no segment and is kept,
    // whereas two equal points form one of zero length and leave nothing.
    const StrokeCase cases[] = {
        {"empty", {}, {}},
        {"one point stays", {{3, 4}}, {{3, 4}}},
        {"two equal points vanish", {{3, 4}, {3, 4}}, {}},
        {"whole length ends on its end point", {{0, 0}, {3, 0}}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"fractional length stops short", {{0, 0}, {0, 2.5}}, {{0, 0}, {0, 1}, {0, 2}}},
        {"joints repeat", {{0, 0}, {1, 0}, {1, 1}}, {{0, 0}, {1, 0}, {1, 0}, {1, 1}}},
        {"zero segments add nothing", {{0, 0}, {0, 0}, {2, 0}}, {{0, 0}, {1, 0}, {2, 0}}},
        {"not finite segments are dropped", {{0, 0}, {std::nan(""), 0}, {1, 0}}, {}},
    };
    for (const StrokeCase& c : cases) {
        const SketchStroke got = SketchRaycaster::resampleStroke(c.in);
        // Must stop the test on a mismatch, because the loop below indexes the expected stroke by
        // the size of the result.
        ASSERT_EQ(got.size(), c.out.size()) << c.name;
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x(), c.out[i].x(), 1e-12) << c.name;
            EXPECT_NEAR(got[i].y(), c.out[i].y(), 1e-12) << c.name;
        }
    }
}

// Builds a sampled ray by hand. The number of bins must be a power of two, as the bits are derived
// from it: 8 bins give 3 bits and 256 give 8. The rounding absorbs a small error of log2.
SketchRay record(std::vector<double> h, int typeBits)
{
    SketchRay r;
    r.valid = true;
    r.histogram = std::move(h);
    r.histogramBits = int(std::lround(std::log2(double(r.histogram.size()))));
    r.typeBits = typeBits;
    return r;
}

// A histogram and the region expected from it; start, end and centre are in steps of the value
// type, not in bins. They are ignored where valid is false.
struct RegionCase {
    const char* name;
    std::vector<double> histogram;
    int typeBits;
    bool valid;
    double start, end, centre;
};

TEST(SketchRegions, DominantRegionOfAHistogram)
{
    // In double, 2^64 - 1 rounds back to 2^64, so this is the nearest value to the last step that
    // the region can hold.
    const double lastStep64 = std::ldexp(1.0, 64) - 1.0;
    std::vector<double> wide(256, 0.0);
    wide[100] = 3;
    wide[101] = 1;
    std::vector<double> top(256, 0.0);
    top[254] = 1;
    top[255] = 1;
    // The end is exclusive: bins 1 to 5 give 1..6. With 16 type bits and 256 bins a bin spans 256
    // steps, so bins 100 and 101 give 25600..26112. A single bin is widened by the one below it,
    // which bin 0 doesn't have. Across the deep gap the weights are 20 and 30, so the second
    // region wins.
    const RegionCase cases[] = {
        {"no negative bins: one region, zero ends trimmed", {0, 1, 2, 4, 2, 1, 0, 0}, 3, true, 1, 6, 3},
        {"a tiny tail is trimmed", {0.00001, 0, 0, 10, 10, 0, 0, 0}, 3, true, 3, 5, 4},
        {"one bin widens downwards", {0, 0, 0, 5, 0, 0, 0, 0}, 3, true, 2, 4, 3},
        {"one bin at bin 0 is unusable", {5, 0, 0, 0, 0, 0, 0, 0}, 3, false, 0, 0, 0},
        {"all zero is unusable", {0, 0, 0, 0, 0, 0, 0, 0}, 3, false, 0, 0, 0},
        {"all negative is unusable", {0, -1, -2, 0, 0, 0, 0, 0}, 3, false, 0, 0, 0},
        {"a small negative gap merges", {0, 10, 10, -0.1, 10, 10, 0, 0}, 3, true, 1, 6, 3.0075},
        {"a deep gap separates; the heavier wins", {0, 10, 10, -1, 15, 15, 0, 0}, 3, true, 4, 6, 5},
        {"negative neighbours are left out", {-3, -3, 4, 4, -3, 0, 0, 0}, 3, true, 2, 4, 3},
        {"bins of 256 steps", wide, 16, true, 100 * 256, 102 * 256, 25664},
        {"the 64-bit top is the last step", top, 64, true, std::ldexp(254.0, 56), lastStep64, std::ldexp(254.5, 56)},
    };
    for (const RegionCase& c : cases) {
        const SketchRaycaster::Region r = SketchRaycaster::dominantRegion(record(c.histogram, c.typeBits));
        EXPECT_EQ(r.valid, c.valid) << c.name;
        if (!c.valid || !r.valid)
            continue;
        EXPECT_DOUBLE_EQ(r.start, c.start) << c.name;
        EXPECT_DOUBLE_EQ(r.end, c.end) << c.name;
        // The tolerance grows with the value, since centres near 2^64 can't be held to an absolute
        // 1e-9.
        EXPECT_NEAR(r.centre, c.centre, 1e-9 * std::max(1.0, c.centre)) << c.name;
    }
}

TEST(SketchRegions, AveragesAndDifferences)
{
    // Has two bins of 9 where the others have four, so it would spoil the average if it were used.
    // The result divides by the two valid rays only: (1 + 0) / 2 = 0.5.
    SketchRay invalid = record({9, 9}, 1);
    invalid.valid = false;
    const SketchRay avg =
        SketchRaycaster::averageRays({record({1, 0, 0, 0}, 2), invalid, record({0, 0, 1, 1}, 2)});
    ASSERT_TRUE(avg.valid);
    EXPECT_EQ(avg.histogram, (std::vector<double>{0.5, 0, 0.5, 0.5}));
    EXPECT_FALSE(SketchRaycaster::averageRays({invalid}).valid);
    EXPECT_FALSE(SketchRaycaster::averageRays({}).valid);

    // The second is taken from the first, 1 - 2 and 2 - 1, and negative bins are kept.
    // dominantRegion relies on them to tell regions apart.
    const SketchRay diff = SketchRaycaster::subtractHistograms(record({1, 2}, 1), record({2, 1}, 1));
    ASSERT_TRUE(diff.valid);
    EXPECT_EQ(diff.histogram, (std::vector<double>{-1, 1}));
    EXPECT_FALSE(SketchRaycaster::subtractHistograms(record({1, 2}, 1), invalid).valid);
    EXPECT_FALSE(SketchRaycaster::subtractHistograms(invalid, record({1, 2}, 1)).valid);
}

// A volume of two voxels holding just the minimum and the maximum, so its range is exactly the one
// asked for. Both must fit into int16, and the returned pointer takes ownership.
vorl::ImageDatasetPtr ranged(double min, double max, double slope, double intercept)
{
    auto* d = new vorl::TImageDataset<std::int16_t, 3>();
    const std::size_t dims[3] = {2, 1, 1};
    d->setDimensions(dims);
    d->blocks[0].voxels[0] = std::int16_t(min);
    d->blocks[0].voxels[1] = std::int16_t(max);
    d->modalityLut.set(slope, intercept);
    return vorl::ImageDatasetPtr(d);
}

TEST(SketchRegions, ValueRangeInModalityValues)
{
    // Step 13107 of 65535 is 0.2 of the range 0..1000, so 200; slope 2 and intercept -10 turn it
    // into 390. The ends become -10 and 1990 in the same way.
    SketchRaycaster::Region r;
    r.valid = true;
    r.start = 0;
    r.end = 65535;
    r.centre = 13107;  // a fifth of the steps
    double lo = 0, up = 0, c = 0;
    auto rising = ranged(0, 1000, 2.0, -10.0);
    ASSERT_TRUE(SketchRaycaster::valueRange(rising.get(), r, 16, lo, up, c));
    EXPECT_DOUBLE_EQ(lo, -10);
    EXPECT_DOUBLE_EQ(up, 1990);
    EXPECT_DOUBLE_EQ(c, 390);

    // A falling table keeps lower below upper.
    auto falling = ranged(0, 1000, -1.0, 0.0);
    ASSERT_TRUE(SketchRaycaster::valueRange(falling.get(), r, 16, lo, up, c));
    EXPECT_DOUBLE_EQ(lo, -1000);
    EXPECT_DOUBLE_EQ(up, 0);

    auto* infinite = new vorl::TImageDataset<float, 3>();
    const std::size_t dims[3] = {2, 1, 1};
    infinite->setDimensions(dims);
    infinite->blocks[0].voxels[1] = std::numeric_limits<float>::infinity();
    vorl::ImageDatasetPtr held(infinite);
    // 7 is a marker: lo still holding it shows that a refused range is not written out.
    lo = up = c = 7;
    EXPECT_FALSE(SketchRaycaster::valueRange(infinite, r, 32, lo, up, c));
    EXPECT_EQ(lo, 7);
}

}  // namespace
