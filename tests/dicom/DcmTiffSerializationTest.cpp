// The DICOM+TIFF pair: every voxel type of the TIFF part round-trips with
// its geometry and modality table, through files and through streams; the
// reader finds the companion under every name the pair can have; a failed
// write leaves both files as they were. And the DCMTK output stream that
// writes into a std::ostream.
#include <cstring>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>

#include "DicomTestSupport.h"
#include "QtPrinters.h"
#include "dataset/ImageDatasetPtr.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "dicom/DcmOutputStreamStream.h"
#include "dicom/DcmTiffSerialization.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace dcmtiftest {

namespace dcmtif = krv::DcmTiffSerialization;
using vorl::test::TempDir;

// Rotated, at (-120.5, 33, 0.25) with spacing 0.5, 0.5, 1.
template <typename T>
vorl::ImageDatasetPtr volume(std::size_t x, std::size_t y, std::size_t z)
{
    // The direction vectors (0, 1, 0) and (0, 0, -1) are not the default axes, so a lost or
    // swapped orientation changes the matrix that expectSameGeometry compares.
    return vorl::test::dicom::spreadVolume<T>(
        x, y, z,
        vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(-120.5, 33.0, 0.25, 0),
                                    vorl::WorldCoordinates(0.5, 0.5, 1.0, 0), vorl::Vector3D(0.0, 1.0, 0.0),
                                    vorl::Vector3D(0.0, 0.0, -1.0)));
}

// Same type, extent and voxel bits.
bool sameVoxels(const vorl::ImageDataset& a, const vorl::ImageDataset& b)
{
    // Equal type ids are also the precondition for the casts below, which treat both datasets as
    // the same TImageDataset.
    if (a.type_id() != b.type_id() || std::memcmp(a.dimensions(), b.dimensions(), 3 * sizeof(std::size_t)) != 0)
        return false;
    return ImageDatasetOps::dispatchVoxelType(a.type_id(), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        // The voxel comparison is not compiled for bool, so two bool volumes count as different.
        if constexpr (std::is_same<T, bool>::value)
            return false;
        else
            return static_cast<const vorl::TImageDataset<T, 3>&>(a).blocks.front().voxels ==
                   static_cast<const vorl::TImageDataset<T, 3>&>(b).blocks.front().voxels;
    });
}

// Compares the complete voxel-to-world matrices, which covers position, spacing and orientation at
// once. The tolerance allows for rounding when numbers pass through decimal text.
void expectSameGeometry(const vorl::ImageDataset& read, const vorl::ImageDataset& written)
{
    const vorl::TransformationMatrix& a = read.worldEmbedding.getVoxel2WorldMatrix();
    const vorl::TransformationMatrix& b = written.worldEmbedding.getVoxel2WorldMatrix();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a(r, c), b(r, c), 1e-9) << r << "," << c;
}

// Returns the values of a multi-valued element joined by backslashes, such as 0.5\0.5. An absent
// element gives an empty string, so tests for absence use tagExists() instead.
std::string text(DcmItem* item, const DcmTagKey& tag)
{
    OFString value;
    item->findAndGetOFStringArray(tag, value);
    return value.c_str();
}

// ASSERT cannot be used in a function that returns a value. After a failed load the caller still
// gets a non-null object, but without the expected content.
std::unique_ptr<DcmFileFormat> load(const std::string& path)
{
    auto file = std::make_unique<DcmFileFormat>();
    EXPECT_TRUE(file->loadFile(path.c_str()).good()) << path;
    return file;
}

// The dataset belongs to the file object, which is destroyed on return, so a deep copy is handed
// out. Its pixel data is removed first because the voxels belong in the TIFF part.
std::shared_ptr<DcmItem> ctHeader()
{
    vorl::test::dicom::DicomImageFixture ct;
    std::unique_ptr<DcmFileFormat> file = vorl::test::dicom::buildImage(ct);
    file->getDataset()->findAndDeleteElement(DCM_PixelData);
    return std::shared_ptr<DcmItem>(static_cast<DcmItem*>(file->getDataset()->clone()));
}

