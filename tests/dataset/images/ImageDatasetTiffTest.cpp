/*
 * Checks the TIFF reader and writer against each other and against TIFF files assembled by hand.
 * Round trips build a dataset, write it to a file or stream, and compare voxels, tags and log text
 * after reading. Other cases start from tiledImage, change tags, add tile data and pass the built
 * bytes to readBytes. That helper returns image and log together, so a test can tell at which
 * stage a read stopped. One test lowers the voxel memory ceiling and raises it again before its
 * checks.
 */
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TiffBuilder.h"
#include "dataset/ImageDatasetTiff.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelMemory.h"
#include "support/TestSupport.h"

namespace {

using vorl::ImageDataset;
using vorl::TImageDataset;
using vorl::test::TiffBuilder;

// Deleter for std::unique_ptr that drops one reference instead of calling delete, because datasets
// are reference counted and a new one starts with the count 1 held by its creator.
struct Releaser {
    void operator()(const ImageDataset* ds) const { ds->UnRegister(); }
};
using OwnedImage = vorl::ImageDatasetPtr;

// The dataset goes into its holder before it is sized, so it is released even if setDimensions
// throws.
template <typename T>
std::unique_ptr<TImageDataset<T, 3>, Releaser> makeDataset(std::size_t x, std::size_t y,
                                                           std::size_t z)
{
    std::unique_ptr<TImageDataset<T, 3>, Releaser> ds(new TImageDataset<T, 3>());
    const std::size_t e[3] = {x, y, z};
    ds->setDimensions(e);
    return ds;
}

// The cast is unchecked: the caller must know that the dataset really holds T, usually from
// type_id(). An unsized dataset has no block, and at(0) then throws instead of reading past the
// end. The reference is valid only while the dataset lives.
template <typename T>
const vorl::VoxelVector<T>& voxelsOf(const ImageDataset* ds)
{
    return static_cast<const TImageDataset<T, 3>*>(ds)->blocks.at(0).voxels;
}

struct StreamResult {
    OwnedImage image;
    std::string log;
};

// Reads a TIFF from memory and keeps the log beside the image. The name ends up in the log text,
// so a comparison with headerFailure or dataFailure needs the default "mem".
StreamResult readBytes(const std::string& bytes, const std::string& name = "mem")
{
    std::istringstream in(bytes);
    std::ostringstream log;
    StreamResult r;
    r.image = vorl::readTiffStream(name, &in, &log);
    r.log = log.str();
    return r;
}

// A grey (or RGB) tiled image header without tile data.
TiffBuilder tiledImage(std::uint32_t w, std::uint32_t l, std::uint32_t d, std::uint32_t tw,
                       std::uint32_t tl, std::uint32_t td, std::uint16_t format,
                       std::uint16_t bits, std::uint16_t photometric = 1,
                       std::uint16_t samples = 1)
{
    // Tags are set one by one so that a test can replace or remove any of them before build(). The
    // data added later must fit these sizes: a tile takes tw * tl * samples * bits / 8 bytes per
    // slice.
    TiffBuilder b;
    b.set(256, TiffBuilder::LONG, {w});
    b.set(257, TiffBuilder::LONG, {l});
    b.set(32997, TiffBuilder::LONG, {d});
    // Compression 1 means none, so tile bytes can be added as they are.
    b.set(259, TiffBuilder::SHORT, {1});
    b.set(262, TiffBuilder::SHORT, {photometric});
    b.set(277, TiffBuilder::SHORT, {samples});
    // BitsPerSample and SampleFormat carry one value per sample: three samples of 8 bits give {8,
    // 8, 8}.
    b.set(258, TiffBuilder::SHORT, std::vector<std::uint32_t>(samples, bits));
    b.set(339, TiffBuilder::SHORT, std::vector<std::uint32_t>(samples, format));
    b.set(322, TiffBuilder::LONG, {tw});
    b.set(323, TiffBuilder::LONG, {tl});
    b.set(32998, TiffBuilder::LONG, {td});
    return b;
}

// The header was refused, so no tile was read.
const std::string headerFailure = "Loading TIFF image from stream mem...\n"
                                  "-- FAILED to read TIFF header from mem\n";
// The header was accepted and the failure came later, while sizing the dataset or reading its
// tiles.
const std::string dataFailure = "Loading TIFF image from stream mem...\n"
                                "-- FAILED: unable to read TIFF image data\n";

TEST(ImageDatasetTiff, FileRoundTripWritesOneLzwTileAndLogs)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("volume.tif");
    auto ds = makeDataset<unsigned short>(300, 200, 7);
    auto& v = ds->blocks[0].voxels;
    // Multiplying by a large odd constant scatters the values, so LZW gets no long runs and a
    // misplaced voxel shows. For i = 1, 2654435761 >> 7 is 20737779, which the cast cuts to 28403.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<unsigned short>(i * 2654435761u >> 7);
    // Spacing and modality LUT are set to values other than the defaults so that the checks after
    // reading mean something: neither comes back from the file.
    ds->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.5, 2, 1));
    ds->modalityLut.set(2, -1024);
    ASSERT_TRUE(vorl::writeTiffFile(path, ds.get()));

    const auto tags = TiffBuilder::readTags(vorl::test::readFile(path));
    // One LZW tile per slice (libtiff keeps only one slice per tile).
    const std::map<std::uint16_t, std::uint32_t> expected = {
        {256, 300}, {257, 200}, {32997, 7}, {259, 5},   {262, 1},
        {339, 1},   {258, 16},  {322, 304}, {323, 208}, {32998, 1}};
    // Tile extents are the image extents rounded up to multiples of 16: 300 becomes 19 * 16 = 304
    // and 200 becomes 13 * 16 = 208.
    for (const auto& [tag, value] : expected) {
        ASSERT_EQ(tags.count(tag), 1u) << tag;
        EXPECT_EQ(tags.at(tag), std::vector<std::uint32_t>{value}) << tag;
    }
    // Tag 324 holds the tile offsets. One 304 x 208 tile covers a whole slice, so 7 slices give 7
    // entries.
    EXPECT_EQ(tags.at(324).size(), 7u);

    std::ostringstream log;
    OwnedImage back(vorl::readTiffFile(path, &log));
    ASSERT_TRUE(back);
    EXPECT_EQ(log.str(), "Loading TIFF image from " + path +
                             "...\n-- OK: Loaded 300 x 200 x 7 pixels of type uint16_t\n");
    EXPECT_EQ(back->type_id(), vorl::TYPE_UINT16);
    EXPECT_EQ(back->dimensions()[0], 300u);
    EXPECT_EQ(back->dimensions()[2], 7u);
    EXPECT_TRUE(voxelsOf<unsigned short>(back.get()) == v);
    // The embedding equals a default one, so the 0.5 x 0.5 x 2 spacing set above was not carried
    // over.
    EXPECT_TRUE(back->worldEmbedding == vorl::DatasetWorldEmbedding());
    EXPECT_FALSE(back->modalityLut.isValid());
    // The holder has the only reference; a higher count would keep the dataset alive after the
    // test.
    EXPECT_EQ(back->GetRefCount(), 1);

    // Only the target is left in the folder: the temporary file was renamed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

