/*
 * Checks that volumes saved as a MetaImage header plus data, in files or in a pair of streams,
 * come back with the same values, geometry and modality LUT, and that bad headers, options and
 * streams fail with the expected text. Datasets from sample() go out through MetaHeaderExport and
 * return through readMeta() or MetaHeaderImport; valuesOf() and expectSameGeometry() then compare
 * the two ends. Other tests write header text by hand to reach cases the exporter would not
 * produce. Tests that touch files each make their own TempDir. The last test also lowers the voxel
 * memory ceiling through a free function and has to raise it again.
 */
#include <gtest/gtest.h>

#include <limits>

#include "dataset/VoxelMemory.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <sstream>

#include <sys/stat.h>

#include <vtkImageData.h>
#include <vtkMetaImageReader.h>
#include <vtkMetaImageWriter.h>
#include <vtkNew.h>

#include "algorithm/ImageDataConversion.h"
#include "dataset/ImageDatasetDump.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelTypeTable.h"
#include "io/MetaHeaderExport.h"
#include "io/MetaHeaderImport.h"
#include "support/HeldDataset.h"
#include "support/TestSupport.h"

using vorl::test::HeldDataset;

namespace {

// The reader's dataset, with the result's text in `error`.
HeldDataset readMeta(const QString& header, QString& error)
{
    vorl::ReadResult read = importMetaImage(header, nullptr);
    // Assigned on success as well, so a caller that reuses one QString across reads sees only the
    // text of the latest read.
    error = QString::fromStdString(read.message);
    // The move has to be spelled out: the returned expression is a member of a local, which the
    // language does not move from implicitly.
    return std::move(read.dataset);
}

// A 5 x 4 x 3 volume of the type with distinct values and an oblique embedding.
vorl::ImageDataset* sample(int type)
{
    vorl::ImageDataset* d = nullptr;
    // The visitor turns the runtime type number into a compile-time T, so one generic lambda can
    // build the volume for each type the tests ask for.
    ImageDatasetOps::visitVoxelType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        d = vorl::test::volume<T>(5, 4, 3);
    });
    std::vector<double> values(60);
    // Type 1 alternates 0 and 1. For the others 7 and 101 share no factor and i stays below 101,
    // so the 60 values differ and lie within 0 to 100. Types that can hold negatives are shifted
    // down by 50: i = 15 gives 105 % 101 - 50 = -46. The small range keeps the values exact in
    // narrow types too.
    for (int i = 0; i < 60; ++i)
        values[i] = type == 1 ? i % 2 : (i * 7) % 101 - (ImageDatasetOps::isSignedIntegerType(type) || type >= 10 ? 50 : 0);
    vorl::dump(values.data(), vorl::TYPE_DOUBLE, d);
    // Origin, spacing, then the two in-plane axes, turned a quarter turn from x and y. Origin and
    // spacing differ in each component, so a swapped or dropped axis shows in
    // expectSameGeometry().
    d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(1.5, -2, 3, 0),
                                                    vorl::WorldCoordinates(0.5, 0.75, 2, 0),
                                                    vorl::Vector3D(0, 1, 0), vorl::Vector3D(-1, 0, 0));
    // Neither slope nor intercept is the identity, so a header that lost them would fail the round
    // trip.
    d->modalityLut.set(2.0, -1024.0);
    // Returned as a raw pointer; each caller wraps it in a HeldDataset at once.
    return d;
}

// Widens the voxels to double, so volumes of different voxel types can be compared directly, as
// the round trip of type 1 needs.
std::vector<double> valuesOf(const vorl::ImageDataset* d)
{
    const std::size_t* e = d->dimensions();
    std::vector<double> v(e[0] * e[1] * e[2]);
    vorl::dump(d, v.data(), vorl::TYPE_DOUBLE);
    return v;
}

// Comparing the voxel-to-world matrix covers origin, spacing and axis directions together. The
// tolerance leaves room for rounding when the matrix is rebuilt from the header's numbers.
void expectSameGeometry(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a->worldEmbedding.getVoxel2WorldMatrix()(r, c), b->worldEmbedding.getVoxel2WorldMatrix()(r, c),
                        1e-12);
}

}  // namespace

