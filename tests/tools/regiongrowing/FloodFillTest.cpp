// Flood fill from seeds: every voxel type against a plain queue-and-visit-byte
// fill written from the algorithm's description, then the edge cases one by
// one (seeds on and off the grid, connectivity, bounds, output types,
// progress and cancellation).

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "core/DatasetCoordinates.h"
#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "support/HeldDataset.h"
#include "tools/regiongrowing/FloodFill.h"

namespace {

using vorl::DatasetCoordinates;
using Seeds = std::vector<DatasetCoordinates>;
using vorl::test::HeldDataset;

using Int8 = vorl::VoxelTypeOf<vorl::TYPE_INT8>;
using UInt8 = vorl::VoxelTypeOf<vorl::TYPE_UINT8>;
using Int16 = vorl::VoxelTypeOf<vorl::TYPE_INT16>;
using UInt16 = vorl::VoxelTypeOf<vorl::TYPE_UINT16>;
using Int32 = vorl::VoxelTypeOf<vorl::TYPE_INT32>;
using UInt32 = vorl::VoxelTypeOf<vorl::TYPE_UINT32>;
using Int64 = vorl::VoxelTypeOf<vorl::TYPE_INT64>;
using UInt64 = vorl::VoxelTypeOf<vorl::TYPE_UINT64>;

// Records every report; cancels itself at report number `cancelAt` (1-based;
// 0 cancels before the call).
class RecordingProgress : public vorl::Progress {
public:
    explicit RecordingProgress(int cancelAt = -1) : cancelAt(cancelAt)
    {
        if (cancelAt == 0)
            cancel();
    }
    void report(double fraction) override
    {
        values.push_back(fraction);
        if (cancelAt > 0 && int(values.size()) >= cancelAt)
            cancel();
    }
    std::vector<double> values;
    int cancelAt;
};

template <typename T>
struct Volume {
    vorl::TImageDataset<T, 3>* d;
    Volume(std::size_t x, std::size_t y, std::size_t z) : d(new vorl::TImageDataset<T, 3>())
    {
        const std::size_t e[3] = {x, y, z};
        d->setDimensions(e);
    }
    ~Volume() { d->UnRegister(); }
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    std::size_t index(std::size_t x, std::size_t y, std::size_t z) const
    {
        return x + d->extent[0] * (y + d->extent[1] * z);
    }
    void set(std::size_t x, std::size_t y, std::size_t z, T v) { d->blocks[0].voxels[index(x, y, z)] = v; }
    std::size_t size() const { return d->blocks[0].voxels.size(); }
    double at(std::size_t i) const { return double(d->blocks[0].voxels[i]); }
    std::vector<double> values() const
    {
        std::vector<double> r(size());
        for (std::size_t i = 0; i < r.size(); ++i)
            r[i] = at(i);
        return r;
    }
};

DatasetCoordinates voxel(int x, int y, int z)
{
    return DatasetCoordinates(x, y, z, 0, 0);
}

// The fill as described, step by step: a FIFO queue of coordinates and one
// visit byte per voxel. Empty result when cancelled.
// inside[i]: voxel i lies in the interval, compared in the voxel type.
std::vector<std::uint8_t> referenceFillOfMask(const std::size_t* extent, const std::vector<std::uint8_t>& inside,
                                              const Seeds& seeds, int neighbourhood, vorl::Progress* progress,
                                              bool& cancelled)
{
    cancelled = false;
    if (progress)
        progress->report(0.0);
    const long long X = extent[0], Y = extent[1], Z = extent[2];
    const std::size_t n = std::size_t(X * Y * Z);
    ProgressStepper first(progress, 0.0, 0.9, double(n));
    std::deque<std::array<long long, 3>> queue;
    for (const auto& s : seeds)
        queue.push_back({s[0], s[1], s[2]});
    std::vector<std::uint8_t> visit(n, 0);
    const bool valid = neighbourhood == 6 || neighbourhood == 18 || neighbourhood == 26;
    while (valid && !queue.empty()) {
        const auto c = queue.front();
        queue.pop_front();
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const int nz = (dx != 0) + (dy != 0) + (dz != 0);
                    if (nz == 0 || (neighbourhood == 6 && nz > 1) || (neighbourhood == 18 && nz > 2))
                        continue;
                    const long long x = c[0] + dx, y = c[1] + dy, z = c[2] + dz;
                    if (x < 0 || y < 0 || z < 0 || x >= X || y >= Y || z >= Z)
                        continue;
                    const std::size_t i = std::size_t(x + X * (y + Y * z));
                    if (visit[i] != 0)
                        continue;
                    if (inside[i] != 0) {
                        visit[i] = 1;
                        queue.push_back({x, y, z});
                    } else {
                        visit[i] = 2;
                    }
                }
        first.step();
        if (first.isCanceled()) {
            cancelled = true;
            return {};
        }
    }
    ProgressStepper second(progress, std::max(first.lastValue(), 0.0), 1.0, 3.0);
    second.step();
    if (second.isCanceled()) {
        cancelled = true;
        return {};
    }
    for (auto& b : visit)
        b = std::uint8_t((2 - b) * b);
    second.step();
    if (second.isCanceled()) {
        cancelled = true;
        return {};
    }
    second.step();
    if (progress)
        progress->report(1.0);
    return visit;
}

