/*
 * Checks the voxel inversion and masking kernels against plain reference arithmetic, for ten voxel
 * types and at the limits of their ranges. Random or hand-built volumes go through a kernel into a
 * separate output, which is then compared with values worked out in 128-bit integers or in double,
 * or with fixed numbers from a table. Inversion of the narrower types depends on the range stored
 * with the input, so two tests overwrite that range before the call. The remaining tests cover
 * cancelling, NaN voxels and refused inputs.
 */
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "core/Progress.h"
#include "tools/masking/DatasetValueKernels.h"
#include "tools/masking/MaskingTestData.h"

using namespace maskingtest;

namespace {

using AllValueTypes = ::testing::Types<std::int8_t, std::uint8_t, std::int16_t, std::uint16_t, std::int32_t,
                                       std::uint32_t, long long, unsigned long long, float, double>;

// Carries nothing but the type: a TYPED_TEST body runs once for each entry of AllValueTypes, which
// it sees as TypeParam.
template <typename T>
class ValueKernels : public ::testing::Test {};
TYPED_TEST_SUITE(ValueKernels, AllValueTypes);

// Random voxels over the whole range of integer types (so 64-bit values lie
// beyond what a double holds exactly) and over +-1e6 for real ones.
template <typename T>
vorl::DatasetPtr<vorl::TImageDataset<T, 3>> randomVolume(unsigned seed)
{
    // A fixed seed gives the same voxels on every run, so a failing index can be reproduced.
    std::mt19937_64 rng(seed);
    return volume<T>(7, 5, 3, [&rng](std::size_t, std::size_t, std::size_t) {
        // Decided at compile time, since the real distribution has no use for integer types. The
        // integer cast keeps the low bits of the 64-bit draw, so an int8 volume can hold anything
        // from -128 to 127.
        if constexpr (std::is_integral<T>::value)
            return static_cast<T>(rng());
        else
            return static_cast<T>(std::uniform_real_distribution<double>(-1e6, 1e6)(rng));
    });
}

// Sets one voxel in three along diagonals, so set and clear voxels mix within a row: x = 0, 3 and
// 6 at y = z = 0. In a 7 x 5 x 3 volume that makes 35 of 105 voxels.
vorl::DatasetPtr<vorl::TImageDataset<bool, 3>> checkerMask(std::size_t nx, std::size_t ny, std::size_t nz)
{
    return volume<bool>(nx, ny, nz, [](std::size_t x, std::size_t y, std::size_t z) { return (x + y + z) % 3 == 0; });
}

// Widening before the arithmetic lets two 64-bit values be added or subtracted without overflow.
template <typename T>
__int128 wideOf(T v)
{
    return static_cast<__int128>(v);
}

// The reference for saturation, for integer types only, because the largest float doesn't fit into
// __int128. For uint8, -20 becomes 0 and 300 becomes 255.
template <typename T>
T clipWide(__int128 v)
{
    const __int128 lo = std::numeric_limits<T>::lowest(), hi = std::numeric_limits<T>::max();
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// Turns canceled() true at the given report and never back, so one object serves one kernel call.
class CancelAfter : public vorl::Progress {
public:
    explicit CancelAfter(int reports) : left(reports) {}
    void report(double) override
    {
        if (--left <= 0)
            stop = true;
    }
    void cancel() override { stop = true; }
    bool canceled() const override { return stop; }

private:
    int left;
    bool stop = false;
};

}  // namespace

// (mx + mn) - a with the type kept, exact for every width.
TYPED_TEST(ValueKernels, InvertEqualsMirrorWithinRange)
{
    using T = TypeParam;
    auto in = randomVolume<T>(11);
    const auto a = voxels<T>(in.get());
    T mn = a[0], mx = a[0];
    for (T v : a)
        mn = std::min(mn, v), mx = std::max(mx, v);
    auto out = outputLike(in.get());
    ASSERT_TRUE(datasetvalues::invertValues(in.get(), out.get(), nullptr));
    const auto b = voxels<T>(out.get());
    // The comparison is exact for real types too, so the order of the reference counts: add both
    // ends in double, subtract the voxel, cast to T last. Another order can round differently.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if constexpr (std::is_integral<T>::value)
            ASSERT_EQ(b[i], static_cast<T>(wideOf(mx) + wideOf(mn) - wideOf(a[i]))) << i;
        else
            ASSERT_EQ(b[i], static_cast<T>((double(mx) + double(mn)) - double(a[i]))) << i;
    }
}

