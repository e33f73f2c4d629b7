/*
 * These tests check the text form of the raw import options and the raw volume reader that takes
 * them. The reader tests write small binary files into a temporary directory, describe them with
 * options from one shared helper and read them back. The reader returns the dataset and reports
 * through an int passed by reference, which starts at -1 so that an untouched result can be told
 * from success, which is 0. HeldDataset holds the returned pointer, and the voxels are then
 * compared either as doubles through dump or in place through the first block.
 */
#include <gtest/gtest.h>

#include <QString>

#include <cstring>

#include "dataset/ImageDatasetDump.h"
#include "dataset/TImageDataset.h"
#include "io/RawImportOptions.h"
#include "io/RawVolumeReader.h"
#include "support/HeldDataset.h"
#include "support/TestSupport.h"

using vorl::test::HeldDataset;

namespace {

// The defaults mean little-endian data starting at the first byte. The world embedding keeps its
// default, which the first test below shows to be the identity matrix.
krv::RawImportOptions options(int type, std::uint64_t x, std::uint64_t y, std::uint64_t z, int order = 1,
                              std::uint64_t offset = 0)
{
    krv::RawImportOptions o;
    o.type_id = type;
    o.x = x;
    o.y = y;
    o.z = z;
    o.byte_order = order;
    o.offset = offset;
    return o;
}

// The cast is unchecked, so T must match the type_id the dataset was read with. The pointer leads
// into the first block and is valid while the dataset lives.
template <typename T>
const T* voxels(vorl::ImageDataset* d)
{
    return static_cast<vorl::TImageDataset<T, 3>*>(d)->blocks.front().voxels.data();
}

}  // namespace

TEST(RawImportOptions, TextHasTheFixedLayoutAndReadsBack)
{
    krv::RawImportOptions o = options(4, 256, 256, 100);
    EXPECT_EQ(o.serialize(),
              "m00:1;m01:0;m02:0;m03:0;m10:0;m11:1;m12:0;m13:0;m20:0;m21:0;m22:1;m23:0;m30:0;m31:0;m32:0;m33:1;"
              "type_id:4;offset:0;x:256;y:256;z:100;byte_order:1;");
    o.worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.25, 2.0, 0.0));
    // 5000000000 is above the 32-bit maximum of 4294967295, so an offset squeezed through 32 bits
    // would come back changed.
    o.offset = 5000000000ULL;
    o.byte_order = 0;
    krv::RawImportOptions back;
    ASSERT_TRUE(back.deserialize(o.serialize()));
    // Comparing texts covers the matrix too. The offset is also checked by itself, because a cut
    // made while writing would be the same in both texts.
    EXPECT_EQ(back.serialize(), o.serialize());
    EXPECT_EQ(back.offset, 5000000000ULL);
}

TEST(RawImportOptions, BadTextsFailButFillWhatTheyCan)
{
    const std::string good = options(4, 2, 3, 4).serialize();
    struct Case {
        std::string text;
        bool expect;
    } cases[] = {
        {good, true},
        {"", false},
        {good.substr(0, good.find("x:")), false},  // ends early: x, y, z kept
        {"m00:1;garbage", false},
        {[&] {
             // Each lambda damages its own copy, so the shared text stays intact for the other
             // cases and for the renamed entry below.
             std::string t = good;
             t.replace(t.find("type_id"), 7, "typeXid");
             return t;
         }(),
         false},
        {[&] {
             std::string t = good;
             t.replace(t.find("x:2"), 3, "x:-2");
             return t;
         }(),
         false},
    };
    for (const Case& c : cases) {
        // A fresh object for each text keeps values from an earlier parse out of the next one.
        krv::RawImportOptions o;
        EXPECT_EQ(o.deserialize(c.text), c.expect) << c.text;
    }
    // Renamed entry still stores its value by position.
    std::string renamed = good;
    renamed.replace(renamed.find("type_id"), 7, "typeXid");
    krv::RawImportOptions o;
    o.deserialize(renamed);
    EXPECT_EQ(o.type_id, 4);
}

TEST(RawVolumeReader, ReadsEveryTypeInBothByteOrders)
{
    vorl::test::TempDir dir;
    // 258 = 0x0102 in every width: big-endian bytes end in 01 02.
    for (int type = 2; type <= 11; ++type) {
        for (int order = 0; order <= 1; ++order) {
            // Bytes per voxel: types 2 and 3 take 1, 4 and 5 take 2, 6, 7 and 10 take 4, and 8, 9
            // and 11 take 8.
            const int width = type <= 3 ? 1 : type <= 5 ? 2 : (type <= 7 || type == 10) ? 4 : 8;
            std::string bytes;
            // 100 still fits a signed byte, so the same three numbers can be expected from every
            // type.
            const double values[3] = {1, 2, 100};
            for (double v : values) {
                unsigned char b[8] = {0};
                if (type == 10) {
                    float f = float(v);
                    std::memcpy(b, &f, 4);
                } else if (type == 11) {
                    std::memcpy(b, &v, 8);
                } else {
                    std::uint64_t u = std::uint64_t(v);
                    std::memcpy(b, &u, 8);
                }
                // The low bytes come first on a little-endian host, so the first width bytes hold
                // the value. For type 4, 100 gives 64 00 in hex, and reversing it for order 0
                // gives 00 64.
                std::string e(reinterpret_cast<char*>(b), width);
                if (order == 0)
                    e = std::string(e.rbegin(), e.rend());
                bytes += e;
            }
            const std::string path = dir.file("v" + std::to_string(type) + std::to_string(order));
            // The six letters of HEADER are what the offset of 6 passed to the reader skips.
            vorl::test::writeFile(path, "HEADER" + bytes);
            int result = -1;
            HeldDataset d(krv::readRawDataset(QString::fromStdString(path), options(type, 3, 1, 1, order, 6), result,
                                              nullptr));
            ASSERT_TRUE(d.get()) << type << " " << order;
            EXPECT_EQ(result, 0);
            EXPECT_EQ(int(d->type_id()), type);
            double out[3];
            vorl::dump(d.get(), out, vorl::TYPE_DOUBLE);
            EXPECT_EQ(out[0], 1);
            EXPECT_EQ(out[1], 2);
            EXPECT_EQ(out[2], 100) << type << " " << order;
        }
    }
}