template <typename T>
std::vector<std::uint8_t> insideOf(const vorl::TImageDataset<T, 3>* in, T lo, T hi)
{
    std::vector<std::uint8_t> inside(in->blocks[0].voxels.size());
    for (std::size_t i = 0; i < inside.size(); ++i) {
        const T v = in->blocks[0].voxels[i];
        inside[i] = lo <= v && v <= hi;
    }
    return inside;
}

template <typename T>
std::vector<std::uint8_t> referenceFill(const vorl::TImageDataset<T, 3>* in, T lo, T hi, const Seeds& seeds,
                                        int neighbourhood, vorl::Progress* progress, bool& cancelled)
{
    return referenceFillOfMask(in->extent, insideOf<T>(in, lo, hi), seeds, neighbourhood, progress, cancelled);
}

// Per voxel type: values of the whole type width and an interval, given as
// doubles that convert exactly to the bounds below.
template <typename T>
struct Palette;
template <>
struct Palette<bool> {
    static std::vector<bool> values() { return {false, true}; }
    static constexpr double lower = 0.5, upper = 1.5;
    static constexpr bool lo = true, hi = true;
};
template <>
struct Palette<Int8> {
    static std::vector<Int8> values() { return {-128, -6, -5, 0, 7, 8, 127}; }
    static constexpr double lower = -5.9, upper = 7.9;  // truncated: -5..7
    static constexpr Int8 lo = -5, hi = 7;
};
template <>
struct Palette<UInt8> {
    static std::vector<UInt8> values() { return {0, 3, 4, 130, 200, 201, 255}; }
    static constexpr double lower = 4.5, upper = 200.7;
    static constexpr UInt8 lo = 4, hi = 200;
};
template <>
struct Palette<Int16> {
    static std::vector<Int16> values() { return {-32768, -1001, -1000, 0, 32000, 32001, 32767}; }
    static constexpr double lower = -1000.2, upper = 32000.9;
    static constexpr Int16 lo = -1000, hi = 32000;
};
template <>
struct Palette<UInt16> {
    static std::vector<UInt16> values() { return {0, 3, 40000, 65000, 65535}; }
    static constexpr double lower = 40000, upper = 65000;
    static constexpr UInt16 lo = 40000, hi = 65000;
};
template <>
struct Palette<Int32> {
    static std::vector<Int32> values() { return {INT32_MIN, -70001, -70000, 5, 2000000000, INT32_MAX}; }
    static constexpr double lower = -70000, upper = 2000000000;
    static constexpr Int32 lo = -70000, hi = 2000000000;
};
template <>
struct Palette<UInt32> {
    // Above 2^31: wrong through a signed 32-bit integer.
    static std::vector<UInt32> values() { return {0, 7, 2147483653u, 4000000000u, 4294967295u}; }
    static constexpr double lower = 2147483648.0, upper = 4000000000.0;
    static constexpr UInt32 lo = 2147483648u, hi = 4000000000u;
};
template <>
struct Palette<Int64> {
    // Equal in their low 32 bits: only a 64-bit comparison tells them apart.
    static std::vector<Int64> values()
    {
        return {5, (1LL << 40) - 1, 1LL << 40, (1LL << 40) + 5, 1LL << 62, -(1LL << 40) + 5};
    }
    static constexpr double lower = 1099511627776.0, upper = 2199023255552.0;
    static constexpr Int64 lo = 1LL << 40, hi = 1LL << 41;
};
template <>
struct Palette<UInt64> {
    static std::vector<UInt64> values()
    {
        return {5, (1ULL << 63) - 1, (1ULL << 63) + 5, (1ULL << 63) + 4096, (1ULL << 63) + 4097, ~0ULL};
    }
    static constexpr double lower = 9223372036854775808.0, upper = 9223372036854779904.0;
    static constexpr UInt64 lo = 1ULL << 63, hi = (1ULL << 63) + 4096;
};
template <>
struct Palette<float> {
    // Fractions: truncation to an integer would make them all 0.
    static std::vector<float> values()
    {
        return {-1.0f, 0.25f, 0.5f, 0.75f, 0.8125f, std::numeric_limits<float>::quiet_NaN()};
    }
    static constexpr double lower = 0.3, upper = 0.8;
    static constexpr float lo = 0.3f, hi = 0.8f;
};
template <>
struct Palette<double> {
    static std::vector<double> values()
    {
        return {0.1, 0.2, 0.3, 0.30000000000000004, 1e300, std::numeric_limits<double>::quiet_NaN()};
    }
    static constexpr double lower = 0.15, upper = 0.3;
    static constexpr double lo = 0.15, hi = 0.3;
};

