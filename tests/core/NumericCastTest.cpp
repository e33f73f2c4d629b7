/*
 * Fixes what truncateToInteger returns for each target width: the fraction is dropped towards
 * zero, and input that does not fit gives a value with only the top bit set. Narrower integers are
 * reached in two steps, first to a wider signed type and then by a static_cast that keeps the low
 * bits.
 */
#include "core/NumericCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using vorl::truncateToInteger;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();
constexpr std::uint64_t topBit = std::uint64_t(1) << 63;

TEST(NumericCast, Int32TruncatesTowardZeroOrGivesIndefinite)
{
    // The limits apply after truncation: 2147483647.9 still fits as INT32_MAX, while 2147483648.0
    // does not and gives INT32_MIN.
    const struct {
        double x;
        std::int32_t expected;
    } cases[] = {
        {300.7, 300},          {-300.7, -300},         {2147483647.9, INT32_MAX},
        {-2147483648.9, INT32_MIN}, {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN},
        {3.0e9, INT32_MIN},    {nan, INT32_MIN},       {inf, INT32_MIN},
        {-inf, INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(truncateToInteger<std::int32_t>(c.x), c.expected) << c.x;
    EXPECT_EQ(truncateToInteger<std::int32_t>(-0.99f), 0);
}

TEST(NumericCast, NarrowTargetsKeepLowBits)
{
    // 300 is 256 + 44, so the low eight bits leave 44.
    EXPECT_EQ(static_cast<std::uint8_t>(truncateToInteger<std::int32_t>(300.7f)), 44);
    EXPECT_EQ(static_cast<std::int8_t>(truncateToInteger<std::int32_t>(300.7f)), 44);
    EXPECT_EQ(static_cast<std::uint8_t>(truncateToInteger<std::int32_t>(-1.0)), 255);
    // NaN becomes INT32_MIN, whose low sixteen bits are all zero.
    EXPECT_EQ(static_cast<std::uint16_t>(truncateToInteger<std::int32_t>(nan)), 0);
    EXPECT_EQ(static_cast<std::uint32_t>(truncateToInteger<std::int64_t>(-1.0)), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(truncateToInteger<std::int64_t>(3.0e9)), 3000000000u);
    EXPECT_EQ(static_cast<std::uint32_t>(truncateToInteger<std::int64_t>(nan)), 0u);
}

TEST(NumericCast, Int64AndUint64)
{
    EXPECT_EQ(truncateToInteger<std::int64_t>(-1.5), -1);
    // This literal is 2^63 as a double, one past INT64_MAX. Its negative on the next line is in
    // range and gives the same result.
    EXPECT_EQ(truncateToInteger<std::int64_t>(9.2233720368547758e18), INT64_MIN);
    EXPECT_EQ(truncateToInteger<std::int64_t>(-9.2233720368547758e18), INT64_MIN);
    EXPECT_EQ(truncateToInteger<std::int64_t>(nan), INT64_MIN);

    EXPECT_EQ(truncateToInteger<std::uint64_t>(3.0e9), 3000000000u);
    // Small negative values wrap modulo 2^64 instead of counting as out of range.
    EXPECT_EQ(truncateToInteger<std::uint64_t>(-1.0), UINT64_MAX);
    EXPECT_EQ(truncateToInteger<std::uint64_t>(9223372036854775808.0), topBit);
    // The largest double below 2^64, which is 2^64 - 2048, since doubles of this size lie 2048
    // apart.
    EXPECT_EQ(truncateToInteger<std::uint64_t>(1.8446744073709550e19), 18446744073709549568u);
    EXPECT_EQ(truncateToInteger<std::uint64_t>(18446744073709551616.0), topBit);
    EXPECT_EQ(truncateToInteger<std::uint64_t>(nan), topBit);
    EXPECT_EQ(truncateToInteger<std::uint64_t>(inf), topBit);
    EXPECT_EQ(truncateToInteger<std::uint64_t>(-1e30), topBit);
}

}  // namespace
