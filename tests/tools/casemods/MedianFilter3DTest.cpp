// The 3D median against a brute-force oracle of clipped windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "support/HeldDataset.h"
#include "tools/casemods/MedianFilter3D.h"

namespace {

using vorl::test::HeldDataset;

// Gives a writable reference into the first block, x running fastest. In a 3 x 3 x 3 volume voxel
// (1, 1, 1) is 1 + 3 * (1 + 3 * 1) = 13. The indices are not checked, so the oracle tests its
// bounds before calling this.
template <typename T>
T& at(vorl::TImageDataset<T, 3>* d, std::size_t x, std::size_t y, std::size_t z)
{
    const std::size_t* n = d->dimensions();
    return d->blocks.front().voxels[x + n[0] * (y + n[1] * z)];
}

// The upper middle of the clipped window's non-NaN values, by full sort.
template <typename T>
T oracle(vorl::TImageDataset<T, 3>* s, long x, long y, long z, long k)
{
    const std::size_t* n = s->dimensions();
    // Half the window on each side: k = 3 gives 1, k = 1 gives 0. The arithmetic is signed so that
    // x - h can go below zero and be rejected by the bounds test instead of wrapping round.
    const long h = k / 2;
    std::vector<T> values;
    for (long zz = z - h; zz <= z + h; ++zz)
        for (long yy = y - h; yy <= y + h; ++yy)
            for (long xx = x - h; xx <= x + h; ++xx)
                if (xx >= 0 && yy >= 0 && zz >= 0 && xx < long(n[0]) && yy < long(n[1]) && zz < long(n[2])) {
                    const T v = at(s, xx, yy, zz);
                    // NaN compares false with everything, which breaks the ordering std::sort
                    // requires. For integer types the condition lets every value through.
                    if (!(std::is_floating_point<T>::value && std::isnan(double(v))))
                        values.push_back(v);
                }
    // The window always contains its own centre, so this happens only when every value in it is
    // NaN, and thus never for integers.
    if (values.empty())
        return std::numeric_limits<T>::quiet_NaN();
    std::sort(values.begin(), values.end());
    // For an odd count this is the true middle, for an even one the upper of the two: 8 values
    // give index 4, the 5th smallest.
    return values[values.size() / 2];
}

// Fills a source with random values, filters it into a separate target and compares each voxel
// with the oracle. A fatal failure leaves only this helper, so the caller goes on with the next
// type.
template <typename T>
void expectMatchesOracle(std::size_t nx, std::size_t ny, std::size_t nz, std::uint64_t k, unsigned threads,
                         double nanShare = 0.0)
{
    HeldDataset source(vorl::test::volume<T>(nx, ny, nz));
    HeldDataset target(vorl::test::volume<T>(nx, ny, nz));
    auto* s = static_cast<vorl::TImageDataset<T, 3>*>(source.get());
    auto* t = static_cast<vorl::TImageDataset<T, 3>*>(target.get());
    // The seed depends only on the width and the window size, so a failing case gets the same data
    // on the next run.
    std::mt19937 random(unsigned(nx * 131 + k));
    // The range fits int8 and is narrow enough to bring many duplicates. In unsigned types the
    // negative values wrap to large ones, -5 to 251 in uint8, so they sort last.
    std::uniform_int_distribution<int> value(-60, 60);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (auto&& v : s->blocks.front().voxels) {
        v = static_cast<T>(value(random));
        // With a share of 0 the second generator is not drawn from at all, and no integer type is
        // given a NaN.
        if (nanShare > 0 && share(random) < nanShare)
            v = std::numeric_limits<T>::quiet_NaN();
    }
    ASSERT_EQ(medianFilter3D(source.get(), target.get(), k, nullptr, threads), MedianRun::Completed);
    for (std::size_t z = 0; z < nz; ++z)
        for (std::size_t y = 0; y < ny; ++y)
            for (std::size_t x = 0; x < nx; ++x) {
                const T want = oracle(s, long(x), long(y), long(z), long(k));
                const T got = at(t, x, y, z);
                // NaN is not equal to itself, so an expected NaN needs its own check.
                if (std::is_floating_point<T>::value && std::isnan(double(want)))
                    ASSERT_TRUE(std::isnan(double(got))) << x << "," << y << "," << z;
                else
                    ASSERT_EQ(got, want) << x << "," << y << "," << z << " k " << k;
            }
}

// A progress that cancels the run from inside its n-th report, on which the filter then has to
// act. A negative count moves away from zero with each report and so never cancels in these tests.
class CancelAfter : public vorl::Progress {
public:
    explicit CancelAfter(int reports) : left(reports) {}
    // Every fraction reported, in order. The report that cancels is included, because it is stored
    // before the countdown.
    std::vector<double> seen;
    void report(double fraction) override
    {
        seen.push_back(fraction);
        if (--left == 0)
            cancel();
    }

private:
    int left;
};

}  // namespace

