/*
 * Checks how a version is read from text, written back, compared, and refused when a number does
 * not fit an int. fields() turns a version into a tuple, so one comparison covers all three
 * numbers.
 */
#include "kernel/FileFormatVersion.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

using kernel::FileFormatVersion;

namespace {

std::tuple<int, int, int> fields(const FileFormatVersion& v)
{
    return {v.major, v.minor, v.patch};
}

TEST(FileFormatVersionTest, ParsesDigitRunsFromText)
{
    // Whatever is not a digit separates the numbers, and a number the text lacks becomes -1.
    // "v10_2-7beta3" gives 10, 2 and 7; its last 3 is a fourth run and is dropped.
    const struct {
        const char* text;
        std::tuple<int, int, int> expected;
    } cases[] = {
        {"3.5.0", {3, 5, 0}},        {"4.0", {4, 0, -1}},           {"", {-1, -1, -1}},
        {"v10_2-7beta3", {10, 2, 7}}, {"1.2.3.4", {1, 2, 3}},       {"007.01.0", {7, 1, 0}},
        {"no digits", {-1, -1, -1}}, {"2147483647", {2147483647, -1, -1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fields(FileFormatVersion(c.text)), c.expected) << c.text;
}

TEST(FileFormatVersionTest, DefaultsCurrentAndText)
{
    // A default version differs from one read from empty text, which has -1 in all three fields.
    EXPECT_EQ(fields(FileFormatVersion()), std::make_tuple(-1, 0, 0));
    EXPECT_EQ(FileFormatVersion::current().toString(), "4.0.0");
    EXPECT_EQ(FileFormatVersion().toString(), "-1.0.0");
    EXPECT_EQ(FileFormatVersion("4.0").toString(), "4.0.-1");
}

TEST(FileFormatVersionTest, NumberBeyond32BitsThrowsOutOfRange)
{
    for (const char* text : {"99999999999.0.0", "1.2147483648", "1.2.3"}) {
        // "1.2.3" is the row that must not throw; 2147483648 is one past the largest 32-bit int.
        const bool throws = std::string(text) != "1.2.3";
        try {
            FileFormatVersion v(text);
            EXPECT_FALSE(throws) << text;
        } catch (const std::out_of_range& e) {
            EXPECT_TRUE(throws) << text;
            EXPECT_STREQ(e.what(), "stoi argument out of range");
        }
    }
    // A very long run must not overflow while being read.
    EXPECT_THROW(FileFormatVersion(std::string(10000, '9')), std::out_of_range);
    // Runs after the third are not read at all.
    EXPECT_NO_THROW(FileFormatVersion("1.2.3." + std::string(100, '9')));
}

TEST(FileFormatVersionTest, OrdersByMajorMinorPatch)
{
    const FileFormatVersion a(3, 4, 0), b(3, 5, 0), c(4, 0, 0), d(4, 0, -1);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b < c);
    // The missing patch of "4.0" is -1, so it sorts before 4.0.0.
    EXPECT_TRUE(d < c);
    EXPECT_FALSE(c < d);
    EXPECT_FALSE(c < FileFormatVersion(4, 0, 0));
    EXPECT_FALSE(FileFormatVersion(4, 0, 0) < c);
    EXPECT_TRUE(FileFormatVersion("") < FileFormatVersion(0, 0, 0));
}

}  // namespace
