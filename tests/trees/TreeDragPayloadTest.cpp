/*
 * Checks the byte form in which dragged tree rows travel: a tag, a process number, a category
 * name, then row, column, id and a ";" for each record, with every field streamed as a string. The
 * tests make payloads with encode or by hand and read them at three levels: readStrings for the
 * plain list, readPieces for the header, parseRecord for a single record.
 */
#include "trees/TreeDragPayload.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace {

// The bytes QDataStream writes for one string: a 32-bit big-endian byte
// count, then UTF-16 big-endian.
QByteArray streamed(const QString& text)
{
    QByteArray bytes;
    // Each UTF-16 unit takes two bytes, so "42" has length 4 and becomes 00 00 00 04 00 34 00 32.
    const quint32 length = static_cast<quint32>(text.size() * 2);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((length >> shift) & 0xFF));
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() >> 8));
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    }
    return bytes;
}

// Payload bytes come from other programs as well: every malformed stream is
// refused before anything is allocated for it, and a good one reads back.
TEST(TreeDragPayload, StreamsAreReadOnlyWhenWellFormed)
{
    const QByteArray good = TreeDragPayload::encode(42, "Mask", {{1, 0, 77}, {1, 1, 77}});
    QStringList strings;
    ASSERT_TRUE(TreeDragPayload::readStrings(good, &strings));
    EXPECT_EQ(strings, QStringList({"[TreeWidgetItem]", "42", "Mask", "1", "0", "77", ";", "1", "1", "77", ";"}));

    // Each entry breaks one rule of the stream. In the last one the closing ";" still announces
    // two bytes but has one left.
    const struct {
        const char* what;
        QByteArray bytes;
    } refused[] = {
        {"length prefix 0x7FFFFFFF", QByteArray("\x7f\xff\xff\xff\x00\x31", 6)},
        {"odd byte count", QByteArray("\x00\x00\x00\x03\x00\x31\x00", 7)},
        {"null string", QByteArray("\xff\xff\xff\xff", 4)},
        {"length cut short", QByteArray("\x00\x00", 2)},
        {"string cut short", good.left(good.size() - 1)},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(TreeDragPayload::readStrings(r.bytes, nullptr)) << r.what;
}

TEST(TreeDragPayload, HeadersAndRecordsAreCheckedFieldByField)
{
    QStringList pieces;
    ASSERT_TRUE(TreeDragPayload::readPieces(TreeDragPayload::encode(42, "Mask", {{3, 2, 9}}), 42, "Mask", &pieces));
    // The three header strings are gone, and a colon follows each field of the record, the last
    // one included.
    ASSERT_EQ(pieces, QStringList({"3:2:9:"}));
    TreeDragPayload::Record record;
    ASSERT_TRUE(TreeDragPayload::parseRecord(pieces.front(), &record));
    EXPECT_EQ(record.row, 3);
    EXPECT_EQ(record.column, 2);
    EXPECT_EQ(record.id, 9u);

    const QByteArray wrongTag = streamed("[Other]") + streamed("42") + streamed("Mask");
    const struct {
        const char* what;
        QByteArray bytes;
    } wrongHeaders[] = {
        {"other process", TreeDragPayload::encode(43, "Mask", {})},
        {"other category", TreeDragPayload::encode(42, "Mesh", {})},
        {"other tag", wrongTag},
        {"tag only", streamed("[TreeWidgetItem]")},
    };
    for (const auto& h : wrongHeaders)
        EXPECT_FALSE(TreeDragPayload::readPieces(h.bytes, 42, "Mask", &pieces)) << h.what;

    // Too few fields, an empty field, letters, a negative id and a row too large for 32 bits are
    // refused.
    for (const char* piece : {"", "1", "1:2", "1::2", "a:0:1", "1:0:x", "1:0:-1", "99999999999:0:1"})
        EXPECT_FALSE(TreeDragPayload::parseRecord(QString::fromLatin1(piece), &record)) << piece;
    // Ids travel as unsigned 64-bit numbers; the reader decides what names
    // a live item.
    EXPECT_TRUE(TreeDragPayload::parseRecord("0:0:0", &record));
    // This is 2^64 - 1, the largest id that fits. Neither text here ends in a colon, so
    // parseRecord takes a record with or without it.
    EXPECT_TRUE(TreeDragPayload::parseRecord("0:0:18446744073709551615", &record));
}

}  // namespace