template <typename T>
class TiffTyped : public ::testing::Test {};
using TiffVoxelTypes =
    ::testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned int, float>;
TYPED_TEST_SUITE(TiffTyped, TiffVoxelTypes);

TYPED_TEST(TiffTyped, StreamRoundTripKeepsEveryVoxel)
{
    using T = TypeParam;
    // Extents that are no multiples of 16, so the tile has padding.
    auto ds = makeDataset<T>(17, 3, 2);
    auto& v = ds->blocks[0].voxels;
    // 251 is prime, so the 102 voxels get different remainders and swapped voxels are noticed.
    // Signed types are shifted down to include negative values: i = 7 gives 259 % 251 = 8, then
    // -92.
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<T>(i * 37 % 251) - static_cast<T>(std::is_signed<T>::value ? 100 : 0);
    v[0] = std::numeric_limits<T>::max();
    // lowest() and not min(), because min() of float is the smallest positive normal number rather
    // than the most negative one.
    v[1] = std::numeric_limits<T>::lowest();

    std::stringstream file;
    ASSERT_TRUE(vorl::writeTiffStream("s", &file, ds.get()));
    StreamResult r = readBytes(file.str());
    ASSERT_TRUE(r.image) << r.log;
    EXPECT_EQ(r.image->type_id(), vorl::typeIdOf<T>);
    EXPECT_TRUE(voxelsOf<T>(r.image.get()) == v);
    EXPECT_EQ(r.log, std::string("Loading TIFF image from stream mem...\n-- OK: Loaded 17 x 3 x 2 "
                                 "pixels of type ") +
                         vorl::typeIdName(vorl::typeIdOf<T>) + "\n");
}