// A type's palette as the typed tests use it, so that their checks are
// compiled once: volumes are made of palette entries (lo and hi numbered
// after the values) in the voxel type, and read back in it.
struct PaletteOfType {
    std::size_t count;  // palette values; entry count is lo, count + 1 is hi
    double lower, upper;
    std::function<vorl::ImageDataset*(const std::array<std::size_t, 3>&, const std::vector<std::size_t>&)> make;
    std::function<std::vector<std::uint8_t>(const vorl::ImageDataset*)> inside;
};

template <typename T>
PaletteOfType paletteOfType()
{
    using P = Palette<T>;
    PaletteOfType p;
    p.count = P::values().size();
    p.lower = P::lower;
    p.upper = P::upper;
    p.make = [](const std::array<std::size_t, 3>& shape, const std::vector<std::size_t>& entries) {
        const auto palette = P::values();
        auto* d = new vorl::TImageDataset<T, 3>();
        d->setDimensions(shape.data());
        for (std::size_t i = 0; i < entries.size(); ++i)
            d->blocks[0].voxels[i] = entries[i] < palette.size() ? T(palette[entries[i]])
                                     : entries[i] == palette.size() ? P::lo
                                                                    : P::hi;
        return static_cast<vorl::ImageDataset*>(d);
    };
    p.inside = [](const vorl::ImageDataset* d) {
        return insideOf<T>(static_cast<const vorl::TImageDataset<T, 3>*>(d), P::lo, P::hi);
    };
    return p;
}

std::vector<double> valuesOf(const vorl::ImageDataset* d)
{
    std::vector<double> r;
    ImageDatasetOps::visitVoxelType(int(d->type_id()), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto& voxels = static_cast<const vorl::TImageDataset<T, 3>*>(d)->blocks[0].voxels;
        for (std::size_t i = 0; i < voxels.size(); ++i)
            r.push_back(double(T(voxels[i])));
    });
    return r;
}

void expectMatchesReferenceFill(const PaletteOfType& p)
{
    std::mt19937 rng(1234);
    const std::array<std::array<std::size_t, 3>, 7> shapes = {
        {{1, 1, 1}, {7, 5, 6}, {64, 2, 3}, {65, 3, 2}, {130, 3, 3}, {3, 70, 2}, {9, 9, 9}}};
    const int neighbourhoods[] = {6, 18, 26, 4};
    const std::size_t lo = p.count, hi = p.count + 1;
    for (int trial = 0; trial < 40; ++trial) {
        const auto& shape = shapes[trial % shapes.size()];
        // Mostly in-range values so that regions grow through the volume.
        std::uniform_int_distribution<std::size_t> pick(0, p.count - 1);
        std::bernoulli_distribution inRange(0.6);
        std::vector<std::size_t> entries(shape[0] * shape[1] * shape[2]);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            std::size_t e = pick(rng);
            if (inRange(rng))
                e = (i % 2) ? lo : hi;
            entries[i] = e;
        }
        HeldDataset in(p.make(shape, entries));
        Seeds seeds;
        const int seedCount = 1 + trial % 3;
        for (int s = 0; s < seedCount; ++s) {
            int c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = std::uniform_int_distribution<int>(-2, int(shape[k]) + 1)(rng);
            seeds.push_back(voxel(c[0], c[1], c[2]));
        }
        const int nb = neighbourhoods[trial % 4];

        Volume<UInt8> out(shape[0], shape[1], shape[2]);
        RecordingProgress ours, theirs;
        ImageDatasetOps::floodFillFromSeeds(in.get(), out.d, p.lower, p.upper, seeds, &ours, nb);
        bool cancelled = false;
        const auto expected = referenceFillOfMask(shape.data(), p.inside(in.get()), seeds, nb, &theirs, cancelled);
        ASSERT_EQ(std::vector<double>(expected.begin(), expected.end()), out.values()) << "trial " << trial;
        EXPECT_EQ(theirs.values, ours.values) << "trial " << trial;
        EXPECT_EQ(0.0, out.d->getMinValue());
        EXPECT_EQ(1.0, out.d->getMaxValue());
    }
}