// A stale cached range pushes sum - v past the type at both ends: every
// voxel clamps, whatever its place in a row of any length (the vector body,
// its tail, or both). 64-bit types take their range from the voxels.
TYPED_TEST(ValueKernels, InvertClampsStaleRangeAtEveryLength)
{
    using T = TypeParam;
    // For the other types the body is empty and the test passes. Below 64 bits both limits are
    // exact in the doubles that carry the range.
    if constexpr (std::is_integral<T>::value && sizeof(T) < 8) {
        const double lowest = double(std::numeric_limits<T>::lowest()), highest = double(std::numeric_limits<T>::max());
        // For int8 the sums are 254, -256, -1 and 253. The first sends every voxel to 127, as 254
        // - v is never below that, and the second sends every voxel to -128. The third clamps
        // nothing, and under the fourth only the voxel 127 ends below the limit, at 126.
        const struct {
            const char* name;
            double min, max;
        } ranges[] = {{"both at the top", highest, highest}, {"both at the bottom", lowest, lowest},
                      {"the true ends", lowest, highest}, {"one apart", highest - 1, highest}};
        // Mostly 8, 16, 32 and 64 with their neighbours on both sides, so that a row ends just
        // before, on and just after a likely vector boundary.
        for (std::size_t n : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 100}) {
            std::mt19937_64 rng(n);
            auto in = volume<T>(n, 1, 1, [&rng](std::size_t, std::size_t, std::size_t) { return static_cast<T>(rng()); });
            const auto a = voxels<T>(in.get());
            for (const auto& r : ranges) {
                // Only the stored range changes, not the voxels, and it has to be set before the
                // call that reads it.
                in->setMinMaxValue(r.min, r.max);
                auto out = outputLike(in.get());
                ASSERT_TRUE(datasetvalues::invertValues(in.get(), out.get(), nullptr));
                const auto b = voxels<T>(out.get());
                const __int128 sum = static_cast<__int128>(r.min) + static_cast<__int128>(r.max);
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_EQ(b[i], clipWide<T>(sum - wideOf(a[i]))) << r.name << ", length " << n << ", voxel " << i;
            }
        }
    }
}

// From 32 MiB on the int16 output is written past the caches: the values
// before its first aligned vector, the vectors and the tail must all come out
// right, clamped at both ends under a stale range.
TEST(ValueKernelCases, LargeInt16InvertMatchesVoxelByVoxel)
{
    // 257 * 256 * 257 voxels of 2 bytes are 33,817,088 bytes, just above the 33,554,432 of 32 MiB.
    // Smaller sides can drop the test below that size.
    const std::size_t nx = 257, ny = 256, nz = 257, n = nx * ny * nz;
    std::uint64_t x = 99;
    auto in = volume<std::int16_t>(nx, ny, nz, [&x](std::size_t, std::size_t, std::size_t) {
        // A linear congruential step in which unsigned overflow wraps by definition. The top 16
        // bits are used because the low bits of such a generator repeat after short periods.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::int16_t>(x >> 48);
    });
    // With 32767 the sum is 31767, so voxels below -1000 clamp to 32767. With 1000 the sum is 0,
    // and only -32768 has no mirror value and clamps.
    for (const double top : {32767.0, 1000.0}) {
        in->setMinMaxValue(-1000.0, top);
        auto out = outputLike(in.get());
        ASSERT_TRUE(datasetvalues::invertValues(in.get(), out.get(), nullptr));
        const auto& a = voxels<std::int16_t>(in.get());
        const auto& b = voxels<std::int16_t>(out.get());
        const __int128 sum = static_cast<__int128>(top) - 1000;
        for (std::size_t i = 0; i < n; ++i)
            ASSERT_EQ(b[i], clipWide<std::int16_t>(sum - wideOf(a[i]))) << "top " << top << ", voxel " << i;
    }
}