TEST(ImageDatasetTiff, UnsupportedTypesWriteNothingAndKeepExistingFiles)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("keep.tif");
    // The old contents serve as a marker: a writer that opened or truncated the target before
    // checking the dataset would destroy them.
    vorl::test::writeFile(path, "precious");
    auto b = makeDataset<bool>(2, 2, 2);
    auto i64 = makeDataset<long long>(2, 2, 2);
    auto u64 = makeDataset<unsigned long long>(2, 2, 2);
    auto d = makeDataset<double>(2, 2, 2);
    // One loop over base pointers covers the four refused voxel types. Each must fail for a file
    // and for a stream, and the stream must not receive even a header.
    for (const ImageDataset* ds : std::vector<const ImageDataset*>{b.get(), i64.get(), u64.get(), d.get()}) {
        EXPECT_FALSE(vorl::writeTiffFile(path, ds)) << ds->type_id();
        std::ostringstream out;
        EXPECT_FALSE(vorl::writeTiffStream("s", &out, ds));
        EXPECT_TRUE(out.str().empty());
    }
    EXPECT_FALSE(vorl::writeTiffFile(path, nullptr));
    EXPECT_FALSE(vorl::writeTiffStream("s", nullptr, d.get()));
    // Float is a type the writer takes, so here the refusal comes from the missing voxel block
    // alone.
    std::unique_ptr<TImageDataset<float, 3>, Releaser> unsized(new TImageDataset<float, 3>());
    EXPECT_FALSE(vorl::writeTiffFile(path, unsized.get()));
    EXPECT_EQ(vorl::test::readFile(path), "precious");
    // One entry in the folder means that the refused writes left no temporary file beside the
    // target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);

    // A folder that does not exist cannot take the file.
    auto f = makeDataset<float>(2, 2, 2);
    EXPECT_FALSE(vorl::writeTiffFile(dir.file("missing/x.tif"), f.get()));
}

