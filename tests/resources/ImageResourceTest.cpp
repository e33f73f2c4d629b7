/*
 * Drives KRV_ResourceImage through loads and saves of volumes and checks the voxels, placement,
 * flags, messages and files that result. Most cases build a small ramp volume or a few DICOM
 * slices in a temporary folder, write them, and read them back through a second resource. The
 * refusal cases feed damaged, oversized or misplaced input and look at what is left afterwards,
 * both in the resource and on disk. The table behind krv::resourceServices() is shared by the
 * whole process, so a test that replaces an entry in it holds a restest::ServicesGuard for its
 * scope. Cancellation is tested with a ThreadProgress that is cancelled beforehand or by
 * CancelAtFirstReport.
 */
#include "ResourceTestSupport.h"

#include "dataset/ImageDataset.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/TypedDispatch.h"
#include "dataset/TImageDataset.h"
#include "dicom/DcmHeader.h"
#include "resources/KRV_ResourceImage.h"
#include "resources/KRV_ResourceThumbnail.h"
#include "tasks/ThreadProgress.h"
#include "support/DicomFixtures.h"
#include "support/HostileMetaImage.h"
#include "support/HostileVtkXml.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcdatset.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <limits>

using restest::q;
using vorl::test::HeldDataset;
using vorl::test::TempDir;

namespace {

// Writes one DICOM slice into the folder and returns its path. The z value serves as both the
// third position coordinate and the instance number, so calls with 0, 1 and 2 under the default
// series UID give the files of one stack. Pass another series UID to keep a file out of that
// stack. A write error is recorded as a test failure, but the path is returned all the same.
std::string writeSlice(const TempDir& dir, const std::string& name, int z, bool rescale = false, double slope = 1.0,
                       double intercept = 0.0, const std::string& series = "1.2.826.0.1.3680043.99.1")
{
    vorl::test::dicom::DicomImageFixture spec;
    spec.position[2] = z;
    spec.instanceNumber = z;
    spec.rescale = rescale;
    spec.slope = slope;
    spec.intercept = intercept;
    spec.seriesUid = series;
    spec.isSigned = true;
    const std::string path = dir.file(name);
    const std::string error = vorl::test::dicom::writeImage(spec, path);
    EXPECT_EQ(error, "");
    return path;
}

TEST(ImageResource, MetaImageRoundTripKeepsValuesAndPlacement)
{
    TempDir dir;
    HeldDataset volume(restest::rampVolume(5, 4, 3));
    // The three spacings differ and the origin has a negative component, so mixed-up axes or a
    // lost sign would not pass unnoticed in the checks below.
    volume->worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.5, 0.25, 2.0, 0.0));
    volume->worldEmbedding.setDatasetOrigin(vorl::WorldCoordinates(1.0, -2.0, 3.5, 0.0));
    KRV_ResourceImage image(q(dir.file("a.mhd")), volume.get());
    QStringList lines;
    ASSERT_TRUE(image.saveToOwnFile(nullptr, &lines));
    // The whole list is compared, so an extra line in the report of a good save fails the test as
    // well.
    EXPECT_EQ(lines, QStringList({"Successfully saved " + q(dir.file("a.mhd"))}));
    EXPECT_TRUE(QFile::exists(q(dir.file("a.raw"))));

    // The resource starts under another name, because a successful load has to take over the path
    // as both its file name and its source name.
    KRV_ResourceImage loaded("other", nullptr);
    ThreadProgress progress;
    ASSERT_TRUE(loaded.load(q(dir.file("a.mhd")), "", &progress)) << loaded.messages.join('\n').toStdString();
    EXPECT_TRUE(loaded.loaded);
    EXPECT_TRUE(loaded.hasData);
    EXPECT_EQ(loaded.fileName(), q(dir.file("a.mhd")));
    EXPECT_EQ(loaded.sourceFileName(), q(dir.file("a.mhd")));
    EXPECT_EQ(restest::voxels<short>(loaded.dataset()), restest::voxels<short>(volume.get()));
    EXPECT_DOUBLE_EQ(loaded.dataset()->worldEmbedding.getVoxelSpacing()[2], 2.0);
    EXPECT_DOUBLE_EQ(loaded.dataset()->worldEmbedding.getDatasetOrigin()[1], -2.0);
    EXPECT_TRUE(loaded.messages.isEmpty());

    // Compressed data goes to .zraw and reads back alike.
    lines.clear();
    // Without a format word the suffix decides, and the option map alone asks for compression. The
    // voxels must not depend on it, so the result is compared with the same source volume as
    // before.
    ASSERT_TRUE(image.save(q(dir.file("c.mhd")), "", {{"compressed", "yes"}}, nullptr, &lines));
    EXPECT_TRUE(QFile::exists(q(dir.file("c.zraw"))));
    ASSERT_TRUE(loaded.load(q(dir.file("c.mhd")), "mhd", nullptr));
    EXPECT_EQ(restest::voxels<short>(loaded.dataset()), restest::voxels<short>(volume.get()));

    // Stream form.
    std::stringstream header, data;
    // The stream form splits the image the way the file form does, header in one stream and voxels
    // in the other. No file s.mhd exists; the name serves to pick the format and to name the
    // resource.
    ASSERT_TRUE(image.saveToStream("s.mhd", "", &header, &data, nullptr, &lines));
    KRV_ResourceImage fromStream("s.mhd", nullptr);
    ASSERT_TRUE(fromStream.loadFromStream("s.mhd", "", &header, &data, nullptr));
    EXPECT_EQ(fromStream.fileName(), "s.mhd");
    EXPECT_EQ(restest::voxels<short>(fromStream.dataset()), restest::voxels<short>(volume.get()));
    // Both streams have been read by now, which does not matter: the expected message shows that
    // the format word is what gets refused.
    EXPECT_FALSE(fromStream.loadFromStream("s.vti", "vti", &header, &data, nullptr));
    EXPECT_TRUE(fromStream.messages.last().contains("Unsupported file format vti"));
}