TEST(RawVolumeReader, BigEndianPairAndSwapAcrossBlocks)
{
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("be"), std::string("\x01\x02", 2));
    int result = -1;
    HeldDataset d(krv::readRawDataset(QString::fromStdString(dir.file("be")), options(4, 1, 1, 1, 0), result, nullptr));
    ASSERT_TRUE(d.get());
    // Big-endian 01 02 is 1 * 256 + 2 = 258; without the swap it would be 0x0201 = 513.
    EXPECT_EQ(voxels<std::int16_t>(d.get())[0], 258);

    // More than one read block, odd offset: every value swapped exactly once.
    const std::size_t n = (std::size_t(5) << 20) / 4 + 3;
    std::string bytes(1 + 4 * n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        // The product is cut to 32 bits. An odd multiplier gives a different value for each i
        // here, so skipped, doubled or shifted voxels show up.
        const std::uint32_t v = std::uint32_t(i * 2654435761u);
        for (int b = 0; b < 4; ++b)
            bytes[1 + 4 * i + b] = char((v >> (24 - 8 * b)) & 0xFF);
    }
    vorl::test::writeFile(dir.file("big"), bytes);
    HeldDataset big(krv::readRawDataset(QString::fromStdString(dir.file("big")), options(7, n, 1, 1, 0, 1), result,
                                        nullptr));
    ASSERT_TRUE(big.get());
    const std::uint32_t* v = voxels<std::uint32_t>(big.get());
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_EQ(v[i], std::uint32_t(i * 2654435761u)) << i;
}

TEST(RawVolumeReader, RefusesWhatTheFileCannotHold)
{
    vorl::test::TempDir dir;
    // 16 bytes hold exactly the 2 * 2 * 2 two-byte voxels of the first case; a 3 * 3 * 1 volume
    // would need 18.
    vorl::test::writeFile(dir.file("f"), std::string(16, '\x01'));
    const QString f = QString::fromStdString(dir.file("f"));
    struct Case {
        krv::RawImportOptions o;
        int result;
    } cases[] = {
        {options(4, 2, 2, 2), krv::RawReadSuccess},
        {options(4, 3, 3, 1), krv::RawReadFileTooShort},             // one voxel short
        {options(4, 2, 2, 2, 1, 1), krv::RawReadFileTooShort},       // offset pushes past the end
        {options(4, 1u << 30, 1u << 30, 1u << 30), krv::RawReadFileTooShort},  // would overflow 64 bits
        {options(4, 1, 1, 1, 1, 1ULL << 33), krv::RawReadFileTooShort},        // 64-bit offset beyond the file
        {options(1, 1, 1, 1), krv::RawReadNoReader},
    };
    for (const Case& c : cases) {
        int result = -1;
        HeldDataset d(krv::readRawDataset(f, c.o, result, nullptr));
        EXPECT_EQ(result, c.result) << c.o.serialize();
        EXPECT_EQ(d.get() != nullptr, c.result == 0);
    }
    int result = -1;
    EXPECT_EQ(krv::readRawDataset(QString::fromStdString(dir.file("missing")), options(3, 1, 1, 1), result, nullptr),
              nullptr);
    EXPECT_EQ(result, krv::RawReadCannotOpen);
    // Type 12 must return null without writing the result, unlike type 1, which reports
    // RawReadNoReader. Resetting to -1 makes that visible.
    result = -1;
    EXPECT_EQ(krv::readRawDataset(f, options(12, 1, 1, 1), result, nullptr), nullptr);
    EXPECT_EQ(result, -1);
}

TEST(RawVolumeReader, OffsetBeyondTwoGigabytesIsNotTruncated)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("sparse");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        // A sparse file: 3 GiB of hole, then two bytes.
        ASSERT_EQ(fseeko(f, off_t(3) << 30, SEEK_SET), 0);
        std::fputc(7, f);
        std::fputc(9, f);
        // Closing flushes the two buffered bytes; the reader opens the file by path afterwards.
        std::fclose(f);
    }
    int result = -1;
    HeldDataset d(krv::readRawDataset(QString::fromStdString(path), options(3, 2, 1, 1, 1, std::uint64_t(3) << 30),
                                      result, nullptr));
    ASSERT_TRUE(d.get());
    EXPECT_EQ(voxels<std::uint8_t>(d.get())[0], 7);
    EXPECT_EQ(voxels<std::uint8_t>(d.get())[1], 9);
}