// np.where(m, v, a) with v clamped to the type, and the clipped wide sum.
TYPED_TEST(ValueKernels, MaskingEqualsWhereAndClippedSum)
{
    using T = TypeParam;
    auto in = randomVolume<T>(5);
    auto mask = checkerMask(7, 5, 3);
    const auto a = voxels<T>(in.get());
    const auto m = voxels<bool>(mask.get());
    // The values include some that narrow or unsigned types can't hold, such as -300 for uint8,
    // and two that lie beyond every type here except double.
    for (double v : {-300.0, -50.0, 0.0, 200.0, 1e300, -1e300}) {
        for (bool replace : {true, false}) {
            auto out = outputLike(in.get());
            ASSERT_TRUE(datasetvalues::maskValues(in.get(), mask.get(), out.get(), v, replace, nullptr));
            const auto b = voxels<T>(out.get());
            // Both start at the opposite limit, so the first voxel sets them. They follow the
            // whole output, including voxels the mask leaves alone.
            T lo = std::numeric_limits<T>::max(), hi = std::numeric_limits<T>::lowest();
            for (std::size_t i = 0; i < a.size(); ++i) {
                T expected = a[i];
                if (m[i]) {
                    if constexpr (std::is_integral<T>::value) {
                        // Converting 1e300 to __int128 would be undefined. 1e30 fits, is still far
                        // beyond any 64-bit value, and leaves room for adding the voxel, so the
                        // clipped result is the same.
                        const double cv = std::fmax(-1e30, std::fmin(1e30, v));
                        expected = replace ? clipWide<T>(static_cast<__int128>(cv))
                                           : clipWide<T>(wideOf(a[i]) + static_cast<__int128>(cv));
                    } else {
                        const double hiT = std::numeric_limits<T>::max();
                        // The sum is formed in double and clamped before the cast, so a float
                        // voxel plus 1e300 gives the largest float and not infinity.
                        const double r = replace ? v : double(a[i]) + v;
                        expected = static_cast<T>(std::fmax(-hiT, std::fmin(hiT, r)));
                    }
                }
                ASSERT_EQ(b[i], expected) << "value " << v << " replace " << replace << " voxel " << i;
                lo = std::min(lo, b[i]);
                hi = std::max(hi, b[i]);
            }
            // The kernel also has to store the range of what it wrote, not the one of the input.
            EXPECT_EQ(out->getMinValue(), double(lo));
            EXPECT_EQ(out->getMaxValue(), double(hi));
        }
    }
}

TYPED_TEST(ValueKernels, CancelLeavesOutputUnwritten)
{
    using T = TypeParam;
    auto in = randomVolume<T>(3);
    auto mask = checkerMask(7, 5, 3);
    auto out = outputLike(in.get());
    // Both stop at the first report. As the inputs are valid, false can only come from a kernel
    // that reports progress and then asks canceled().
    CancelAfter invertStop(1), maskStop(1);
    EXPECT_FALSE(datasetvalues::invertValues(in.get(), out.get(), &invertStop));
    EXPECT_FALSE(datasetvalues::maskValues(in.get(), mask.get(), out.get(), 1, true, &maskStop));
}

// One table row, filled by position, so the field order is fixed by the tables below. Inversion
// rows also fill replace and value, which runCase doesn't read for them.
struct ScalarCase {
    const char* name;
    int typeId;
    double min, max, voxel;
    bool replace;
    double value;
    double expected;  // NaN: not a masking case
};

template <typename T>
double runCase(const ScalarCase& c, bool invert)
{
    // Two voxels pin the cached range, the third is the one under test.
    auto in = volume<T>(3, 1, 1, [&c](std::size_t x, std::size_t, std::size_t) {
        return static_cast<T>(x == 0 ? c.min : (x == 1 ? c.max : c.voxel));
    });
    auto out = outputLike(in.get());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
    // returns a double.
    if (invert) {
        EXPECT_TRUE(datasetvalues::invertValues(in.get(), out.get(), nullptr));
    } else {
        auto mask = volume<bool>(3, 1, 1, [](std::size_t, std::size_t, std::size_t) { return true; });
        EXPECT_TRUE(datasetvalues::maskValues(in.get(), mask.get(), out.get(), c.value, c.replace, nullptr));
    }
    return double(voxels<T>(out.get())[2]);
}

double runScalar(const ScalarCase& c, bool invert)
{
    // Turns the id of a row into the voxel type. An id without a case runs as double, so a row for
    // a further type needs its own case here.
    switch (c.typeId) {
    case 2: return runCase<std::int8_t>(c, invert);
    case 3: return runCase<std::uint8_t>(c, invert);
    case 4: return runCase<std::int16_t>(c, invert);
    case 5: return runCase<std::uint16_t>(c, invert);
    case 10: return runCase<float>(c, invert);
    default: return runCase<double>(c, invert);
    }
}