TEST(MedianFilter3D, MatchesBruteForceOnEveryTypeSizeAndShape)
{
    // Interior, faces, edges and corners; volumes narrower than the window;
    // one slice; signed and unsigned orders; one and several threads.
    struct Case {
        std::size_t x, y, z;
        std::uint64_t k;
        unsigned threads;
    };
    const Case cases[] = {{7, 6, 5, 1, 1}, {7, 6, 5, 3, 1}, {9, 8, 7, 5, 4}, {2, 9, 6, 5, 2},
                          {6, 5, 1, 3, 1}, {5, 4, 3, 7, 3}, {11, 3, 4, 101, 2}};
    for (const Case& c : cases) {
        // Names the shape and window in each failure message; the helper itself prints only the
        // voxel and, for plain values, k.
        SCOPED_TRACE(testing::Message() << c.x << "x" << c.y << "x" << c.z << " k" << c.k);
        expectMatchesOracle<std::int8_t>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<std::uint8_t>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<std::int16_t>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<std::uint16_t>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<std::int32_t>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<std::uint32_t>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<long long>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<unsigned long long>(c.x, c.y, c.z, c.k, c.threads);
        expectMatchesOracle<float>(c.x, c.y, c.z, c.k, c.threads);
        // Only this run contains NaN, in about three voxels of ten. With k = 1 a NaN voxel is
        // alone in its window, which covers the result for a window without values.
        expectMatchesOracle<double>(c.x, c.y, c.z, c.k, c.threads, 0.3);
    }
}

TEST(MedianFilter3D, CornerFaceAndInteriorWindowsTakeTheUpperMiddle)
{
    // Values 0..26 in a 3x3x3 cube: the interior window holds all 27 (14th
    // smallest, 13), a corner 8 (5th smallest), a face centre 18 (10th).
    HeldDataset source(vorl::test::volume<std::int16_t>(3, 3, 3));
    HeldDataset target(vorl::test::volume<std::int16_t>(3, 3, 3));
    auto* s = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(source.get());
    auto* t = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(target.get());
    // Each voxel holds its own index, x + 3 * y + 9 * z, so the members of a window can be listed
    // by hand.
    for (int i = 0; i < 27; ++i)
        s->blocks.front().voxels[i] = std::int16_t(i);
    ASSERT_EQ(medianFilter3D(source.get(), target.get(), 3, nullptr, 1), MedianRun::Completed);
    EXPECT_EQ(at(t, 1, 1, 1), 13);
    // Corner (0,0,0): values {0,1,3,4,9,10,12,13}; 5th smallest 9.
    EXPECT_EQ(at(t, 0, 0, 0), 9);
    // Face centre (1,1,0): z in {0,1}: 0..17; 10th smallest 9.
    EXPECT_EQ(at(t, 1, 1, 0), 9);

    // The same bits as uint16: a negative value sorts last instead of first.
    HeldDataset signedSource(vorl::test::volume<std::int16_t>(3, 1, 1));
    HeldDataset signedTarget(vorl::test::volume<std::int16_t>(3, 1, 1));
    HeldDataset unsignedSource(vorl::test::volume<std::uint16_t>(3, 1, 1));
    HeldDataset unsignedTarget(vorl::test::volume<std::uint16_t>(3, 1, 1));
    // As uint16, -5 becomes 65531. The signed order is -5, 1, 2 with middle 1, the unsigned one 1,
    // 2, 65531 with middle 2.
    const std::int16_t bits[3] = {-5, 1, 2};
    for (int i = 0; i < 3; ++i) {
        static_cast<vorl::TImageDataset<std::int16_t, 3>*>(signedSource.get())->blocks.front().voxels[i] = bits[i];
        static_cast<vorl::TImageDataset<std::uint16_t, 3>*>(unsignedSource.get())->blocks.front().voxels[i] =
            std::uint16_t(bits[i]);
    }
    ASSERT_EQ(medianFilter3D(signedSource.get(), signedTarget.get(), 3, nullptr), MedianRun::Completed);
    ASSERT_EQ(medianFilter3D(unsignedSource.get(), unsignedTarget.get(), 3, nullptr), MedianRun::Completed);
    // x = 1 sees all three: signed median 1, unsigned median 2.
    const auto* signedOut = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(signedTarget.get());
    const auto* unsignedOut = static_cast<vorl::TImageDataset<std::uint16_t, 3>*>(unsignedTarget.get());
    EXPECT_EQ(signedOut->blocks.front().voxels[1], 1);
    EXPECT_EQ(unsignedOut->blocks.front().voxels[1], 2);
}

