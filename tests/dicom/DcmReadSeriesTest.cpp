/*
 * Each test writes small synthetic DICOM files into a temporary directory, loads them with
 * DcmReadSeries and checks the volume, its spacing and the messages the reader collected. A slice
 * holds one constant value, so the first voxel of every z slice shows which file landed there, and
 * a 0 shows a place that no file filled. slice() builds a file description, the fixture's write()
 * turns descriptions into paths in the given order, and sliceValues() reduces the loaded volume to
 * one number per slice. File order matters: several tests depend on which file comes first.
 * Message texts are compared literally, so rewording one in the reader breaks the tests here.
 */
#include <cmath>
#include <algorithm>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "DicomTestSupport.h"
#include "QtPrinters.h"
#include "core/Progress.h"
#include "dataset/ImageDataset.h"
#include "dataset/VoxelMemory.h"
#include "dicom/DcmReadSeries.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using krv::DcmReadSeries;
using namespace vorl::test::dicom;

// A slice at height z whose voxels all hold `value`.
DicomImageFixture slice(double z, int value, long long instance = -1)
{
    DicomImageFixture s;
    s.isSigned = true;
    s.position[2] = z;
    // The default of -1 stands for a file without an Instance Number, so such slices can be
    // ordered only by position or by file order.
    s.instanceNumber = instance;
    // The number of samples follows from the fixture's size, so whoever changes rows or columns
    // afterwards has to fill the values again.
    s.values.assign(s.sampleCount(), value);
    return s;
}

// Cancels a load from inside its own progress callback, which makes the moment of cancellation
// depend on the count of reports and not on timing.
class CancelAfter : public vorl::Progress {
public:
    explicit CancelAfter(int reports) : left(reports) {}
    void report(double) override
    {
        // Cancels on exactly the report with the given number. Later reports take the counter
        // below 0 and do not cancel again.
        if (--left == 0)
            cancel();
    }
    // Reports still to come before the cancellation. It has to start at 1 or more, since a start
    // of 0 goes straight to -1 and never cancels.
    int left;
};

class DcmReadSeriesTest : public ::testing::Test {
protected:
    // Returns the paths in the order of the specs, which is the order the reader sees. It can be
    // called several times in one test without overwriting earlier files.
    QStringList write(const std::vector<DicomImageFixture>& specs)
    {
        QStringList files;
        for (const DicomImageFixture& s : specs) {
            const std::string path = dir.file("s" + std::to_string(counter++) + ".dcm");
            // The helper returns an error text that is empty on success. EXPECT is used because
            // the ASSERT macros need a function that returns void.
            EXPECT_EQ(writeImage(s, path), "");
            files << QString::fromStdString(path);
        }
        return files;
    }
    // With stacking on, files without geometry are joined in file order; with it off, only the
    // first of such files ends up in the volume.
    static DcmReadSeries::Options options(bool stack = true)
    {
        DcmReadSeries::Options o;
        o.stackSlices = stack;
        return o;
    }
    // The value of every z slice of a volume of 3 x 4 x z voxels.
    static std::vector<long long> sliceValues(const vorl::ImageDataset& d)
    {
        const std::vector<long long> v = voxels(d);
        std::vector<long long> out;
        // Steps over the 3 x 4 = 12 voxels of a slice and takes the first of each. A volume with
        // another slice size would give wrong samples here.
        for (std::size_t i = 0; i < v.size(); i += 12)
            out.push_back(v[i]);
        return out;
    }
    vorl::test::TempDir dir;
    // Number of the next file name. GoogleTest makes a new fixture for each test, so it starts at
    // 0 every time, and tests that name their own files advance it too.
    int counter = 0;
};