TEST(DcmTiffSerialization, EveryTiffVoxelTypeRoundTripsThroughFilesAndStreams)
{
    TempDir dir;
    const std::vector<vorl::ImageDatasetPtr> volumes = {
        volume<signed char>(5, 4, 3),   volume<unsigned char>(5, 4, 3), volume<short>(5, 4, 3),
        volume<unsigned short>(5, 4, 3), volume<int>(5, 4, 3),          volume<unsigned int>(5, 4, 3),
        volume<float>(5, 4, 3)};
    const std::shared_ptr<DcmItem> header = ctHeader();
    for (const vorl::ImageDatasetPtr& data : volumes) {
        SCOPED_TRACE(dcmtif::typeName(data->type_id()).toStdString());
        data->modalityLut.set(2.0, -1024.0);
        // The seven types share one path, so from the second type on each write also has to
        // replace an existing pair.
        const QString path = QString::fromStdString(dir.file("image.dcm"));
        ASSERT_TRUE(dcmtif::writeDcmTiffFile(path, data.get(), header));
        ASSERT_TRUE(QFile::exists(QString::fromStdString(dir.file("image.tif"))));
        // Either name of the pair must lead to the same image, with voxels, geometry and modality
        // table intact.
        for (const char* name : {"image.dcm", "image.tif"}) {
            QStringList messages;
            std::shared_ptr<DcmDataset> readHeader;
            const vorl::ImageDatasetPtr read(
                dcmtif::readDcmTiffFile(QString::fromStdString(dir.file(name)), messages, &readHeader));
            ASSERT_TRUE(read) << messages.join('\n').toStdString();
            EXPECT_TRUE(sameVoxels(*read, *data));
            expectSameGeometry(*read, *data);
            EXPECT_TRUE(read->modalityLut.isValid());
            EXPECT_EQ(read->modalityLut.getSlope(), 2.0);
            EXPECT_EQ(read->modalityLut.getIntercept(), -1024.0);
            ASSERT_TRUE(readHeader);
            EXPECT_EQ(text(readHeader.get(), DCM_PatientName), "Doe^John");
            EXPECT_EQ(messages.last(), "-- OK: Successfully loaded DICOM+TIFF image data");
        }

        // A stringstream has separate read and write positions, so the parts can be read from
        // their start without rewinding.
        std::stringstream dcm, tif;
        QStringList messages;
        ASSERT_TRUE(dcmtif::writeDcmTiffStream("image.dcm", &dcm, &tif, data.get(), header, messages))
            << messages.join('\n').toStdString();
        const vorl::ImageDatasetPtr read(dcmtif::readDcmTiffStreams("image.dcm", dcm, tif, messages));
        ASSERT_TRUE(read) << messages.join('\n').toStdString();
        EXPECT_TRUE(sameVoxels(*read, *data));
        expectSameGeometry(*read, *data);
    }
    // Only the pair is left: nothing written beside it stayed.
    EXPECT_EQ(vorl::test::folderEntries(dir.path()), (std::vector<std::string>{"image.dcm", "image.tif"}));
}

