/*
 * Checks the adaptive intensity correction on small synthetic volumes whose right answer is known.
 * A calculator is built for the voxel type, gets its input, output and mode, and then compute()
 * adds to each voxel a correction that depends on its distance along an axis or from a start area.
 * That correction is either a linear ramp or a table interpolated between seed markers. The tests
 * look at how flat the output is, at single voxels, at signals and at the reported outcome. The
 * last one compares the marker correction with a simple reference search, voxel by voxel.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <memory>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "resources/KRV_ResourceManager.h"
#include "resources/KRV_ResourceMask.h"
#include "tasks/KRV_TaskManager.h"
#include "tasks/ThreadProgress.h"
#include "tools/masking/AdaptiveIntensityCalculator.h"
#include "tools/masking/AdaptiveIntensityCalculatorSpecified.h"
#include "tools/masking/MaskingTestData.h"

using namespace maskingtest;

namespace {

// Owns the seeds and the output, but not the input, which has to outlive it. The calculator is
// given the address of the seeds vector, so the object must stay where it was built.
struct Calc {
    std::vector<vorl::WorldCoordinates*> seeds;
    std::unique_ptr<AdaptiveIntensityCalculatorBase> c;
    vorl::ImageDatasetPtr output;
    Calc(const vorl::ImageDataset* input, ThreadProgress* progress = nullptr)
        : c(createAdaptiveIntensityCalculator(int(input->type_id()), progress, &seeds))
    {
        c->setInputDataset(input);
        // The id -1 stands for no area mask, so the correction covers the whole dataset.
        c->setCorrectionAreaMask(-1);
        output = outputLike(input);
        c->setOutputDataset(output.get());
    }
    ~Calc()
    {
        for (auto* s : seeds)
            delete s;
    }
    void addSeed(double x, double y, double z)
    {
        // Has to be read before the push, because afterwards the vector is never empty and no seed
        // would be announced as the first.
        const bool first = seeds.empty();
        seeds.push_back(new vorl::WorldCoordinates(x, y, z, 0));
        c->addSeedIntensity(*seeds.back(), first);
    }
};

// Along axis a, the fitted slope of the mean over each plane, relative to the
// dataset's value range.
template <typename T>
double relativeSlope(const vorl::ImageDataset* d, int axis, double range, std::size_t from = 0,
                     std::size_t to = std::size_t(-1))
{
    // Takes the mean of each plane along the axis and fits a least-squares line through the planes
    // from..to. The result is the line's total rise over those planes as a fraction of range, so 0
    // means level. At least two planes are needed, or the divisor is zero.
    const auto v = voxels<T>(d);
    const std::size_t* n = d->dimensions();
    std::vector<double> sum(n[axis], 0.0), count(n[axis], 0.0);
    for (std::size_t i = 0; i < v.size(); ++i) {
        // Splits the linear index into x, y and z, with x changing fastest.
        const std::size_t c[3] = {i % n[0], (i / n[0]) % n[1], i / (n[0] * n[1])};
        sum[c[axis]] += double(v[i]);
        count[c[axis]] += 1;
    }
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    // Must come before m is computed: with the default end, to - from + 1 would wrap round to 0.
    to = std::min(to, n[axis] - 1);
    const double m = double(to - from + 1);
    for (std::size_t b = from; b <= to; ++b) {
        const double x = double(b), y = sum[b] / count[b];
        sx += x, sy += y, sxx += x * x, sxy += x * y;
    }
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    return std::fabs(slope * (m - 1)) / range;
}

}  // namespace

// A phantom whose values fall linearly along y: after linear correction (and
// after marker correction) the planes are level.
TEST(AdaptiveIntensityCalculator, AxisPhantomIsLevelledLinearlyAndByMarkers)
{
    // The values fall by 10 per plane, which is 390 over the 40 planes. The x % 2 term adds a
    // small pattern that is the same in every plane, so it does not tilt the means.
    auto in = volume<std::int16_t>(8, 40, 6, [](std::size_t x, std::size_t y, std::size_t) {
        return std::int16_t(1000 - 10 * int(y) + int(x % 2));
    });
    const double range = 400;
    // Makes sure that the phantom is tilted to begin with: 390 / 400 = 0.975. Otherwise the checks
    // below would pass without any correction.
    ASSERT_GT(relativeSlope<std::int16_t>(in.get(), 1, range), 0.9);
    {
        Calc k(in.get());
        k.c->setCorrectionDirection(1);
        k.c->setIntensityStart(0);
        // A ramp from 0 to 390 over distances 0 to 39 adds 10 per plane, which exactly cancels the
        // fall.
        k.c->setIntensityDestination(390);
        ASSERT_TRUE(k.c->compute());
        EXPECT_LT(relativeSlope<std::int16_t>(k.output.get(), 1, range), 0.01);
        EXPECT_EQ(k.c->distanceMinimum(), 0.0);
        EXPECT_EQ(k.c->distanceMaximum(), 39.0);
    }
    {
        Calc k(in.get());
        k.c->setCorrectionDirection(1);
        // Switches from the linear ramp to the seed markers. The seeds are added out of order
        // along y, so the result must not depend on their order.
        k.c->setFunctionState(false);
        k.addSeed(3, 30, 2);
        k.addSeed(3, 2, 2);
        k.addSeed(3, 15, 2);
        ASSERT_TRUE(k.c->compute());
        // Between the outermost seeds; beyond them the end corrections hold.
        EXPECT_LT(relativeSlope<std::int16_t>(k.output.get(), 1, range, 2, 30), 0.01);
        // The seed nearest plane 0 is the reference: its voxel keeps its value.
        EXPECT_EQ(voxels<std::int16_t>(k.output.get())[(2 * 40 + 2) * 8 + 3], 981);
    }
}

// Values fall with the distance from a marked start area, on a grid with
// unequal spacing: the corrected area is flat.
TEST(AdaptiveIntensityCalculator, StartAreaPhantomIsLevelled)
{
    const std::size_t n = 24;
    const double spacing[3] = {0.5, 1.0, 2.0};
    // Distance from voxel (4, 4, 4) in world units. One step along z counts four times as much as
    // one along x, so ignoring the spacing would leave a visible gradient.
    auto dist = [&](std::size_t x, std::size_t y, std::size_t z) {
        const double dx = (double(x) - 4) * spacing[0], dy = (double(y) - 4) * spacing[1], dz = (double(z) - 4) * spacing[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    auto in = volume<float>(n, n, n, [&](std::size_t x, std::size_t y, std::size_t z) { return float(500 - 5 * dist(x, y, z)); });
    in->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(spacing[0], spacing[1], spacing[2], 0));
    in->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(-30, 12, 7, 0));
    auto start = volume<bool>(n, n, n, [](std::size_t x, std::size_t y, std::size_t z) { return x == 4 && y == 4 && z == 4; });
    // The mask takes over the input's spacing and origin, so both describe the same grid in world
    // space.
    start->worldEmbedding = in->worldEmbedding;

    KRV_TaskManager tasks;
    KRV_ResourceManager resources(&tasks, nullptr);
    const int startId = resources.addMaskResource(start.get())->id();
    for (bool linear : {true, false}) {
        Calc k(in.get());
        // Direction -1 selects distances from the start area instead of along an axis.
        k.c->setCorrectionDirection(-1);
        k.c->setResourceManager(&resources);
        // The spy has to exist before the mask is set, because the signal is sent during that
        // call.
        QSignalSpy selected(k.c.get(), &AdaptiveIntensityCalculatorBase::segmentationSelected);
        k.c->setStartingAreaMask(startId);
        ASSERT_EQ(selected.count(), 1);
        ASSERT_TRUE(selected[0][0].toBool());
        // Searches all voxels for the largest distance. It belongs to (23, 23, 23), with offsets
        // 9.5, 19 and 38, and is about 43.5.
        double maxDistance = 0;
        for (std::size_t z = 0; z < n; ++z)
            for (std::size_t y = 0; y < n; ++y)
                for (std::size_t x = 0; x < n; ++x)
                    maxDistance = std::max(maxDistance, dist(x, y, z));
        if (linear) {
            k.c->setIntensityStart(0);
            // The input falls by 5 per unit of distance, so the ramp has to reach 5 * 43.5, about
            // 218, at the farthest voxel.
            k.c->setIntensityDestination(5 * maxDistance);
        } else {
            k.c->setFunctionState(false);
            // This seed lies in the start area at distance 0. It is therefore the reference, and
            // with the farthest voxel below the table spans all distances that occur.
            k.addSeed(4, 4, 4);
            k.addSeed(23, 23, 23);  // the farthest voxel, so none lies beyond the table
            k.addSeed(4, 20, 4);
            k.addSeed(20, 4, 12);
            k.addSeed(12, 12, 20);
        }
        ASSERT_TRUE(k.c->compute()) << linear;
        EXPECT_NEAR(k.c->distanceMaximum(), maxDistance, 1e-4);
        const auto out = voxels<float>(k.output.get());
        float lo = out[0], hi = out[0];
        for (float v : out)
            lo = std::min(lo, v), hi = std::max(hi, v);
        const double inputRange = 5 * maxDistance;
        // The spread left over all voxels must be under one percent of the fall the input had.
        EXPECT_LT((hi - lo) / inputRange, 0.01) << linear;
    }
}

TEST(AdaptiveIntensityCalculator, SeedMeansAndBoundsSignals)
{
    // The largest value is 4 + 40 + 100 = 144, which fits into the 8-bit type.
    auto in = volume<std::uint8_t>(5, 5, 5, [](std::size_t x, std::size_t y, std::size_t z) {
        return std::uint8_t(x + 10 * y + (z == 4 ? 100 : 0));
    });
    Calc k(in.get());
    QSignalSpy minimum(k.c.get(), &AdaptiveIntensityCalculatorBase::minimumChanged);
    QSignalSpy maximum(k.c.get(), &AdaptiveIntensityCalculatorBase::maximumChanged);
    // Coordinates round to the nearest voxel, with 0.5 going up, and voxel (1, 3, 1) holds 1 + 30
    // = 31.
    k.addSeed(1.4, 2.6, 0.5);  // voxel (1, 3, 1)
    EXPECT_EQ(k.c->seedIntensity(0), 31);
    ASSERT_EQ(minimum.count(), 1);
    ASSERT_EQ(maximum.count(), 1);
    EXPECT_EQ(minimum[0][0].toDouble(), 31);
    // A size s averages the voxels up to s - 1 steps away along each axis, so 1 is the voxel alone
    // and 2 a cube three wide. Voxels beyond the border are left out of the mean, while size 0 or
    // a position outside the dataset gives 0.
    struct Case {
        int size;
        double x, y, z;
        double expected;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0},
        {2, 2, 2, 2, 22},            // 3 x 3 x 3 mean
        {2, 0, 0, 0, 5},             // corner: 8 voxels inside, mean of 0,1,10,11 twice = 5.5 -> 5
        {0, 2, 2, 2, 0},
        {1, -1, 0, 0, 0},            // outside
        {99, 4, 4, 4, 42},           // whole dataset: mean 22 + 100/5 = 42
    };
    for (const Case& c : cases) {
        k.c->setNeighborhoodSize(c.size);
        // The position is passed in directly; the seed stored in the vector stays where it was.
        k.c->updateSeedIntensity(0, vorl::WorldCoordinates(c.x, c.y, c.z, 0));
        EXPECT_EQ(k.c->seedIntensity(0), c.expected) << c.size << " " << c.x;
    }
    // Removing the last seed recomputes the minimum only.
    k.c->setNeighborhoodSize(1);
    // Puts the seed's value back to 31 after the cases, so that the range is refreshed from a
    // known state.
    k.c->updateSeedIntensity(0, vorl::WorldCoordinates(1, 3, 1, 0));
    k.c->updateIntensityRange();
    // Both spies are emptied here, so the counts below belong to the removal alone.
    minimum.clear();
    maximum.clear();
    k.c->removeSeedIntensity(0);
    ASSERT_EQ(minimum.count(), 1);
    EXPECT_EQ(minimum[0][0].toDouble(), 0.0);
    EXPECT_EQ(maximum.count(), 0);
}

// Works through the distance-to-correction table with numbers small enough to follow by hand. The
// direction is not set here; the expected values follow distances along x.
TEST(AdaptiveIntensityCalculator, MarkerTableCases)
{
    // Along x: value = 100 + x; seeds at equal distance average their
    // corrections with truncation.
    auto in = volume<std::int32_t>(10, 3, 1, [](std::size_t x, std::size_t y, std::size_t) {
        return std::int32_t(100 + int(x) + (x == 6 && y == 1 ? 1 : 0));
    });
    {
        // The resulting table has two entries: correction 0 at distance 2 and -4 at distance 6.
        // Rounding -4.5 downwards instead of towards zero would give -5, and voxel 6 would end at
        // 101.
        Calc k(in.get());
        k.c->setFunctionState(false);
        k.addSeed(2, 0, 0);  // 102, the reference
        k.addSeed(6, 0, 0);  // 106: correction -4
        k.addSeed(6, 1, 0);  // 107: correction -5; mean -4.5 -> -4
        ASSERT_TRUE(k.c->compute());
        const auto out = voxels<std::int32_t>(k.output.get());
        EXPECT_EQ(out[0], 100);   // nearer than every seed: correction 0
        EXPECT_EQ(out[6], 102);   // 106 - 4
        EXPECT_EQ(out[4], 102);   // interpolated -2
        EXPECT_EQ(out[9], 105);   // beyond: -4
    }
    {
        // A later seed nearer the start becomes the reference; one at the
        // same distance as the reference does not.
        Calc k(in.get());
        // The seed at x = 5 comes first but is not the nearest. The reference moves to x = 1 with
        // value 101, so the seed at 5 gets the correction 101 - 105 = -4.
        k.c->setFunctionState(false);
        k.addSeed(5, 0, 0);
        k.addSeed(1, 0, 0);
        k.addSeed(1, 2, 0);
        ASSERT_TRUE(k.c->compute());
        const auto out = voxels<std::int32_t>(k.output.get());
        EXPECT_EQ(out[1], 101);
        EXPECT_EQ(out[5], 101);
    }
    {
        // A single seed is its own reference, so its correction is 0 and the output must equal the
        // input everywhere.
        Calc k(in.get());
        k.c->setFunctionState(false);
        k.addSeed(4, 1, 0);
        ASSERT_TRUE(k.c->compute());
        EXPECT_EQ(voxels<std::int32_t>(k.output.get()), voxels<std::int32_t>(in.get()));
    }
}

// Corrections that leave the voxel type's range have to stop at its limits and not wrap around;
// float has room and simply adds.
TEST(AdaptiveIntensityCalculator, SaturationCases)
{
    struct Case {
        const char* name;
        int type;
        double voxel, correction, expected;
    };
    // The second column is the dataset's type id, which the switch below turns into a C++ type.
    // The last expected value, like the largest 64-bit integer it stands for, rounds to 2 to the
    // power 64 as a double, so the comparison is exact.
    const Case cases[] = {
        {"int8 120 + 20", 2, 120, 20, 127},
        {"uint8 10 - 30", 3, 10, -30, 0},
        {"float -5 - 1", 10, -5, -1, -6},
        {"uint16 10 - 70000", 5, 10, -70000, 0},
        {"uint64 top + 1e30", 9, 1e19, 1e30, 18446744073709551615.0},
    };
    for (const Case& c : cases) {
        // The argument is used only for its type. Each call builds a dataset of that voxel type
        // and returns the second voxel as a double.
        auto run = [&](auto tag) {
            using T = decltype(tag);
            // Plane 0 and plane 1 along x: plane 1 (the voxel) gets the full
            // destination value.
            auto in = volume<T>(2, 1, 1, [&](std::size_t x, std::size_t, std::size_t) { return x == 1 ? T(c.voxel) : T(0); });
            Calc k(in.get());
            k.c->setIntensityDestination(c.correction);
            EXPECT_TRUE(k.c->compute()) << c.name;
            return double(voxels<T>(k.output.get())[1]);
        };
        double got = 0;
        // A type id without its own branch runs as float, so a new case for another type needs a
        // branch here too.
        switch (c.type) {
        case 2: got = run(std::int8_t()); break;
        case 3: got = run(std::uint8_t()); break;
        case 5: got = run(std::uint16_t()); break;
        case 9: got = run((unsigned long long)0); break;
        default: got = run(float()); break;
        }
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

// Runs that cannot write an output say so and leave it alone.
TEST(AdaptiveIntensityCalculator, RunsWithoutOutputAreReported)
{
    auto in = volume<std::int16_t>(4, 4, 4, [](std::size_t x, std::size_t, std::size_t) { return std::int16_t(x); });
    using O = AdaptiveIntensityCalculatorBase::Outcome;
    {
        // Marker mode without any seed gives no table to correct with.
        Calc k(in.get());
        k.c->setFunctionState(false);
        EXPECT_FALSE(k.c->compute());
        EXPECT_EQ(k.c->runOutcome(), O::NoMarkers);
    }
    {
        // Distances are to be measured from a start area, but none has been set.
        Calc k(in.get());
        k.c->setCorrectionDirection(-1);
        EXPECT_FALSE(k.c->compute());
        EXPECT_EQ(k.c->runOutcome(), O::NoStartingArea);
    }
    {
        // A single plane along the axis: every distance is 0.
        auto flat = volume<std::int16_t>(1, 4, 4, [](std::size_t, std::size_t, std::size_t) { return std::int16_t(1); });
        Calc k(flat.get());
        EXPECT_FALSE(k.c->compute());
        EXPECT_EQ(k.c->runOutcome(), O::NoDistanceMap);
    }
    {
        // Declared before the calculator that holds a pointer to it, so it is destroyed later. The
        // cancel comes before compute(), so the run has to notice it by itself.
        ThreadProgress progress;
        Calc k(in.get(), &progress);
        progress.cancel();
        EXPECT_FALSE(k.c->compute());
        EXPECT_EQ(k.c->runOutcome(), O::Cancelled);
    }
    {
        // Start and destination far apart: no NaN, the ends saturate.
        auto d = volume<double>(3, 1, 1, [](std::size_t x, std::size_t, std::size_t) { return double(x); });
        Calc k(d.get());
        // The difference of the two ends, 3.4e308, is more than a double can hold. Forming it
        // directly would give infinity, and infinity times a zero distance is NaN.
        k.c->setIntensityStart(-1.7e308);
        k.c->setIntensityDestination(1.7e308);
        ASSERT_TRUE(k.c->compute());
        const auto out = voxels<double>(k.output.get());
        EXPECT_EQ(out[0], -1.7e308);
        EXPECT_TRUE(std::isfinite(out[1]));
        // The input value 2 is far below the precision of a double at this size, so adding it
        // leaves exactly 1.7e308.
        EXPECT_EQ(out[2], 1.7e308);
    }
    // Type ids without a calculator give a null pointer and not an exception.
    EXPECT_EQ(createAdaptiveIntensityCalculator(1, nullptr, nullptr), nullptr);
    EXPECT_EQ(createAdaptiveIntensityCalculator(12, nullptr, nullptr), nullptr);
}

namespace {

// The marker correction of one voxel as a plain search of the table.
double tableCorrection(const std::vector<std::pair<double, double>>& table, double d, bool integral)
{
    // The table must not be empty and is sorted by distance. The two end checks also catch the
    // infinities: minus infinity takes the first correction, plus infinity the last.
    if (d <= table.front().first)
        return table.front().second;
    if (d >= table.back().first)
        return table.back().second;
    // NaN fails both comparisons above and so arrives here. It has to be caught before the search,
    // which cannot order it.
    if (std::isnan(d))
        return d;
    // Finds the first entry beyond d. As d lies strictly between the ends by now, this entry
    // exists and has one before it.
    auto upper = std::upper_bound(table.begin(), table.end(), d,
                                  [](double value, const std::pair<double, double>& e) { return value < e.first; });
    auto lower = upper - 1;
    // A distance exactly on an entry gets the stored correction itself, with no rounding from the
    // interpolation.
    if (lower->first == d)
        return lower->second;
    const double dl = lower->first, du = upper->first;
    // Entries closer together than about one part in 1e12 are treated as one, and the lower
    // correction is used. This avoids dividing by a vanishing gap.
    const double f = std::fabs(dl - du) * 1e12 <= std::fmin(std::fabs(dl), std::fabs(du)) ? 0.0 : (d - dl) / (du - dl);
    const double c = (upper->second - lower->second) * f + lower->second;
    // Integer voxels take the correction cut off towards zero, so -2.5 becomes -2.
    return integral ? std::trunc(c) : c;
}

template <typename T>
void checkMarkerCorrectionAgainstTable(const char* pattern, const std::function<bool(std::size_t)>& inside)
{
    // Adds the pattern's name to each failure message, since the same checks run for many areas.
    SCOPED_TRACE(pattern);
    // Rows of 67 voxels: words of the area start mid-row and rows mid-word.
    const std::size_t nx = 67, ny = 5, nz = 3, n = nx * ny * nz;
    // Values run from -100 to 99, so they fit both voxel types used and mix both signs.
    auto in = volume<T>(nx, ny, nz, [&](std::size_t x, std::size_t y, std::size_t z) {
        return T(double(((x + nx * (y + ny * z)) * 13) % 200) - 100.0);
    });
    std::vector<float> map(n);
    // Distances run from -2 to 17.5 in steps of 0.5. A float holds them all exactly, so many
    // voxels fall precisely on table entries.
    for (std::size_t i = 0; i < n; ++i)
        map[i] = float((i * 7) % 40) * 0.5f - 2.0f;
    // None of these three voxels is a seed, so the table itself stays finite.
    map[100] = std::numeric_limits<float>::quiet_NaN();
    map[101] = std::numeric_limits<float>::infinity();
    map[102] = -std::numeric_limits<float>::infinity();
    // Five seeds, two of them at one distance (averaged into one entry).
    const std::size_t seedAt[] = {6, 13, 53, 22, 34};
    // The seeds have the distances -1, 3.5, 3.5, 15 and 17, which makes four entries. Some voxels
    // lie below -1 and some above 17, so both ends of the table are used as well.
    map[53] = map[13];
    std::vector<vorl::WorldCoordinates*> seeds;
    AdaptiveIntensityCalculatorSpecified<T> calc(nullptr, &seeds);
    calc.setInputDataset(in.get());
    calc.setCorrectionAreaMask(-1);
    auto out = outputLike(in.get());
    calc.setOutputDataset(out.get());
    for (std::size_t k = 0; k < std::size(seedAt); ++k) {
        const std::size_t i = seedAt[k];
        seeds.push_back(new vorl::WorldCoordinates(double(i % nx), double((i / nx) % ny), double(i / (nx * ny)), 0));
        calc.addSeedIntensity(*seeds.back(), k == 0);
    }
    vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> area(new vorl::TImageDataset<bool, 3>);
    const std::size_t dims[3] = {nx, ny, nz};
    area->setDimensions(dims);
    for (std::size_t i = 0; i < n; ++i)
        area->blocks.front().voxels[i] = inside(i);
    // The reference uses the calculator's own table, so this test covers the lookup and the
    // addition, not how the table is built.
    const auto table = calc.correctionTable(map);
    ASSERT_GE(table.size(), 3u);
    ASSERT_TRUE(calc.applyMarkerCorrection(area.get(), map, nullptr));
    const auto src = voxels<T>(in.get()), got = voxels<T>(out.get());
    double lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = tableCorrection(table, double(map[i]), std::is_integral<T>::value);
        // Voxels outside the area must come out as they went in, and not as zero or unwritten
        // memory.
        const T expected = inside(i) ? datasetvalues::saturatedAdd<T>(src[i], c) : src[i];
        // NaN never equals itself, so it needs its own check. Skipping the rest also keeps it out
        // of the expected minimum and maximum.
        if (std::isnan(double(expected))) {
            EXPECT_TRUE(std::isnan(double(got[i]))) << i;
            continue;
        }
        ASSERT_EQ(got[i], expected) << i;
        lo = std::min(lo, double(expected));
        hi = std::max(hi, double(expected));
    }
    // The output must carry the range of what was really written, with the voxels outside the area
    // counted in.
    EXPECT_EQ(out->getMinValue(), lo);
    EXPECT_EQ(out->getMaxValue(), hi);
    for (auto* s : seeds)
        delete s;
}

}  // namespace

// Every voxel against a plain search of the table, for areas that fill,
// miss or cut the words of the mask in every way, on NaN and infinite
// distances and distances exactly on the table's entries.
TEST(AdaptiveIntensityCalculator, MarkerCorrectionEqualsThePlainTableSearch)
{
    // The fixed seed gives the same scattered area on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<bool> scattered(67 * 5 * 3);
    for (std::size_t i = 0; i < scattered.size(); ++i)
        scattered[i] = random() % 3 != 0;
    // The total of 1005 voxels is 15 words of 64 and 45 more, so the last word is only partly
    // used. The patterns give full, empty and mixed words, and edges that fall on a word boundary
    // or beside it.
    const struct {
        const char* name;
        std::function<bool(std::size_t)> inside;
    } patterns[] = {
        {"whole", [](std::size_t) { return true; }},
        {"none", [](std::size_t) { return false; }},
        {"alternate", [](std::size_t i) { return i % 2 == 0; }},
        {"first 70 voxels", [](std::size_t i) { return i < 70; }},
        {"all but voxel 64 and the last", [](std::size_t i) { return i != 64 && i != 67 * 5 * 3 - 1; }},
        {"word-sized runs", [](std::size_t i) { return (i / 64) % 2 == 1; }},
        {"scattered", [&](std::size_t i) { return bool(scattered[i]); }},
    };
    for (const auto& p : patterns) {
        // Float keeps the interpolated fraction and can pass NaN on, while the 16-bit run covers
        // the truncated corrections.
        checkMarkerCorrectionAgainstTable<float>(p.name, p.inside);
        checkMarkerCorrectionAgainstTable<std::int16_t>(p.name, p.inside);
    }
}