void expectComparesInTheVoxelType(const PaletteOfType& p)
{
    for (std::size_t i = 0; i < p.count; ++i) {
        // Each palette value between two in-range voxels.
        HeldDataset line(p.make({3, 1, 1}, {p.count, i, p.count + 1}));
        Volume<UInt8> out(3, 1, 1);
        ImageDatasetOps::floodFillFromSeeds(line.get(), out.d, p.lower, p.upper, {voxel(-1, 0, 0)}, nullptr, 6);
        const bool expectIn = p.inside(line.get())[1] != 0;
        EXPECT_EQ((std::vector<double>{1, expectIn ? 1.0 : 0.0, expectIn ? 1.0 : 0.0}), out.values())
            << "palette value " << i;
    }
}

void expectSeedsOnTheBorderAndOutside(const PaletteOfType& p)
{
    const std::size_t X = 67, Y = 3, Z = 4;
    const std::array<std::size_t, 3> shape = {X, Y, Z};
    std::vector<std::size_t> entries(X * Y * Z);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = (i % 7 == 3) ? 0 : p.count;
    HeldDataset in(p.make(shape, entries));
    const std::vector<std::uint8_t> inside = p.inside(in.get());
    const int xs[] = {INT_MIN, -2, -1, 0, 1, int(X) - 1, int(X), int(X) + 1, INT_MAX};
    const int ys[] = {-1, 0, int(Y) - 1, int(Y)};
    const int zs[] = {INT_MIN, -1, 0, int(Z) - 1, int(Z), INT_MAX};
    for (int nb : {6, 18, 26})
        for (int x : xs)
            for (int y : ys)
                for (int z : zs) {
                    const Seeds seeds = {voxel(x, y, z)};
                    Volume<UInt8> out(X, Y, Z);
                    ImageDatasetOps::floodFillFromSeeds(in.get(), out.d, p.lower, p.upper, seeds, nullptr, nb);
                    bool cancelled = false;
                    const auto expected = referenceFillOfMask(shape.data(), inside, seeds, nb, nullptr, cancelled);
                    ASSERT_EQ(std::vector<double>(expected.begin(), expected.end()), out.values())
                        << nb << " seed " << x << "," << y << "," << z;
                }
}