TEST(DcmTiffSerialization, TheDicomPartHoldsTheGeometryAsText)
{
    TempDir dir;
    vorl::ImageDatasetPtr data = volume<float>(4, 3, 2);
    static_cast<vorl::TImageDataset<float, 3>&>(*data).blocks.front().voxels[0] = 99.5f;
    // A minimum above the maximum is no usable range. The smallest and largest values expected
    // below, -3 and 100, come from the voxels and not from these two numbers.
    data->setMinMaxValue(1.0, 0.0);
    // Replaces the rotated embedding of volume() by an unrotated one, which gives the plain
    // orientation text 1\0\0\0\1\0.
    data->worldEmbedding =
        vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(-120.5, 33.0, 0.25, 0), vorl::WorldCoordinates(0.5, 0.5, 1.0, 0));
    // The header's table belongs to other voxels: it must not come back.
    const std::shared_ptr<DcmItem> header = ctHeader();
    // data has no modality table of its own, so a rescale found in the written file could only
    // stem from these two lines.
    header->putAndInsertString(DCM_RescaleSlope, "1");
    header->putAndInsertString(DCM_RescaleIntercept, "-1024");
    ASSERT_TRUE(dcmtif::writeDcmTiffFile(QString::fromStdString(dir.file("g.dcm")), data.get(), header));
    std::unique_ptr<DcmFileFormat> file = load(dir.file("g.dcm"));
    DcmDataset* d = file->getDataset();
    EXPECT_EQ(text(d, DCM_ImagePositionPatient), "-120.5\\33\\0.25");
    EXPECT_EQ(text(d, DCM_PixelSpacing), "0.5\\0.5");
    EXPECT_EQ(text(d, DCM_SpacingBetweenSlices), "1");
    EXPECT_EQ(text(d, DCM_ImageOrientationPatient), "1\\0\\0\\0\\1\\0");
    // The extent 4 x 3 x 2 maps to 4 columns, 3 rows and 2 frames; three different sizes reveal a
    // swap.
    EXPECT_EQ(text(d, DCM_NumberOfFrames), "2");
    EXPECT_EQ(text(d, DCM_Columns), "4");
    EXPECT_EQ(text(d, DCM_Rows), "3");
    Sint16 smallest = 0, largest = 0;
    EXPECT_TRUE(d->findAndGetSint16(DCM_SmallestImagePixelValue, smallest).good());
    EXPECT_TRUE(d->findAndGetSint16(DCM_LargestImagePixelValue, largest).good());
    EXPECT_EQ(smallest, -3) << "-3.7 toward zero";
    EXPECT_EQ(largest, 100) << "99.5 + 0.5";
    // No valid table: no rescale at all, none of the header's either.
    EXPECT_FALSE(d->tagExists(DCM_RescaleSlope));
    EXPECT_FALSE(d->tagExists(DCM_RescaleIntercept));
    EXPECT_FALSE(d->tagExists(DCM_PixelData));
    EXPECT_NE(text(d, DCM_ImageComments).find("Harvelt Quorvane"), std::string::npos);
    // rfind() with start position 0 can match at the beginning only, so this tests for a prefix.
    EXPECT_EQ(text(file->getMetaInfo(), DCM_ImplementationVersionName).rfind("QUORVANE_", 0), 0u);
}