TEST(ImageDatasetTiff, OverwritesAnExistingFileOnSuccess)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("Bild-\xC3\xA4\xC3\xB6\xC3\xBC.tif");  // non-ASCII name
    vorl::test::writeFile(path, "old contents");
    auto ds = makeDataset<unsigned char>(5, 4, 3);
    // Index 59 is the last of 5 * 4 * 3 = 60 voxels, so a file cut short or still holding the old
    // contents cannot pass.
    ds->blocks[0].voxels[59] = 200;
    ASSERT_TRUE(vorl::writeTiffFile(path, ds.get()));
    OwnedImage back(vorl::readTiffFile(path, nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(voxelsOf<unsigned char>(back.get())[59], 200);
}

TEST(ImageDatasetTiff, StreamsMayCarryTheImageAfterOtherData)
{
    // The program stores other records before the TIFF part of a stream.
    auto ds = makeDataset<int>(5, 6, 2);
    ds->blocks[0].voxels[59] = -123456;
    std::stringstream combined;
    // Six bytes in front move the TIFF header away from position 0 of the stream.
    combined << "PREFIX";
    ASSERT_TRUE(vorl::writeTiffStream("part", &combined, ds.get()));
    combined << "SUFFIX";

    // Reading the prefix first leaves the stream at position 6. The reader has to look for the
    // header there, not at the beginning, and must cope with the bytes that follow the image.
    std::istringstream in(combined.str());
    char prefix[6];
    in.read(prefix, 6);
    OwnedImage back(vorl::readTiffStream("part", &in, nullptr));
    ASSERT_TRUE(back);
    EXPECT_TRUE(voxelsOf<int>(back.get()) == ds->blocks[0].voxels);
}

TEST(ImageDatasetTiff, FailingStreamReportsFalse)
{
    auto ds = makeDataset<short>(40, 40, 4);
    std::ostringstream out;
    // The stream is already broken before the call, so nothing can be written and the return value
    // is the only way to learn of it.
    out.setstate(std::ios::badbit);
    EXPECT_FALSE(vorl::writeTiffStream("bad", &out, ds.get()));
}

TEST(ImageDatasetTiff, OpenFailuresAreLogged)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("absent.tif");
    std::ostringstream log;
    EXPECT_EQ(vorl::readTiffFile(path, &log), nullptr);
    EXPECT_EQ(log.str(), "Loading TIFF image from " + path + "...\n-- FAILED to open TIFF file at " +
                             path + "\n");

    // A null stream is reported like an unreadable one: a null result and a log line, no
    // exception.
    std::ostringstream streamLog;
    EXPECT_EQ(vorl::readTiffStream("nothing", nullptr, &streamLog), nullptr);
    EXPECT_EQ(streamLog.str(), "Loading TIFF image from stream nothing...\n"
                               "-- FAILED to open TIFF file from stream at nothing\n");

    // Bytes without a TIFF signature already fail at opening, so the text differs from
    // headerFailure.
    EXPECT_EQ(readBytes("not a tiff at all").log,
              "Loading TIFF image from stream mem...\n-- FAILED to open TIFF file from stream at mem\n");
    // The log is optional; a null one must not disturb the failure path.
    EXPECT_EQ(vorl::readTiffFile(path, nullptr), nullptr);
}

TEST(ImageDatasetTiff, TilesOfAnotherGridAreReassembled)
{
    // 20 x 10 x 3 voxels in 16 x 8 tiles: two tiles along x and y per slice,
    // with tile parts outside the image that must be ignored.
    TiffBuilder b = tiledImage(20, 10, 3, 16, 8, 1, 2, 16);
    // Each position has a value of its own, since x stays below 100 and 100 * y below 1000. The
    // range runs from -1500 to 19 + 900 + 2000 - 1500 = 1419.
    auto value = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        return static_cast<short>(x + 100 * y + 1000 * z - 1500);
    };
    // Tiles are added in the order TIFF numbers them: x fastest, then y, then z. That makes 2 * 2
    // tiles per slice and 12 in all.
    for (std::uint32_t z = 0; z < 3; ++z)
        for (std::uint32_t y0 = 0; y0 < 10; y0 += 8)
            for (std::uint32_t x0 = 0; x0 < 20; x0 += 16) {
                // 9999 lies outside the range of value(), so padding copied into the image fails
                // the comparison. The tile at x0 = 16, y0 = 8 has only 4 x 2 voxels inside the
                // image.
                std::vector<short> tile(16 * 8, 9999);
                for (std::uint32_t y = y0; y < std::min(10u, y0 + 8); ++y)
                    for (std::uint32_t x = x0; x < std::min(20u, x0 + 16); ++x)
                        tile[(x - x0) + 16 * (y - y0)] = value(x, y, z);
                b.addTile(vorl::test::bytesOf(tile));
            }
    StreamResult r = readBytes(b.build());
    ASSERT_TRUE(r.image) << r.log;
    const auto& v = voxelsOf<short>(r.image.get());
    for (std::uint32_t z = 0; z < 3; ++z)
        for (std::uint32_t y = 0; y < 10; ++y)
            for (std::uint32_t x = 0; x < 20; ++x)
                ASSERT_EQ(v[x + 20 * (y + 10 * z)], value(x, y, z)) << x << "," << y << "," << z;
}

