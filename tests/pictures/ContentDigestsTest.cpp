/*
 * Compares digest helpers with known SHA-1 and MD5 values and with QCryptographicHash. One helper
 * turns two byte arrays into a list of hex strings, another hashes what a stream holds, and a
 * third hashes a raw buffer of given length.
 */
#include "pictures/ContentDigests.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <sstream>

TEST(ContentDigests, Sha1OfKnownTextsInOrderWithEmptyArraysLeftOut)
{
    const QString abc = QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d");
    const QString quick = QStringLiteral("2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
    const QByteArray fox("The quick brown fox jumps over the lazy dog");
    struct Case {
        QByteArray first, second;
        QStringList expected;
    } cases[] = {
        {"abc", fox, {abc, quick}},
        {fox, "abc", {quick, abc}},
        {QByteArray(), fox, {quick}},
        {"abc", QByteArray(), {abc}},
        {QByteArray(), QByteArray(), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sha1HexDigests(c.first, c.second), c.expected) << c.first.constData();
}

TEST(ContentDigests, StreamDigestCoversWhatWasWrittenIncludingNulBytes)
{
    std::ostringstream written;
    // The NUL goes in as a char, so the stream holds 15 + 1 + 4 = 20 bytes; a helper that stopped
    // at the NUL would hash only the first 15.
    written << "<ProjectRecord>" << '\0' << "tail";
    const std::string bytes = written.str();
    const QByteArray expected =
        QCryptographicHash::hash(QByteArray(bytes.data(), static_cast<int>(bytes.size())), QCryptographicHash::Sha1)
            .toHex();
    EXPECT_EQ(streamSha1Hex(written), QString::fromLatin1(expected));

    // With nothing written the result is an empty string, not the SHA-1 of zero bytes.
    std::stringstream empty;
    EXPECT_TRUE(streamSha1Hex(empty).isEmpty());
}

TEST(ContentDigests, Md5MatchesAReferenceOnEmptyAndLargeBuffers)
{
    EXPECT_EQ(md5Hex("", 0), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
    // 3145735 bytes is no multiple of MD5's 64-byte block, so the last block is a partial one.
    QByteArray large(3 * 1024 * 1024 + 7, '\x5a');
    EXPECT_EQ(md5Hex(large.constData(), static_cast<std::size_t>(large.size())),
              QCryptographicHash::hash(large, QCryptographicHash::Md5).toHex().toStdString());
}