TEST(DcmTiffSerialization, TheReaderFindsThePairUnderEachOfItsNames)
{
    TempDir dir;
    const vorl::ImageDatasetPtr data = volume<short>(4, 3, 2);
    // Saves a complete pair without a header; the cases below then rename, replace or remove one
    // part of it.
    const auto write = [&](const std::string& base) {
        EXPECT_TRUE(dcmtif::writeDcmTiffFile(QString::fromStdString(dir.file(base + ".dcm")), data.get(), nullptr));
    };
    const auto read = [&](const std::string& name, QStringList& messages) {
        return vorl::ImageDatasetPtr(dcmtif::readDcmTiffFile(QString::fromStdString(dir.file(name)), messages));
    };
    const QString unknown = QStringLiteral("-- Unknown file extension %1, assuming DICOM content");
    QStringList messages;

    // The upper-case suffix is no unknown extension.
    write("upper");
    // The TIFF part keeps its lower-case name, so the reader must find upper.tif from upper.DCM.
    QFile::rename(QString::fromStdString(dir.file("upper.dcm")), QString::fromStdString(dir.file("upper.DCM")));
    EXPECT_TRUE(read("upper.DCM", messages));
    EXPECT_FALSE(messages.join('\n').contains("Unknown file extension"));

    // Only a .tiff beside it.
    write("only");
    QFile::rename(QString::fromStdString(dir.file("only.tif")), QString::fromStdString(dir.file("only.tiff")));
    // The reader appends to the list, so it is emptied to keep messages of an earlier case out of
    // the checks.
    messages.clear();
    EXPECT_TRUE(read("only.dcm", messages)) << messages.join('\n').toStdString();

    // Another suffix is taken for DICOM and says so.
    write("other");
    QFile::rename(QString::fromStdString(dir.file("other.dcm")), QString::fromStdString(dir.file("other.img")));
    messages.clear();
    EXPECT_TRUE(read("other.img", messages)) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.contains(unknown.arg(".img")));

    // A DICOM part without suffix, found when the given name is no DICOM file.
    write("bare");
    // The real DICOM part moves to the name without suffix and a text file takes its place. The
    // reader has to give up on bare.dcm and go on to bare, with bare.tif still beside it.
    QFile::rename(QString::fromStdString(dir.file("bare.dcm")), QString::fromStdString(dir.file("bare")));
    vorl::test::writeFile(dir.file("bare.dcm"), "not DICOM at all");
    messages.clear();
    EXPECT_TRUE(read("bare.dcm", messages)) << messages.join('\n').toStdString();

    // Neither part DICOM: a clear failure.
    messages.clear();
    // The DICM marker of a DICOM file stands at offset 128, so 200 characters reach past it and
    // the content itself rules the file out.
    vorl::test::writeFile(dir.file("none.dcm"), std::string(200, 'x'));
    EXPECT_FALSE(read("none.dcm", messages));
    EXPECT_EQ(messages.last(), QStringLiteral("-- FAILED: %1 is not a DICOM file").arg(QString::fromStdString(dir.file("none.dcm"))));

    // The TIFF part missing.
    write("lost");
    // The DICOM part is intact here, so the failure must name the TIFF component.
    QFile::remove(QString::fromStdString(dir.file("lost.tif")));
    messages.clear();
    EXPECT_FALSE(read("lost.dcm", messages));
    EXPECT_TRUE(messages.last().startsWith("-- FAILED to read TIFF component from ")) << messages.last().toStdString();
}

// Sizes that disagree with the TIFF part, a missing frame count, a slope
// without intercept: the pair still loads, from the TIFF part's voxels.
TEST(DcmTiffSerialization, AnInconsistentDicomPartStillLoads)
{
    TempDir dir;
    const vorl::ImageDatasetPtr data = volume<unsigned short>(4, 3, 2);
    data->modalityLut.set(1.0, -1024.0);
    ASSERT_TRUE(dcmtif::writeDcmTiffFile(QString::fromStdString(dir.file("x.dcm")), data.get(), nullptr));
    std::unique_ptr<DcmFileFormat> file = load(dir.file("x.dcm"));
    DcmDataset* d = file->getDataset();
    // The sizes are ten times those of the TIFF part. The messages report both, 4 x 3 x 2 and 40 x
    // 30 x 0, and the voxels must still be those of the TIFF part.
    d->putAndInsertUint16(DCM_Columns, 40);
    d->putAndInsertUint16(DCM_Rows, 30);
    // Without a frame count the third DICOM size is reported as 0, and the slice spacing of 7 set
    // below is ignored.
    d->findAndDeleteElement(DCM_NumberOfFrames);
    d->putAndInsertString(DCM_SpacingBetweenSlices, "7");
    // The slope stays behind alone. Half a table is not used: the reader reports the failure and
    // leaves modalityLut invalid.
    d->findAndDeleteElement(DCM_RescaleIntercept);
    // Spacing that cannot place voxels is not taken.
    d->putAndInsertString(DCM_PixelSpacing, "0\\-2");
    ASSERT_TRUE(file->saveFile(dir.file("x.dcm").c_str(), EXS_LittleEndianExplicit).good());
    QStringList messages;
    const vorl::ImageDatasetPtr read(dcmtif::readDcmTiffFile(QString::fromStdString(dir.file("x.dcm")), messages));
    ASSERT_TRUE(read) << messages.join('\n').toStdString();
    EXPECT_TRUE(sameVoxels(*read, *data));
    EXPECT_TRUE(messages.contains("-- TIF size: 4 x 3 x 2, uint16_t data"));
    EXPECT_TRUE(messages.contains("-- DCM size: 40 x 30 x 0"));
    EXPECT_TRUE(messages.contains("-- failed to read LUT values from DICOM header"));
    const vorl::WorldCoordinates s = read->worldEmbedding.getVoxelSpacing();
    // All three spacings fall back to 1: 0\-2 is rejected, and the 7 has no effect without a frame
    // count.
    EXPECT_DOUBLE_EQ(s[0], 1.0);
    EXPECT_DOUBLE_EQ(s[1], 1.0);
    EXPECT_DOUBLE_EQ(s[2], 1.0) << "no frame count: the spacing between slices is not used";
    EXPECT_FALSE(read->modalityLut.isValid());
}