TEST(MetaImage, EveryTypeRoundTripsThroughFilesAndStreams)
{
    vorl::test::TempDir dir;
    for (int type = 1; type <= 11; ++type) {
        // Both passes use the same header name, so the compressed pass replaces the header of the
        // plain one. With an empty data name the exporter derives it from the header, ending in
        // .raw or .zraw.
        for (bool compress : {false, true}) {
            HeldDataset d(sample(type));
            const QString header = QString::fromStdString(dir.file("t" + std::to_string(type) + ".mhd"));
            QString error;
            MetaHeaderExport::Options options;
            options.compress = compress;
            ASSERT_TRUE(MetaHeaderExport::writeFiles(d.get(), header, QString(), options, error, nullptr)) << error.toStdString();
            HeldDataset back = readMeta(header, error);
            // Fatal on purpose: the lines below dereference the dataset.
            ASSERT_TRUE(back.get()) << type << " " << error.toStdString();
            // Type 1 is read back as type 2; the other types keep their number. The value check
            // still holds for type 1 because both sides are compared as doubles.
            EXPECT_EQ(int(back->type_id()), type == 1 ? 2 : type);
            EXPECT_EQ(valuesOf(back.get()), valuesOf(d.get())) << type;
            expectSameGeometry(back.get(), d.get());
            EXPECT_DOUBLE_EQ(back->modalityLut.getSlope(), 2.0);
            EXPECT_DOUBLE_EQ(back->modalityLut.getIntercept(), -1024.0);
        }
        HeldDataset d(sample(type));
        std::stringstream header, data;
        // Here the name serves the header and messages only; the bytes go to the streams passed to
        // writeStreams().
        MetaHeaderExport exporter(d.get(), "s.mhd", QString());
        ASSERT_TRUE(exporter.writeStreams(&header, &data, nullptr, nullptr));
        MetaHeaderImport reader("s.mhd");
        QString error;
        // No rewind is needed: a stringstream keeps separate read and write positions, so reading
        // starts at the first byte written.
        HeldDataset back(reader.readStreams(&header, &data, &error, nullptr));
        ASSERT_TRUE(back.get()) << error.toStdString();
        EXPECT_EQ(valuesOf(back.get()), valuesOf(d.get()));
    }
}

// Sends each volume from our exporter to the VTK reader, on through the VTK writer and back into
// our importer. Since both halves are compared with the same source, a failure tells which
// direction disagrees.
TEST(MetaImage, VtkReaderAndWriterAgreeWithOurs)
{
    vorl::test::TempDir dir;
    for (int type : {3, 4, 7, 10, 11}) {
        for (bool compress : {false, true}) {
            HeldDataset d(sample(type));
            // Replaces the turned axes from sample() with an embedding given by origin and spacing
            // alone, which are what the checks below look at.
            d->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(1.5, -2, 3, 0),
                                                            vorl::WorldCoordinates(0.5, 0.75, 2, 0));
            const std::string ours = dir.file("ours.mhd");
            QString error;
            MetaHeaderExport::Options options;
            options.compress = compress;
            ASSERT_TRUE(MetaHeaderExport::writeFiles(d.get(), QString::fromStdString(ours), QString(), options, error,
                                                     nullptr));
            vtkNew<vtkMetaImageReader> reader;
            reader->SetFileName(ours.c_str());
            // The VTK reader does its work in Update(); the output holds no voxels before that.
            reader->Update();
            HeldDataset viaVtk(vorl::toImageDataset(reader->GetOutput()));
            ASSERT_TRUE(viaVtk.get()) << type;
            EXPECT_EQ(valuesOf(viaVtk.get()), valuesOf(d.get())) << type << compress;
            // The y spacing differs from x (0.5) and z (2), so mixed-up axes would not pass.
            EXPECT_DOUBLE_EQ(reader->GetOutput()->GetSpacing()[1], 0.75);

            const std::string theirs = dir.file("theirs.mhd");
            vtkNew<vtkMetaImageWriter> writer;
            writer->SetInputData(reader->GetOutput());
            writer->SetFileName(theirs.c_str());
            // The data name follows the compression flag, matching the endings our own exporter
            // uses.
            writer->SetRAWFileName(dir.file(compress ? "theirs.zraw" : "theirs.raw").c_str());
            writer->SetCompression(compress);
            writer->Write();
            HeldDataset back = readMeta(QString::fromStdString(theirs), error);
            ASSERT_TRUE(back.get()) << error.toStdString();
            EXPECT_EQ(valuesOf(back.get()), valuesOf(d.get())) << type << compress;
            EXPECT_DOUBLE_EQ(back->worldEmbedding.getDatasetOrigin()[0], 1.5);
        }
    }
}