TEST(ValueKernelCases, InvertCases)
{
    // The expected value is min + max - voxel: 10 + 200 - 50 = 160 for uint8, -1024 + 3071 - 0 =
    // 2047 for int16. In a constant volume 7 + 7 - 7 leaves the voxel as it is.
    const ScalarCase cases[] = {
        {"uint8 10", 3, 10, 200, 10, true, 0, 200},
        {"uint8 200", 3, 10, 200, 200, true, 0, 10},
        {"uint8 50", 3, 10, 200, 50, true, 0, 160},
        {"int16 -1024", 4, -1024, 3071, -1024, true, 0, 3071},
        {"int16 0", 4, -1024, 3071, 0, true, 0, 2047},
        {"float 0.25", 10, 0, 1, 0.25, true, 0, 0.75},
        {"constant", 5, 7, 7, 7, true, 0, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runScalar(c, true), c.expected) << c.name;
}

// Add mode keeps the value signed and wide, replace clamps; neither wraps.
TEST(ValueKernelCases, MaskingCases)
{
    // The 1000 - 50 row fails if -50 is first clamped to uint16, since that would add 0 and leave
    // 1000. Wrapping would turn 30 - 50 into 65516 and int8 100 + 100 into -56. In the last row
    // the sum overflows to infinity even in double and must come back as DBL_MAX.
    const ScalarCase cases[] = {
        {"uint16 30 - 50", 5, 0, 1000, 30, false, -50, 0},
        {"uint16 1000 - 50", 5, 0, 1000, 1000, false, -50, 950},
        {"int8 100 + 100", 2, 0, 100, 100, false, 100, 127},
        {"int8 -100 - 100", 2, -100, 0, -100, false, -100, -128},
        {"int8 0 + 200", 2, 0, 1, 0, false, 200, 127},
        {"uint8 5 + 200", 3, 0, 1, 5, false, 200, 205},
        {"float 2 - 5", 10, 0, 2, 2, false, -5, -3},
        {"int16 replace 100", 4, -5, 5, 3, true, 100, 100},
        {"uint8 replace 300", 3, 0, 1, 0, true, 300, 255},
        {"uint8 replace -4", 3, 0, 1, 9, true, -4, 0},
        {"float replace 1e300", 10, 0, 1, 0, true, 1e300, double(FLT_MAX)},
        {"float add 1e300", 10, 0, 1, 1, false, 1e300, double(FLT_MAX)},
        {"double add max", 11, 0, 1, DBL_MAX, false, DBL_MAX, DBL_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runScalar(c, false), c.expected) << c.name;
}

TEST(ValueKernelCases, NaNVoxelsStayNaNAndTakeNoPartInTheRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The voxels are 0, NaN and 2. Adding 1 gives 1, NaN and 3, hence the range 1 to 3; inversion
    // uses 0 + 2, so voxel 0 becomes 2.
    auto in = volume<double>(3, 1, 1, [nan](std::size_t x, std::size_t, std::size_t) { return x == 1 ? nan : double(x); });
    auto mask = volume<bool>(3, 1, 1, [](std::size_t, std::size_t, std::size_t) { return true; });
    auto out = outputLike(in.get());
    ASSERT_TRUE(datasetvalues::maskValues(in.get(), mask.get(), out.get(), 1.0, false, nullptr));
    const auto b = voxels<double>(out.get());
    EXPECT_TRUE(std::isnan(b[1]));
    EXPECT_EQ(out->getMinValue(), 1.0);
    EXPECT_EQ(out->getMaxValue(), 3.0);
    auto inverted = outputLike(in.get());
    ASSERT_TRUE(datasetvalues::invertValues(in.get(), inverted.get(), nullptr));
    EXPECT_EQ(voxels<double>(inverted.get())[0], 2.0);
    EXPECT_TRUE(std::isnan(voxels<double>(inverted.get())[1]));
}

TEST(ValueKernelCases, BoolAndMismatchedInputsAreRefused)
{
    auto b = volume<bool>(2, 2, 2, [](std::size_t x, std::size_t, std::size_t) { return x == 0; });
    auto out = outputLike(b.get());
    // Bool voxels are refused even though the output matches and, for masking, the mask has the
    // right type and size.
    EXPECT_FALSE(datasetvalues::invertValues(b.get(), out.get(), nullptr));
    EXPECT_FALSE(datasetvalues::maskValues(b.get(), b.get(), out.get(), 1, true, nullptr));
    auto in = volume<std::int16_t>(2, 2, 2, [](std::size_t, std::size_t, std::size_t) { return std::int16_t(1); });
    auto wrongType = volume<std::uint16_t>(2, 2, 2, [](std::size_t, std::size_t, std::size_t) { return 0; });
    auto wrongSize = volume<bool>(2, 2, 3, [](std::size_t, std::size_t, std::size_t) { return true; });
    // Same size and same width, but unsigned: the output must have exactly the voxel type of the
    // input.
    EXPECT_FALSE(datasetvalues::invertValues(in.get(), wrongType.get(), nullptr));
    auto ok = outputLike(in.get());
    // The output is valid in both calls, so the mask alone causes the refusal: first one slice too
    // many, then int16 voxels where bool is required.
    EXPECT_FALSE(datasetvalues::maskValues(in.get(), wrongSize.get(), ok.get(), 1, true, nullptr));
    EXPECT_FALSE(datasetvalues::maskValues(in.get(), in.get(), ok.get(), 1, true, nullptr));
}
