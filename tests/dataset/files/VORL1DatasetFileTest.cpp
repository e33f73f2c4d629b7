/*
 * Writes volumes as VORL1 files, or builds the file bytes by hand, then reads them back and
 * compares sizes, voxels, extremes and world embedding. The format as exercised here is a
 * 2048-byte text header of "name = value" lines followed by 16-bit samples, and a voxel is read as
 * sample / factor + offset. Most reads go through one helper whose dataset already holds data
 * beforehand, so a reader that clears it can be told from one that does nothing. Each test works
 * in its own temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "FileTestSupport.h"
#include "support/TestSupport.h"
#include "dataset/FileReadDataset.h"
#include "dataset/VORL1DatasetFileReadWrite.h"

using namespace vorl;
using namespace vorl::filetest;
using vorl::test::TempDir;

namespace {

std::unique_ptr<Dataset> readVorl1(const std::string& path)
{
    auto d = std::make_unique<Dataset>(true);
    // The reader has to replace or clear this 2 x 2 volume. With an empty dataset, hasData() would
    // be false after a failed read whether or not the reader had cleared anything.
    d->newDataset<short>(dc(2, 2, 1, 1, 1), DatasetWorldEmbedding());
    VORL1DatasetFileReadWrite reader;
    reader.fileName = path;
    // The result of read() is dropped here; callers judge the outcome by hasData().
    reader.read(d.get());
    return d;
}

}  // namespace

// The range 0.25 to 255 is stored with offset 0 and factor 257, so the maximum becomes 255 * 257 =
// 65535, the largest 16-bit sample, while the other voxels may lose a little in rounding.
TEST(VORL1DatasetFile, WriteThenReadGivesQuantisedValuesAndTheWrittenExtremes)
{
    TempDir dir;
    Dataset d(true);
    const DatasetWorldEmbedding embedding(WorldCoordinates(1.5, -2, 3, 0.25),
                                          WorldCoordinates(0.5, 0.75, 2, 1));
    d.newDataset<double>(dc(3, 2, 2, 2, 1), embedding);
    DatasetCoordinates c = dc(0, 0, 0, 0, 0);
    double v = 0.25;
    for (c[3] = 0; c[3] < 2; ++c[3])
        for (c[2] = 0; c[2] < 2; ++c[2])
            for (c[1] = 0; c[1] < 2; ++c[1])
                for (c[0] = 0; c[0] < 3; ++c[0], v += 10.5)
                    d.setElement<double>(c, v);
    // The loop leaves 0.25 + 23 * 10.5 = 241.75 in this last voxel. Raising it to 255 makes 65535
    // / 255 a whole 257.
    d.setElement<double>(dc(2, 1, 1, 1), 255.0);

    VORL1DatasetFileReadWrite writer;
    writer.fileName = dir.file("v.vorl");
    ASSERT_TRUE(writer.write(&d));
    const std::string bytes = vorl::test::readFile(writer.fileName);
    // 3 * 2 * 2 * 2 = 24 voxels of two bytes each follow the header.
    ASSERT_EQ(bytes.size(), 2048u + 2 * 24);
    EXPECT_EQ(bytes[2047], '\r');
    EXPECT_EQ(bytes[2046], ' ');
    // A backward search from position 0 can only match at the very start, so this pins the first
    // header lines and their order.
    EXPECT_EQ(bytes.rfind("X = 3\nY = 2\nZ = 2\nt = 2\nfactor = 257\nendian = littleendian\n"
                          "offset = 0\noriginX = 1.5\n",
                          0),
              0u);
    // 0.25 * 257 rounds to the sample 64.
    EXPECT_EQ(static_cast<unsigned char>(bytes[2048]), 64);
    EXPECT_EQ(bytes[2049], 0);

    auto r = readVorl1(writer.fileName);
    ASSERT_TRUE(r->hasData());
    EXPECT_EQ(r->getElementType(), VORL_FLOAT);
    EXPECT_EQ(r->getSize(), dc(3, 2, 2, 2, 1));
    EXPECT_FLOAT_EQ(r->getElement<float>(dc(0)), static_cast<float>(64.0 / 257));
    EXPECT_FLOAT_EQ(r->getElement<float>(dc(2, 1, 1, 1)), 255.0f);
    EXPECT_TRUE(r->getMinimumAndMaximumValueCacheStatus());
    // The extremes are the exact ones that were written, not those of the samples: the smallest
    // voxel itself reads back as 64 / 257, about 0.249.
    EXPECT_DOUBLE_EQ(r->getMinimumValue(), 0.25);
    EXPECT_DOUBLE_EQ(r->getMaximumValue(), 255.0);
    EXPECT_EQ(r->getWorldEmbedding().getDatasetOrigin(), WorldCoordinates(1.5, -2, 3, 0.25));
    EXPECT_EQ(r->getWorldEmbedding().getVoxelSpacing(), WorldCoordinates(0.5, 0.75, 2, 1));
    // Rounding to the nearest sample is off by at most half a step, and one step is 1 / 257.
    for (c[3] = 0; c[3] < 2; ++c[3])
        for (c[2] = 0; c[2] < 2; ++c[2])
            for (c[1] = 0; c[1] < 2; ++c[1])
                for (c[0] = 0; c[0] < 3; ++c[0])
                    EXPECT_NEAR(r->getElement<double>(c), d.getElement<double>(c), 0.5 / 257);
}

// The samples have unequal bytes, so a wrong order shows at once: 0x1234 would read as 0x3412 =
// 13330 and 0x0001 as 256. A header without the line counts as little endian.
TEST(VORL1DatasetFile, ByteOrderComesFromTheEndianLine)
{
    TempDir dir;
    struct Case {
        std::string line;
        bool big;
    } cases[] = {{"endian = littleendian\n", false},
                 {"endian = LittleEndian\n", false},
                 {"", false},
                 {"endian = bigendian\n", true}};
    for (const Case& k : cases) {
        const std::string path = dir.file("e.vorl");
        vorl::test::writeFile(path, vorl1File(sizeLines(2, 1, 1, 1) + k.line, {0x1234, 0x0001}, k.big));
        auto r = readVorl1(path);
        ASSERT_TRUE(r->hasData()) << k.line;
        EXPECT_EQ(r->getElement<double>(dc(0)), 0x1234) << k.line;
        EXPECT_EQ(r->getElement<double>(dc(1)), 1.0) << k.line;
    }
}

TEST(VORL1DatasetFile, HeaderDefaultsAndPartialExtremes)
{
    TempDir dir;
    const std::string path = dir.file("d.vorl");
    // Byte 2047 may hold anything; stray lines and bad forms are ignored.
    std::string bytes = vorl1File(sizeLines(2, 1, 1, 1, 2) +
                                      "offset = -3\nminimumValue = -3\nbogus line\nY=7\nZ =\n",
                                  {4, 5});
    // This is the last byte of the header, where the writer puts a carriage return; the reader
    // must not insist on it.
    bytes[2047] = 'Q';
    vorl::test::writeFile(path, bytes);
    auto r = readVorl1(path);
    // Had "Y=7" been accepted, the sizes would ask for 14 samples and the two in the file would
    // not do.
    ASSERT_TRUE(r->hasData());
    EXPECT_EQ(r->getWorldEmbedding().getDatasetOrigin(), WorldCoordinates(0, 0, 0, 0));
    EXPECT_EQ(r->getWorldEmbedding().getVoxelSpacing(), WorldCoordinates(1, 1, 1, 1));
    // Only a minimum was given, and one extreme alone must not mark the pair as known.
    EXPECT_FALSE(r->getMinimumAndMaximumValueCacheStatus());
    // Factor 2 and offset -3 turn the samples 4 and 5 into -1 and -0.5.
    EXPECT_DOUBLE_EQ(r->getElement<double>(dc(0)), 4 / 2.0 - 3);
    EXPECT_DOUBLE_EQ(r->getElement<double>(dc(1)), 5 / 2.0 - 3);
}

TEST(VORL1DatasetFile, UnusableFilesClearTheDataset)
{
    TempDir dir;
    // The bad variants keep as much as possible of this 2 x 2 file. Two sizes of -2 still multiply
    // to its four samples, and a zero size matches a file without samples, so comparing the file
    // length alone would let both through.
    const std::string good = vorl1File(sizeLines(2, 2, 1, 1), rampSamples(4));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short header", std::string(2047, ' ')},
        {"one byte long", good + '\0'},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"factor 0", vorl1File(sizeLines(2, 2, 1, 1, 0), rampSamples(4))},
        {"factor negative", vorl1File(sizeLines(2, 2, 1, 1, -1), rampSamples(4))},
        {"no factor", vorl1File("X = 2\nY = 2\nZ = 1\nt = 1\n", rampSamples(4))},
        {"zero size", vorl1File(sizeLines(0, 2, 1, 1), {})},
        {"negative sizes", vorl1File(sizeLines(-2, -2, 1, 1), rampSamples(4))},
        // 2 * 65536^4 wraps to 0 in 64 bits: the sizes must not pass as a
        // header-only file.
        {"wrapped size", vorl1File(sizeLines(65536, 65536, 65536, 65536), {})},
    };
    for (const Case& k : cases) {
        const std::string path = dir.file("bad.vorl");
        vorl::test::writeFile(path, k.bytes);
        auto r = readVorl1(path);
        EXPECT_FALSE(r->hasData()) << k.name;
        EXPECT_EQ(r->getElementType(), VORL_NO_TYPE) << k.name;
    }
    // A file that cannot be opened also clears the volume that was there before.
    EXPECT_FALSE(readVorl1(dir.file("missing.vorl"))->hasData());
}

TEST(VORL1DatasetFile, QuantisationEdges)
{
    TempDir dir;
    const std::string path = dir.file("q.vorl");
    VORL1DatasetFileReadWrite writer;
    writer.fileName = path;
    // Both helpers read the file again on each call, so they describe the latest write to the
    // path.
    auto header = [&] { return vorl::test::readFile(path).substr(0, 2048); };
    // Puts the low byte first whatever the header says. On a big endian file it is right only for
    // samples whose two bytes are equal.
    auto sample = [&](int i) {
        const std::string b = vorl::test::readFile(path);
        return static_cast<unsigned char>(b[2048 + 2 * i]) |
               (static_cast<unsigned char>(b[2049 + 2 * i]) << 8);
    };

    // A constant volume: factor 1, every sample 0.
    Dataset constant(true);
    constant.newDataset<int>(dc(3, 1, 1, 1, 1), DatasetWorldEmbedding());
    constant.setAllElementsValue(7, nullptr);
    ASSERT_TRUE(writer.write(&constant));
    // The line break in the search text keeps a longer factor such as 10 from matching.
    EXPECT_NE(header().find("factor = 1\n"), std::string::npos);
    EXPECT_NE(header().find("offset = 7\n"), std::string::npos);
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(2), 0);

    // A range wider than 16 bits keeps factor 1; samples above 65535 are
    // clamped instead of wrapping into the low 16 bits.
    Dataset wide(true);
    wide.newDataset<double>(dc(2, 1, 1, 1, 1), DatasetWorldEmbedding());
    wide.setElement<double>(dc(0), -10.0);
    wide.setElement<double>(dc(1), 100000.0);
    ASSERT_TRUE(writer.write(&wide));
    EXPECT_NE(header().find("factor = 1\n"), std::string::npos);
    EXPECT_EQ(sample(0), 0);
    // With offset -10 the sample would be 100000 + 10 = 100010, which is above 65535.
    EXPECT_EQ(sample(1), 65535);

    // A tiny range: the factor stays within int (and so spreads the range
    // over fewer samples).
    Dataset tiny(true);
    tiny.newDataset<double>(dc(2, 1, 1, 1, 1), DatasetWorldEmbedding());
    tiny.setElement<double>(dc(0), 5.0);
    tiny.setElement<double>(dc(1), 5.00001);
    ASSERT_TRUE(writer.write(&tiny));
    EXPECT_NE(header().find("factor = 2147483647\n"), std::string::npos);
    // 0.00001 * 2147483647 is about 21474.8, which rounds to 21475.
    EXPECT_EQ(sample(1), 21475);

    // Big endian output.
    writer.littleEndian = false;
    ASSERT_TRUE(writer.write(&wide));
    EXPECT_NE(header().find("endian = bigendian\n"), std::string::npos);
    // 65535 is 0xFF in both bytes, so the little endian helper still reads it correctly.
    EXPECT_EQ(sample(1), 65535);
    auto r = readVorl1(path);
    // The clamped sample does not recover 100000; it comes back as 65535 / 1 - 10 = 65525.
    EXPECT_EQ(r->getElement<double>(dc(1)), 65535.0 - 10.0);
}

TEST(VORL1DatasetFile, EmptyDatasetOrBadPathWritesNothing)
{
    TempDir dir;
    Dataset empty(true);
    VORL1DatasetFileReadWrite writer;
    writer.fileName = dir.file("none.vorl");
    EXPECT_FALSE(writer.write(&empty));
    // A refused write must not leave an empty file behind.
    EXPECT_FALSE(std::ifstream(writer.fileName).good());

    Dataset d(true);
    d.newDataset<float>(dc(1, 1, 1, 1, 1), DatasetWorldEmbedding());
    // The parent folders do not exist, so the file cannot be created although the dataset has
    // data.
    writer.fileName = dir.file("no/such/folder.vorl");
    EXPECT_FALSE(writer.write(&d));
}

TEST(VORL1DatasetFile, CachedDatasetsReceiveTheSameValues)
{
    TempDir dir;
    const std::string path = dir.file("c.vorl");
    vorl::test::writeFile(path, vorl1File(sizeLines(3, 2, 2, 1, 4) + "offset = 1\n", rampSamples(12)));
    FileReadDataset cached;  // without a module it only keeps what it is given
    VORL1DatasetFileReadWrite reader;
    reader.fileName = path;
    ASSERT_TRUE(reader.read(&cached));
    auto plain = readVorl1(path);
    DatasetCoordinates c = dc(0);
    for (c[2] = 0; c[2] < 2; ++c[2])
        for (c[1] = 0; c[1] < 2; ++c[1])
            for (c[0] = 0; c[0] < 3; ++c[0]) {
                // The ramp counts the samples from 0 with x running fastest, so a voxel's sample
                // is its linear index. Voxel (2, 1, 1) has sample 2 + 3 + 6 = 11 and the value 11
                // / 4 + 1 = 3.75.
                const double expected = (c[0] + 3 * c[1] + 6 * c[2]) / 4.0 + 1;
                EXPECT_DOUBLE_EQ(cached.getElement<double>(c), expected);
                EXPECT_DOUBLE_EQ(plain->getElement<double>(c), expected);
            }
}
