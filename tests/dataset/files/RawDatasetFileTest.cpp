/*
 * Checks the reading and writing of headerless element data, where the caller describes the layout
 * through the fields of RawDatasetFileReadWrite. Files are written from a dataset or by hand, then
 * compared byte by byte or read back into a second dataset. Byte order, element type and the
 * padding around the file and around each element are varied. A read needs a dataset that already
 * has its size, because the size of the file is matched against it. Failures must leave the
 * dataset, or the file on disk, as it was.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "FileTestSupport.h"
#include "support/TestSupport.h"
#include "dataset/RawDatasetFileReadWrite.h"

using namespace vorl;
using namespace vorl::filetest;
using vorl::test::TempDir;

TEST(RawDatasetFile, BigEndianShortStoresTheHighByteFirst)
{
    TempDir dir;
    Dataset d(true);
    d.newDataset<unsigned short>(dc(2, 1, 1, 1, 1), DatasetWorldEmbedding());
    // The two bytes of each value differ, so a swapped order shows up in the file.
    d.setElement<int>(dc(0), 0x1234);
    d.setElement<int>(dc(1), 0xABCD);
    RawDatasetFileReadWrite raw;
    raw.fileName = dir.file("r.raw");
    raw.elementType = VORL_UNSIGNED_SHORT;
    raw.bigEndian = true;
    ASSERT_TRUE(raw.write(&d));
    EXPECT_EQ(vorl::test::readFile(raw.fileName), std::string("\x12\x34\xAB\xCD", 4));
}

TEST(RawDatasetFile, RoundTripsEveryTypeWithSurroundingBytes)
{
    TempDir dir;
    const VORLElementType types[] = {VORL_BOOL,  VORL_SIGNED_CHAR, VORL_UNSIGNED_CHAR,
                                     VORL_SHORT, VORL_UNSIGNED_SHORT, VORL_INT,
                                     VORL_UNSIGNED_INT, VORL_LONG, VORL_UNSIGNED_LONG,
                                     VORL_FLOAT, VORL_DOUBLE, VORL_LONG_DOUBLE};
    for (VORLElementType type : types) {
        for (bool big : {false, true}) {
            Dataset d(true);
            d.newDataset<double>(dc(3, 2, 2, 2, 1), DatasetWorldEmbedding());
            // The counter gives bool files a 1 in every third element and the other types a
            // repeating run from -2 to 4, so signed types see negative values and unsigned types
            // have to wrap.
            int k = 0;
            for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
                d.setElement<double>(it, type == VORL_BOOL ? (k++ % 3 == 0) : (k++ % 7) - 2);
            RawDatasetFileReadWrite raw;
            raw.fileName = dir.file("t.raw");
            raw.elementType = type;
            raw.bigEndian = big;
            // The four sizes all differ, so mixing up two of them shifts the data or changes the
            // file size.
            raw.headerSize = 5;
            raw.elementPrefixSize = 1;
            raw.elementSuffixSize = 2;
            raw.trailerSize = 3;
            ASSERT_TRUE(raw.write(&d));
            const std::string bytes = vorl::test::readFile(raw.fileName);
            // Type 10 and 11 are four bytes and 14 is eight, on every platform.
            const std::size_t elementBytes = elementByteSizeOf(type);
            // 24 elements of 3 x 2 x 2 x 2, each with 1 byte before and 2 after, plus 5 + 3 bytes
            // around them all. With two-byte elements that makes 8 + 24 * 5 = 128.
            ASSERT_EQ(bytes.size(), 5 + 3 + 24 * (3 + elementBytes)) << type;
            // The 5 header bytes and the prefix of the first element are written as zeros.
            EXPECT_EQ(bytes.substr(0, 6), std::string(6, '\0'));

            Dataset r(true);
            r.newDataset<double>(dc(3, 2, 2, 2, 1), DatasetWorldEmbedding());
            ASSERT_TRUE(raw.read(&r)) << type;
            for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it)) {
                // Negative values come back from unsigned types modulo their size in the file: -2
                // turns into 254, 65534 or 4294967294. The unsigned long case uses 2^32 because
                // that type takes four bytes in the file.
                double expected = d.getElement<double>(it.coordinates);
                if (type == VORL_UNSIGNED_CHAR || type == VORL_UNSIGNED_SHORT)
                    expected = expected < 0 ? expected + (type == VORL_UNSIGNED_CHAR ? 256 : 65536)
                                            : expected;
                if (type == VORL_UNSIGNED_INT || type == VORL_UNSIGNED_LONG)
                    expected = expected < 0 ? expected + 4294967296.0 : expected;
                EXPECT_EQ(r.getElement<double>(it.coordinates), expected) << type << " " << big;
            }
        }
    }
}

TEST(RawDatasetFile, MismatchesLeaveTheDatasetUnchanged)
{
    TempDir dir;
    const std::string path = dir.file("m.raw");
    vorl::test::writeFile(path, std::string(8, '\x01'));
    // Elements start at 9 while the file holds only ones, so even a partly done read would be
    // noticed. The 4 x 2 bytes match the file exactly when the type is unsigned char and nothing
    // is added.
    auto fresh = [] {
        auto d = std::make_unique<Dataset>(true);
        d->newDataset<unsigned char>(dc(4, 2, 1, 1, 1), DatasetWorldEmbedding());
        d->setAllElementsValue(9, nullptr);
        return d;
    };
    // One refused read per entry. In the first, eight shorts need 16 bytes but the file has 8.
    struct Case {
        const char* name;
        VORLElementType type;
        int header, prefix;
        std::string file;
    } cases[] = {
        {"size too large", VORL_SHORT, 0, 0, path},
        {"type 2", VORLElementType(2), 0, 0, path},
        {"type 15", VORLElementType(15), 0, 0, path},
        {"missing file", VORL_UNSIGNED_CHAR, 0, 0, dir.file("none.raw")},
        // (prefix + 1) * 8 wraps in 32 bits: must not match a small file.
        {"huge prefix", VORL_UNSIGNED_CHAR, 0, INT_MAX, path},
    };
    for (const Case& k : cases) {
        auto d = fresh();
        RawDatasetFileReadWrite raw;
        raw.fileName = k.file;
        raw.elementType = k.type;
        raw.headerSize = k.header;
        raw.elementPrefixSize = k.prefix;
        EXPECT_FALSE(raw.read(d.get())) << k.name;
        EXPECT_EQ(d->getElement<int>(dc(1, 1)), 9) << k.name;
    }
    // This dataset never got a size, so there is nothing to match the file against, and the read
    // must not create data by itself.
    Dataset empty(true);
    RawDatasetFileReadWrite raw;
    raw.fileName = path;
    raw.elementType = VORL_UNSIGNED_CHAR;
    EXPECT_FALSE(raw.read(&empty));
    EXPECT_FALSE(empty.hasData());
}

TEST(RawDatasetFile, NegativeSizesBecomeZeroInTheObject)
{
    TempDir dir;
    const std::string path = dir.file("n.raw");
    vorl::test::writeFile(path, std::string("\x05\x06", 2));
    Dataset d(true);
    d.newDataset<int>(dc(2, 1, 1, 1, 1), DatasetWorldEmbedding());
    RawDatasetFileReadWrite raw;
    raw.fileName = path;
    raw.elementType = VORL_UNSIGNED_CHAR;
    // Taken literally, -4 would make the expected size negative. Counted as 0, two one-byte
    // elements match the two-byte file.
    raw.headerSize = raw.trailerSize = raw.elementPrefixSize = raw.elementSuffixSize = -4;
    ASSERT_TRUE(raw.read(&d));
    // The corrected sizes are stored back into the fields, so the caller sees what was really
    // used.
    EXPECT_EQ(raw.headerSize, 0);
    EXPECT_EQ(raw.trailerSize, 0);
    EXPECT_EQ(raw.elementPrefixSize, 0);
    EXPECT_EQ(raw.elementSuffixSize, 0);
    EXPECT_EQ(d.getElement<int>(dc(1)), 6);

    // A type outside 3..14 is refused and the existing file kept as it was.
    raw.elementType = VORLElementType(0);
    // The refusal has to come before the file is opened for writing, as that would already empty
    // it.
    EXPECT_FALSE(raw.write(&d));
    EXPECT_EQ(vorl::test::readFile(path), std::string("\x05\x06", 2));
}