// A TIFF target that cannot be replaced (a folder by its name): nothing is
// written, the DICOM part of an earlier save stays as it was.
TEST(DcmTiffSerialization, AFailedWriteLeavesBothFilesAsTheyWere)
{
    TempDir dir;
    const vorl::ImageDatasetPtr data = volume<short>(4, 3, 2);
    const QString path = QString::fromStdString(dir.file("p.dcm"));
    ASSERT_TRUE(dcmtif::writeDcmTiffFile(path, data.get(), nullptr));
    const std::string before = vorl::test::readFile(dir.file("p.dcm"));
    ASSERT_TRUE(QFile::remove(QString::fromStdString(dir.file("p.tif"))));
    // A folder now occupies the name of the TIFF part, so no file can be put there and the write
    // has to fail.
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.file("p.tif"))));
    // The other size would change rows, columns and frames in the DICOM part, so a rewritten p.dcm
    // could not equal the bytes kept in before.
    const vorl::ImageDatasetPtr other = volume<short>(6, 6, 6);
    EXPECT_FALSE(dcmtif::writeDcmTiffFile(path, other.get(), nullptr));
    EXPECT_EQ(vorl::test::readFile(dir.file("p.dcm")), before);
    // p.tif is the folder made above. The exact list also proves that no temporary file is left
    // over.
    EXPECT_EQ(vorl::test::folderEntries(dir.path()), (std::vector<std::string>{"p.dcm", "p.tif"}));

    // A type the TIFF part cannot hold: refused, nothing new on disk.
    const vorl::ImageDatasetPtr wide = volume<double>(2, 2, 2);
    EXPECT_FALSE(dcmtif::writeDcmTiffFile(QString::fromStdString(dir.file("w.dcm")), wide.get(), nullptr));
    EXPECT_EQ(vorl::test::folderEntries(dir.path()), (std::vector<std::string>{"p.dcm", "p.tif"}));

    QStringList messages;
    std::stringstream dcm, tif;
    EXPECT_FALSE(dcmtif::writeDcmTiffStream("n.dcm", &dcm, &tif, nullptr, nullptr, messages));
    // The whole list is compared, so this must be the only message.
    EXPECT_EQ(messages, QStringList{"writeDcmTiffStream: without dataset to write"});
    messages.clear();
    std::stringstream failed;
    // With badbit set, output to the stream fails from the start, which stands for a target that
    // can no longer be written.
    failed.setstate(std::ios::badbit);
    EXPECT_FALSE(dcmtif::writeDcmTiffStream("n.dcm", &failed, &tif, data.get(), nullptr, messages));
    EXPECT_EQ(messages, QStringList{"writeDcmTiffStream: failed to write DCM file n.dcm to stream"});
}