TEST(ImageDatasetTiff, TiledImageWithoutMemoryFailsAndFreesTheDataset)
{
    // 20 x 10 bytes in one 32 x 16 tile; voxel blocks above 100 bytes fail.
    TiffBuilder b = tiledImage(20, 10, 1, 32, 16, 1, 1, 8);
    b.addTile(vorl::test::bytesOf(std::vector<unsigned char>(32 * 16, 7)));
    const std::string bytes = b.build();
    // The ceiling outlives this call and would affect later tests, so it is raised again right
    // after the read, before any check. The 200 voxel bytes exceed 100, while the header still
    // passes, hence dataFailure below.
    vorl::setVoxelMemoryCeiling(100);
    StreamResult starved = readBytes(bytes);
    vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max());
    EXPECT_FALSE(starved.image);
    EXPECT_EQ(starved.log, dataFailure);
    // The same bytes load once the ceiling is gone, which shows that the memory limit and not the
    // file caused the failure.
    StreamResult r = readBytes(bytes);
    ASSERT_TRUE(r.image) << r.log;
    EXPECT_EQ(voxelsOf<unsigned char>(r.image.get()), std::vector<unsigned char>(200, 7));
}

TEST(ImageDatasetTiff, DeepTilesReadOnlyWhereLibtiffDeliversThem)
{
    // libtiff hands out one slice per tile. A single-slice image in a
    // 16-deep tile is complete; a deeper image in such tiles is not, and is
    // refused rather than filled with what was never read.
    TiffBuilder flat = tiledImage(2, 1, 1, 16, 16, 16, 1, 8);
    std::vector<unsigned char> slice(16 * 16, 0);
    // Index 1 is x = 1 in the first row, the second and last voxel of the 2 x 1 image.
    slice[1] = 9;
    flat.addTile(vorl::test::bytesOf(slice));
    StreamResult r = readBytes(flat.build());
    ASSERT_TRUE(r.image) << r.log;
    EXPECT_EQ(voxelsOf<unsigned char>(r.image.get()), (std::vector<unsigned char>{0, 9}));

    TiffBuilder deep = tiledImage(2, 1, 3, 16, 16, 16, 1, 8);
    // The tile really holds all 16 slices, so missing data is not the reason for the refusal.
    deep.addTile(std::string(16 * 16 * 16, '\x05'));
    StreamResult d = readBytes(deep.build());
    EXPECT_FALSE(d.image);
    EXPECT_EQ(d.log, dataFailure);
}

TEST(ImageDatasetTiff, RgbBecomesGrey)
{
    TiffBuilder bytes = tiledImage(2, 1, 1, 16, 16, 1, 1, 8, 2, 3);
    std::vector<unsigned char> tile(16 * 16 * 3, 0);
    tile[0] = tile[1] = tile[2] = 255;  // white: weights sum to 0.9999
    tile[3] = 100;                      // pure red
    bytes.addTile(vorl::test::bytesOf(tile));
    StreamResult r = readBytes(bytes.build());
    ASSERT_TRUE(r.image) << r.log;
    // Grey values are cut, not rounded: white gives 255 * 0.9999 = 254.9745 and becomes 254, pure
    // red gives 100 * 0.2989 = 29.89 and becomes 29.
    EXPECT_EQ(voxelsOf<unsigned char>(r.image.get()), (std::vector<unsigned char>{254, 29}));

    TiffBuilder floats = tiledImage(1, 1, 1, 16, 16, 1, 3, 32, 2, 3);
    std::vector<float> ftile(16 * 16 * 3, 0.0f);
    ftile[0] = ftile[1] = ftile[2] = 255.0f;
    floats.addTile(vorl::test::bytesOf(ftile));
    StreamResult f = readBytes(floats.build());
    ASSERT_TRUE(f.image) << f.log;
    // Float voxels keep the fraction. This is an exact comparison with a sum formed in double and
    // narrowed once, so summing in float in the reader could already change the last bit.
    EXPECT_EQ(voxelsOf<float>(f.image.get())[0],
              static_cast<float>(255.0 * 0.587 + 255.0 * 0.2989 + 255.0 * 0.114));
    EXPECT_FLOAT_EQ(voxelsOf<float>(f.image.get())[0], 254.9745f);
}

