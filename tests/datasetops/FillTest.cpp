/*
 * Checks the three whole-dataset fills, from a double, an int32 and a byte. Small helpers fill a
 * fresh volume of type T and return one voxel, so that a conversion reads as a single expectation.
 * Later tests cover what a fill must leave alone (mask padding bits, the cached range, unknown
 * datasets), how it reports progress, and that large fills are complete with and without extra
 * threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/ParallelFor.h"
#include "datasetops/Fill.h"
#include "VolumeFixtures.h"

using namespace opsfixture;

namespace {

template <typename T>
T filledReal(double r)
{
    // All six voxels must equal the first. NaN into float or double would fail here, as NaN is
    // unequal to itself, so the callers use NaN for other types only.
    Held d(volume<T>(3, 2, 1));
    ImageDatasetOps::fillWithReal(d.get(), r);
    const T v = at<T>(d.get(), 0);
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_EQ(at<T>(d.get(), i), v);
    return v;
}

template <typename T>
T filledInteger(std::int32_t v)
{
    Held d(volume<T>(2, 2, 2));
    ImageDatasetOps::fillWithInteger(d.get(), v);
    return at<T>(d.get(), 7);
}

template <typename T>
T filledByte(std::uint8_t v)
{
    Held d(volume<T>(2, 1, 1));
    ImageDatasetOps::fillWithByte(d.get(), v);
    return at<T>(d.get(), 1);
}

}  // namespace

TEST(FillWithReal, TruncatesWithFixedResultsOutOfRange)
{
    // The fraction goes first, then the low 8 bits stay: 300.7 to 300 to 44, and -1.5 to -1 to
    // 255.
    EXPECT_EQ(filledReal<std::uint8_t>(300.7), 44);
    EXPECT_EQ(filledReal<std::uint8_t>(-1.5), 255);
    EXPECT_EQ(filledReal<std::int8_t>(-1.5), -1);
    EXPECT_EQ(filledReal<std::uint16_t>(-1.5), 65535);
    EXPECT_EQ(filledReal<std::uint32_t>(-1.5), 4294967295u);
    EXPECT_EQ(filledReal<unsigned long long>(-1.5), 18446744073709551615ull);

    // 1e10 exceeds int32, where the result is the minimum; the low 8 and 16 bits of that are 0,
    // hence the narrower results.
    EXPECT_EQ(filledReal<std::int8_t>(1e10), 0);
    EXPECT_EQ(filledReal<std::int16_t>(1e10), 0);
    EXPECT_EQ(filledReal<std::int32_t>(1e10), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(filledReal<std::uint32_t>(1e10), std::uint32_t(10000000000ull % 4294967296ull));
    EXPECT_EQ(filledReal<long long>(1e10), 10000000000ll);

    EXPECT_EQ(filledReal<unsigned long long>(9223372036854775808.0), 9223372036854775808ull);
    // 2^63 is one past the largest signed value and turns into the minimum, while the unsigned
    // type above holds it exactly.
    EXPECT_EQ(filledReal<long long>(9223372036854775808.0), std::numeric_limits<long long>::min());

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(filledReal<bool>(nan));
    EXPECT_EQ(filledReal<std::int32_t>(nan), std::numeric_limits<std::int32_t>::min());
    EXPECT_FALSE(filledReal<bool>(-0.0));
    EXPECT_TRUE(filledReal<bool>(0.25));
    EXPECT_EQ(filledReal<float>(1e300), std::numeric_limits<float>::infinity());
    EXPECT_EQ(filledReal<double>(-2.75), -2.75);
}

TEST(FillWithInteger, KeepsBitPatternsAndRoundsToFloat)
{
    EXPECT_EQ(filledInteger<unsigned long long>(-1), 18446744073709551615ull);
    EXPECT_EQ(filledInteger<std::uint16_t>(-1), 65535);
    EXPECT_EQ(filledInteger<float>(-1), -1.0f);
    // 2^24 + 1 needs 25 significant bits and a float has 24, so the tie goes to the even 16777216.
    EXPECT_EQ(filledInteger<float>((1 << 24) + 1), 16777216.0f);
    EXPECT_EQ(filledInteger<std::int8_t>(300), 44);
    EXPECT_TRUE(filledInteger<bool>(-7));
    EXPECT_FALSE(filledInteger<bool>(0));
}

TEST(FillWithByte, ConvertsTheByte)
{
    EXPECT_EQ(filledByte<std::int8_t>(200), -56);
    EXPECT_EQ(filledByte<float>(200), 200.0f);
    EXPECT_EQ(filledByte<double>(200), 200.0);
    EXPECT_TRUE(filledByte<bool>(1));
    EXPECT_EQ(filledByte<unsigned long long>(255), 255u);
}

TEST(FillWithByte, BoolFillStopsAtTheBitCount)
{
    // 33 bits: the rest of their storage word is not the dataset's and stays.
    Held d(volume<bool>(33, 1, 1));
    auto& bits = as<bool>(d.get())->blocks.front().voxels;
    auto* words = vorl::detail::bitWords(bits);
    // Ones in bits 33 to 63 and zeros in the 33 voxels. After a fill with 1 the word is all ones;
    // after a fill with 0 it must equal this value again, which a whole-word write would break.
    const vorl::detail::BitWord padding = ~vorl::detail::BitWord(0) << 33;
    words[0] = padding;
    ImageDatasetOps::fillWithByte(d.get(), 1);
    EXPECT_EQ(words[0], ~vorl::detail::BitWord(0));
    ImageDatasetOps::fillWithByte(d.get(), 0);
    EXPECT_EQ(words[0], padding);
    EXPECT_FALSE(bits[32]);
}

TEST(Fill, LeavesHeaderAndForeignTypesAlone)
{
    Held d(volume<std::uint8_t>(4, 4, 4));
    d->setMinMaxValue(0.0, 1.0);
    ImageDatasetOps::fillWithInteger(d.get(), 7);
    // The fill doesn't refresh the cached range: the maximum still reads 1 although the voxels
    // hold 7, so a caller that needs the range has to update it.
    EXPECT_EQ(d->getMaxValue(), 1.0);
    EXPECT_EQ(d->dimensions()[2], 4u);

    ForeignDataset foreign;
    ImageDatasetOps::fillWithReal(&foreign, 1.0);  // nothing to write, nothing read
    RecordingProgress progress;
    Held empty(new vorl::TImageDataset<float, 3>());
    ImageDatasetOps::fillWithReal(empty.get(), 3.0, &progress, 0.0, 1.0);
    EXPECT_TRUE(progress.reports.empty());
}

TEST(Fill, OneProgressStepPerBlockEndingAtTo)
{
    Held d(volume<std::int16_t>(8, 8, 8));
    RecordingProgress progress(1);  // cancels at the first report: the block is done by then
    ImageDatasetOps::fillWithInteger(d.get(), 5, &progress, 0.25, 0.5);
    ASSERT_EQ(progress.reports.size(), 1u);
    EXPECT_EQ(progress.reports[0], 0.5);
    EXPECT_EQ(at<std::int16_t>(d.get(), 511), 5);
}

TEST(Fill, LargeBlocksAreFilledWholeOnAnyThreadCount)
{
    // Past one piece of the shared fill (8 MiB), with an uneven last piece:
    // every voxel takes the value, bool words and the bits past the count
    // as above, with all cores and with the calling thread alone.
    for (int starts : {-1, 0}) {
        std::unique_ptr<vorl::ThreadStartLimit> limit;
        if (starts >= 0)
            limit = std::make_unique<vorl::ThreadStartLimit>(starts);
        // 1031 * 1024 * 5 voxels of 2 bytes are 10557440 bytes, one full piece of 8388608 and a
        // shorter one.
        Held s(volume<std::int16_t>(1031, 1024, 5));
        ImageDatasetOps::fillWithInteger(s.get(), -7);
        const auto& v = as<std::int16_t>(s.get())->blocks.front().voxels;
        EXPECT_EQ(std::count(v.begin(), v.end(), std::int16_t(-7)), std::ptrdiff_t(v.size())) << starts;

        Held b(volume<bool>(8191, 8191, 2));  // two pieces of words and a part word at the end
        ImageDatasetOps::fillWithByte(b.get(), 1);
        const auto& bits = as<bool>(b.get())->blocks.front().voxels;
        const auto* words = vorl::detail::bitWords(bits);
        const std::size_t n = bits.size();
        std::size_t full = 0;
        for (std::size_t w = 0; w < n / 64; ++w)
            full += words[w] == ~vorl::detail::BitWord(0);
        EXPECT_EQ(full, n / 64) << starts;
        // The count is 134184962 bits, which is 2096640 whole words and 2 bits more; the loop
        // covers the words and this line the very last bit.
        EXPECT_TRUE(bits[n - 1]) << starts;
    }
}
