/*
 * Checks the writing of datasets as tiled TIFF files and the reading of TIFF files tile by tile.
 * Files made by the writer are inspected with libtiff directly and read back through a
 * FileReadDataset with a TiffFileReadModule. Files the writer would not produce come from libtiff
 * calls or from TiffBuilder, which allows damaged or contradictory contents. Messages on stderr
 * are part of the checked behaviour, so it is captured around many calls. The libtiff error and
 * warning handlers belong to the whole process: once a test switches them off, they stay off for
 * later tests.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tiffio.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <tuple>
#include <vector>

#include "FileTestSupport.h"
#include "support/TestSupport.h"
#include "support/TiffBuilder.h"
#include "dataset/FileReadDataset.h"
#include "dataset/ImageDatasetTiff.h"
#include "dataset/TiffDatasetFileWrite.h"
#include "dataset/TiffFileReadModule.h"

using namespace vorl;
using namespace vorl::filetest;
using testing::HasSubstr;
using vorl::test::TempDir;

namespace {

// The caller owns the result. Values repeat within 0.25 to 49.25 before conversion to the element
// type, and t does not enter. The quarter is exact in binary, so float files can be compared with
// ==. For example (70, 10, 2) gives (70 + 30 + 14) % 50 + 0.25 = 14.25.
Dataset* filled(const DatasetCoordinates& size, VORLElementType type)
{
    auto* d = new Dataset(true);
    d->newDataset(size, type, DatasetWorldEmbedding());
    for (auto it = d->getStartCoordinatesIterator(); it.valid; d->incrementCoordinatesIterator(it)) {
        const DatasetCoordinates& c = it.coordinates;
        d->setElement<double>(it, (c[0] + 3 * c[1] + 7 * c[2] + 11 * c[4]) % 50 + 0.25);
    }
    return d;
}

// A field left at 0 means that the tag was not found or the file did not open. The 32 and 16 bit
// widths must stay as they are, because TIFFGetField stores through untyped pointers and the
// compiler cannot catch a mismatch.
struct Tags {
    std::uint32_t width = 0, length = 0, depth = 0, tileWidth = 0, tileLength = 0, tileDepth = 0;
    std::uint16_t samples = 0, photometric = 0, planar = 0, format = 0, bits = 0, compression = 0;
    std::vector<std::uint16_t> extra;
    bool tiled = false;
    std::uint32_t tiles = 0;
};

// Goes straight to libtiff instead of the reader under test, so a mistake shared by writer and
// reader cannot hide. A file that does not open gives all defaults, which the checks then reject.
Tags readTags(const std::string& path)
{
    Tags t;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return t;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.length);
    TIFFGetField(tif, TIFFTAG_IMAGEDEPTH, &t.depth);
    TIFFGetField(tif, TIFFTAG_TILEWIDTH, &t.tileWidth);
    TIFFGetField(tif, TIFFTAG_TILELENGTH, &t.tileLength);
    TIFFGetField(tif, TIFFTAG_TILEDEPTH, &t.tileDepth);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &t.planar);
    TIFFGetField(tif, TIFFTAG_SAMPLEFORMAT, &t.format);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &t.bits);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &t.compression);
    std::uint16_t n = 0;
    std::uint16_t* e = nullptr;
    // The array belongs to the open TIFF handle, so it is copied before TIFFClose.
    if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &n, &e))
        t.extra.assign(e, e + n);
    t.tiled = TIFFIsTiled(tif);
    t.tiles = t.tiled ? TIFFNumberOfTiles(tif) : 0;
    TIFFClose(tif);
    return t;
}

// A small 8-bit grey file written directly with libtiff; tags() may add or
// change tags before the pixels are written.
void writeRawTiff(const std::string& path, bool tiled, int depth,
                  const std::function<void(TIFF*)>& tags = {})
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    // A failed ASSERT returns only from this helper, and the calling test goes on. It also
    // requires the function to return void.
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 16u);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 16u);
    if (depth > 1)
        TIFFSetField(tif, TIFFTAG_IMAGEDEPTH, std::uint32_t(depth));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Runs after the defaults so that it can override them, and before the first write, which
    // fixes the layout.
    if (tags)
        tags(tif);
    // libtiff takes a full tile from this buffer whatever its useful content. 1024 bytes allow up
    // to four samples per pixel, and the associated alpha case with two samples takes 512.
    std::vector<unsigned char> pixels(16 * 16 * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i % 5);
    if (tiled) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 16u);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 16u);
        // The tile is as large as the image, so each slice is exactly one tile, and every slice
        // gets the same pixels.
        for (int z = 0; z < depth; ++z)
            TIFFWriteTile(tif, pixels.data(), 0, 0, std::uint32_t(z), 0);
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 16u);
        // Only the first strip is written, whatever the depth. A stripped file of three slices
        // thus has a full header but pixels for one slice.
        TIFFWriteEncodedStrip(tif, 0, pixels.data(), 16 * 16);
    }
    TIFFClose(tif);
}

}  // namespace

TEST(TiffDatasetFile, WritesTiledLzwFilesWithTheSampleLayout)
{
    TempDir dir;
    TiffDatasetFileWrite writer;
    // The same name serves all three writes below, so each one replaces the file before it.
    writer.fileName = dir.file("f.tif");
    std::unique_ptr<Dataset> f(filled(dc(100, 70, 3, 1, 1), VORL_FLOAT));
    ASSERT_TRUE(writer.write(f.get()));
    Tags t = readTags(writer.fileName);
    EXPECT_EQ(t.width, 100u);
    EXPECT_EQ(t.length, 70u);
    EXPECT_EQ(t.depth, 3u);
    EXPECT_TRUE(t.tiled);
    EXPECT_EQ(t.tileWidth, 64u);
    EXPECT_EQ(t.tileLength, 64u);
    EXPECT_EQ(t.tileDepth, 1u);
    EXPECT_EQ(t.format, SAMPLEFORMAT_IEEEFP);
    EXPECT_EQ(t.bits, 32);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_MINISBLACK);
    EXPECT_EQ(t.compression, COMPRESSION_LZW);
    // Two tiles across for 100 columns, two down for 70 rows, and three slices: 2 * 2 * 3 = 12.
    EXPECT_EQ(t.tiles, 12u);

    std::unique_ptr<Dataset> rgb(filled(dc(10, 10, 1, 1, 3), VORL_UNSIGNED_CHAR));
    ASSERT_TRUE(writer.write(rgb.get()));
    t = readTags(writer.fileName);
    EXPECT_EQ(t.photometric, PHOTOMETRIC_RGB);
    EXPECT_EQ(t.planar, PLANARCONFIG_CONTIG);
    // RGB accounts for all three samples, so none is left to be declared as extra.
    EXPECT_TRUE(t.extra.empty());

    std::unique_ptr<Dataset> two(filled(dc(10, 10, 1, 1, 2), VORL_SHORT));
    ASSERT_TRUE(writer.write(two.get()));
    t = readTags(writer.fileName);
    EXPECT_EQ(t.samples, 2);
    // Grey accounts for one sample only, so the second has to be declared, here as alpha that is
    // not multiplied into the grey value.
    EXPECT_EQ(t.extra, std::vector<std::uint16_t>{EXTRASAMPLE_UNASSALPHA});
}

TEST(TiffDatasetFile, UnsupportedDatasetsFailWithoutTouchingTheFile)
{
    TempDir dir;
    TiffDatasetFileWrite writer;
    writer.fileName = dir.file("keep.tif");
    // Not a valid TIFF file, just a text that would be gone if the writer had opened the file for
    // writing.
    vorl::test::writeFile(writer.fileName, "existing");
    std::unique_ptr<Dataset> five(filled(dc(4, 4, 1, 1, 5), VORL_UNSIGNED_CHAR));
    std::unique_ptr<Dataset> dbl(filled(dc(4, 4, 1, 1, 1), VORL_DOUBLE));
    // One dataset has too many samples per pixel, the other an element type the writer does not
    // take.
    for (Dataset* d : {five.get(), dbl.get()}) {
        // Captured anew for each dataset, because the text is compared as a whole and each write
        // must print the line exactly once.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(writer.write(d));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "vorl::TiffDatasetFileWrite::write() -- error writing file header.\n");
        EXPECT_EQ(vorl::test::readFile(writer.fileName), "existing");
    }
    Dataset empty(true);
    EXPECT_FALSE(writer.write(&empty));
    std::unique_ptr<Dataset> ok(filled(dc(4, 4, 1, 1, 1), VORL_FLOAT));
    writer.fileName = dir.file("no/such/dir.tif");
    // Keeps libtiff from printing its own message about the missing directory.
    TIFFSetErrorHandler(nullptr);
    EXPECT_FALSE(writer.write(ok.get()));
}

TEST(TiffDatasetFile, ReadModuleReadsTilesOnDemand)
{
    TempDir dir;
    TiffDatasetFileWrite writer;
    writer.fileName = dir.file("f.tif");
    std::unique_ptr<Dataset> f(filled(dc(100, 70, 3, 1, 1), VORL_FLOAT));
    ASSERT_TRUE(writer.write(f.get()));

    // The pointer stays usable for checks only while the dataset below owns the module.
    auto* module = new TiffFileReadModule();
    // All five coordinates are -1 here, unlike the VORL1 module, which leaves the fifth at 0.
    EXPECT_EQ(module->getReadBlockBox(dc(1, 1, 1)).lower, dc(-1, -1, -1, -1, -1));
    FileReadDataset d;
    d.setFileReadModule(module);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(d.openFile(writer.fileName));
    // The whole output is compared, so any further message while opening fails the test.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Tiff file open\nTiff file header OK\n");
    EXPECT_EQ(d.getSize(), dc(100, 70, 3, 1, 1));
    EXPECT_EQ(d.getElementType(), VORL_FLOAT);
    EXPECT_FALSE(d.getMinimumAndMaximumValueCacheStatus());
    EXPECT_FALSE(module->getIsSegmentation());
    const DatasetBoundingBox b = module->getReadBlockBox(dc(70, 10, 2));
    // Tiles are 64 wide, so x = 70 falls into the second one, which starts at 64. It would reach
    // to 127 but is clipped to the last column, 99.
    EXPECT_EQ(b.lower, dc(64, 0, 2, 0, 0));
    EXPECT_EQ(b.upper, dc(99, 63, 2, 0, 0));

    EXPECT_EQ(d.getElement<double>(dc(70, 10, 2)), f->getElement<double>(dc(70, 10, 2)));
    // One element brings in its tile and nothing else.
    EXPECT_EQ(d.getCacheRegion().lower, dc(64, 0, 2, 0, 0));
    EXPECT_EQ(d.getCacheRegion().upper, dc(99, 63, 2, 0, 0));
    // Reads the remaining tiles, among them those cut off at the right and bottom edges, where the
    // stored tile is larger than the part that is used.
    d.calculateFullDataset(nullptr);
    for (auto it = f->getStartCoordinatesIterator(); it.valid; f->incrementCoordinatesIterator(it))
        ASSERT_EQ(d.getElement<double>(it.coordinates), f->getElement<double>(it.coordinates));
}

TEST(TiffDatasetFile, SamplesSegmentationAndBoolFiles)
{
    TempDir dir;
    TiffDatasetFileWrite writer;
    writer.fileName = dir.file("s.tif");
    // 70 columns need a second tile with only 6 used columns, and three interleaved samples per
    // pixel go through the same clipping.
    std::unique_ptr<Dataset> rgb(filled(dc(70, 5, 2, 1, 3), VORL_UNSIGNED_SHORT));
    ASSERT_TRUE(writer.write(rgb.get()));
    {
        FileReadDataset d;
        d.setFileReadModule(new TiffFileReadModule());
        testing::internal::CaptureStderr();
        ASSERT_TRUE(d.openFile(writer.fileName));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(d.getSize(), dc(70, 5, 2, 1, 3));
        for (auto it = rgb->getStartCoordinatesIterator(); it.valid; rgb->incrementCoordinatesIterator(it))
            ASSERT_EQ(d.getElement<int>(it.coordinates), rgb->getElement<int>(it.coordinates));
    }

    // A bool dataset is written as 8-bit unsigned 0 and 1; read as a
    // segmentation every non-zero sample is true.
    std::unique_ptr<Dataset> mask(filled(dc(9, 9, 1, 1, 1), VORL_BOOL));
    mask->setElement<bool>(dc(4, 4), false);
    ASSERT_TRUE(writer.write(mask.get()));
    Tags t = readTags(writer.fileName);
    EXPECT_EQ(t.bits, 8);
    EXPECT_EQ(t.format, SAMPLEFORMAT_UINT);
    std::unique_ptr<Dataset> values(filled(dc(9, 9, 1, 1, 1), VORL_UNSIGNED_CHAR));
    // The formula gives 16 here, which would be true. Set to 0, it becomes the false element
    // checked at the end, while its neighbour (3, 4) keeps 15.
    values->setElement<int>(dc(4, 4), 0);
    // Replaces the bool file, so the segmentation below is read from grey values and not from 0
    // and 1.
    ASSERT_TRUE(writer.write(values.get()));

    auto* module = new TiffFileReadModule();
    // Set before the file is opened, since the element type and range reported right after opening
    // already depend on it.
    module->setReadAsSegmentation(true);
    FileReadDataset d;
    d.setFileReadModule(module);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(d.openFile(writer.fileName));
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(module->getIsSegmentation());
    EXPECT_EQ(d.getElementType(), VORL_BOOL);
    // The range of a segmentation is known to be 0 to 1 before any element has been read.
    EXPECT_TRUE(d.getMinimumAndMaximumValueCacheStatus());
    EXPECT_EQ(d.getMinimumValue(), 0.0);
    EXPECT_EQ(d.getMaximumValue(), 1.0);
    EXPECT_TRUE(d.getElement<bool>(dc(3, 4)));
    EXPECT_FALSE(d.getElement<bool>(dc(4, 4)));
}

TEST(TiffDatasetFile, HeaderCasesOfForeignFiles)
{
    TempDir dir;
    const std::string path = dir.file("x.tif");
    TIFFSetWarningHandler(nullptr);

    // Known sample range.
    writeRawTiff(path, true, 1, [](TIFF* tif) {
        TIFFSetField(tif, TIFFTAG_MINSAMPLEVALUE, 0);
        TIFFSetField(tif, TIFFTAG_MAXSAMPLEVALUE, 4095);
    });
    {
        TiffFileReadModule m;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(m.openFile(path));
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(m.getMinimumAndMaximumValueCacheStatus());
        // The range comes from the header tags as it stands. It is neither computed from the
        // pixels, which lie between 0 and 4, nor cut to the 255 that 8 bits can hold.
        EXPECT_EQ(m.getCachedMinimumValue(), 0.0);
        EXPECT_EQ(m.getCachedMaximumValue(), 4095.0);
        EXPECT_EQ(m.getElementType(), VORL_UNSIGNED_CHAR);
    }

    // A stripped volume of several slices does not open.
    writeRawTiff(path, false, 3);
    {
        TiffFileReadModule m;
        testing::internal::CaptureStderr();
        // Refused while opening, so the missing strips of the later slices never come into play.
        EXPECT_FALSE(m.openFile(path));
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(m.isFileOpen());
    }

    // A stripped single slice opens, but its blocks cannot be read.
    writeRawTiff(path, false, 1);
    {
        FileReadDataset d;
        d.setFileReadModule(new TiffFileReadModule());
        testing::internal::CaptureStderr();
        ASSERT_TRUE(d.openFile(path));
        // Only triggers the read. The value is ignored, and the checks look at the message and at
        // the element staying unmarked.
        d.getElement<int>(dc(3, 3));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("vorl::TiffFileReadModule::readBlock() : Stripped page mode not "
                              "implemented yet.\n"));
        EXPECT_FALSE(d.getElementCacheStatus(dc(3, 3)));
    }

    // Associated alpha is refused after the extra-sample lines.
    writeRawTiff(path, true, 1, [](TIFF* tif) {
        // With two samples and a grey photometric, one sample is left over, and the next tag
        // declares its kind.
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 2);
        const std::uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
    });
    {
        TiffFileReadModule m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m.openFile(path));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_THAT(err, HasSubstr("Extrasamples: 1\nUnsupported extra samples EXTRASAMPLE_ASSOCALPHA:\n"
                                   "vorl::TiffFileHeader::readSampleConfiguration in "
                                   "src/dataset/TiffFileHeader.cpp:"));
        // A header refused halfway must leave the module closed.
        EXPECT_FALSE(m.isFileOpen());
    }

    // A header claiming far more voxels than its file holds (one deflated
    // tile of 100 written): the cache would grow to span them on its word.
    {
        // 4096 * 4096 * 100 is about 1.7 billion voxels, while zeros compress so well that the
        // file stays small. Compression also means that a large ratio of voxels to bytes is
        // normal, so the check must allow for it and still refuse this file.
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 4096u);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 4096u);
        TIFFSetField(tif, TIFFTAG_IMAGEDEPTH, 100u);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, 4096u);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, 4096u);
        TIFFSetField(tif, TIFFTAG_TILEDEPTH, 1u);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        std::vector<unsigned char> zeros(4096 * 4096, 0);
        // TIFFWriteTile returns -1 on failure. Without this check a file with no tile at all could
        // pass for the case meant here.
        ASSERT_GT(TIFFWriteTile(tif, zeros.data(), 0, 0, 0, 0), 0);
        TIFFClose(tif);
    }
    {
        TiffFileReadModule m;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(m.openFile(path));
        EXPECT_THAT(testing::internal::GetCapturedStderr(),
                    HasSubstr("Tiff file header claims more voxels than the file holds"));
        EXPECT_FALSE(m.isFileOpen());
    }

    // Not a TIFF file at all.
    vorl::test::writeFile(path, "not a tiff");
    TIFFSetErrorHandler(nullptr);
    TiffFileReadModule m;
    EXPECT_FALSE(m.openFile(path));
}

TEST(TiffDatasetFile, ADamagedTileIsReadAndReportedOnce)
{
    // 32 x 32 8-bit grey in four uncompressed 16 x 16 tiles; the third holds
    // 10 bytes instead of 256.
    vorl::test::TiffBuilder b;
    // The numbers are standard TIFF tags: 256 and 257 for the image size, 258 for bits per sample,
    // 259 for compression, 262 for photometric, 277 for samples per pixel, 322 and 323 for the
    // tile size.
    b.set(256, b.LONG, {32});
    b.set(257, b.LONG, {32});
    b.set(258, b.SHORT, {8});
    b.set(259, b.SHORT, {1});
    b.set(262, b.SHORT, {1});
    b.set(277, b.SHORT, {1});
    b.set(322, b.LONG, {16});
    b.set(323, b.LONG, {16});
    // Each tile is filled with its number plus one, so a value tells which tile it came from.
    for (int tile = 0; tile < 4; ++tile)
        b.addTile(std::string(tile == 2 ? 10 : 256, static_cast<char>(tile + 1)));
    TempDir dir;
    vorl::test::writeFile(dir.file("damaged.tif"), b.build());

    FileReadDataset d;
    d.setFileReadModule(new TiffFileReadModule());
    // Silences libtiff itself, so that the captured text shows what the reader reports.
    TIFFSetErrorHandler(nullptr);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(d.openFile(dir.file("damaged.tif")));
    std::vector<int> values;
    // Row by row order leaves the damaged tile and comes back to it on each of its 16 rows. If a
    // failed tile were tried again for every element, there would be 256 reports instead of one.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            values.push_back(d.getElement<int>(dc(x, y, 0)));
    const std::string printed = testing::internal::GetCapturedStderr();
    std::size_t reports = 0;
    // The search resumes one character after each hit, so it ends when no further message is
    // found.
    for (std::size_t at = printed.find("TIFFReadTile error"); at != std::string::npos;
         at = printed.find("TIFFReadTile error", at + 1))
        ++reports;
    // On failure only the first 2000 characters are shown, as repeated reports could fill the log.
    EXPECT_EQ(reports, 1u) << printed.substr(0, 2000);
    // The good tiles read as written.
    EXPECT_EQ(values[0], 1);
    // Index 20 is x = 20 in the first row, which lies in the second tile. The last index is the
    // corner of the fourth tile, so tiles after the damaged one are still read.
    EXPECT_EQ(values[20], 2);
    EXPECT_EQ(values[31 * 32 + 31], 4);
}

TEST(TiffDatasetFile, TileBuffersAreBoundedByWhatTheFileCanHold)
{
    // A few hundred bytes whose float tiles claim 65536 x 16384 samples (4 GiB)
    // and 8-bit tiles 16384 x 16384 (256 MiB): neither buffer is allocated.
    TempDir dir;
    // The first size is 65536 * 16384 * 4 = 2^32 bytes, which would wrap to 0 in 32 bits. The
    // second fits in 32 bits, so it has to be refused by comparison with the file and not by an
    // overflow check.
    for (const auto& [bits, format, width, length] :
         {std::tuple<unsigned, unsigned, unsigned, unsigned>{32, 3, 65536, 16384}, {8, 1, 16384, 16384}}) {
        vorl::test::TiffBuilder b;
        b.set(256, b.LONG, {16});
        b.set(257, b.LONG, {16});
        b.set(258, b.SHORT, {bits});
        b.set(259, b.SHORT, {1});
        b.set(262, b.SHORT, {1});
        b.set(277, b.SHORT, {1});
        // Tag 339 is the sample format: 3 stands for floating point and 1 for unsigned integers.
        b.set(339, b.SHORT, {format});
        b.set(322, b.LONG, {width});
        b.set(323, b.LONG, {length});
        b.addTile(std::string(10, '\x01'));
        const std::string path = dir.file("huge-tile.tif");
        vorl::test::writeFile(path, b.build());
        // Guards the setup: the case only means something while the file is tiny compared with the
        // tiles it claims.
        ASSERT_LT(std::filesystem::file_size(path), 1000u);

        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        const auto start = std::chrono::steady_clock::now();
        // Covers reading the whole file at once, which has to give up with null. The module is
        // tried on the same file next.
        EXPECT_EQ(readTiffFile(path, nullptr), nullptr);
        FileReadDataset d;
        d.setFileReadModule(new TiffFileReadModule());
        testing::internal::CaptureStderr();
        // Both outcomes are accepted. The file may be refused when opened, but if it opens, the
        // unreadable element has to come out as 0.
        if (d.openFile(path)) {
            EXPECT_EQ(d.getElement<int>(dc(0, 0, 0)), 0);
        }
        testing::internal::GetCapturedStderr();
        // The time limit covers both ways of reading and stands in for a memory check, since
        // allocating and filling gigabytes would take noticeably longer.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << bits;
    }
}