// Each refused call breaks one condition: the element type, an odd window size, a size above zero,
// equal dimensions, equal types or an existing source.
TEST(MedianFilter3D, RefusesWithoutWritingAnything)
{
    HeldDataset mask(vorl::test::volume<bool>(4, 4, 4));
    HeldDataset maskOut(vorl::test::volume<bool>(4, 4, 4));
    HeldDataset source(vorl::test::volume<std::int16_t>(4, 4, 4));
    HeldDataset target(vorl::test::volume<std::int16_t>(4, 4, 4));
    HeldDataset smaller(vorl::test::volume<std::int16_t>(4, 4, 3));
    // Same dimensions and same element width as the source, so only the type itself can be the
    // ground for refusing it.
    HeldDataset otherType(vorl::test::volume<std::uint16_t>(4, 4, 4));
    auto* s = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(source.get());
    auto* t = static_cast<vorl::TImageDataset<std::int16_t, 3>*>(target.get());
    // The source holds 7 and the target -1, so a single voxel written by a refused call would show
    // up.
    std::fill(s->blocks.front().voxels.begin(), s->blocks.front().voxels.end(), 7);
    std::fill(t->blocks.front().voxels.begin(), t->blocks.front().voxels.end(), -1);
    EXPECT_EQ(medianFilter3D(mask.get(), maskOut.get(), 3, nullptr), MedianRun::Refused);
    EXPECT_EQ(medianFilter3D(source.get(), target.get(), 4, nullptr), MedianRun::Refused);
    EXPECT_EQ(medianFilter3D(source.get(), target.get(), 0, nullptr), MedianRun::Refused);
    EXPECT_EQ(medianFilter3D(source.get(), smaller.get(), 3, nullptr), MedianRun::Refused);
    EXPECT_EQ(medianFilter3D(source.get(), otherType.get(), 3, nullptr), MedianRun::Refused);
    EXPECT_EQ(medianFilter3D(nullptr, target.get(), 3, nullptr), MedianRun::Refused);
    // Checked after all refusals together; it has to come before the run that succeeds, which
    // overwrites the target.
    for (auto v : t->blocks.front().voxels)
        ASSERT_EQ(v, -1);
    EXPECT_FALSE(medianFilter3DSupports(1));
    EXPECT_TRUE(medianFilter3DSupports(10));
    EXPECT_TRUE(medianFilter3DSupports(11));
    EXPECT_FALSE(medianFilter3DSupports(12));
    // A huge odd size clips to the volume: every window is the whole volume.
    EXPECT_EQ(medianFilter3D(source.get(), target.get(), std::numeric_limits<std::uint64_t>::max(), nullptr),
              MedianRun::Completed);
    // A constant source has the same median in any window, so 7 everywhere proves that each voxel
    // was written.
    for (auto v : t->blocks.front().voxels)
        ASSERT_EQ(v, 7);
}

// Uses one thread throughout, so the slices are done in order and it is known which of them a
// cancelled run has finished.
TEST(MedianFilter3D, ProgressPerSliceAndCancelKeepsLaterSlices)
{
    const std::size_t n = 6;
    HeldDataset source(vorl::test::volume<std::uint8_t>(n, n, n));
    HeldDataset target(vorl::test::volume<std::uint8_t>(n, n, n));
    auto* s = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(source.get());
    auto* t = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(target.get());
    // A source of 9 filters to 9, while 200 can only be left over from before the run. That tells
    // written slices from untouched ones.
    std::fill(s->blocks.front().voxels.begin(), s->blocks.front().voxels.end(), 9);
    std::fill(t->blocks.front().voxels.begin(), t->blocks.front().voxels.end(), 200);

    // Never cancels and just collects the fractions: one for each of the six slices, the last
    // being 1.
    CancelAfter whole(-1);
    ASSERT_EQ(medianFilter3D(source.get(), target.get(), 3, &whole, 1), MedianRun::Completed);
    ASSERT_EQ(whole.seen.size(), n);
    EXPECT_DOUBLE_EQ(whole.seen.back(), 1.0);

    // The complete run has set every voxel to 9, so the marker has to be put back before the next
    // one.
    std::fill(t->blocks.front().voxels.begin(), t->blocks.front().voxels.end(), 200);
    // Cancels within the second report. By then slices 0 and 1 are written, and slices 2 to 5 must
    // keep their 200.
    CancelAfter early(2);
    EXPECT_EQ(medianFilter3D(source.get(), target.get(), 3, &early, 1), MedianRun::Cancelled);
    for (std::size_t z = 0; z < n; ++z)
        EXPECT_EQ(at(t, 0, 0, z), z < 2 ? 9 : 200) << z;
}