TEST(DcmTiffSerialization, CompanionNamesAndTypeNames)
{
    // The expected folder uses the platform's own separators, as the returned names do.
    const QString folder = QDir::toNativeSeparators(QDir("/p/q").absolutePath());
    EXPECT_EQ(dcmtif::companionFileNames("/p/q/scan.dcm"), std::make_pair(folder + "/scan.dcm", folder + "/scan.tif"));
    // The given part comes first and its companion second. The suffix of the given name is
    // normalised too, from .TIFF to .tif.
    EXPECT_EQ(dcmtif::companionFileNames("/p/q/scan.TIFF"), std::make_pair(folder + "/scan.tif", folder + "/scan.dcm"));
    // Only the last suffix is exchanged; the dot inside the base name stays.
    EXPECT_EQ(dcmtif::companionFileNames("/p/q/a.b.tif"), std::make_pair(folder + "/a.b.tif", folder + "/a.b.dcm"));
    const char* const names[] = {"null",     "bool",    "int8_t",   "uint8_t", "int16_t", "uint16_t", "int32_t",
                                 "uint32_t", "int64_t", "uint64_t", "float",   "double",  "rgb8_t",   "???"};
    for (int id = 0; id <= 13; ++id)
        EXPECT_EQ(dcmtif::typeName(id), QString(names[id])) << id;
    EXPECT_EQ(dcmtif::typeName(-1), "???");
}

// Counts the writes that reach it and the flushes, keeps no bytes.
class CountingBuffer : public std::streambuf {
public:
    std::vector<std::streamsize> writes;
    int syncs = 0;

protected:
    // Claims to have taken all n bytes, so the stream stays good and the test sees the block sizes
    // the consumer chose.
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        writes.push_back(n);
        return n;
    }
    // Accepts single characters without recording them, so writes lists block writes only.
    int overflow(int c) override { return c; }
    // Reached when the ostream is flushed; 0 reports success.
    int sync() override
    {
        ++syncs;
        return 0;
    }
};

TEST(DcmOutputStreamStream, WritesGoStraightToTheStreamInChunks)
{
    CountingBuffer buffer;
    std::ostream target(&buffer);
    krv::DcmStreamConsumer consumer(&target);
    // A null pointer and a zero length both give 0 and must not reach the stream at all, as the
    // empty list shows.
    EXPECT_EQ(consumer.write(nullptr, 10), 0);
    const char byte = 1;
    EXPECT_EQ(consumer.write(&byte, 0), 0);
    EXPECT_TRUE(buffer.writes.empty());
    EXPECT_TRUE(consumer.isFlushed());
    EXPECT_EQ(consumer.avail(), 2147483647);

    // 100 MiB is no multiple of the 32 MiB chunk, so the last write is a remainder: 3 * 32 + 4 =
    // 100.
    const std::vector<char> big(std::size_t(100) << 20, 'x');
    EXPECT_EQ(consumer.write(big.data(), offile_off_t(big.size())), offile_off_t(big.size()));
    const std::streamsize mib = 1 << 20;
    EXPECT_EQ(buffer.writes, (std::vector<std::streamsize>{32 * mib, 32 * mib, 32 * mib, 4 * mib}));

    // Uses the same buffer, but the failed state belongs to the stream, so the consumer must
    // notice it there.
    std::ostream failed(&buffer);
    failed.setstate(std::ios::failbit);
    krv::DcmStreamConsumer onFailed(&failed);
    EXPECT_EQ(onFailed.write(big.data(), 100), 0);
    EXPECT_TRUE(onFailed.good()) << "the target's failure shows in the counts only";

    // The flushes so far are taken as the baseline. The stream in the next block is destroyed at
    // once without a write, so the one additional sync comes from its lifetime alone.
    const int syncs = buffer.syncs;
    { krv::DcmOutputStreamStream stream(target); }
    EXPECT_EQ(buffer.syncs, syncs + 1) << "destruction flushes the target";
}

}  // namespace dcmtiftest
