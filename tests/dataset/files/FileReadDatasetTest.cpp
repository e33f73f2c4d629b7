/*
 * Checks how volumes are read from disk on demand through a module plugged into a dataset. A
 * FileReadDataset asks its module to open a file, then has it fill whole blocks as elements are
 * touched, marking in its cache what has been computed. The VORL1 tests write small files whose
 * samples count up in file order, so an expected value is simply the sample's index. RowModule
 * stands in where no file is needed and shows when blocks are read and when the module is
 * destroyed. A module has to be set before a file can be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FileTestSupport.h"
#include "support/TestSupport.h"
#include "dataset/FileReadDataset.h"
#include "dataset/VORL1DatasetFileReadModule.h"

using namespace vorl;
using namespace vorl::filetest;
using vorl::test::TempDir;

namespace {

// A module over no file: blocks are rows along x, values 100 * z + x; it
// records what it was asked and carries a modality table.
struct RowModule : DatasetFileReadModule {
    // Counts readBlock calls, so a test can tell a fresh read from a value served out of the
    // cache.
    int reads = 0;
    // Points to a flag owned by the test, which must outlive the module. Null means that
    // destruction goes unreported.
    bool* destroyed = nullptr;
    ~RowModule() override
    {
        // While this destructor runs, virtual calls still reach the overrides of RowModule. From a
        // base class destructor they no longer would.
        closeFile();
        if (destroyed)
            *destroyed = true;
    }
    DatasetBoundingBox getReadBlockBox(const DatasetCoordinates& c) const override
    {
        // With no file open there is no block, which is expressed as a box of -1 in x, y, z and t.
        if (!isFileOpen())
            return DatasetBoundingBox(dc(-1, -1, -1, -1), dc(-1, -1, -1, -1));
        // The block takes the full x range and keeps y, z and t of the request. With size 4 in x,
        // asking for (1, 2, 1) gives (0, 2, 1) to (3, 2, 1).
        return DatasetBoundingBox(dc(0, c[1], c[2], c[3]), dc(size[0] - 1, c[1], c[2], c[3]));
    }
    bool open() override
    {
        // The name selects the outcome: "fail" is refused here, "empty" opens with a size of zero
        // so that the caller has to reject it, and any other name gives a 4 x 3 x 2 volume.
        if (fileName == "fail")
            return false;
        size = fileName == "empty" ? dc(0, 0, 0, 0, 0) : dc(4, 3, 2, 1, 1);
        elementType = VORL_SHORT;
        modalityLut.set(2.0, -5.0);
        return true;
    }
    void close() override {}
    bool readBlock(FileReadDataset* d, const DatasetCoordinates& c) override
    {
        ++reads;
        const DatasetBoundingBox b = getReadBlockBox(c);
        // The whole row is announced before the loop stores into it, not just the element that was
        // asked for.
        d->announceAccess(b);
        // Only x advances, from the lower to the upper corner. At z = 1 the row holds 100, 101,
        // 102 and 103.
        for (DatasetCoordinates p = b.lower; p[0] <= b.upper[0]; ++p[0])
            d->setElementReference(p, 100.0 * p[2] + p[0]);
        return true;
    }
};

// The extra header lines follow the size lines. The file name is fixed, so a second call with the
// same directory replaces the first file. The product is widened to size_t before multiplying, and
// samples are 16 bits, so values wrap to 0 after 65535.
std::string writeVolume(const TempDir& dir, int x, int y, int z, int t, const std::string& extra = "")
{
    const std::string path = dir.file("vol.vorl");
    vorl::test::writeFile(path, vorl1File(sizeLines(x, y, z, t) + extra,
                                          rampSamples(std::size_t(x) * y * z * t)));
    return path;
}

}  // namespace

TEST(VORL1DatasetFileReadModule, FailedOpensLeaveItClosedAndAValidFileStillOpens)
{
    TempDir dir;
    VORL1DatasetFileReadModule m;
    EXPECT_FALSE(m.isFileOpen());
    EXPECT_EQ(m.getReadBlockBox(dc(1, 1, 1)).lower, dc(-1, -1, -1, -1, 0));
    EXPECT_EQ(m.getReadBlockBox(dc(1, 1, 1)).upper, dc(-1, -1, -1, -1, 0));

    const std::string bad = dir.file("bad.vorl");
    // One byte short of the 2048 bytes that a header takes.
    vorl::test::writeFile(bad, std::string(2047, ' '));
    EXPECT_FALSE(m.openFile(bad));
    // The size lines and samples fit together here; the factor of 0 is what sets this header apart
    // from the ones that open.
    vorl::test::writeFile(bad, vorl1File(sizeLines(2, 2, 1, 1, 0), rampSamples(4)));
    EXPECT_FALSE(m.openFile(bad));
    EXPECT_FALSE(m.isFileOpen());
    EXPECT_EQ(m.getFileName(), "");

    // Each slice has 65536 samples, so the ramp starts again at 0 in every slice. That does not
    // matter here, as only header values and boxes are checked.
    const std::string good = writeVolume(dir, 256, 256, 100, 1, "minimumValue = 1\n");
    ASSERT_TRUE(m.openFile(good));
    EXPECT_EQ(m.getFileName(), good);
    EXPECT_EQ(m.getSize(), dc(256, 256, 100, 1, 1));
    EXPECT_EQ(m.getElementType(), VORL_FLOAT);
    // Only one of the two extremes: not known.
    EXPECT_FALSE(m.getMinimumAndMaximumValueCacheStatus());
    // A block of this module is one complete x-y slice, so only z and t of the request matter.
    const DatasetBoundingBox b = m.getReadBlockBox(dc(17, 200, 42, 0));
    EXPECT_EQ(b.lower, dc(0, 0, 42, 0, 0));
    EXPECT_EQ(b.upper, dc(255, 255, 42, 0, 0));

    m.closeFile();
    EXPECT_FALSE(m.isFileOpen());
    EXPECT_EQ(m.getSize(), dc(0, 0, 0, 0, 0));
    EXPECT_EQ(m.getElementType(), VORL_NO_TYPE);
    EXPECT_EQ(m.getFileName(), "");
}

TEST(FileReadDataset, ReadsExactlyTheTouchedSliceAtTheRightOffset)
{
    TempDir dir;
    // X = 3, Y = 2, Z = 4, t = 2: the sample value is its index in the file.
    const std::string path =
        writeVolume(dir, 3, 2, 4, 2, "minimumValue = -1\nmaximumValue = 99\noriginX = 7\n");
    FileReadDataset d;
    EXPECT_EQ(d.getClassName(), "FileReadDataset");
    EXPECT_FALSE(d.openFile(path));  // no module yet
    // The dataset takes ownership of the module and deletes it, so it must come from new.
    d.setFileReadModule(new VORL1DatasetFileReadModule());
    ASSERT_TRUE(d.openFile(path));
    EXPECT_EQ(d.getFileName(), path);
    EXPECT_EQ(d.getSize(), dc(3, 2, 4, 2, 1));
    EXPECT_EQ(d.getElementType(), VORL_FLOAT);
    EXPECT_EQ(d.getWorldEmbedding().getDatasetOrigin()[0], 7.0);
    EXPECT_TRUE(d.getMinimumAndMaximumValueCacheStatus());

    // z = 3, t = 1 starts at sample X * Y * (Z + 3).
    EXPECT_EQ(d.getElement<double>(dc(1, 1, 3, 1)), 6 * 7 + 4);
    // Both corners share z = 3 and t = 1: one slice was read and the cache did not grow beyond it.
    EXPECT_EQ(d.getCacheRegion().lower, dc(0, 0, 3, 1, 0));
    EXPECT_EQ(d.getCacheRegion().upper, dc(2, 1, 3, 1, 0));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_TRUE(d.getElementCacheStatus(dc(x, y, 3, 1)));
    // The header's extremes survive the read.
    EXPECT_TRUE(d.getMinimumAndMaximumValueCacheStatus());
    EXPECT_EQ(d.getMinimumValue(), -1.0);
    EXPECT_EQ(d.getMaximumValue(), 99.0);
    // This slice lies before the cached one in the file and in the volume, so reads need not go in
    // ascending order.
    EXPECT_EQ(d.getElement<double>(dc(0, 0, 0, 0)), 0.0);
    EXPECT_EQ(d.getElement<double>(dc(2, 1, 3, 0)), 6 * 3 + 5);
}

TEST(FileReadDataset, CalculateReadsWholeBlocksOfABoxAcrossSlices)
{
    TempDir dir;
    const std::string path = writeVolume(dir, 5, 4, 3, 1);
    FileReadDataset d;
    d.setFileReadModule(new VORL1DatasetFileReadModule());
    ASSERT_TRUE(d.openFile(path));
    // The box covers only part of slices 0 and 1, yet both are read whole because a block cannot
    // be split. Slice 2 stays unread.
    d.calculate(DatasetBoundingBox(dc(1, 1, 0), dc(2, 2, 1)));
    EXPECT_EQ(d.getCacheRegion().lower, dc(0, 0, 0, 0, 0));
    EXPECT_EQ(d.getCacheRegion().upper, dc(4, 3, 1, 0, 0));
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                EXPECT_TRUE(d.getElementCacheStatus(dc(x, y, z)));
                EXPECT_EQ(d.getElement<double>(dc(x, y, z)), 20 * z + 5 * y + x);
            }
    // Unread slices stay unmarked once the cache covers them.
    d.announceAccessToFullDataset();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_FALSE(d.getElementCacheStatus(dc(x, y, 2)));
    EXPECT_TRUE(d.getElementCacheStatus(dc(4, 3, 1)));
    // Fills in the slice that was left out. Its last sample is 20 * 2 + 5 * 3 + 4 = 59.
    d.calculateFullDataset(nullptr);
    EXPECT_TRUE(d.getElementCacheStatus(dc(0, 0, 2)));
    EXPECT_EQ(d.getElement<double>(dc(4, 3, 2)), 59.0);
}

TEST(FileReadDataset, TruncatedFileAfterOpenLeavesElementsUncomputed)
{
    TempDir dir;
    const std::string path = writeVolume(dir, 4, 4, 2, 1);
    FileReadDataset d;
    d.setFileReadModule(new VORL1DatasetFileReadModule());
    ASSERT_TRUE(d.openFile(path));
    // Cuts the file after it was opened with a valid size. Slice 0 keeps its 16 samples of two
    // bytes, while slice 1 is left with 3 bytes, one and a half samples.
    std::filesystem::resize_file(path, 2048 + 2 * 16 + 3);
    EXPECT_EQ(d.getElement<double>(dc(3, 3, 0)), 15.0);
    // The returned value is ignored, since a failed read promises none. What counts is that the
    // element stays unmarked.
    d.getElement<double>(dc(1, 1, 1));
    EXPECT_FALSE(d.getElementCacheStatus(dc(1, 1, 1)));
    // A slice that fails must not clear the marks of the slice that was read.
    d.calculateFullDataset(nullptr);
    EXPECT_TRUE(d.getElementCacheStatus(dc(0, 0, 0)));
    EXPECT_FALSE(d.getElementCacheStatus(dc(0, 0, 1)));

    d.closeFile();
    EXPECT_EQ(d.getFileName(), "");
    // Cached values stay; uncomputed ones can no longer be read.
    EXPECT_EQ(d.getElement<double>(dc(3, 3, 0)), 15.0);
    d.getElement<double>(dc(0, 0, 1));
    EXPECT_FALSE(d.getElementCacheStatus(dc(0, 0, 1)));
}

TEST(FileReadDataset, ModuleOwnershipLookUpTableAndEmptyVolumes)
{
    bool destroyed = false;
    auto* m = new RowModule();
    m->destroyed = &destroyed;
    {
        FileReadDataset d;
        d.setFileReadModule(m);
        ASSERT_TRUE(d.openFile("rows"));
        EXPECT_TRUE(d.getModalityLUT().isValid());
        EXPECT_EQ(d.getModalityLUT().getSlope(), 2.0);
        EXPECT_EQ(d.getElementType(), VORL_SHORT);
        EXPECT_EQ(d.getElement<int>(dc(3, 2, 1)), 103);
        EXPECT_EQ(d.getElement<int>(dc(1, 2, 1)), 101);
        // Both elements lie in the row y = 2, z = 1, so the second one comes from the cache.
        EXPECT_EQ(m->reads, 1);

        // Setting the same module keeps it and its file.
        d.setFileReadModule(m);
        EXPECT_FALSE(destroyed);
        EXPECT_TRUE(m->isFileOpen());

        // closeFile keeps the module's look-up table, empties the rest.
        m->closeFile();
        EXPECT_TRUE(m->getModalityLut().isValid());
        EXPECT_EQ(m->getSize(), dc(0, 0, 0, 0, 0));

        // A volume without data closes the file again.
        EXPECT_FALSE(d.openFile("empty"));
        EXPECT_FALSE(m->isFileOpen());
        EXPECT_FALSE(d.openFile("fail"));
        EXPECT_EQ(m->getFileName(), "");
    }
    // The dataset went out of scope and deleted its module, so m dangles from here on.
    EXPECT_TRUE(destroyed);

    FileReadDataset d;
    bool second = false;
    auto* a = new RowModule();
    a->destroyed = &second;
    d.setFileReadModule(a);
    // Setting a different module deletes the former one, after which a must not be used.
    d.setFileReadModule(new RowModule());
    EXPECT_TRUE(second);
    d.resetFileReadModule();
    EXPECT_EQ(d.getFileReadModule(), nullptr);
    EXPECT_FALSE(d.openFile("rows"));
}

TEST(VORL1DatasetFileReadModule, MoveTakesOverTheOpenFile)
{
    TempDir dir;
    const std::string path = writeVolume(dir, 2, 2, 2, 1);
    VORL1DatasetFileReadModule a;
    ASSERT_TRUE(a.openFile(path));
    // The moved-to module comes from new because the dataset below takes ownership of it. The
    // source is not used again.
    auto* b = new VORL1DatasetFileReadModule(std::move(a));
    EXPECT_TRUE(b->isFileOpen());
    EXPECT_EQ(b->getSize(), dc(2, 2, 2, 1, 1));
    FileReadDataset d;
    d.setFileReadModule(b);
    // The module already has this file open, so this also covers opening again on top of an open
    // file. The value read is 4 + 2 + 1 = 7.
    ASSERT_TRUE(d.openFile(path));
    EXPECT_EQ(d.getElement<double>(dc(1, 1, 1)), 7.0);
}