TEST(MetaImage, RejectedHeadersAndDataFiles)
{
    vorl::test::TempDir dir;
    // The header goes one folder below the temporary root, so that "../outside.raw" names a file
    // that exists. Those cases then fail for where the file lies, not for its absence.
    QDir(QString::fromStdString(dir.path())).mkpath("h");
    // 24 bytes are exactly 2 x 3 x 4 voxels of one byte, so the first case reads while DimSize = 2
    // 3 5, needing 30, does not.
    vorl::test::writeFile(dir.file("h/d.raw"), std::string(24, '\0'));
    vorl::test::writeFile(dir.file("outside.raw"), std::string(24, '\0'));
    // Opening a FIFO for reading normally blocks until a writer appears. Its case expects an
    // error, so a reader that waited would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("h/fifo.raw").c_str(), 0600), 0);
    const std::string base = "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = False\n";
    // Each header is a full file text. Sizes are chosen to fail at different points: 60000 cubed
    // doubles declare 1.728e15 bytes against 24 in the file, and the compressed cases claim 9999
    // bytes or offer zeros that are no zlib stream.
    struct Case {
        std::string header;
        const char* error;  // start of the expected text; null: reads
    } cases[] = {
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nElementDataFile = d.raw\n", nullptr},
        {base + "DimSize = 0 0 0\nElementType = MET_UCHAR\nElementDataFile = d.raw\n", "'DimSize = 0 0 0' unsupported"},
        {"ObjectType = Image\nNDims = 2\nDimSize = 2 3\nElementType = MET_UCHAR\nElementDataFile = d.raw\n",
         "'NDims = 2' unsupported"},
        {"ObjectType = Image\nNDims = 2000000000\nElementSpacing = 1 1\nElementType = MET_UCHAR\n"
         "ElementDataFile = d.raw\n",
         "Unknown error while reading"},
        {base + "DimSize = 10 0 5\nElementType = MET_UCHAR\nElementDataFile = d.raw\n",
         "'DimSize = 10 0 5' unsupported"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nElementDataFile = LOCAL\n",
         "'ElementDataFileName = LOCAL' unsupported"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nElementDataFile = ../outside.raw\n",
         "'ElementDataFileName = ../outside.raw' unsupported"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nElementDataFile = " + dir.file("outside.raw") + "\n",
         "'ElementDataFileName = /"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nElementNumberOfChannels = 3\nElementDataFile = d.raw\n",
         "'ElementNumberOfChannels = 3' unsupported"},
        {base + "DimSize = 2 3 5\nElementType = MET_UCHAR\nElementDataFile = d.raw\n", "Unknown error while reading"},
        {base + "DimSize = 60000 60000 60000\nElementType = MET_DOUBLE\nElementDataFile = d.raw\n",
         "Unknown error while reading"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nCompressedData = True\nCompressedDataSize = 9999\n"
                "ElementDataFile = d.raw\n",
         "Unknown error while reading"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nCompressedData = True\nElementDataFile = d.raw\n",
         "Unknown error while reading"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nElementDataFile = gone.raw\n", "Cannot open file"},
        {base + "DimSize = 2 3 4\nElementType = MET_UCHAR\nElementDataFile = fifo.raw\n", "Cannot open file"},
    };
    // One path is rewritten for each case; it sits in h so that plain data names resolve beside
    // d.raw.
    const QString header = QString::fromStdString(dir.file("h/x.mhd"));
    for (const Case& c : cases) {
        vorl::test::writeFile(header.toStdString(), c.header + "\n");
        QString error;
        HeldDataset d = readMeta(header, error);
        if (!c.error) {
            EXPECT_TRUE(d.get()) << c.header << error.toStdString();
        } else {
            EXPECT_FALSE(d.get()) << c.header;
            // Only the start is compared, because the rest can vary: the absolute path case
            // continues with the temporary folder's name.
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        }
    }
}

TEST(MetaImage, MicrometresScaleAndNamesComplete)
{
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("d.raw"), std::string(1, '\0'));
    vorl::test::writeFile(dir.file("u.mhd"), "ObjectType = Image\nNDims = 3\nDimSize = 1 1 1\nElementSpacing = 500 500 "
                                             "500\nDistanceUnits = um\nElementType = MET_UCHAR\nElementDataFile = d.raw\n");
    QString error;
    HeldDataset d = readMeta(QString::fromStdString(dir.file("u.mhd")), error);
    ASSERT_TRUE(d.get()) << error.toStdString();
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[0], 0.5);

    // Spacing and position are both read in millimetres, whatever the unit;
    // one that is finite only in the file's unit is refused.
    struct Unit {
        // A null unit leaves the DistanceUnits line out, and the expected values then equal those
        // of mm. An mmSpacing of 0 marks a header that must be refused.
        const char* units;
        double spacing, offset[3];
        double mmSpacing, mmOffset[3];
    } units[] = {
        {"um", 250, {-1500, 20, 7}, 0.25, {-1.5, 0.02, 0.007}},
        {"cm", 0.5, {-3, 2.5, 100}, 5, {-30, 25, 1000}},
        {"mm", 2, {-3, 2.5, 100}, 2, {-3, 2.5, 100}},
        {nullptr, 2, {-3, 2.5, 100}, 2, {-3, 2.5, 100}},
        {"cm", 1, {1e308, 0, 0}, 0, {0, 0, 0}},
        {"um", 1e-322, {0, 0, 0}, 0, {0, 0, 0}},
    };
    // The last two rows leave the range of double during conversion: 1e308 cm times 10 overflows
    // to infinity, and 1e-322 um divided by 1000 underflows to zero. The stream's default six
    // digits are enough to print the other rows exactly.
    for (const Unit& u : units) {
        std::ostringstream header;
        header << "ObjectType = Image\nNDims = 3\nDimSize = 1 1 1\nElementSpacing = " << u.spacing << " "
               << u.spacing << " " << u.spacing << "\nOffset = " << u.offset[0] << " " << u.offset[1] << " "
               << u.offset[2] << "\n";
        // The unit comes after spacing and offset in the text, so the reader can scale them only
        // once the unit is known.
        if (u.units)
            header << "DistanceUnits = " << u.units << "\n";
        header << "ElementType = MET_UCHAR\nElementDataFile = d.raw\n";
        SCOPED_TRACE(header.str());
        vorl::test::writeFile(dir.file("o.mhd"), header.str());
        HeldDataset o = readMeta(QString::fromStdString(dir.file("o.mhd")), error);
        if (u.mmSpacing == 0) {
            EXPECT_FALSE(o.get());
            // readMeta() overwrites the text on each call, so a message here belongs to this read
            // and not to an earlier one.
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        ASSERT_TRUE(o.get()) << error.toStdString();
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(o->worldEmbedding.getVoxelSpacing()[i], u.mmSpacing) << i;
            EXPECT_DOUBLE_EQ(o->worldEmbedding.getDatasetOrigin()[i], u.mmOffset[i]) << i;
        }
    }

    // An empty name is derived from the other by replacing its last extension only: vol.tar.gz
    // gives vol.tar.raw. A data name that was given is kept even when compressing, so vol.img does
    // not become vol.zraw.
    struct Case {
        const char *header, *data;
        bool compress;
        const char *headerOut, *dataOut;
    } cases[] = {
        {"/data/scan.mhd", "", false, "/data/scan.mhd", "/data/scan.raw"},
        {"/data/scan.mhd", "", true, "/data/scan.mhd", "/data/scan.zraw"},
        {"", "/data/vol.img", true, "/data/vol.mhd", "/data/vol.img"},
        {"/data/vol.tar.gz", "", false, "/data/vol.tar.gz", "/data/vol.tar.raw"},
        {"a.mhd", "b.bin", false, "a.mhd", "b.bin"},
        {"scan.mhd", "", false, "scan.mhd", "scan.raw"},
    };
    for (const Case& c : cases) {
        // Fresh copies, because completeFileNames() fills in its arguments in place.
        QString h = c.header, r = c.data;
        MetaHeaderExport::completeFileNames(h, r, c.compress);
        EXPECT_EQ(h, c.headerOut);
        EXPECT_EQ(r, c.dataOut);
    }
}