TEST(ImageDatasetTiff, GreyWithExtraSamplesTakesTheFirst)
{
    // Grey plus alpha: the tile holds two samples per pixel.
    TiffBuilder b = tiledImage(3, 1, 1, 16, 16, 1, 1, 8, 1, 2);
    // Tag 338 declares the second sample as an extra one, here alpha, so the image still counts as
    // grey.
    b.set(338, TiffBuilder::SHORT, {2});
    std::vector<unsigned char> tile(16 * 16 * 2, 0);
    for (int x = 0; x < 3; ++x) {
        // Samples are interleaved, so the grey value of pixel x lies at 2 * x. Walking the tile
        // one byte at a time would give 10, 255, 11 instead of 10, 11, 12.
        tile[2 * x] = static_cast<unsigned char>(10 + x);
        tile[2 * x + 1] = 255;
    }
    b.addTile(vorl::test::bytesOf(tile));
    StreamResult r = readBytes(b.build());
    ASSERT_TRUE(r.image) << r.log;
    EXPECT_EQ(voxelsOf<unsigned char>(r.image.get()), (std::vector<unsigned char>{10, 11, 12}));
}

TEST(ImageDatasetTiff, SingleSliceNeedsNoTileDepth)
{
    TiffBuilder b = tiledImage(2, 2, 1, 16, 16, 1, 1, 8);
    // Without both depth tags the image must be taken as one slice deep.
    b.remove(32998);
    b.remove(32997);
    std::vector<unsigned char> tile(16 * 16, 0);
    // Rows in the tile are 16 apart, so (1, 1) is 1 + 16 = 17 there but 1 + 2 = 3 in the 2 x 2
    // image.
    tile[17] = 42;  // (1, 1)
    b.addTile(vorl::test::bytesOf(tile));
    StreamResult r = readBytes(b.build());
    ASSERT_TRUE(r.image) << r.log;
    EXPECT_EQ(voxelsOf<unsigned char>(r.image.get()), (std::vector<unsigned char>{0, 0, 0, 42}));
}