TEST(ImageResource, DataFileOfAMetaImageHeaderStaysInItsFolder)
{
    TempDir dir;
    // The target exists and holds exactly what the header asks for, 5 * 4 * 3 = 60 shorts or 120
    // bytes. A missing or short file therefore cannot be the cause of the failure, which leaves
    // the path that climbs out of the folder.
    vorl::test::writeFile(dir.file("secret.raw"), std::string(60 * 2, '\1'));
    QDir(q(dir.path())).mkdir("sub");
    vorl::test::writeFile(dir.file("sub/evil.mhd"),
                          "ObjectType = Image\nNDims = 3\nDimSize = 5 4 3\nElementType = MET_SHORT\n"
                          "ElementDataFile = ../secret.raw\n");
    KRV_ResourceImage image("x", nullptr);
    EXPECT_FALSE(image.load(q(dir.file("sub/evil.mhd")), "mhd", nullptr));
    EXPECT_FALSE(image.hasData);
    // The message has to name the header key, so that a failure for some unrelated reason does not
    // pass for the refusal tested here.
    EXPECT_TRUE(image.messages.join('\n').contains("ElementDataFile")) << image.messages.join('\n').toStdString();
}

// The data file of a MetaImage is not the name the user chose: a link
// named like it is replaced, and the file it points to outside the folder
// keeps its contents.
TEST(ImageResource, ALinkNamedLikeTheDataFileIsReplacedNotWrittenThrough)
{
    // Two temporary folders are needed, so that the link really leads out of the folder the save
    // works in.
    TempDir outside;
    TempDir dir;
    const std::string victim = outside.file("victim");
    vorl::test::writeFile(victim, "keep me");
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("v.raw").c_str()), 0);
    HeldDataset volume(restest::rampVolume(4, 3, 2));
    KRV_ResourceImage image(q(dir.file("v.mhd")), volume.get());
    QStringList lines;
    ASSERT_TRUE(image.save(q(dir.file("v.mhd")), "mhd", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    EXPECT_EQ(vorl::test::readFile(victim), "keep me");
    EXPECT_FALSE(QFileInfo(q(dir.file("v.raw"))).isSymLink());
    // 4 * 3 * 2 voxels of two bytes make 48 bytes, whereas the text behind the link has 7, so the
    // size shows that the voxels landed in the new file.
    EXPECT_EQ(vorl::test::readFile(dir.file("v.raw")).size(), 4u * 3 * 2 * 2);
}

// An 8 x 8 x 8 volume is saved first, then a 16 x 16 x 16 one is saved over it in two ways that
// fail. The voxel data would grow from 1024 to 8192 bytes, so a pair of which just one half was
// replaced shows up in the byte comparison at the end.
TEST(ImageResource, FailedOrCancelledSaveLeavesBothOldFilesUntouched)
{
    restest::ServicesGuard guard;
    TempDir dir;
    HeldDataset oldVolume(restest::rampVolume(8, 8, 8));
    KRV_ResourceImage oldImage(q(dir.file("p.mhd")), oldVolume.get());
    ASSERT_TRUE(oldImage.saveToOwnFile(nullptr, nullptr));
    const std::string headerBefore = vorl::test::readFile(dir.file("p.mhd"));
    const std::string dataBefore = vorl::test::readFile(dir.file("p.raw"));

    HeldDataset newVolume(restest::rampVolume(16, 16, 16));
    KRV_ResourceImage newImage(q(dir.file("p.mhd")), newVolume.get());

    // Cancelled while the data is written.
    ThreadProgress cancelled;
    // The flag is set before the call, so the save meets a cancelled progress from its first check
    // on.
    cancelled.cancel();
    QStringList lines;
    EXPECT_FALSE(newImage.save(q(dir.file("p.mhd")), "", {}, &cancelled, &lines));
    EXPECT_EQ(lines.first(), "Failed to save " + q(dir.file("p.mhd")));

    // A writer that fails half-way through the data.
    krv::resourceServices().writeMetaImageStreams = [](const vorl::ImageDataset*, const QString&, std::ostream* h,
                                                       std::ostream* d, bool, QString* error, vorl::Progress*) {
        *h << "ObjectType = Image\n";
        *d << "partial";
        *error = "disk full";
        // By this point both streams have received something, so the save has partial output for
        // the header and for the data that it must throw away.
        return false;
    };
    lines.clear();
    // This time the target is named by its data file. The pair at stake is still p.mhd and p.raw,
    // while the report uses the name the caller gave.
    EXPECT_FALSE(newImage.save(q(dir.file("p.raw")), "raw", {}, nullptr, &lines));
    // The writer's own error text has to reach the report as its last line, behind the failure
    // line and two empty ones.
    EXPECT_EQ(lines, QStringList({"Failed to save " + q(dir.file("p.raw")), "", "", "disk full"}));

    EXPECT_EQ(vorl::test::readFile(dir.file("p.mhd")), headerBefore);
    EXPECT_EQ(vorl::test::readFile(dir.file("p.raw")), dataBefore);
    EXPECT_EQ(QDir(q(dir.path())).entryList(QDir::Files).size(), 2);  // no siblings left behind
}

// The VTK writer's path: a cancelled save places nothing and says so.
TEST(ImageResource, CancelledVtiSaveReportsFailureAndKeepsTheOldFile)
{
    restest::ServicesGuard guard;
    TempDir dir;
    // The old content need not be a valid VTI file, since a failed save has to leave the bytes
    // alone whatever they are.
    vorl::test::writeFile(dir.file("v.vti"), "old");
    HeldDataset volume(restest::rampVolume(8, 8, 8));
    KRV_ResourceImage image(q(dir.file("v.vti")), volume.get());
    ThreadProgress cancelled;
    cancelled.cancel();
    QStringList lines;
    EXPECT_FALSE(image.save(q(dir.file("v.vti")), "", {}, &cancelled, &lines));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), "Failed to save " + q(dir.file("v.vti")));
    EXPECT_EQ(vorl::test::readFile(dir.file("v.vti")), "old");
    // Hidden files are counted too, so a temporary file with a leading dot would also be noticed.
    EXPECT_EQ(QDir(q(dir.path())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ImageResource, SavingByFormatWord)
{
    TempDir dir;
    HeldDataset volume(restest::rampVolume(3, 2, 2));
    KRV_ResourceImage image("x", volume.get());
    QStringList lines;
    // A save does not split options off the format word: the whole text is taken as the format and
    // refused, although the suffix .mhd alone would have been enough.
    EXPECT_FALSE(image.save(q(dir.file("y.mhd")), "mhd;x=1", {}, nullptr, &lines));
    EXPECT_EQ(lines.last(), "Unsupported file format 'mhd;x=1'");
    ASSERT_TRUE(image.save(q(dir.file("v.vti")), "", {}, nullptr, &lines));
    EXPECT_TRUE(QFile::exists(q(dir.file("v.vti"))));
    // The volume is two slices deep, and a picture format writes one file per slice with the index
    // added to the base name, hence s_0.png and s_1.png. The upper-case word is accepted.
    ASSERT_TRUE(image.save(q(dir.file("s.png")), "PNG", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(q(dir.file("s_0.png"))));
    EXPECT_TRUE(QFile::exists(q(dir.file("s_1.png"))));
    std::stringstream out;
    // The vti format was saved to a file just above but has no stream form, so it is refused here,
    // with a message that says so.
    EXPECT_FALSE(image.saveToStream("v.vti", "", &out, &out, nullptr, &lines));
    EXPECT_EQ(lines.last(), "Cannot save 'image' to v.vti: no stream implementation");
}

TEST(ImageResource, DetectsFormatsAndCompanions)
{
    restest::ServicesGuard guard;
    TempDir dir;
    KRV_ResourceImage image("x", nullptr);
    // No file of this name exists, so the semicolon is read as a separator between two files,
    // which makes the text a series list.
    EXPECT_EQ(image.detectFormat("a.dcm;b.dcm"), "dcm-seq");
    // Once a file with exactly this name exists the semicolon is part of a name, and the answer
    // changes from dcm-seq to dcm. Detection therefore depends on the disk as well as on the text.
    vorl::test::writeFile(dir.file("a.dcm;b.dcm"), "");
    EXPECT_EQ(image.detectFormat(q(dir.file("a.dcm;b.dcm"))), "dcm");
    EXPECT_EQ(image.detectFormat("x.MHD"), "mhd");
    // An unknown suffix falls back to DICOM, whose files often carry no telling suffix.
    EXPECT_EQ(image.detectFormat("x.unknown"), "dcm");
    // With this list the importers claim mhd as well as vgi. The word for mhd stays the same, and
    // vgi is now recognised in upper case.
    krv::resourceServices().datasetImporterSuffixes = [] { return QStringList{"vgi", "mhd"}; };
    EXPECT_EQ(image.detectFormat("x.mhd"), "mhd");  // importer first, same word
    EXPECT_EQ(image.detectFormat("x.VGI"), "vgi");

    QString header, data;
    // A MetaImage has a header and a data file, and the data name is made by swapping the suffix.
    // The DICOM name below has no such pair and gives false.
    EXPECT_TRUE(image.companionFileNames("/p/img3.mhd", "", &header, &data));
    EXPECT_EQ(header, "/p/img3.mhd");
    EXPECT_EQ(data, "/p/img3.raw");
    EXPECT_FALSE(image.companionFileNames("/p/img2.dcm", "", &header, &data));

    // 512 * 512 * 100 is 26,214,400 voxels. Two bytes each make 52,428,800 and eight bytes each
    // 209,715,200, while booleans are packed eight to a byte with one byte added, which makes
    // 3,276,801. The ull suffix keeps the products in 64 bits.
    const struct {
        int type;
        std::uint64_t expected;
    } sizes[] = {{vorl::TYPE_INT16, 512ull * 512 * 100 * 2}, {vorl::TYPE_BOOL, 512ull * 512 * 100 / 8 + 1},
                 {vorl::TYPE_DOUBLE, 512ull * 512 * 100 * 8}};
    for (const auto& c : sizes) {
        vorl::ImageDataset* d = nullptr;
        ImageDatasetOps::createDataset(d, c.type);
        ImageDatasetOps::setDimensionsXYZ(d, 512, 512, 100);
        KRV_ResourceImage sized("s", d);
        // The resource holds its own reference, so the one from createDataset is dropped here, and
        // the dataset has to live on for the estimate below.
        d->UnRegister();
        EXPECT_EQ(sized.sizeEstimate(), c.expected) << c.type;
    }
}

TEST(ImageResource, DicomFileSeriesAndStreamApplyTheModalityTableOnce)
{
    TempDir dir;
    // The separate series UID keeps this file out of the three-slice series that is written to the
    // same folder further down.
    const std::string single = writeSlice(dir, "single.dcm", 0, true, 1.0, -1024.0, "1.2.3.9");
    KRV_ResourceImage image("x", nullptr);
    ASSERT_TRUE(image.load(q(single), "", nullptr)) << image.messages.join('\n').toStdString();
    EXPECT_TRUE(image.messages.contains("Converted the dataset, applied modality LUT"));
    ASSERT_TRUE(image.dicomHeader && image.dicomHeader->dataset());
    // After the load the voxels already hold the mapped values, so the table still to be applied
    // has intercept 0, while originalModalityLut keeps the -1024 of the file. A consumer that
    // applied the original table as well would shift the values twice.
    const vorl::ImageDataset* d = image.dataset();
    EXPECT_DOUBLE_EQ(d->modalityLut.getIntercept(), 0.0);  // nothing left to apply
    EXPECT_DOUBLE_EQ(d->originalModalityLut.getIntercept(), -1024.0);
    const double firstMapped = d->getMinValue();

    // A reload maps the stored values again, from the file, not the mapped ones.
    ASSERT_TRUE(image.reload(nullptr));
    EXPECT_DOUBLE_EQ(image.dataset()->getMinValue(), firstMapped);

    // Three files of one series: the series reader, the given file first.
    QStringList files;
    for (int z = 0; z < 3; ++z)
        files << q(writeSlice(dir, "s" + std::to_string(z) + ".dcm", z));
    KRV_ResourceImage series("x", nullptr);
    // One path is passed, and the depth of 3 shows that the reader found the other two slices by
    // itself. The file single.dcm lies in the same folder but belongs to another series, so it
    // does not become a fourth slice.
    ASSERT_TRUE(series.load(files[1], "dcm", nullptr)) << series.messages.join('\n').toStdString();
    EXPECT_EQ(series.dataset()->dimensions()[2], 3u);
    // These slices were written without rescale, so no table is applied and the message about one
    // must be absent.
    EXPECT_FALSE(series.messages.contains("Converted the dataset, applied modality LUT"));
    KRV_ResourceImage list("x", nullptr);
    ASSERT_TRUE(list.load(files.join(';'), "", nullptr));
    EXPECT_EQ(list.dataset()->dimensions()[2], 3u);
    // For a list the source name is the whole text joined by semicolons, which is the same form a
    // load accepts.
    EXPECT_EQ(list.sourceFileName(), files.join(';'));

    std::ifstream in(single, std::ios::binary);
    KRV_ResourceImage streamed("entry.dcm", nullptr);
    ASSERT_TRUE(streamed.loadFromStream("entry.dcm", "dcm", &in, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(streamed.dataset()->getMinValue(), firstMapped);
    // A missing stream is reported as a failed load, even on a resource that has just loaded well.
    EXPECT_FALSE(streamed.loadFromStream("entry.dcm", "dcm", nullptr, nullptr, nullptr));
    EXPECT_TRUE(streamed.messages.contains("Loading from entry.dcm: Null Streams, load FAILED"));
}

// A file without a position opens with the files of its series, stacked in
// file order from the chosen one, while "import/stack_slices" is on; a
// screenshot (a secondary capture without frame of reference) opens alone.
TEST(ImageResource, FilesWithoutPositionOpenAsTheirStackedSeries)
{
    // The slices are filled with 10, 20, 30 and 40, and the third file is the one opened. Stacked,
    // its 30 comes first and the others follow in file order, which gives 30, 10, 20, 40.
    // Unstacked, the result is the single slice of 30.
    const struct {
        const char* what;
        const char* sopClass;
        bool frameOfReference;
        bool stack;
        std::vector<long long> values;  // of each slice, the chosen file's first
    } cases[] = {
        {"stacked", vorl::test::dicom::CtImageStorage, true, true, {30, 10, 20, 40}},
        {"not stacked", vorl::test::dicom::CtImageStorage, true, false, {30}},
        {"screenshots", vorl::test::dicom::SecondaryCaptureStorage, false, true, {30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        QStringList files;
        for (int i = 0; i < 4; ++i) {
            vorl::test::dicom::DicomImageFixture spec;
            // This leaves the position out of the file, so the order of the slices cannot come
            // from their geometry.
            spec.geometry = false;
            spec.sopClass = c.sopClass;
            if (!c.frameOfReference)
                spec.frameOfReferenceUid.clear();
            spec.instanceNumber = i + 1;
            // One value fills the whole slice, so its first voxel is enough to identify it later.
            spec.values.assign(spec.sampleCount(), 10 * (i + 1));
            files << q(dir.file("IM" + std::to_string(i + 1) + ".dcm"));
            ASSERT_EQ(vorl::test::dicom::writeImage(spec, files.last().toStdString()), "");
        }
        QSettings().setValue("import/stack_slices", c.stack);
        KRV_ResourceImage image("x", nullptr);
        const bool loaded = image.load(files[2], "dcm", nullptr);
        // QSettings outlives the test, so the key is removed before the assertion: a failing
        // ASSERT_TRUE returns at once and would leave the setting behind for later tests.
        QSettings().remove("import/stack_slices");
        ASSERT_TRUE(loaded) << image.messages.join('\n').toStdString();
        const vorl::ImageDataset* d = image.dataset();
        ASSERT_EQ(d->dimensions()[2], c.values.size()) << image.messages.join('\n').toStdString();
        std::vector<long long> values;
        // The voxel type of the loaded dataset is not assumed. The dispatch calls the lambda with
        // a tag for the actual type, the dataset is cast to that type, and one voxel per slice is
        // read at z times the slice size, so the expected values can stay plain integers.
        ImageDatasetOps::dispatchVoxelType(d->type_id(), 0, [&](auto tag) {
            using T = typename decltype(tag)::type;
            const auto& voxels = static_cast<const vorl::TImageDataset<T, 3>&>(*d).blocks.front().voxels;
            const std::size_t slice = d->dimensions()[0] * d->dimensions()[1];
            for (std::size_t z = 0; z < d->dimensions()[2]; ++z)
                values.push_back(static_cast<long long>(voxels[z * slice]));
            return 0;
        });
        EXPECT_EQ(values, c.values);
    }
}

TEST(ImageResource, NonFiniteModalityTablesAreRefused)
{
    // One table has a bad slope and the other a bad intercept, so a check of just one of the two
    // numbers would let a case through.
    const double values[][2] = {{std::numeric_limits<double>::quiet_NaN(), 0.0},
                                {1.0, std::numeric_limits<double>::infinity()}};
    for (const auto& v : values) {
        HeldDataset volume(restest::rampVolume(2, 2, 1));
        volume->modalityLut.set(v[0], v[1]);
        restest::ServicesGuard guard;
        // The replaced reader hands over the prepared volume, so no file m.mhd is needed and the
        // table reaches the load exactly as it was set.
        krv::resourceServices().readMetaImageFile = [&](const QString&, vorl::Progress*) {
            return vorl::ReadResult::success(volume);
        };
        KRV_ResourceImage image("x", nullptr);
        EXPECT_FALSE(image.load("m.mhd", "mhd", nullptr));
        EXPECT_FALSE(image.hasData);
        // loaded is true although hasData is false: the attempt ran to its end and failed. After a
        // cancelled load, as tested further down, loaded stays false.
        EXPECT_TRUE(image.loaded);
        EXPECT_TRUE(image.messages.last().startsWith("Loading from m.mhd: Applying the modality LUT failed"));
    }
}

TEST(ImageResource, RawAndImporterWords)
{
    restest::ServicesGuard guard;
    TempDir dir;
    // The file is four zero bytes followed by the shorts 7 and -3, eight bytes in all. The shorts
    // are copied in the byte order of the host, which has to be little-endian to agree with the
    // byte_order:1 given below.
    std::string bytes(4, '\0');
    for (short v : {short(7), short(-3)})
        bytes.append(reinterpret_cast<const char*>(&v), 2);
    vorl::test::writeFile(dir.file("v.bin"), bytes);
    // The raw word carries the raw importer's option text: the voxel-to-world
    // matrix, then type, offset, size and byte order (1: little-endian).
    const QString identity = "m00:1;m01:0;m02:0;m03:0;m10:0;m11:1;m12:0;m13:0;m20:0;m21:0;m22:1;m23:0;"
                             "m30:0;m31:0;m32:0;m33:1;";
    KRV_ResourceImage raw("x", nullptr);
    // The offset of 4 skips the zero bytes, and x:2 then takes the remaining four bytes as two
    // voxels. A wrong offset would bring zeros into the result.
    ASSERT_TRUE(raw.load(q(dir.file("v.bin")), "raw;" + identity + "type_id:4;offset:4;x:2;y:1;z:1;byte_order:1;",
                         nullptr))
        << raw.messages.join('\n').toStdString();
    EXPECT_EQ(restest::voxels<short>(raw.dataset()), (std::vector<short>{7, -3}));
    KRV_ResourceImage tooBig("x", nullptr);
    // 200 voxels of two bytes need 400 bytes and the file has 8, so the sizes in the options are
    // held against the real length of the file.
    EXPECT_FALSE(tooBig.load(q(dir.file("v.bin")),
                             "raw;" + identity + "type_id:4;offset:0;x:200;y:1;z:1;byte_order:1;", nullptr));
    EXPECT_TRUE(tooBig.messages.contains("Error code 61")) << tooBig.messages.join('\n').toStdString();
    KRV_ResourceImage unreadable("x", nullptr);
    // These options use an equals sign where the importer's text has a colon, and they lack the
    // matrix. They have to be refused and not filled up with defaults.
    EXPECT_FALSE(unreadable.load(q(dir.file("v.bin")), "raw;x=2;y=1;z=1;type_id=4", nullptr));
    EXPECT_FALSE(unreadable.hasData);

    // A fake importer that succeeds for whatever name it is given, so the file names used below
    // need not exist. Its two warnings are what the resource has to pass on.
    struct Importer : krv::DatasetImporterService {
        QString seenOptions;
        vorl::ReadResult read(const QString&, const QString& options, vorl::Progress*) override
        {
            seenOptions = options;
            return vorl::ReadResult::success(HeldDataset(restest::rampVolume(2, 2, 2)));
        }
        QStringList warnings() const override { return {"slice 2 dropped", "slice 3 dropped"}; }
    };
    QString askedWord, seenOptions;
    krv::resourceServices().createDatasetImporter = [&](const QString& word) {
        askedWord = word;
        return std::unique_ptr<krv::DatasetImporterService>(new Importer);
    };
    KRV_ResourceImage imported("x", nullptr);
    // The part before the semicolon picks the importer and arrives in the case the caller wrote,
    // as askedWord shows.
    EXPECT_TRUE(imported.load("scan.vgi", "VGI;a=1", nullptr));
    EXPECT_EQ(askedWord, "VGI");
    // Warnings do not fail the load. They mark the result as incomplete, and the two texts are
    // joined by a line break into a single message.
    EXPECT_TRUE(imported.incomplete);
    EXPECT_TRUE(imported.messages.contains("slice 2 dropped\nslice 3 dropped"));
    // Without a word (a reload) the importer of the suffix reads it.
    krv::resourceServices().datasetImporterSuffixes = [] { return QStringList{"vgi"}; };
    KRV_ResourceImage reloaded("x", nullptr);
    // Here the word is taken from the file name, and it reaches the factory in lower case although
    // the suffix is written in capitals.
    EXPECT_TRUE(reloaded.load("scan.VGI", QString(), nullptr)) << reloaded.messages.join('\n').toStdString();
    EXPECT_EQ(askedWord, "vgi");

    // A null importer is how the factory says that it does not know the word, and the resource
    // turns that into an unsupported format message.
    krv::resourceServices().createDatasetImporter = [](const QString&) {
        return std::unique_ptr<krv::DatasetImporterService>();
    };
    KRV_ResourceImage unknown("x", nullptr);
    EXPECT_FALSE(unknown.load("scan.xyz", "xyz", nullptr));
    EXPECT_TRUE(unknown.messages.contains("Loading from scan.xyz: Unsupported file format xyz, load FAILED"));
}

// Counts the reports that reach it and cancels at the first one.
class CancelAtFirstReport : public ThreadProgress {
public:
    // The closing report of 1.0 is neither counted nor used to cancel, so a load that reports
    // nothing before its end stays uncancelled. Counting goes on after the cancel, which lets a
    // test see how far a reader ran on. The base class receives each value as usual.
    void update(double v) override
    {
        if (v < 1.0 && ++reports == 1)
            cancel();
        ThreadProgress::update(v);
    }
    // Counts the reports below 1.0, those after the cancel included, so a value of 1 means that
    // the reader stopped straight away.
    int reports = 0;
};

TEST(ImageResource, CancellingAThousandSliceLoadStopsWithinOneSlice)
{
    TempDir dir;
    QStringList files;
    // The slices share one series and lie at positions 0 to 999, so the whole list is a valid
    // stack and the cancel is the reason left for the failure.
    for (int z = 0; z < 1000; ++z)
        files << q(writeSlice(dir, "z" + std::to_string(z) + ".dcm", z));
    KRV_ResourceImage image("x", nullptr);
    CancelAtFirstReport progress;
    EXPECT_FALSE(image.load(files.join(';'), "dcm-seq", &progress));
    EXPECT_EQ(progress.reports, 1);  // the reader stopped after the slice it was on
    // A cancelled load leaves the resource as it was before: it does not count as loaded, and it
    // keeps its old name.
    EXPECT_FALSE(image.loaded);
    EXPECT_EQ(image.fileName(), "x");
}

// Each kind of volume file, stopped before its read begins and at the first
// report of its reader: the load fails and nothing of it stays, neither a
// volume, a header nor a line about the stop (what the user chose is not an
// error), nor a file beside the one read. Read without a stop, each loads.
TEST(ImageResource, AStoppedLoadOfEachKindLeavesNothingBehind)
{
    restest::ServicesGuard guard;
    TempDir dir;
    HeldDataset volume(restest::rampVolume(24, 20, 16));
    const QString mhd = q(dir.file("m.mhd")), vti = q(dir.file("v.vti")), raw = q(dir.file("v.bin"));
    ASSERT_TRUE(KRV_ResourceImage(mhd, volume.get()).saveToOwnFile(nullptr, nullptr));
    QStringList lines;
    ASSERT_TRUE(KRV_ResourceImage(vti, volume.get()).save(vti, "", {}, nullptr, &lines)) << lines.join('\n').toStdString();
    // 24 * 20 * 16 voxels of two bytes are 15,360 bytes, exactly the size that the options in
    // rawWord describe.
    vorl::test::writeFile(dir.file("v.bin"), std::string(24 * 20 * 16 * 2, '\x01'));
    const QString rawWord = "raw;m00:1;m01:0;m02:0;m03:0;m10:0;m11:1;m12:0;m13:0;m20:0;m21:0;m22:1;m23:0;"
                            "m30:0;m31:0;m32:0;m33:1;type_id:4;offset:0;x:24;y:20;z:16;byte_order:1;";
    // It gets a series UID of its own, because the case that opens series[1] gathers its series
    // from this same folder.
    const QString single = q(writeSlice(dir, "single.dcm", 0, true, 2.0, -1024.0, "1.2.3.7"));
    QStringList series;
    for (int z = 0; z < 3; ++z)
        series << q(writeSlice(dir, "s" + std::to_string(z) + ".dcm", z));
    const struct {
        const char* kind;
        QString file;
        QString format;
    } kinds[] = {
        {"MetaImage", mhd, ""},
        {"VTI", vti, ""},
        {"raw", raw, rawWord},
        {"DICOM file with a modality table", single, "dcm-single"},
        {"DICOM series by its folder", series[1], "dcm"},
        {"DICOM series as a file list", series.join(';'), "dcm-seq"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The complete load comes first to prove that the file and format are good. Without it, a
        // case that can never load would look like a well-behaved stop.
        KRV_ResourceImage whole("x", nullptr);
        ASSERT_TRUE(whole.load(k.file, k.format, nullptr)) << whole.messages.join('\n').toStdString();
        // The listing is taken after the complete load, so the comparison below catches files that
        // the stopped loads add.
        const QStringList files = QDir(q(dir.path())).entryList(QDir::Files | QDir::Hidden);
        for (const bool beforeItBegins : {true, false}) {
            SCOPED_TRACE(beforeItBegins ? "stopped before it begins" : "stopped at its first report");
            KRV_ResourceImage image("x", nullptr);
            CancelAtFirstReport progress;
            if (beforeItBegins)
                progress.cancel();
            EXPECT_FALSE(image.load(k.file, k.format, &progress));
            // In the second round the flag is set by the reader's own report. If the load failed
            // for another reason before reporting, this check catches it.
            EXPECT_TRUE(progress.canceled()) << "the reader reported nothing before it ended";
            EXPECT_FALSE(image.dataset());
            EXPECT_FALSE(image.hasData);
            EXPECT_FALSE(image.loaded);
            EXPECT_FALSE(image.dicomHeader);
            EXPECT_EQ(image.messages, QStringList());
            EXPECT_EQ(QDir(q(dir.path())).entryList(QDir::Files | QDir::Hidden), files);
        }
    }
}

}  // namespace

// By default the importers are the importers module's registered ones.
TEST(ImageResource, DefaultImportersAreTheRegisteredOnes)
{
    restest::ServicesGuard guard;
    // The table is read as it stands when the test begins, so this relies on earlier tests having
    // put back what they replaced.
    const QStringList suffixes = krv::resourceServices().datasetImporterSuffixes();
    EXPECT_TRUE(suffixes.contains("vgi") && suffixes.contains("vti")) << suffixes.join(' ').toStdString();
    // The factory takes the word in either case, and for an unknown one it returns a null pointer,
    // which is what the next check tests.
    EXPECT_TRUE(krv::resourceServices().createDatasetImporter("VTI"));
    EXPECT_FALSE(krv::resourceServices().createDatasetImporter("xyz"));
    EXPECT_EQ(KRV_ResourceImage("x", nullptr).detectFormat("scan.VGI"), "vgi");
}

// A plain open of a FIFO for reading waits until somebody opens it for writing. Nobody does so
// here, so a loader that opened the path like a regular file would hang the test instead of
// failing it.
TEST(ImageResource, FifosAndFoldersNamedLikeResourcesAreRefusedWithoutBlocking)
{
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("fifo.mhd").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.vti").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.file("fifo.png").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.dcm").c_str(), 0700), 0);
    for (const char* name : {"fifo.mhd", "fifo.vti", "folder.dcm"}) {
        KRV_ResourceImage image(q(dir.file(name)), nullptr);
        EXPECT_FALSE(image.load(q(dir.file(name)), "", nullptr)) << name;
        EXPECT_FALSE(image.hasData) << name;
        ASSERT_FALSE(image.messages.isEmpty()) << name;
        // FIFO and folder share the start of the message. What follows differs between them and is
        // not pinned here.
        EXPECT_TRUE(image.messages.last().startsWith("Cannot open file ")) << image.messages.last().toStdString();
    }
    KRV_ResourceThumbnail thumbnail(q(dir.file("fifo.png")), QImage());
    EXPECT_FALSE(thumbnail.load(q(dir.file("fifo.png")), "", nullptr));
    EXPECT_FALSE(thumbnail.hasData);
}

namespace {

// Builds a small VTI document around the given parts. The same extent goes to the whole image and
// to its single piece. fileAttributes has to begin with a space, because it is added right behind
// a closing quote, and arrayAttributes has to close the DataArray element itself. The default
// array holds eight values, which fits an extent of 0 1 0 1 0 1 with two points per axis.
std::string vtiText(const std::string& extent, const std::string& fileAttributes = "",
                    const std::string& arrayAttributes = "format=\"ascii\">1 2 3 4 5 6 7 8</DataArray>",
                    const std::string& appended = "")
{
    std::string text = "<?xml version=\"1.0\"?>\n<VTKFile type=\"ImageData\" version=\"0.1\" "
                       "byte_order=\"LittleEndian\"" + fileAttributes + ">\n<ImageData WholeExtent=\"" + extent +
                       "\" Origin=\"0 0 0\" Spacing=\"1 1 1\">\n<Piece Extent=\"" + extent +
                       "\"><PointData Scalars=\"s\"><DataArray type=\"UInt8\" Name=\"s\" " + arrayAttributes +
                       "</PointData><CellData></CellData></Piece></ImageData>\n";
    // In raw appended data the underscore marks the start, and offsets count from the byte behind
    // it, so offset 0 in an array points at the first byte of the text given here.
    if (!appended.empty())
        text += "<AppendedData encoding=\"raw\">\n_" + appended + "\n</AppendedData>\n";
    return text + "</VTKFile>\n";
}

}  // namespace

// File > Open of a .vti loads an image resource through the importers: a
// few hundred bytes claiming 2^31 voxels along an axis, 2^93 in all, or a
// compressed block table that had VTK allocate gigabytes, are refused with
// the reader's reason at once, and nothing escapes the load.
TEST(ImageResource, VtiFilesClaimingHugeSizesAreRefusedQuickly)
{
    // The program's importers, whatever an earlier test put in their place.
    krv::resetResourceServices();
    restest::ServicesGuard guard;
    // Without a vti importer the loads below would fail as well, but for the wrong reason, so its
    // presence is checked first.
    ASSERT_TRUE(krv::resourceServices().createDatasetImporter("vti"));
    TempDir dir;
    const std::string zlib = " header_type=\"UInt32\" compressor=\"vtkZLibDataCompressor\"";
    const std::string appended = "format=\"appended\" offset=\"0\"/>";
    // The table of a compressed VTK array lists the number of blocks, the size of a full block,
    // the size of the last one, and then the packed sizes. This one promises 4,026,531,840 bytes
    // from a packed block of 4, and the four letters are that block.
    const std::string blocks = vorl::test::words({1, 0xF0000000u, 0xF0000000u, 4}) + "abcd";
    // The first case spans 2^31 points on one axis, one more than a signed 32-bit integer can
    // hold. The cube has 2^31 - 1 points per edge, so even 64 bits cannot hold the total. In the
    // other two the extent is a harmless 2 x 2 x 2, and the false claim sits in the block table or
    // in the tuple count.
    const struct Case {
        const char* what;
        std::string file;
    } cases[] = {
        {"an extent of 2^31", vtiText("0 2147483647 0 0 0 0")},
        {"a cube of 2^31 edges", vtiText("0 2147483646 0 2147483646 0 2147483646")},
        {"a 4 GiB block", vtiText("0 1 0 1 0 1", zlib, appended, blocks)},
        {"a 2^33-tuple array", vtiText("0 1 0 1 0 1", "", "NumberOfTuples=\"8589934592\" format=\"ascii\">1</DataArray>")},
    };
    for (const Case& c : cases) {
        const std::string path = dir.file("huge.vti");
        vorl::test::writeFile(path, c.file);
        // This keeps the input honest: the file itself has to stay tiny, so the size can come from
        // nothing but its claims.
        ASSERT_LT(c.file.size(), 1000u) << c.what;
        KRV_ResourceImage image(q(path), nullptr);
        const auto start = std::chrono::steady_clock::now();
        // It starts as true, so an exception that prevents the assignment also trips the check on
        // loaded.
        bool loaded = true;
        // The window names the importer by the file's suffix.
        EXPECT_NO_THROW(loaded = image.load(q(path), "vti", nullptr)) << c.what;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << c.what;
        EXPECT_FALSE(loaded) << c.what;
        EXPECT_FALSE(image.hasData) << c.what;
        // The prefix shows that the refusal comes from the reader that checks the file, and not
        // from a general failure to open it.
        EXPECT_TRUE(image.messages.join('\n').contains("VTI reader: ")) << image.messages.join('\n').toStdString();
    }
}

// A container's MetaImage entries come as two streams; the header is checked
// before MetaIO sees it, quickly, and refused with a message.
TEST(ImageResource, HostileMetaImageHeadersFromStreamsAreRefusedQuickly)
{
    krv::resetResourceServices();
    restest::ServicesGuard guard;
    for (const vorl::test::HostileMetaImageCase& c : vorl::test::hostileMetaImageHeaders()) {
        // The data stream holds eight bytes whatever the header claims, so a reader that trusted
        // the header would find far too little or misread it.
        std::istringstream header(c.header), data(std::string(8, '\x01'));
        KRV_ResourceImage image("img1.mhd", nullptr);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(image.loadFromStream("img1.mhd", "", &header, &data, nullptr)) << c.what;
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << c.what;
        EXPECT_FALSE(image.hasData) << c.what;
        // The reasons differ from header to header, so the test asks for some message and does not
        // pin its text.
        EXPECT_FALSE(image.messages.isEmpty()) << c.what;
    }
}