TEST(MetaImage, OptionTextAndStreamFailures)
{
    struct Case {
        const char* text;
        bool ok, value;
    } cases[] = {{"compress: 1", true, true}, {"compress:0;", true, false}, {"Compress: 1", false, true},
                 {"compress: true", false, false}, {"compress: 2", false, false}, {"compress:", false, false}};
    for (const Case& c : cases) {
        MetaHeaderExport::Options o;
        EXPECT_EQ(MetaHeaderExport::parseOptions(o, c.text), c.ok) << c.text;
        // A refused text has its value checked only where the table says true. "Compress: 1" is
        // such a row: parsing returns false, yet compress ends up set.
        if (c.ok || c.value) {
            EXPECT_EQ(o.compress, c.value) << c.text;
        }
    }
    EXPECT_EQ(MetaHeaderExport::optionsToString(MetaHeaderExport::Options()), "compress: 0");

    HeldDataset d(sample(4));
    std::stringstream header;
    std::stringstream data;
    // With badbit set each write to the data stream fails while the header stream stays usable, so
    // the error has to name the data part. Its name x.raw is derived from x.mhd although no file
    // is involved.
    data.setstate(std::ios::badbit);
    QString error;
    MetaHeaderExport exporter(d.get(), "x.mhd", QString());
    EXPECT_FALSE(exporter.writeStreams(&header, &data, &error, nullptr));
    EXPECT_EQ(error, "Can not write RAW stream for 'x.raw'");
    EXPECT_FALSE(exporter.writeStreams(&header, nullptr, &error, nullptr));
    EXPECT_EQ(error, "Can not write to null streams");
    // The constructor takes a null dataset; the refusal comes from writeStreams(). Both stream
    // arguments are non-null there, so the message cannot be the one about null streams.
    MetaHeaderExport none(nullptr, "x.mhd", QString());
    EXPECT_FALSE(none.writeStreams(&header, &header, &error, nullptr));
    EXPECT_EQ(error, "Image is Null");
}