void expectWritesEveryOutputType(vorl::ImageDataset* outVolume)
{
    HeldDataset out(outVolume);
    Volume<Int16> in(70, 2, 2);
    for (std::size_t i = 0; i < in.size(); ++i)
        in.d->blocks[0].voxels[i] = -100;
    for (std::size_t x = 0; x < 70; ++x)
        in.set(x, 0, 0, Int16(x < 40 ? 100 : -100));
    ImageDatasetOps::floodFillFromSeeds(in.d, out.get(), 0, 200, {voxel(5, 0, 0)}, nullptr, 6);
    const std::vector<double> values = valuesOf(out.get());
    ASSERT_EQ(values.size(), in.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_EQ(i < 40 ? 1.0 : 0.0, values[i]) << i;
    EXPECT_EQ(0.0, out->getMinValue());
    EXPECT_EQ(1.0, out->getMaxValue());
}

template <typename T>
class FloodFillTyped : public ::testing::Test {};
using VoxelTypes = ::testing::Types<bool, Int8, UInt8, Int16, UInt16, Int32, UInt32, Int64, UInt64, float, double>;
TYPED_TEST_SUITE(FloodFillTyped, VoxelTypes);

// Random volumes of the type's palette (row lengths across word borders),
// random seeds on, next to and far from the grid, every neighbourhood: same
// mask and same progress reports as the reference.
TYPED_TEST(FloodFillTyped, MatchesReferenceFill)
{
    expectMatchesReferenceFill(paletteOfType<TypeParam>());
}

// Each voxel read in its own type: a line of voxels whose values differ only
// beyond 32 bits (or in fractions) is cut where the interval ends.
TYPED_TEST(FloodFillTyped, ComparesInTheVoxelType)
{
    expectComparesInTheVoxelType(paletteOfType<TypeParam>());
}

// Seeds in every corner, on every face, one voxel out and far out, for all
// neighbourhoods, on a volume whose rows end inside a word: same as the
// reference, and ASan sees every access.
TYPED_TEST(FloodFillTyped, SeedsOnTheBorderAndOutside)
{
    expectSeedsOnTheBorderAndOutside(paletteOfType<TypeParam>());
}

// Output of every voxel type, from an int16 input.
TYPED_TEST(FloodFillTyped, WritesEveryOutputType)
{
    using O = TypeParam;
    auto* out = new vorl::TImageDataset<O, 3>();
    const std::size_t e[3] = {70, 2, 2};
    out->setDimensions(e);
    for (std::size_t i = 0; i < out->blocks[0].voxels.size(); ++i)
        out->blocks[0].voxels[i] = O(1);
    expectWritesEveryOutputType(out);
}

// A 5x5x5 uint8 volume of zeros and its mask.
struct Cube {
    Volume<UInt8> in{5, 5, 5};
    Volume<UInt8> out{5, 5, 5};
    Cube() {}
    std::vector<double> fill(double lo, double hi, const Seeds& seeds, int nb = 6, vorl::Progress* p = nullptr)
    {
        ImageDatasetOps::floodFillFromSeeds(in.d, out.d, lo, hi, seeds, p, nb);
        return out.values();
    }
    double sum() const
    {
        double s = 0;
        for (double v : out.values())
            s += v;
        return s;
    }
};

TEST(FloodFill, EmptySeedListClearsTheOutput)
{
    Cube c;
    for (auto& v : c.out.d->blocks[0].voxels)
        v = 9;
    RecordingProgress p;
    c.fill(0, 255, {}, 6, &p);
    EXPECT_EQ(0.0, c.sum());
    EXPECT_EQ(0.0, c.out.d->getMinValue());
    EXPECT_EQ(1.0, c.out.d->getMaxValue());
    ASSERT_FALSE(p.values.empty());
    EXPECT_EQ(0.0, p.values.front());
    EXPECT_EQ(1.0, p.values.back());
}

TEST(FloodFill, LowerAboveUpperSelectsNothing)
{
    Cube c;
    c.fill(10, 5, {voxel(2, 2, 2)});
    EXPECT_EQ(0.0, c.sum());
}

TEST(FloodFill, SeedOutsideTheIntervalStartsFromItsNeighbours)
{
    Cube c;
    c.in.set(2, 2, 2, 50);
    const auto r = c.fill(0, 10, {voxel(2, 2, 2)});
    EXPECT_EQ(0.0, r[c.in.index(2, 2, 2)]);
    EXPECT_EQ(124.0, c.sum());
}

TEST(FloodFill, IsolatedSeedInTheIntervalIsNotSet)
{
    Cube c;
    for (auto& v : c.in.d->blocks[0].voxels)
        v = 50;
    c.in.set(2, 2, 2, 5);
    for (int nb : {6, 18, 26}) {
        c.fill(0, 10, {voxel(2, 2, 2)}, nb);
        EXPECT_EQ(0.0, c.sum()) << nb;
    }
}

TEST(FloodFill, SeedInTheIntervalJoinsThroughANeighbour)
{
    Cube c;
    for (auto& v : c.in.d->blocks[0].voxels)
        v = 50;
    c.in.set(2, 2, 2, 5);
    c.in.set(2, 2, 3, 5);
    const auto r = c.fill(0, 10, {voxel(2, 2, 2)});
    EXPECT_EQ(2.0, c.sum());
    EXPECT_EQ(1.0, r[c.in.index(2, 2, 2)]);
}

TEST(FloodFill, SeedsJustOutsideTheGrid)
{
    struct Case {
        int x, y, z;
        double expected;
    };
    const Case cases[] = {
        {-1, 2, 2, 125}, {5, 2, 2, 125}, {2, -1, 2, 125}, {2, 2, 5, 125},
        {-2, 2, 2, 0},   {7, 2, 2, 0},   {-1, -1, 2, 0},  {INT_MIN, INT_MIN, INT_MIN, 0},
        {INT_MAX, 0, 0, 0},
    };
    for (const Case& k : cases) {
        Cube c;
        c.fill(0, 10, {voxel(k.x, k.y, k.z)});
        EXPECT_EQ(k.expected, c.sum()) << k.x << "," << k.y << "," << k.z;
    }
    // With 18 a seed beside an edge reaches the edge's voxels.
    Cube c;
    c.fill(0, 10, {voxel(-1, -1, 2)}, 18);
    EXPECT_EQ(125.0, c.sum());
    // With 26 a seed beside a corner reaches the corner voxel; with 18 it does not.
    Cube d;
    d.fill(0, 10, {voxel(-1, -1, -1)}, 18);
    EXPECT_EQ(0.0, d.sum());
    d.fill(0, 10, {voxel(-1, -1, -1)}, 26);
    EXPECT_EQ(125.0, d.sum());
}

TEST(FloodFill, RepeatedSeedChangesNothing)
{
    Cube a, b;
    for (Cube* c : {&a, &b})
        for (std::size_t i = 0; i < c->in.size(); ++i)
            c->in.d->blocks[0].voxels[i] = UInt8(i % 3 ? 1 : 20);
    a.fill(0, 10, {voxel(1, 1, 1)}, 6);
    b.fill(0, 10, {voxel(1, 1, 1), voxel(1, 1, 1)}, 6);
    EXPECT_EQ(a.out.values(), b.out.values());
}

// The region (0..1, x = 0 plane) and one in-range voxel touching it along an
// edge or at a corner only.
TEST(FloodFill, EdgeAndCornerContactFollowTheNeighbourhood)
{
    struct Case {
        int nb;
        bool edgeJoins, cornerJoins;
    };
    const Case cases[] = {{6, false, false}, {18, true, false}, {26, true, true}};
    for (const Case& k : cases) {
        Volume<UInt8> in(3, 3, 3), out(3, 3, 3);
        for (auto& v : in.d->blocks[0].voxels)
            v = 99;
        in.set(0, 0, 0, 1);
        in.set(1, 1, 0, 1);  // edge contact with (0, 0, 0)
        in.set(2, 2, 1, 1);  // corner contact with (1, 1, 0)
        ImageDatasetOps::floodFillFromSeeds(in.d, out.d, 0, 5, {voxel(-1, 0, 0)}, nullptr, k.nb);
        const auto r = out.values();
        EXPECT_EQ(1.0, r[in.index(0, 0, 0)]) << k.nb;
        EXPECT_EQ(k.edgeJoins ? 1.0 : 0.0, r[in.index(1, 1, 0)]) << k.nb;
        EXPECT_EQ(k.cornerJoins ? 1.0 : 0.0, r[in.index(2, 2, 1)]) << k.nb;
    }
}

TEST(FloodFill, NaNVoxelsNeverJoin)
{
    Volume<float> f(4, 1, 1);
    Volume<double> d(4, 1, 1);
    for (int x = 0; x < 4; ++x) {
        f.set(x, 0, 0, x == 2 ? std::nanf("") : 1.0f);
        d.set(x, 0, 0, x == 2 ? std::nan("") : 1.0);
    }
    Volume<UInt8> out(4, 1, 1);
    const double inf = std::numeric_limits<double>::infinity();
    ImageDatasetOps::floodFillFromSeeds(f.d, out.d, -inf, inf, {voxel(-1, 0, 0)}, nullptr, 26);
    EXPECT_EQ((std::vector<double>{1, 1, 0, 0}), out.values());
    ImageDatasetOps::floodFillFromSeeds(d.d, out.d, -inf, inf, {voxel(4, 0, 0)}, nullptr, 26);
    EXPECT_EQ((std::vector<double>{0, 0, 0, 1}), out.values());
}

TEST(FloodFill, BoolInputSelectsSetOrClearVoxels)
{
    Volume<bool> in(70, 1, 2);
    for (std::size_t x = 0; x < 70; ++x)
        in.set(x, 0, 0, x < 50 || x > 60);
    struct Case {
        double lo, hi;
        int seedX;
        double expected;  // region size
    };
    const Case cases[] = {
        {0.5, 1.5, 0, 50},         // set voxels joined to the seed: x 0..49 of row 0
        {0, 0, 55, 11 + 70},       // clear: x 50..60 of row 0 and all of row 1
        {1, 0, 0, 0},              // true..false: nothing
        {0, 1, 0, 140},            // everything
        {std::nan(""), 1, 0, 50},  // NaN counts as true
    };
    for (const Case& k : cases) {
        Volume<bool> out(70, 1, 2);
        ImageDatasetOps::floodFillFromSeeds(in.d, out.d, k.lo, k.hi, {voxel(k.seedX, 0, -1)}, nullptr, 6);
        double sum = 0;
        for (double v : out.values())
            sum += v;
        EXPECT_EQ(k.expected, sum) << k.lo << ".." << k.hi;
    }
}

TEST(FloodFill, UnknownNeighbourhoodYieldsAnEmptyRegion)
{
    for (int nb : {0, 4, 8, 19, 27, -6}) {
        Cube c;
        c.fill(0, 10, {voxel(2, 2, 2)}, nb);
        EXPECT_EQ(0.0, c.sum()) << nb;
    }
}

// Bounds beyond the type's range act as the range's ends (or as an empty
// interval); NaN bounds select nothing in integer types.
TEST(FloodFill, BoundsBeyondTheTypeRange)
{
    const double nan = std::nan("");
    struct Case {
        double lo, hi, expected;
    };
    const Case cases[] = {
        {-5, 1000, 125}, {-1e300, 1e300, 125}, {300, 1000, 0}, {-100, -1, 0}, {nan, 255, 0}, {0, nan, 0},
    };
    for (const Case& k : cases) {
        Cube c;
        c.in.set(0, 0, 0, 255);
        c.fill(k.lo, k.hi, {voxel(2, 2, 2)}, 26);
        EXPECT_EQ(k.expected, c.sum()) << k.lo << ".." << k.hi;
    }
    Volume<UInt64> u(3, 1, 1);
    u.set(0, 0, 0, ~0ULL);
    u.set(1, 0, 0, 1ULL << 63);
    u.set(2, 0, 0, 0);
    Volume<UInt8> out(3, 1, 1);
    ImageDatasetOps::floodFillFromSeeds(u.d, out.d, 1e18, 1e30, {voxel(-1, 0, 0)}, nullptr, 6);
    EXPECT_EQ((std::vector<double>{1, 1, 0}), out.values());
    Volume<Int64> s(3, 1, 1);
    s.set(0, 0, 0, LLONG_MIN);
    s.set(1, 0, 0, 0);
    s.set(2, 0, 0, LLONG_MIN);
    ImageDatasetOps::floodFillFromSeeds(s.d, out.d, -1e30, -1e18, {voxel(-1, 0, 0)}, nullptr, 6);
    EXPECT_EQ((std::vector<double>{1, 0, 0}), out.values());
    // Rounded to single precision: just above FLT_MAX is FLT_MAX, 1e39 is
    // infinity.
    Volume<float> f(3, 1, 1);
    f.set(0, 0, 0, std::numeric_limits<float>::max());
    f.set(1, 0, 0, std::numeric_limits<float>::infinity());
    f.set(2, 0, 0, 0.0f);
    ImageDatasetOps::floodFillFromSeeds(f.d, out.d, 1e38, 3.40282350e38, {voxel(-1, 0, 0)}, nullptr, 6);
    EXPECT_EQ((std::vector<double>{1, 0, 0}), out.values());
    ImageDatasetOps::floodFillFromSeeds(f.d, out.d, 1e38, 1e39, {voxel(-1, 0, 0)}, nullptr, 6);
    EXPECT_EQ((std::vector<double>{1, 1, 0}), out.values());
}

// Cancelling at report k (0: before the call): up to the cancel the reports
// are the reference's, and a cancel before the mask is written leaves it.
TEST(FloodFill, CancelLeavesTheOutputUnchanged)
{
    Volume<Int16> in(6, 5, 4);
    for (std::size_t i = 0; i < in.size(); ++i)
        in.d->blocks[0].voxels[i] = Int16(i % 11 == 0 ? 500 : 3);
    const Seeds seeds = {voxel(1, 1, 1), voxel(-1, 0, 0)};
    RecordingProgress full;
    bool cancelled = false;
    referenceFill<Int16>(in.d, 0, 10, seeds, 6, &full, cancelled);
    const int reports = int(full.values.size());
    ASSERT_GT(reports, 10);
    for (int cancelAt = 0; cancelAt <= reports; ++cancelAt) {
        Volume<UInt8> out(6, 5, 4);
        for (auto& v : out.d->blocks[0].voxels)
            v = 7;
        out.d->setMinMaxValue(7, 7);
        RecordingProgress ours(cancelAt), theirs(cancelAt);
        ImageDatasetOps::floodFillFromSeeds(in.d, out.d, 0, 10, seeds, &ours, 6);
        const auto expected = referenceFill<Int16>(in.d, 0, 10, seeds, 6, &theirs, cancelled);
        EXPECT_EQ(theirs.values, ours.values) << cancelAt;
        if (cancelled) {
            EXPECT_EQ(std::vector<double>(out.size(), 7.0), out.values()) << cancelAt;
            EXPECT_EQ(7.0, out.d->getMaxValue());
        } else {
            EXPECT_EQ(std::vector<double>(expected.begin(), expected.end()), out.values()) << cancelAt;
        }
    }
}

// The last of the three final steps is not followed by a cancel test: a
// cancel at its report still writes the mask.
TEST(FloodFill, CancelAfterTheMaskIsWrittenKeepsTheResult)
{
    Cube c;
    RecordingProgress reports;
    c.fill(0, 10, {}, 6, &reports);
    // 0.0, then the three final steps (1/3, 2/3, 1) and 1.0.
    ASSERT_EQ((std::vector<double>{0.0, 1.0 / 3, 2.0 / 3, 1.0, 1.0}), reports.values);
    for (auto& v : c.out.d->blocks[0].voxels)
        v = 7;
    RecordingProgress cancelLate(4);
    c.fill(0, 10, {}, 6, &cancelLate);
    EXPECT_EQ(0.0, c.sum());
    for (auto& v : c.out.d->blocks[0].voxels)
        v = 7;
    RecordingProgress cancelEarlier(3);
    c.fill(0, 10, {}, 6, &cancelEarlier);
    EXPECT_EQ(7.0 * 125, c.sum());
}

// A volume large enough to step once per several voxels: reports rise, the
// growth ends at 0.9 for a full region and the call ends at 1.0.
TEST(FloodFill, ProgressOnALargeVolume)
{
    const std::size_t e = 128;  // 2^21 voxels: a step per two voxels
    Volume<UInt8> in(e, e, e);
    Volume<bool> out(e, e, e);
    RecordingProgress p;
    ImageDatasetOps::floodFillFromSeeds(in.d, out.d, 0, 0, {voxel(3, 4, 5)}, &p, 6);
    ASSERT_GE(p.values.size(), 800u);
    EXPECT_TRUE(std::is_sorted(p.values.begin(), p.values.end()));
    EXPECT_EQ(0.0, p.values.front());
    EXPECT_EQ(1.0, p.values.back());
    EXPECT_NEAR(0.9, p.values[p.values.size() - 5], 0.0011);
    // From the first stepper report on (the first follows the direct 0.0).
    for (std::size_t i = 2; i + 4 < p.values.size(); ++i)
        EXPECT_GT(p.values[i] - p.values[i - 1], 0.001) << i;
    bool all = true;
    for (std::size_t i = 0; i < out.size() && all; ++i)
        all = out.d->blocks[0].voxels[i];
    EXPECT_TRUE(all);
}

// A small region in a large volume ends the growing phase far below 0.9.
TEST(FloodFill, SmallRegionEndsGrowthEarly)
{
    Volume<UInt8> in(40, 40, 40), out(40, 40, 40);
    for (auto& v : in.d->blocks[0].voxels)
        v = 100;
    for (int x = 0; x < 10; ++x)
        in.set(x, 0, 0, 1);
    RecordingProgress p;
    ImageDatasetOps::floodFillFromSeeds(in.d, out.d, 0, 10, {voxel(0, 0, 0)}, &p, 6);
    // 0.0, the first step (0.9 / 64000), the three final steps and 1.0.
    ASSERT_EQ(6u, p.values.size());
    EXPECT_LT(p.values[1], 0.001);
    EXPECT_LT(p.values[2], 0.34);
}

TEST(FloodFill, MismatchedOutputIsLeftAlone)
{
    Volume<UInt8> in(4, 4, 4), out(4, 4, 5);
    for (auto& v : out.d->blocks[0].voxels)
        v = 7;
    RecordingProgress p;
    ImageDatasetOps::floodFillFromSeeds(in.d, out.d, 0, 10, {voxel(1, 1, 1)}, &p, 6);
    EXPECT_TRUE(p.values.empty());
    EXPECT_EQ(std::vector<double>(out.size(), 7.0), out.values());
    vorl::TImageDataset<UInt8, 3>* unsized = new vorl::TImageDataset<UInt8, 3>();
    ImageDatasetOps::floodFillFromSeeds(in.d, unsized, 0, 10, {voxel(1, 1, 1)}, &p, 6);
    EXPECT_TRUE(p.values.empty());
    EXPECT_TRUE(unsized->isEmpty());
    unsized->UnRegister();
}

TEST(FloodFill, EmptyVolumes)
{
    for (const auto& e : std::vector<std::array<std::size_t, 3>>{{0, 0, 0}, {4, 0, 3}, {0, 5, 5}}) {
        Volume<Int16> in(e[0], e[1], e[2]);
        Volume<UInt8> out(e[0], e[1], e[2]);
        RecordingProgress p;
        ImageDatasetOps::floodFillFromSeeds(in.d, out.d, 0, 10, {voxel(0, 0, 0), voxel(-1, 0, 0)}, &p, 26);
        ASSERT_FALSE(p.values.empty());
        EXPECT_EQ(1.0, p.values.back());
        EXPECT_EQ(1.0, out.d->getMaxValue());
    }
}

// A dataset of no known voxel type: nothing happens at all.
class Untyped : public vorl::ImageDataset {
public:
    vorl::TypeID type_id() const override { return vorl::TYPE_RGB8; }
    bool isEmpty() const override { return false; }
    const std::size_t* dimensions() const override { return extent; }
    std::size_t extent[3] = {4, 4, 4};
};

TEST(FloodFill, UnknownInputTypeDoesNothing)
{
    Untyped* in = new Untyped();
    Volume<UInt8> out(4, 4, 4);
    for (auto& v : out.d->blocks[0].voxels)
        v = 7;
    RecordingProgress p;
    ImageDatasetOps::floodFill(in, out.d, 0, 10, {voxel(1, 1, 1)}, &p, 6);
    EXPECT_TRUE(p.values.empty());
    EXPECT_EQ(std::vector<double>(out.size(), 7.0), out.values());
    in->UnRegister();
}

}  // namespace
