#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "core/ParallelFor.h"
#include "io/FilePieceRead.h"
#include "io/MetaElementData.h"
#include "support/TestSupport.h"

namespace {

// Element bytes that differ from piece to piece and inside each element.
std::string pattern(std::uint64_t bytes)
{
    std::string s(std::size_t(bytes), '\0');
    for (std::uint64_t i = 0; i < bytes; ++i)
        s[std::size_t(i)] = char((i * 131 + i / 4093) & 0xff);
    return s;
}

// What the reader must hand back: the stored bytes in host order.
std::string inHostOrder(std::string stored, int width, bool bigEndian)
{
    if (bigEndian == krv::hostStoresBigEndian())
        return stored;
    for (std::size_t e = 0; e + std::size_t(width) <= stored.size(); e += std::size_t(width))
        for (int i = 0; i < width / 2; ++i)
            std::swap(stored[e + std::size_t(i)], stored[e + std::size_t(width - 1 - i)]);
    return stored;
}

class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    const int fd;
};

}  // namespace

// The pieces read from the file give what the stream reader gives, in every
// placement and byte order, for sizes below, at and across piece bounds.
TEST(MetaElementData, PiecesFromTheFileMatchTheStreamReader)
{
    const std::uint64_t piece = krv::filePieceBytes;
    struct Case {
        int width;
        bool bigEndian;
        std::int64_t headerBytes;  // -1: the data ends the file
        std::uint64_t bytes;
        std::uint64_t lead;  // bytes before the data in the file
    } cases[] = {
        {1, false, 0, 1, 0},
        {2, true, 0, 6, 0},
        {2, false, 13, piece, 13},
        {2, true, 13, 3 * piece + 6, 13},
        {4, true, -1, 2 * piece + 4, 7},
        {8, true, 0, piece + 8 * 3, 0},
        {8, false, 5, piece - 8, 5},
        {4, false, 0, 3 * piece, 0},
    };
    vorl::test::TempDir dir;
    for (const Case& c : cases) {
        const std::string stored = pattern(c.bytes);
        const std::string file = dir.file("d.raw");
        vorl::test::writeFile(file, std::string(std::size_t(c.lead), 'h') + stored);
        krv::MetaElementLayout layout;
        layout.headerBytes = c.headerBytes;
        layout.bigEndian = c.bigEndian;
        layout.elementBytes = c.width;
        const std::uint64_t fileBytes = c.lead + c.bytes;
        const std::string expected = inHostOrder(stored, c.width, c.bigEndian);

        std::vector<char> pieces(std::size_t(c.bytes), '\x5a');
        std::string reason;
        OpenFile open(file);
        ASSERT_GE(open.fd, 0);
        ASSERT_TRUE(krv::readRawMetaElementsFromFile(open.fd, layout, fileBytes, pieces.data(), c.bytes, reason))
            << c.bytes << " " << reason;
        EXPECT_TRUE(std::string(pieces.begin(), pieces.end()) == expected) << c.width << " " << c.bytes;

        std::istringstream stream(std::string(std::size_t(c.lead), 'h') + stored);
        std::vector<char> whole(std::size_t(c.bytes), '\x5a');
        ASSERT_TRUE(krv::readMetaElements(stream, layout, fileBytes, whole.data(), c.bytes, reason)) << reason;
        EXPECT_TRUE(whole == pieces) << c.width << " " << c.bytes;

        vorl::ThreadStartLimit oneThread(0);
        std::vector<char> alone(std::size_t(c.bytes), '\x5a');
        ASSERT_TRUE(krv::readRawMetaElementsFromFile(open.fd, layout, fileBytes, alone.data(), c.bytes, reason));
        EXPECT_TRUE(alone == pieces) << c.width << " " << c.bytes;
    }
}

// A file shorter than the header says is refused with the stream reader's
// text, whether its size is known beforehand or it shrank after it was
// looked at; a cancel stops the read between pieces.
TEST(MetaElementData, ShortFilesAndCancelFromTheFile)
{
    const std::uint64_t piece = krv::filePieceBytes;
    vorl::test::TempDir dir;
    const std::string file = dir.file("short.raw");
    const std::uint64_t have = 2 * piece + 10;
    vorl::test::writeFile(file, pattern(have));
    OpenFile open(file);
    ASSERT_GE(open.fd, 0);
    krv::MetaElementLayout layout;
    layout.elementBytes = 2;
    std::vector<char> target(std::size_t(3 * piece));
    struct Case {
        std::int64_t headerBytes;
        std::uint64_t claimedFileBytes, bytes;
    } cases[] = {
        {0, have, have + 2},             // known to be short
        {4, have, have - 2},             // the header's skip makes it short
        {-1, have, have + 2},            // data at the end, longer than the file
        {0, 3 * piece, 3 * piece},       // shrank after its size was taken
        {0, have + piece, have + 6},     // ends inside the last piece
    };
    for (const Case& c : cases) {
        layout.headerBytes = c.headerBytes;
        std::string reason;
        EXPECT_FALSE(krv::readRawMetaElementsFromFile(open.fd, layout, c.claimedFileBytes, target.data(), c.bytes,
                                                      reason))
            << c.bytes;
        EXPECT_EQ(reason, "the data file is shorter than the header declares") << c.bytes;
    }

    // One thread: the reports come after every piece but the last.
    vorl::ThreadStartLimit oneThread(0);
    layout.headerBytes = 0;
    std::vector<double> told;
    std::string reason;
    EXPECT_FALSE(krv::readRawMetaElementsFromFile(open.fd, layout, have, target.data(), have, reason, [&](double done) {
        told.push_back(done);
        return false;
    }));
    EXPECT_EQ(reason, "cancelled");
    EXPECT_EQ(told, (std::vector<double>{1.0 / 3.0}));

    told.clear();
    reason.clear();
    EXPECT_TRUE(krv::readRawMetaElementsFromFile(open.fd, layout, have, target.data(), have, reason, [&](double done) {
        told.push_back(done);
        return true;
    }));
    EXPECT_TRUE(reason.empty());
    EXPECT_EQ(told, (std::vector<double>{1.0 / 3.0, 2.0 / 3.0}));
}