TEST(MetaImage, FailedFileWriteKeepsTheOldFiles)
{
    vorl::test::TempDir dir;
    HeldDataset d(sample(4));
    const QString header = QString::fromStdString(dir.file("keep.mhd"));
    QString error;
    ASSERT_TRUE(MetaHeaderExport::writeFiles(d.get(), header, QString(), {}, error, nullptr));
    const std::string before = vorl::test::readFile(dir.file("keep.raw"));
    // The folder no/such is not created, so the files cannot be opened for writing.
    EXPECT_FALSE(MetaHeaderExport::writeFiles(d.get(), QString::fromStdString(dir.file("no/such/folder.mhd")), QString(),
                                              {}, error, nullptr));
    EXPECT_TRUE(error.startsWith("Can not write to files")) << error.toStdString();
    EXPECT_EQ(vorl::test::readFile(dir.file("keep.raw")), before);
}

// A big-endian file with bytes to skip, over several read pieces, reads the
// same values from the file as through streams.
TEST(MetaImage, BigEndianDataWithHeaderBytesAcrossPieces)
{
    vorl::test::TempDir dir;
    // 5,242,880 voxels of two bytes make 10,485,760 bytes of data.
    const int nx = 1024, ny = 1024, nz = 5;
    const std::size_t count = std::size_t(nx) * ny * nz;
    // Seven junk bytes match HeaderSize = 7. The odd count puts each 16-bit value at an odd file
    // offset, so forgetting the skip would also pair the wrong bytes.
    std::string data(7, 'j');
    std::vector<double> expected(count);
    for (std::size_t i = 0; i < count; ++i) {
        // 37 is odd, so any 65536 consecutive voxels run through the whole 16-bit range. Voxel 0
        // is -32768, stored as 80 00, and voxel 1 is -32731, stored as 80 25.
        const auto v = std::int16_t(int(i * 37 % 65536) - 32768);
        expected[i] = v;
        const auto u = std::uint16_t(v);
        // High byte first, as BinaryDataByteOrderMSB = True declares; shifting the unsigned copy
        // gives the same bytes on a host of either order.
        data += char(u >> 8);
        data += char(u & 0xff);
    }
    vorl::test::writeFile(dir.file("be.raw"), data);
    const std::string header = "ObjectType = Image\nNDims = 3\nBinaryData = True\nBinaryDataByteOrderMSB = True\n"
                               "HeaderSize = 7\nDimSize = 1024 1024 5\nElementType = MET_SHORT\n"
                               "ElementDataFile = be.raw\n";
    vorl::test::writeFile(dir.file("be.mhd"), header);
    QString error;
    HeldDataset fromFile = readMeta(QString::fromStdString(dir.file("be.mhd")), error);
    ASSERT_TRUE(fromFile.get()) << error.toStdString();
    EXPECT_TRUE(valuesOf(fromFile.get()) == expected);

    std::istringstream headerStream(header), dataStream(data);
    MetaHeaderImport reader(QString::fromStdString(dir.file("be.mhd")));
    HeldDataset fromStreams(reader.readStreams(&headerStream, &dataStream, &error, nullptr));
    ASSERT_TRUE(fromStreams.get()) << error.toStdString();
    EXPECT_TRUE(valuesOf(fromStreams.get()) == expected);

    // One byte short of what the header declares.
    vorl::test::writeFile(dir.file("be.raw"), data.substr(0, data.size() - 1));
    EXPECT_FALSE(readMeta(QString::fromStdString(dir.file("be.mhd")), error).get());
    // The specific reason stands at the end of the message, after more general text, hence
    // endsWith.
    EXPECT_TRUE(error.endsWith("the data file is shorter than the header declares")) << error.toStdString();

    // Compressed data of a few bytes claiming 14 billion voxels is refused
    // before the volume is sized (here it could not be: a ceiling of 1 GB).
    vorl::test::writeFile(dir.file("z.zraw"), std::string(64, 'x'));
    // 16 x 16 x 55555551 is 14,222,221,056 bytes. Deflate expands by roughly 1032 to 1 at best, so
    // 64 bytes could yield about 66,000, and the claim can be refused from the sizes alone.
    vorl::test::writeFile(dir.file("z.mhd"), "ObjectType = Image\nNDims = 3\nBinaryData = True\nCompressedData = True\n"
                                             "DimSize = 16 16 55555551\nElementType = MET_UCHAR\n"
                                             "ElementDataFile = z.zraw\n");
    // The ceiling outlives this test, so it is lifted again right after the read. The check in
    // between is an EXPECT, which does not leave the function on failure and so cannot skip the
    // reset.
    vorl::setVoxelMemoryCeiling(std::size_t(1) << 30);
    EXPECT_FALSE(readMeta(QString::fromStdString(dir.file("z.mhd")), error).get());
    vorl::setVoxelMemoryCeiling(std::numeric_limits<std::size_t>::max());
    EXPECT_TRUE(error.endsWith("the compressed data cannot hold the declared size")) << error.toStdString();
}