TEST_F(DcmReadSeriesTest, JoinsFilesInAnyOrderAlongTheNormal)
{
    std::vector<DicomImageFixture> specs;
    // Slice i lies at 5 + i mm with value 100 + i and number i + 1, so position, value and number
    // all rise together and one list of values proves the order.
    for (int i = 0; i < 10; ++i)
        specs.push_back(slice(5.0 + i, 100 + i, i + 1));
    // The fixed seed gives the same file order on each run with the same standard library, so a
    // failure can be repeated.
    std::shuffle(specs.begin(), specs.end(), std::mt19937(7));
    DcmReadSeries reader(options());
    std::shared_ptr<DcmDataset> header;
    const auto volume = reader.load(write(specs), &header).dataset;
    ASSERT_TRUE(volume) << reader.messages.join("\n").toStdString();
    EXPECT_EQ(volume->dimensions()[2], 10u);
    EXPECT_EQ(sliceValues(*volume), (std::vector<long long>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
    EXPECT_DOUBLE_EQ(volume->worldEmbedding.getVoxelSpacing()[2], 1.0);
    // The origin is that of the lowest slice, at 5 mm, wherever its file stood in the shuffled
    // list.
    EXPECT_DOUBLE_EQ(volume->worldEmbedding.getDatasetOrigin()[2], 5.0);
    OFString instance;
    header->findAndGetOFString(DCM_InstanceNumber, instance);
    // The header handed back belongs to the first slice along the normal, number 1, not to
    // whichever file was read first.
    EXPECT_EQ(instance, "1");
    EXPECT_FALSE(reader.messages.contains("WARNING: some DCM slices appear to be missing"));
    EXPECT_TRUE(reader.messages.contains("DcmReadSeries: successfully loaded 10 out of 10 DCM files."));
}

TEST_F(DcmReadSeriesTest, MissingSlicesAndIrregularSpacing)
{
    const struct {
        const char* name;
        std::vector<double> z;
        std::vector<int> numbers;  // empty: no Instance Number
        // Slices of the finished volume, gaps included: ten files from 0 to 11 mm at 1 mm need 12.
        std::size_t slices;
        // The whole extent divided by the steps of the volume. Positions 0 to 4.5 in 6 slices give
        // 4.5 / 5 = 0.9, and 0 to 12 in 6 slices give 12 / 5 = 2.4.
        double spacing;
        // Concerns the missing-slices message alone. Uneven slices placed one after the other have
        // false here and still carry a text in the last column.
        bool warning;
        // A file goes to the place nearest its position. At 0.9 mm spacing, 3.5 mm is 3.9 steps
        // and lands at index 4, so indices 2 and 3 stay 0.
        std::vector<long long> values;  // slice values of the volume (0: a gap)
        // The warning the user is shown (null: none).
        const char* told;
    } cases[] = {
        {"numbers 1 to 12", {0, 1, 2, 3, 4, 7, 8, 9, 10, 11}, {1, 2, 3, 4, 5, 8, 9, 10, 11, 12}, 12, 1.0, true,
         {1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10}, "WARNING: some DCM slices appear to be missing"},
        {"one 2.5 mm step", {0, 1, 3.5, 4.5}, {}, 6, 0.9, true, {1, 2, 0, 0, 3, 4},
         "WARNING: some DCM slices appear to be missing"},
        // Evenly placed, not where the files say: the user is told the range.
        {"1 and 1.5 mm, placed by index", {0, 1, 2.5, 3.5, 5}, {}, 5, 1.25, false, {1, 2, 3, 4, 5},
         "WARNING: uneven DCM slice distances from 1 to 1.5 mm, slices placed one after the other 1.25 mm apart"},
        {"2 and 3 mm, placed by index", {0, 2, 4, 7, 10, 12}, {1, 2, 3, 4, 5, 6}, 6, 2.4, false, {1, 2, 3, 4, 5, 6},
         "WARNING: uneven DCM slice distances from 2 to 3 mm, slices placed one after the other 2.4 mm apart"},
        // Two slices 0.001 mm apart in a 300 mm stack: no 300001-slice volume.
        {"bounded count", {0, 0.001, 150, 300}, {}, 4, 100.0, false, {1, 2, 3, 4},
         "WARNING: irregular DCM slice distances, slices placed one after the other"},
        {"even", {0, 1, 2, 3}, {1, 2, 3, 4}, 4, 1.0, false, {1, 2, 3, 4}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DicomImageFixture> specs;
        // Values count the files from 1, because 0 has to remain free to mean an empty place.
        for (std::size_t i = 0; i < c.z.size(); ++i)
            specs.push_back(slice(c.z[i], int(i) + 1, c.numbers.empty() ? -1 : c.numbers[i]));
        DcmReadSeries reader(options());
        const auto volume = reader.load(write(specs), nullptr).dataset;
        ASSERT_TRUE(volume) << reader.messages.join("\n").toStdString();
        EXPECT_EQ(volume->dimensions()[2], c.slices);
        // Spacings such as 0.9 and 2.4 have no exact binary form, hence the small tolerance.
        EXPECT_NEAR(volume->worldEmbedding.getVoxelSpacing()[2], c.spacing, 1e-12);
        EXPECT_EQ(reader.messages.contains("WARNING: some DCM slices appear to be missing"), c.warning);
        EXPECT_EQ(sliceValues(*volume), c.values);
        // Compares the entire list, so a case passes only with exactly its one warning, and the
        // even series only with none at all.
        EXPECT_EQ(reader.warnings, c.told ? QStringList{c.told} : QStringList());
        if (c.told)
            EXPECT_TRUE(reader.messages.contains(c.told));
    }
}

// A file that cannot join the others is left out, and the user is told
// which file and why, also when the gap it leaves is filled.
TEST_F(DcmReadSeriesTest, FilesLeftOutAreNamedAmongTheWarnings)
{
    const struct {
        const char* name;
        // Alters the middle slice before it is written. It is a plain function pointer, so the
        // lambdas in the table must not capture anything.
        void (*change)(DicomImageFixture&);
        const char* imageType;  // written over the fixture's when not null
        const char* why;
    } cases[] = {
        {"other size", [](DicomImageFixture& s) { s.rows = 2; s.values.assign(s.sampleCount(), 3); }, nullptr,
         "Image size mismatch"},
        {"other voxel type",
         [](DicomImageFixture& s) {
             // Eight unsigned bits in place of the signed type that slice() sets up, while the
             // image size stays the same.
             s.bitsAllocated = s.bitsStored = 8;
             s.isSigned = false;
         },
         nullptr, "Image datatype mismatch"},
        {"other frame of reference", [](DicomImageFixture& s) { s.frameOfReferenceUid = "1.2.3.77"; }, nullptr,
         "Attribute mismatch: values of DCM_FrameOfReferenceUID are different"},
        {"other orientation", [](DicomImageFixture& s) {
             // The squares of 0.8 and 0.6 add up to 1, so the direction is tilted and not merely
             // scaled.
             s.orientation[4] = 0.8;
             s.orientation[5] = 0.6;
         }, nullptr,
         "Attribute mismatch: values of DCM_ImageOrientationPatient are different"},
        {"other image type", [](DicomImageFixture&) {}, "DERIVED\\SECONDARY\\AXIAL",
         "Attribute mismatch: values of DCM_ImageType are different"},
        {"no geometry", [](DicomImageFixture& s) { s.position[0] = std::nan(""); }, nullptr,
         "non-finite slice position or orientation"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DicomImageFixture> specs;
        for (int i = 0; i < 5; ++i)
            specs.push_back(slice(i, i + 1, i + 1));
        // The slice at index 2 has intact neighbours on both sides, so leaving it out opens a gap
        // inside the volume and does not just shorten it.
        c.change(specs[2]);
        const QStringList files = write(specs);
        // The image type is set on the built dataset and the file saved over the one already
        // written, so the path in the list stays valid.
        if (c.imageType) {
            std::unique_ptr<DcmFileFormat> odd = buildImage(specs[2]);
            odd->getDataset()->putAndInsertString(DCM_ImageType, c.imageType);
            ASSERT_EQ(saveFile(*odd, files[2].toStdString()), "");
        }
        DcmReadSeries reader(options(false));
        const auto volume = reader.load(files, nullptr).dataset;
        ASSERT_TRUE(volume) << reader.messages.join("\n").toStdString();
        // The places come from the four remaining positions 0, 1, 3 and 4, which keep index 2 open
        // and filled with 0.
        EXPECT_EQ(sliceValues(*volume), (std::vector<long long>{1, 2, 0, 4, 5}));
        // The warning carries the path as it was passed to the reader, followed by the reason.
        const QString left = QString("WARNING: DCM file %1 left out of the volume: %2").arg(files[2], c.why);
        EXPECT_TRUE(reader.warnings.contains(left)) << reader.warnings.join("\n").toStdString();
        EXPECT_TRUE(reader.warnings.contains("WARNING: some DCM slices appear to be missing"));
        EXPECT_TRUE(reader.messages.contains(left));
    }
}

TEST_F(DcmReadSeriesTest, DropsDuplicatesOtherSeriesAndBadGeometry)
{
    DicomImageFixture other = slice(3, 4);
    other.seriesUid = "1.2.3.999";
    DicomImageFixture noUid = slice(4, 5);
    noUid.seriesUid.clear();
    DicomImageFixture nan = slice(5, 6);
    nan.position[0] = std::nan("");
    DcmReadSeries reader(options());
    // Only the first two files end up in the volume. The third repeats the position 1 mm, and the
    // other three fail on series, missing series UID or position.
    const auto volume =
        reader.load(write({slice(0, 1), slice(1, 2), slice(1, 3), other, noUid, nan}), nullptr).dataset;
    ASSERT_TRUE(volume) << reader.messages.join("\n").toStdString();
    // The value 2 and not 3 shows that the earlier file wins when two share a position.
    EXPECT_EQ(sliceValues(*volume), (std::vector<long long>{1, 2}));
    const QStringList& m = reader.messages;
    EXPECT_TRUE(m.contains("  Attribute mismatch: values of DCM_SeriesInstanceUID are different"));
    EXPECT_TRUE(m.contains("  incompatible DCM slice, DROPPING"));
    EXPECT_TRUE(m.contains("  Attribute 'DCM_SeriesInstanceUID' (0020, 000e) missing"));
    EXPECT_TRUE(m.contains("  invalid DCM slice, DROPPING"));
    EXPECT_TRUE(m.contains("DcmReadSeries: successfully loaded 5 out of 6 DCM files."));
    EXPECT_TRUE(m.contains("joining 2 DCM slices into 3D image dataset"));
    // Three slices pass the checks although two are joined: the second one at 1 mm is accepted
    // into the stack at first and dropped only before joining.
    EXPECT_EQ(m.count("  DCM slice OK, inserting into image stack"), 3);
}

TEST_F(DcmReadSeriesTest, StacksFilesWithoutGeometryInFileOrder)
{
    std::vector<DicomImageFixture> specs;
    // The values are neither rising nor falling, so a sort by value or a reversed list would be
    // noticed.
    for (int v : {7, 3, 5}) {
        DicomImageFixture s = slice(0, v);
        s.geometry = false;
        s.sopClass = SecondaryCaptureStorage;
        specs.push_back(s);
    }
    // A file of another series is stacked too; its other orientation must
    // not break the order.
    DicomImageFixture tilted = slice(0, 9);
    tilted.seriesUid = "1.2.3.998";
    // Row and column directions trade places. With their other components at 0, the normal turns
    // from +z to -z, which would reverse a stack sorted along it.
    tilted.orientation[1] = 1;
    tilted.orientation[0] = 0;
    tilted.orientation[3] = 1;
    tilted.orientation[4] = 0;
    specs.push_back(tilted);
    const QStringList files = write(specs);
    DcmReadSeries stacking(options(true));
    const auto stacked = stacking.load(files, nullptr).dataset;
    ASSERT_TRUE(stacked);
    EXPECT_EQ(sliceValues(*stacked), (std::vector<long long>{7, 3, 5, 9}));

    // The same three files without stacking: nothing tells their places apart, so the volume
    // consists of the first file alone.
    DcmReadSeries positional(options(false));
    const auto single = positional.load(files.mid(0, 3), nullptr).dataset;
    ASSERT_TRUE(single);
    EXPECT_EQ(sliceValues(*single), (std::vector<long long>{7}));
}

TEST_F(DcmReadSeriesTest, FailuresAndCancellation)
{
    QStringList files = write({slice(0, 1), slice(1, 2)});
    // The missing file stands between two good ones. A file that cannot be read fails the whole
    // load, unlike a readable one that does not fit, which is left out.
    files.insert(1, QString::fromStdString(dir.file("missing.dcm")));
    DcmReadSeries reader(options());
    const vorl::ReadResult failed = reader.load(files, nullptr);
    EXPECT_FALSE(failed.ok);
    EXPECT_FALSE(failed.dataset);
    // The failure is the last message, so the file after it leaves no trace in the log.
    EXPECT_EQ(reader.messages.last(), QStringLiteral("  reading DCM file FAILED"));
    // The result's message is the complete log joined by line breaks, not just its last line.
    EXPECT_EQ(failed.message, reader.messages.join('\n').toStdString());

    std::vector<DicomImageFixture> specs;
    for (int i = 0; i < 20; ++i)
        specs.push_back(slice(i, i));
    const QStringList twenty = write(specs);
    CancelAfter cancel(5);
    // While the files are being read there is one report per file, so the fifth report ends the
    // load after five files.
    EXPECT_FALSE(reader.load(twenty, nullptr, &cancel));
    EXPECT_EQ(reader.messages.last(),
              QStringLiteral("DcmReadSeries: read() CANCELLED after processing 5 out of 20 files."));
    // Cancelled once every file's attributes are read, while the pixels go
    // into the volume.
    CancelAfter late(21);
    // Twenty reports go to reading the twenty files, so the twenty-first comes from the later
    // step. The volume already begun must not be handed out.
    const vorl::ReadResult stopped = reader.load(twenty, nullptr, &late);
    EXPECT_FALSE(stopped.ok);
    EXPECT_FALSE(stopped.dataset);
    // Only the start of the text is compared, which leaves the count given for this later step
    // open.
    EXPECT_TRUE(reader.messages.last().startsWith("DcmReadSeries: read() CANCELLED after processing "))
        << reader.messages.last().toStdString();
}

// Native files are read straight into the volume, compressed ones decoded
// first; both kinds land at their place, also in a stack of unequal sizes.
TEST_F(DcmReadSeriesTest, JoinsCompressedNativeAndSmallerSlices)
{
    const struct {
        const char* name;
        std::vector<Codec> codecs;
        bool geometry;
        // Applies to the file at index 1 only, so the first file still sets the full width.
        unsigned smallerColumns;  // columns of the second file when not 0
        std::vector<long long> values;
    } cases[] = {
        {"native and RLE along the normal", {Codec::None, Codec::Rle, Codec::None, Codec::JpegLossless}, true, 0,
         {1, 2, 3, 4}},
        {"stacked, one file narrower", {Codec::None, Codec::None, Codec::Rle}, false, 2, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList files;
        for (std::size_t i = 0; i < c.codecs.size(); ++i) {
            DicomImageFixture s = slice(double(i), int(i) + 1, static_cast<long long>(i) + 1);
            s.geometry = c.geometry;
            if (!c.geometry)
                s.sopClass = SecondaryCaptureStorage;
            if (i == 1 && c.smallerColumns) {
                s.columns = c.smallerColumns;
                // Two columns need fewer samples than slice() filled in, so the values are
                // assigned again for the new size.
                s.values.assign(s.sampleCount(), int(i) + 1);
            }
            const std::string path = dir.file("c" + std::to_string(counter++) + ".dcm");
            ASSERT_EQ(writeImage(s, path, c.codecs[i]), "");
            files << QString::fromStdString(path);
        }
        DcmReadSeries reader(options());
        const auto volume = reader.load(files, nullptr).dataset;
        ASSERT_TRUE(volume) << reader.messages.join("\n").toStdString();
        EXPECT_EQ(sliceValues(*volume), c.values);
        if (c.smallerColumns) {
            // The narrower file leaves the rest of its rows at 0.
            const std::vector<long long> v = voxels(*volume);
            // Slice 1 begins at voxel 12. With two columns its first row fills voxels 12 and 13
            // with the value 2 and leaves voxel 14 at 0.
            EXPECT_EQ(v[12 + c.smallerColumns], 0);
            EXPECT_EQ(v[12 + c.smallerColumns - 1], 2);
        }
    }
}

// Compressed slices are planned from their attributes and the volume made
// before any is decoded: fragments of a few bytes whose attributes declare
// 3 GB a slice are refused first, as a single file is.
TEST_F(DcmReadSeriesTest, CompressedSlicesDeclaringMoreThanTheyHoldAreRefused)
{
    // Sets a limit of 1 GiB for voxel memory. The destructor lifts it even when an ASSERT leaves
    // the test early, so the limit does not reach the tests that follow.
    struct Ceiling {
        Ceiling() { vorl::setVoxelMemoryCeiling(std::size_t(1) << 30); }
        ~Ceiling() { vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max()); }
    } ceiling;
    for (Codec codec : {Codec::JpegLs, Codec::JpegLossless, Codec::Rle}) {
        SCOPED_TRACE(codecName(codec));
        QStringList files;
        for (int i = 0; i < 2; ++i) {
            const std::string path = dir.file("forged" + std::to_string(counter++) + ".dcm");
            ASSERT_EQ(writeImage(slice(i, i + 1, i + 1), path, codec), "");
            DcmFileFormat file;
            ASSERT_TRUE(file.loadFile(path.c_str()).good());
            DcmDataset* d = file.getDataset();
            // 23812 x 65535 is about 1.56 billion voxels, or 3.1 GB at two bytes each, well above
            // the 1 GiB limit, while the compressed data still describes a tiny image.
            ASSERT_TRUE(d->putAndInsertUint16(DCM_Rows, 23812).good());
            ASSERT_TRUE(d->putAndInsertUint16(DCM_Columns, 65535).good());
            // Saving in the file's own transfer syntax keeps the compressed fragments as they are,
            // so only the declared size changes.
            ASSERT_TRUE(file.saveFile(path.c_str(), d->getOriginalXfer()).good());
            files << QString::fromStdString(path);
        }
        DcmReadSeries reader(options());
        const vorl::ReadResult result = reader.load(files, nullptr);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.dataset);
        // Refused as its file is read, before any volume is asked for.
        EXPECT_EQ(reader.messages.last(), QStringLiteral("  reading DCM file FAILED"))
            << reader.messages.join('\n').toStdString();
    }
}

// A deflated file's pixel data is in memory once DCMTK has read it, at the
// length the file declares: such slices are decoded as they are read, not
// kept loaded until the volume is made, and join as native ones do.
TEST_F(DcmReadSeriesTest, DeflatedSlicesAreDecodedAsTheyAreRead)
{
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        const std::unique_ptr<DcmFileFormat> image = buildImage(slice(double(i), 10 * (i + 1), i + 1));
        const std::string path = dir.file("d" + std::to_string(i) + ".dcm");
        ASSERT_TRUE(image->saveFile(path.c_str(), EXS_DeflatedLittleEndianExplicit).good());
        files << QString::fromStdString(path);
    }
    // A native file ends the list, so both ways of holding a slice meet in one series.
    const QStringList native = write({slice(3.0, 40, 4)});
    files << native;
    DcmReadSeries reader(options());
    std::vector<DcmReadSeries::SlicePtr> slices;
    // Starts as true, so a read that never sets the flag fails the check below.
    bool failed = true;
    // Calls the reading step by itself, because the slices it leaves behind show what is held for
    // each file, which the finished volume no longer does.
    reader.read(files, slices, failed, nullptr);
    ASSERT_FALSE(failed) << reader.messages.join("\n").toStdString();
    ASSERT_EQ(slices.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        // A decoded slice holds an image and no open file. Keeping the file as well would hold the
        // inflated pixel data in memory for each slice until joining.
        EXPECT_FALSE(slices[i]->file) << i;
        EXPECT_TRUE(slices[i]->image) << i;
    }
    EXPECT_TRUE(slices[3]->file) << "a native file stays where it is";
    // A second reader takes the same files through the full load, so its messages are those of
    // this load alone.
    DcmReadSeries joiner(options());
    const auto volume = joiner.load(files, nullptr).dataset;
    ASSERT_TRUE(volume) << joiner.messages.join("\n").toStdString();
    EXPECT_EQ(sliceValues(*volume), (std::vector<long long>{10, 20, 30, 40}));
}

TEST_F(DcmReadSeriesTest, OneMultiFrameFileIsItsOwnVolume)
{
    DicomImageFixture frames = slice(0, 1);
    frames.frames = 4;
    // Drops the constant value from slice(); the expected voxels come from storedValues() for all
    // four frames.
    frames.values.clear();
    DcmReadSeries reader(options());
    const auto volume = reader.load(write({frames}), nullptr).dataset;
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->dimensions()[2], 4u);
    // Every voxel is compared, since the first voxel of each frame would not show a mix-up inside
    // a frame.
    EXPECT_EQ(voxels(*volume), storedValues(frames));
}

// Files that share positions: several echoes keep to the first file's echo,
// plain copies are dropped with a line each; the spacing is never 0.
TEST_F(DcmReadSeriesTest, FilesAtTheSamePosition)
{
    std::vector<DicomImageFixture> echoes;
    // Echo 2 comes first in the list although echo 1 has the lower Instance Numbers, so the kept
    // echo shows that file order decides.
    for (int echo : {2, 1})
        for (int z = 0; z < 4; ++z) {
            // Echo 2 gets the values 20 to 23 and the numbers 5 to 8, echo 1 the values 10 to 13
            // and the numbers 1 to 4.
            DicomImageFixture s = slice(z, 10 * echo + z, 4 * (echo - 1) + z + 1);
            s.echoNumber = echo;
            echoes.push_back(s);
        }
    // Interleaved, as a folder listing may give them.
    std::swap(echoes[1], echoes[5]);
    // Three phases of a dynamic series at the same positions, numbered
    // across the phases as scanners do: the kept phase's numbers step by 3.
    // With the slice at 4 mm missing in every phase its place stays empty.
    auto phases = [](std::vector<int> levels) {
        std::vector<DicomImageFixture> out;
        for (int z : levels)
            for (int phase : {3, 1, 2}) {
                // Phase 3 at levels 0, 1 and 2 has the numbers 3, 6 and 9. The steps of 3 must not
                // count as missing slices, while levels 0, 1 and 3 leave a real gap at 4 mm.
                DicomImageFixture s = slice(2 * z, 10 * phase + z, 3 * z + phase);
                s.temporalPosition = phase;
                out.push_back(s);
            }
        return out;
    };
    std::vector<DicomImageFixture> copies;
    // Each position occurs twice with nothing to tell the copies apart. A spacing taken from the
    // first two files would be 0; the distinct positions give 3 mm.
    for (int z : {0, 0, 3, 3, 6, 6})
        copies.push_back(slice(z, z));
    const struct {
        const char* name;
        std::vector<DicomImageFixture> specs;
        std::vector<long long> values;
        double spacing;
        const char* dropLine;
        // Exact number of drop lines, one for each file left out: three phases at three levels are
        // nine files, of which six go.
        int dropped;
        bool missing = false;
    } cases[] = {
        {"two echoes", echoes, {20, 21, 22, 23}, 1.0, "  DCM slice of another echo or temporal position, DROPPING", 4},
        {"plain copies", copies, {0, 3, 6}, 3.0, "  DCM slice at the position of another slice, DROPPING", 3},
        // The first file's phase (3) is joined.
        {"three phases", phases({0, 1, 2}), {30, 31, 32}, 2.0,
         "  DCM slice of another echo or temporal position, DROPPING", 6},
        {"three phases, one level missing", phases({0, 1, 3}), {30, 31, 0, 33}, 2.0,
         "  DCM slice of another echo or temporal position, DROPPING", 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DcmReadSeries reader(options());
        const auto volume = reader.load(write(c.specs), nullptr).dataset;
        ASSERT_TRUE(volume) << reader.messages.join("\n").toStdString();
        EXPECT_EQ(sliceValues(*volume), c.values);
        EXPECT_DOUBLE_EQ(volume->worldEmbedding.getVoxelSpacing()[2], c.spacing);
        EXPECT_EQ(reader.messages.count(c.dropLine), c.dropped);
        EXPECT_EQ(reader.messages.contains("WARNING: some DCM slices appear to be missing"), c.missing);
    }
}

// Instance Numbers beyond 32 bits, as some archives write them, count
// without overflow.
TEST_F(DcmReadSeriesTest, InstanceNumbersBeyond32Bits)
{
    const struct {
        const char* name;
        // The slices lie evenly at 0, 1 and 2 mm, so a warning can come only from the numbers. Cut
        // to 32 bits, 4294967296 would become 0.
        std::vector<long long> numbers;
        bool warning;
    } cases[] = {
        {"consecutive above 2^32", {4294967296LL, 4294967297LL, 4294967298LL}, false},
        {"a gap above 2^32", {4294967296LL, 4294967297LL, 4294967300LL}, true},
        // The old range highest - lowest + 1 overflowed here.
        {"up to the largest number", {0, 1, 9223372036854775807LL}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DicomImageFixture> specs;
        for (std::size_t i = 0; i < c.numbers.size(); ++i)
            specs.push_back(slice(double(i), int(i) + 1, c.numbers[i]));
        DcmReadSeries reader(options());
        const auto volume = reader.load(write(specs), nullptr).dataset;
        ASSERT_TRUE(volume) << reader.messages.join("\n").toStdString();
        EXPECT_EQ(reader.messages.contains("WARNING: some DCM slices appear to be missing"), c.warning);
        // Only a lower bound, because a gap in the numbers may add empty slices to the three that
        // were written.
        EXPECT_GE(volume->dimensions()[2], 3u);
        EXPECT_GT(volume->worldEmbedding.getVoxelSpacing()[2], 0.0);
    }
}

// Positions at the ends of the double range: the spacing between them is
// either a finite positive number or the series is refused with a reason.
TEST_F(DcmReadSeriesTest, PositionsNearTheLimitsOfDoubleGiveAFiniteSpacingOrARefusal)
{
    const struct {
        const char* name;
        // The distance from -1e308 to 1e308 is 2e308, above the largest double of about 1.8e308,
        // so a plain subtraction gives infinity.
        std::vector<double> z;
        double spacing;  // 0: refused
    } cases[] = {
        {"from -1e308 to 1e308", {-1e308, 0, 1e308}, 0},
        {"-1.7e308 and 1.7e308", {-1.7e308, 1.7e308}, 0},
        // Neighbours 1e299 apart: a spacing, but no volume matrix that
        // inverts at that scale.
        {"steps of 1e299 near 1e308", {1e308, 1.000000001e308, 1.000000002e308}, 0},
        // Neighbours 1e-200 apart: their squared distance underflows to 0.
        {"steps of 1e-200", {0, 1e-200, 2e-200}, 1e-200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<DicomImageFixture> specs;
        for (std::size_t i = 0; i < c.z.size(); ++i)
            specs.push_back(slice(c.z[i], int(i) + 1));
        DcmReadSeries reader(options());
        const auto volume = reader.load(write(specs), nullptr).dataset;
        const std::string messages = reader.messages.join("\n").toStdString();
        if (c.spacing == 0) {
            // The streamed text is evaluated only when the check fails, and then the volume
            // exists, so the pointer is not null there.
            EXPECT_FALSE(volume) << "spacing " << volume->worldEmbedding.getVoxelSpacing()[2];
            EXPECT_TRUE(reader.messages.contains("  DCM slice positions give no finite slice spacing")) << messages;
            continue;
        }
        ASSERT_TRUE(volume) << messages;
        const double spacing = volume->worldEmbedding.getVoxelSpacing()[2];
        EXPECT_TRUE(std::isfinite(spacing) && spacing > 0) << spacing;
        // Compares the ratio, since an absolute tolerance of 1e-6 would accept any tiny spacing
        // next to 1e-200.
        EXPECT_NEAR(spacing / c.spacing, 1.0, 1e-6);
        EXPECT_EQ(volume->dimensions()[2], c.z.size());
        // The expected values are fixed at three slices because the one accepted case has three;
        // another accepted case would need its own list.
        EXPECT_EQ(sliceValues(*volume), (std::vector<long long>{1, 2, 3}));
    }
}

}  // namespace