TEST(ImageDatasetTiff, BadHeadersAreRefused)
{
    struct Case {
        const char* name;
        TiffBuilder file;
        std::string log;
    };
    std::vector<Case> cases;

    // Each case below spoils one property of a small file and otherwise supplies fitting data, so
    // the refusal can be put down to that property.
    TiffBuilder stripped = tiledImage(4, 4, 1, 0, 0, 0, 1, 8);
    stripped.remove(322);
    stripped.remove(323);
    stripped.remove(32998);
    // One strip of 4 rows holds the whole 4 x 4 image, which is why 16 bytes are enough.
    stripped.set(278, TiffBuilder::LONG, {4});
    stripped.asStrips = true;
    stripped.addTile(std::string(16, '\0'));
    cases.push_back({"strips", stripped, headerFailure});

    TiffBuilder minIsWhite = tiledImage(4, 4, 1, 16, 16, 1, 1, 8, 0);
    minIsWhite.addTile(std::string(256, '\0'));
    cases.push_back({"min-is-white", minIsWhite, headerFailure});

    TiffBuilder oneBitUnsigned = tiledImage(16, 16, 1, 16, 16, 1, 1, 1);
    // Without tag 339 the sample format defaults to unsigned integer. Rows of 16 one-bit samples
    // take 2 bytes, so the tile has 32.
    oneBitUnsigned.remove(339);
    oneBitUnsigned.addTile(std::string(32, '\0'));
    cases.push_back({"1-bit default format", oneBitUnsigned, headerFailure});

    TiffBuilder wide = tiledImage(4, 4, 1, 16, 16, 1, 2, 64);
    wide.addTile(std::string(16 * 16 * 8, '\0'));
    cases.push_back({"int64 samples", wide, headerFailure});

    // The counterpart of the single-slice test: a missing tile depth is accepted for one slice but
    // not for five.
    TiffBuilder deepWithoutTileDepth = tiledImage(4, 4, 5, 16, 16, 16, 1, 8);
    deepWithoutTileDepth.remove(32998);
    for (int z = 0; z < 5; ++z)
        deepWithoutTileDepth.addTile(std::string(256, '\0'));
    cases.push_back({"depth 5 without tile depth", deepWithoutTileDepth, headerFailure});

    TiffBuilder rgbOneSample = tiledImage(4, 4, 1, 16, 16, 1, 1, 8, 2, 1);
    rgbOneSample.addTile(std::string(256, '\0'));
    cases.push_back({"rgb with one sample", rgbOneSample, headerFailure});

    TiffBuilder rgbPlanes = tiledImage(4, 4, 1, 16, 16, 1, 1, 8, 2, 3);
    // Planar configuration 2 stores each colour in tiles of its own, hence three tiles instead of
    // one interleaved tile.
    rgbPlanes.set(284, TiffBuilder::SHORT, {2});
    for (int p = 0; p < 3; ++p)
        rgbPlanes.addTile(std::string(256, '\0'));
    cases.push_back({"rgb in separate planes", rgbPlanes, headerFailure});

    // One bit with sample format 4 passes the header check as bool and is refused only when the
    // voxels are read, so this log differs from the others.
    TiffBuilder boolVoid = tiledImage(16, 16, 1, 16, 16, 1, 4, 1);
    boolVoid.addTile(std::string(32, '\0'));
    cases.push_back({"bool", boolVoid,
                     "Loading TIFF image from stream mem...\n"
                     "-- image data of type bool is not supported\n"
                     "-- FAILED: unable to read TIFF image data\n"});

    for (const Case& c : cases) {
        StreamResult r = readBytes(c.file.build());
        EXPECT_FALSE(r.image) << c.name;
        EXPECT_EQ(r.log, c.log) << c.name;
    }
}

TEST(ImageDatasetTiff, ZeroTileExtentsNeverSpin)
{
    // A zero tile depth (or width) would make the tile walk stand still.
    for (int axis = 0; axis < 3; ++axis) {
        std::uint32_t t[3] = {16, 16, 16};
        // One extent at a time is zero, so each direction of the tile walk is tried. The stage at
        // which the file is refused may differ by axis, so only the failure mark is looked for.
        t[axis] = 0;
        TiffBuilder b = tiledImage(4, 4, 3, t[0], t[1], t[2], 1, 8);
        b.addTile(std::string(16 * 16 * 16, '\0'));
        StreamResult r = readBytes(b.build());
        EXPECT_FALSE(r.image) << axis;
        EXPECT_NE(r.log.find("-- FAILED"), std::string::npos) << axis;
    }
}

