/*
 * These tests pin down the byte layout of big-endian integers and length-prefixed strings, and how
 * reading them fails. Integers take 8 bytes, while a string is a 4-byte length followed by its raw
 * bytes. The tests write to a string stream, compare the exact bytes and read them back, or start
 * from handmade bytes to imitate damaged files. Success is reported by the return value, and
 * failed reads are also expected to leave the stream in its fail state.
 */
#include "kernel/BigEndianStream.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace krv::file;

namespace {

// Takes ints so that values such as 0x80 can be listed without narrowing errors; zero bytes are
// kept like any others.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

TEST(BigEndianStreamTest, Int64RoundTripsMostSignificantFirst)
{
    std::ostringstream out;
    ASSERT_TRUE(writeBigEndianInt64(out, 1));
    ASSERT_TRUE(writeBigEndianInt64(out, 0x0102030405060708ull));
    ASSERT_TRUE(writeBigEndianInt64(out, ~0ull));
    EXPECT_EQ(out.str(), bytes({0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8}) + std::string(8, '\xFF'));

    std::istringstream in(out.str());
    std::uint64_t value = 0;
    ASSERT_TRUE(readBigEndianInt64(in, value));
    EXPECT_EQ(value, 1u);
    ASSERT_TRUE(readBigEndianInt64(in, value));
    EXPECT_EQ(value, 0x0102030405060708ull);
    std::int64_t signedValue = 0;
    // Eight FF bytes read into a signed target give -1, the same bits as ~0.
    ASSERT_TRUE(readBigEndianInt64(in, signedValue));
    EXPECT_EQ(signedValue, -1);
    // All 24 bytes have been used by now, so a fourth read must fail.
    EXPECT_FALSE(readBigEndianInt64(in, value));
}

TEST(BigEndianStreamTest, StringRoundTripsWithLengthPrefix)
{
    std::ostringstream out;
    ASSERT_TRUE(writeBigEndianString(out, ""));
    // The explicit length keeps the zero byte; without it the string would end after the a.
    ASSERT_TRUE(writeBigEndianString(out, std::string("a\0b", 3)));
    EXPECT_EQ(out.str(), bytes({0, 0, 0, 0, 0, 0, 0, 3, 'a', 0, 'b'}));

    std::istringstream in(out.str());
    // The old content shows that reading an empty string clears the target.
    std::string value = "old";
    ASSERT_TRUE(readBigEndianString(in, value));
    EXPECT_EQ(value, "");
    ASSERT_TRUE(readBigEndianString(in, value));
    EXPECT_EQ(value, std::string("a\0b", 3));
}

TEST(BigEndianStreamTest, TopBitLengthReadsAsEmptyAndLeavesTheRest)
{
    // The length is 0x80000005. With its top bit set it counts as empty, and only the 4 length
    // bytes are consumed.
    std::istringstream in(bytes({0x80, 0, 0, 5, 'x', 'y'}));
    std::string value = "old";
    ASSERT_TRUE(readBigEndianString(in, value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(in.get(), 'x');
}

TEST(BigEndianStreamTest, TruncatedInputFailsAtEveryOffset)
{
    std::ostringstream out;
    writeBigEndianInt64(out, 0x1122334455667788ull);
    writeBigEndianString(out, "hello");
    const std::string full = out.str();
    // The full text has 8 + 4 + 5 = 17 bytes, so the cuts from 0 to 16 fall inside the number, the
    // length and the letters.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        std::istringstream in(full.substr(0, cut));
        std::uint64_t number = 0;
        std::string text;
        const bool ok = readBigEndianInt64(in, number) && readBigEndianString(in, text);
        EXPECT_FALSE(ok) << "cut at " << cut;
        EXPECT_TRUE(in.fail());
    }
}

// A huge length from a damaged file must not be allocated before the read
// fails; under ASan a 2 GiB allocation would show up as an error or OOM.
TEST(BigEndianStreamTest, LengthBeyondStreamFailsWithoutAllocating)
{
    // 0x7FFFFFFF is 2147483647, the largest length with a clear top bit, so it counts as a real
    // length with just 2 bytes behind it.
    std::istringstream seekable(bytes({0x7F, 0xFF, 0xFF, 0xFF, 'a', 'b'}));
    std::string value;
    EXPECT_FALSE(readBigEndianString(seekable, value));
    EXPECT_TRUE(seekable.fail());

    // A stream that cannot tell its size is read in bounded pieces.
    class Unseekable : public std::streambuf {
    public:
        // Seeking is not overridden, and the default in std::streambuf reports failure, so the
        // reader cannot learn the size.
        explicit Unseekable(std::string data) : m_data(std::move(data))
        {
            // The read area points into the member string, so it is set after the data has been
            // moved in.
            setg(&m_data[0], &m_data[0], &m_data[0] + m_data.size());
        }

    private:
        std::string m_data;
    } buffer(bytes({0x7F, 0xFF, 0xFF, 0xFF, 'a', 'b'}));
    std::istream unseekable(&buffer);
    EXPECT_FALSE(readBigEndianString(unseekable, value));
    EXPECT_TRUE(unseekable.fail());
}

TEST(BigEndianStreamTest, FailedOutputStreamReportsFalse)
{
    // With badbit set beforehand, even a write that needs no more than memory must report failure.
    std::ostringstream out;
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(writeBigEndianInt64(out, 1));
    EXPECT_FALSE(writeBigEndianString(out, "x"));
}

}  // namespace
