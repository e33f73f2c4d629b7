/*
 * Checks how a file or buffer is recognised as DICOM from its first bytes, and what the probe
 * makes of it after that. The tests go from raw byte patterns to files in a temporary directory,
 * whose results carry the loaded file format and flags for geometry, image size, TIFF companion,
 * project archive and DICOMDIR. The byte check and the parse are separate results, so a file may
 * count as DICOM and still have nothing loaded. Two tests load the same file a second time with
 * DCMTK itself and hold the probe to that outcome, whether the load succeeds or not.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "dicom/DicomProbe.h"
#include "dicom/ModuleClasses.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using namespace vorl::test::dicom;

// Appending one char at a time keeps zero bytes, where a conversion from a string literal would
// stop: bytes({0x08, 0, 0x05, 0}) has length 4.
std::string bytes(std::initializer_list<int> b)
{
    std::string s;
    for (int c : b)
        s += static_cast<char>(c);
    return s;
}

TEST(DicomProbeTest, BytePatterns)
{
    const std::string zeros(128, '\0');
    // Any one of the three findings is enough for the verdict in these rows. 128 zeros followed by
    // ABCD pass without a marker, but zeros followed by four more zeros do not count as a
    // preamble, so a blank file is not taken for DICOM. Group 0008 is tried little-endian with
    // element 0005 and big-endian with 0008; element 0016 of the same group is refused.
    const struct {
        const char* name;
        std::string head;
        bool zeroPreamble, dicm, group8, dicom;
    } cases[] = {
        {"preamble and DICM", zeros + "DICM", true, true, false, true},
        {"zeros then other bytes", zeros + "ABCD", true, false, false, true},
        {"zeros then zeros", zeros + bytes({0, 0, 0, 0}), false, false, false, false},
        {"DICM at the start", "DICM" + std::string(200, 'x'), false, true, false, true},
        {"little-endian (0008,0005)", bytes({0x08, 0, 0x05, 0, 'C', 'S'}), false, false, true, true},
        {"big-endian (0008,0008)", bytes({0, 0x08, 0, 0x08, 'C', 'S'}), false, false, true, true},
        {"(0008,0016)", bytes({0x08, 0, 0x16, 0, 'U', 'I'}), false, false, false, false},
        {"group 0010", bytes({0x10, 0, 0x10, 0, 'P', 'N'}), false, false, false, false},
        {"three bytes", bytes({0x08, 0, 0}), false, false, false, false},
    };
    for (const auto& c : cases) {
        const dcm::ProbeResult r = dcm::probeBuffer(c.head.data(), c.head.size());
        EXPECT_EQ(r.zeroPreambleData, c.zeroPreamble) << c.name;
        EXPECT_EQ(r.hasDicmMarker, c.dicm) << c.name;
        EXPECT_EQ(r.startsWithGroup0008, c.group8) << c.name;
        EXPECT_EQ(r.isDicom(), c.dicom) << c.name;
        EXPECT_EQ(dcm::isDicomBuffer(std::vector<char>(c.head.begin(), c.head.end())), c.dicom) << c.name;
    }
    // A null pointer must give a negative result even when the length claims ten bytes.
    EXPECT_FALSE(dcm::probeBuffer(nullptr, 10).isDicom());
}

TEST(DicomProbeTest, Files)
{
    vorl::test::TempDir dir;
    EXPECT_FALSE(dcm::probeFile(QString::fromStdString(dir.file("none.dcm"))).isDicom());

    DicomImageFixture ct;
    ASSERT_EQ(writeImage(ct, dir.file("ct.dcm")), "");
    // The companion's content is no TIFF image, so the pairing expected below rests on a file of
    // that name being there, not on decoding it.
    vorl::test::writeFile(dir.file("ct.tiff"), "tiff");
    dcm::ProbeResult r = dcm::probeFile(QString::fromStdString(dir.file("ct.dcm")));
    EXPECT_TRUE(r.isDicom());
    EXPECT_TRUE(r.isDicomTiff());
    EXPECT_TRUE(r.hasGeometry());
    EXPECT_TRUE(r.hasImageSize);
    EXPECT_FALSE(r.isProjectArchive());
    ASSERT_TRUE(r.fileFormat);
    ASSERT_TRUE(r.datasetGetter);
    // The getter works on the dataset inside fileFormat, not on a copy, so fileFormat has to live
    // as long as the getter is used.
    EXPECT_EQ(r.datasetGetter->item(), r.fileFormat->getDataset());
    // Unchecked leaves the companion to tiffCompanionBeside.
    const QString ctPath = QString::fromStdString(dir.file("ct.dcm"));
    EXPECT_FALSE(dcm::probeFile(ctPath, dcm::TiffCompanion::Unchecked).isDicomTiff());
    EXPECT_TRUE(dcm::probeFile(ctPath, dcm::TiffCompanion::Unchecked).hasGeometry());
    EXPECT_TRUE(dcm::tiffCompanionBeside(ctPath));

    // The TIFF is there, yet with an upper-case suffix neither the probe nor tiffCompanionBeside
    // pairs the two files.
    ASSERT_EQ(writeImage(ct, dir.file("upper.DCM")), "");
    vorl::test::writeFile(dir.file("upper.tiff"), "tiff");
    EXPECT_FALSE(dcm::probeFile(QString::fromStdString(dir.file("upper.DCM"))).isDicomTiff());
    EXPECT_FALSE(dcm::tiffCompanionBeside(QString::fromStdString(dir.file("upper.DCM"))));

    std::unique_ptr<DcmFileFormat> archive = buildImage(ct);
    archive->getDataset()->findAndDeleteElement(DCM_ImageOrientationPatient);
    // A private creator alone does not make an archive; project data, two bytes further down,
    // does. The same in-memory file is altered and saved twice, so that data is what separates the
    // two results.
    dcm::QvnDcmModule(archive->getDataset()).setPrivateCreator("Harvelt Quorvane", true);
    ASSERT_EQ(saveFile(*archive, dir.file("creator.dcm")), "");
    r = dcm::probeFile(QString::fromStdString(dir.file("creator.dcm")));
    EXPECT_FALSE(r.isProjectArchive());
    EXPECT_FALSE(r.hasGeometry());
    const unsigned char project[2] = {1, 2};
    dcm::QvnDcmModule(archive->getDataset()).setProjectData(project, 2, true);
    ASSERT_EQ(saveFile(*archive, dir.file("archive.dcm")), "");
    EXPECT_TRUE(dcm::probeFile(QString::fromStdString(dir.file("archive.dcm"))).isProjectArchive());

    // The content is plain text, so the flag follows from the file name.
    vorl::test::writeFile(dir.file("DICOMDIR"), "not really");
    r = dcm::probeFile(QString::fromStdString(dir.file("DICOMDIR")));
    EXPECT_TRUE(r.isDicomDir);
    EXPECT_FALSE(r.isDicom());
    EXPECT_FALSE(r.fileFormat);

    // Looks like DICOM but does not load.
    vorl::test::writeFile(dir.file("broken.dcm"), std::string(128, '\0') + "DICM" + std::string(3, '\x02'));
    // Preamble and marker satisfy the byte check, so isDicom stays true; whoever needs attributes
    // must look at the parsed results instead.
    r = dcm::probeFile(QString::fromStdString(dir.file("broken.dcm")));
    EXPECT_TRUE(r.isDicom());
    EXPECT_FALSE(r.hasImageSize);
}

TEST(DicomProbeTest, HeaderCopies)
{
    EXPECT_FALSE(dcm::makeSharedDataset(std::shared_ptr<DcmItem>()));
    auto item = std::make_shared<DcmDataset>();
    const Uint8 pixels[4] = {1, 2, 3, 4};
    item->putAndInsertUint8Array(DCM_PixelData, pixels, 4);
    item->putAndInsertString(DCM_Modality, "CT");
    const std::shared_ptr<DcmDataset> copy = dcm::makeSharedDataset(std::shared_ptr<DcmItem>(item));
    DcmElement* e = nullptr;
    // The element stays in the copy with length 0 instead of being dropped, so the copy still
    // shows that the source had pixel data.
    ASSERT_TRUE(copy->findAndGetElement(DCM_PixelData, e).good());
    EXPECT_EQ(e->getLength(), 0u);
    ASSERT_TRUE(item->findAndGetElement(DCM_PixelData, e).good());
    EXPECT_EQ(e->getLength(), 4u);  // the source keeps its pixels
    const dcm::ItemView view(copy.get());
    EXPECT_EQ(view.getter.getValue<QString>(1, DCM_Modality, QString()).value, QStringLiteral("CT"));
}

// Small files are parsed from one read, larger ones loaded from disk: both
// must give what a plain load of the file gives, a cut file included.
TEST(DicomProbeTest, SmallAndLargeFilesLoadAsAPlainLoadDoes)
{
    vorl::test::TempDir dir;
    struct Case {
        const char* name;
        unsigned side;
        std::size_t cutTo;  // 0: whole
    };
    // Voxels are read as Uint16 below, so 200 x 200 of them take 80,000 bytes and the cut at
    // 70,000 falls inside the pixel data. The last name has a non-ASCII letter and a space, which
    // must survive the way through QString to the disk.
    const Case cases[] = {{"small.dcm", 4, 0},     {"large.dcm", 200, 0},   {"small-cut.dcm", 4, 700},
                          {"large-cut.dcm", 200, 70000}, {"\u00e4 small.dcm", 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DicomImageFixture ct;
        ct.rows = ct.columns = c.side;
        const std::string path = dir.file(c.name);
        ASSERT_EQ(writeImage(ct, path), "");
        if (c.cutTo)
            std::filesystem::resize_file(path, c.cutTo);
        DcmFileFormat plain;
        // The yardstick: DCMTK detects transfer syntax and file format itself, and leaves values
        // longer than 4096 bytes on disk until they are asked for.
        const bool plainLoads =
            plain.loadFile(OFFilename(path.c_str(), OFTrue), EXS_Unknown, EGL_noChange, 4096, ERM_autoDetect).good();
        const dcm::ProbeResult r = dcm::probeFile(QString::fromStdString(path));
        EXPECT_TRUE(r.isDicom());
        // A cut file may load or not; the probe only has to agree, and when neither loads there is
        // nothing further to compare.
        ASSERT_EQ(bool(r.fileFormat), plainLoads);
        if (!plainLoads)
            continue;
        DcmDataset* probed = r.fileFormat->getDataset();
        EXPECT_EQ(probed->card(), plain.getDataset()->card());
        EXPECT_EQ(probed->getOriginalXfer(), plain.getDataset()->getOriginalXfer());
        EXPECT_EQ(r.fileFormat->getMetaInfo()->card(), plain.getMetaInfo()->card());
        EXPECT_TRUE(r.hasGeometry());
        EXPECT_TRUE(r.hasImageSize);
        Uint16 rows = 0;
        EXPECT_TRUE(probed->findAndGetUint16(DCM_Rows, rows).good());
        EXPECT_EQ(rows, c.side);
        const Uint16* pixels = nullptr;
        EXPECT_EQ(probed->findAndGetUint16Array(DCM_PixelData, pixels).good(), !c.cutTo);
    }
}

// A small file whose pixel data declares far more than it holds: parsed
// from memory, DCMTK would allocate the declared length first (gigabytes for
// a few hundred bytes, for each such file a folder scan probes). It is
// loaded from disk instead, giving what a plain load gives.
TEST(DicomProbeTest, ASmallFileDeclaringGiantLengthsProbesAsAPlainLoadWithoutAllocatingThem)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("image.dcm");
    ASSERT_EQ(writeImage(DicomImageFixture{}, path), "");
    const std::string bytes = vorl::test::readFile(path);
    // Pixel Data, explicit little endian: tag, "OW", two reserved bytes, length.
    const std::size_t at = bytes.rfind(std::string("\xe0\x7f\x10\x00OW", 6));
    ASSERT_NE(at, std::string::npos);
    // About 768 MiB, and nearly 4 GiB: the second stays just below 0xFFFFFFFF, which DICOM
    // reserves for undefined length.
    for (const std::uint32_t length : {0x30000654u, 0xFFFFFFF0u}) {
        SCOPED_TRACE(length);
        std::string damaged = bytes;
        // The length field begins 8 bytes in, after tag, VR and reserved bytes, lowest byte first:
        // 0x30000654 is written as 54 06 00 30.
        for (int i = 0; i < 4; ++i)
            damaged[at + 8 + i] = static_cast<char>(length >> (8 * i) & 0xFF);
        vorl::test::writeFile(path, damaged);
        DcmFileFormat plain;
        const bool plainLoads =
            plain.loadFile(OFFilename(path.c_str(), OFTrue), EXS_Unknown, EGL_noChange, 4096, ERM_autoDetect).good();
        // Started after the plain load, so the limit covers the probe alone. Time is the measure
        // here; memory use is not observed directly.
        const auto start = std::chrono::steady_clock::now();
        const dcm::ProbeResult r = dcm::probeFile(QString::fromStdString(path));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
        EXPECT_TRUE(r.isDicom());
        ASSERT_EQ(bool(r.fileFormat), plainLoads);
        if (plainLoads) {
            EXPECT_EQ(r.fileFormat->getDataset()->card(), plain.getDataset()->card());
            EXPECT_EQ(r.hasImageSize, true);
        }
    }
}

}  // namespace