TEST(ImageDatasetTiff, SizesBeyondMemoryAreRefusedBeforeAllocation)
{
    struct Case {
        std::uint32_t w, l, d, tw, tl, td;
    };
    // The sizes exist in the tags alone; the file itself stays tiny. The third case has an image
    // of one voxel but a tile of 2^40 bytes, so the tile size needs a check of its own.
    const Case cases[] = {
        {60000, 60000, 60000, 16, 16, 16},                 // 2 * 10^14 voxels
        {4294967295u, 4294967295u, 4294967295u, 16, 16, 16},  // count overflows 64 bits
        {1, 1, 1, 1u << 20, 1u << 20, 1},                   // one absurd tile
        {20000, 20000, 10, 16, 16, 1},                      // 4 GB, within memory, not within 400 bytes
    };
    for (const Case& c : cases) {
        TiffBuilder b = tiledImage(c.w, c.l, c.d, c.tw, c.tl, c.td, 1, 8);
        b.addTile(std::string(64, '\0'));
        StreamResult r = readBytes(b.build());
        EXPECT_FALSE(r.image) << c.w << " " << c.tw;
        EXPECT_NE(r.log.find("-- FAILED"), std::string::npos) << r.log;
    }
}

TEST(ImageDatasetTiff, TruncatedAndCorruptFilesFailCleanly)
{
    auto ds = makeDataset<unsigned char>(40, 30, 20);
    auto& v = ds->blocks[0].voxels;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<unsigned char>((i * 7) ^ (i >> 5));
    std::stringstream file;
    ASSERT_TRUE(vorl::writeTiffStream("s", &file, ds.get()));
    const std::string good = file.str();

    // libtiff puts the directory after the tile, so any cut loses it.
    for (std::size_t keep : {std::size_t(0), std::size_t(7), std::size_t(8), good.size() / 2,
                             good.size() - 1}) {
        StreamResult r = readBytes(good.substr(0, keep));
        EXPECT_FALSE(r.image) << keep;
        EXPECT_EQ(r.log, "Loading TIFF image from stream mem...\n"
                         "-- FAILED to open TIFF file from stream at mem\n")
            << keep;
    }

    // Tile data cut short inside a well-formed directory: TileByteCounts
    // claims 512 bytes where the file ends after 100.
    TiffBuilder lying = tiledImage(16, 16, 2, 16, 16, 2, 1, 8);
    lying.addTile(std::string(100, '\x11'));
    std::string lyingBytes = lying.build();
    // The length is given because the entry contains zero bytes, at which a plain literal would
    // end. It is tag 325, type LONG, count 1, then the low bytes of the value: 0x64 is 100.
    const std::string countEntry("\x45\x01\x04\x00\x01\x00\x00\x00\x64\x00", 10);
    const std::size_t countAt = lyingBytes.find(countEntry);
    ASSERT_NE(countAt, std::string::npos);
    // The value is stored low byte first, so 0x00 and 0x02 make 0x0200 = 512, the full size of a
    // 16 x 16 x 2 tile.
    lyingBytes[countAt + 8] = 0x00;
    lyingBytes[countAt + 9] = 0x02;
    StreamResult r = readBytes(lyingBytes);
    EXPECT_FALSE(r.image);
    EXPECT_EQ(r.log, dataFailure);

    // Random damage anywhere: any outcome but a crash or a hang.
    std::mt19937 random(12345);
    for (int round = 0; round < 300; ++round) {
        std::string damaged = good;
        // One to four bytes are replaced. Some may land in voxel data or get their old value back,
        // so a successful read is allowed.
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k)
            damaged[random() % damaged.size()] = static_cast<char>(random());
        StreamResult d = readBytes(damaged);
        if (!d.image) {
            // The leading newline requires the failure to stand on a line after the opening one,
            // so no read may fail silently.
            EXPECT_NE(d.log.find("\n-- FAILED"), std::string::npos) << d.log;
        }
        // Damage can change the voxel type in the tags, and voxelsOf casts without checking, so
        // the type is tested first.
        if (d.image && d.image->type_id() == vorl::TYPE_UINT8) {
            std::size_t n = 0;
            ASSERT_TRUE(ImageDataset::voxelCount(d.image->dimensions(), n));
            // An accepted image must have storage for all the voxels its dimensions announce;
            // otherwise later users would read past the block.
            EXPECT_GE(voxelsOf<unsigned char>(d.image.get()).size(), n);
        }
    }
}

}  // namespace
