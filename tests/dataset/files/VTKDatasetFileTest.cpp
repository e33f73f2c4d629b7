/*
 * Drives the VTK-based readers and writers for JPEG, PNG, TIFF and VTI through settings, round
 * trips and damaged input. A round trip writes one time step of a dataset, reads it into another
 * dataset and compares voxel by voxel. For damage, small valid files are written first and then
 * altered as bytes or text, and a failing read has to report an error and leave the target dataset
 * as it was. The last tests call the VTK XML header check directly, on prepared texts and on a
 * file that was really written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include <vtkObject.h>
#include <vtkPNGWriter.h>

#include "FileTestSupport.h"
#include "support/TestSupport.h"
#include "support/HostileVtkXml.h"
#include "support/TiffBuilder.h"
#include "dataset/JPEGDatasetFileReadWrite.h"
#include "dataset/PNGDatasetFileReadWrite.h"
#include "dataset/TIFFDatasetFileReadWrite.h"
#include "dataset/VTIDatasetFileReadWrite.h"
#include "dataset/VtkXmlHeaderCheck.h"

using namespace vorl;
using namespace vorl::filetest;
using vorl::test::TempDir;

TEST(VTKDatasetFile, SettingsAndFileNames)
{
    JPEGDatasetFileReadWrite jpeg;
    EXPECT_EQ(jpeg.getQuality(), 100);
    jpeg.setQuality(75);
    EXPECT_EQ(jpeg.getQuality(), 75);
    EXPECT_EQ(jpeg.getFileName(), "");

    PNGDatasetFileReadWrite png;
    png.setFileName("a.png");
    EXPECT_EQ(png.getFileName(), "a.png");
    // Copies share the reader and writer.
    PNGDatasetFileReadWrite copy(png);
    copy.setFileName("b.png");
    EXPECT_EQ(png.getFileName(), "b.png");
    PNGDatasetFileReadWrite assigned;
    assigned = copy;
    // Assigning through a reference makes this a self-assignment, after which the shared reader
    // and writer must still be usable.
    const auto& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.getFileName(), "b.png");

    // With no reader present, the file name has to come from the writer.
    VTKWrapperDatasetFileReadWrite writerOnly(nullptr, vtkPNGWriter::New());
    EXPECT_EQ(writerOnly.getFileName(), "");
    writerOnly.setFileName("w.png");
    EXPECT_EQ(writerOnly.getFileName(), "w.png");
    // With neither reader nor writer there is nowhere to keep a name, so it stays empty, and
    // reading and writing leave the dataset alone.
    VTKWrapperDatasetFileReadWrite none;
    none.setFileName("x");
    EXPECT_EQ(none.getFileName(), "");
    Dataset d(true);
    none.read(&d, 0);
    none.write(&d, 0);
    EXPECT_FALSE(d.hasData());
}

TEST(VTKDatasetFile, EmptyDatasetWritesNoFile)
{
    TempDir dir;
    Dataset empty(true);
    TIFFDatasetFileReadWrite tiff;
    tiff.setFileName(dir.file("e.tif"));
    tiff.write(&empty, 0);
    VTIDatasetFileReadWrite vti;
    vti.setFileName(dir.file("e.vti"));
    vti.write(&empty, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.tif")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("e.vti")));

    // Reading a missing file is VTK's error and leaves no data.
    vtkObject::GlobalWarningDisplayOff();
    vti.read(&empty, 0);
    tiff.read(&empty, 0);
    // The switch is global to the process, so it has to be turned back on or later tests would run
    // without VTK's warnings.
    vtkObject::GlobalWarningDisplayOn();
    EXPECT_FALSE(empty.hasData());
}

TEST(VTKDatasetFile, VtiRoundTripKeepsVoxelsOriginAndSpacing)
{
    TempDir dir;
    Dataset d(true);
    d.newDataset<float>(dc(4, 3, 2, 2, 1), DatasetWorldEmbedding(WorldCoordinates(1, 2, 3, 0),
                                                                 WorldCoordinates(0.5, 0.25, 2, 1)));
    // The time term sets the two steps apart: voxel (1, 1, 1) is 111.5 at time 0 and -888.5 at
    // time 1. All these values are exact in a float, so the comparisons below need no tolerance.
    for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
        d.setElement<double>(it, it.coordinates[0] + 10 * it.coordinates[1] +
                                     100 * it.coordinates[2] + 0.5 - 1000 * it.coordinates[3]);
    VTIDatasetFileReadWrite vti;
    vti.setFileName(dir.file("v.vti"));
    vti.write(&d, 0);

    Dataset r(true);
    vti.read(&r, 0);
    ASSERT_TRUE(r.hasData());
    // Only time step 0 was written, so the dataset made from the file has one step instead of two.
    EXPECT_EQ(r.getSize(), dc(4, 3, 2, 1, 1));
    EXPECT_EQ(r.getElementType(), VORL_FLOAT);
    EXPECT_EQ(r.getWorldEmbedding().getDatasetOrigin()[0], 1.0);
    EXPECT_EQ(r.getWorldEmbedding().getDatasetOrigin()[2], 3.0);
    EXPECT_EQ(r.getWorldEmbedding().getVoxelSpacing()[1], 0.25);
    // The iterator belongs to r, so d is addressed by the plain coordinates.
    for (auto it = r.getStartCoordinatesIterator(); it.valid; r.incrementCoordinatesIterator(it))
        EXPECT_EQ(r.getElement<double>(it), d.getElement<double>(it.coordinates));

    // A matching dataset keeps its other time steps.
    vti.read(&d, 1);
    // Before the read this voxel held -888.5; the file's step 0 has now been stored at time 1.
    EXPECT_EQ(d.getElement<double>(dc(1, 1, 1, 1)), 111.5);
    EXPECT_EQ(d.getElement<double>(dc(1, 1, 1, 0)), 111.5);
    // The size still has two time steps, so the dataset was filled in place and not replaced by
    // one shaped like the file.
    EXPECT_EQ(d.getSize(), dc(4, 3, 2, 2, 1));
}

TEST(VTKDatasetFile, PictureFormatsRoundTripEightBitSlices)
{
    TempDir dir;
    Dataset d(true);
    d.newDataset<unsigned char>(dc(5, 4, 1, 1, 1), DatasetWorldEmbedding());
    // The values run from 0 to 10 * 4 + 50 * 3 = 190. They fit eight bits and differ for each
    // voxel, so a flipped or swapped row cannot go unnoticed.
    for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
        d.setElement<int>(it, 10 * it.coordinates[0] + 50 * it.coordinates[1]);
    PNGDatasetFileReadWrite png;
    TIFFDatasetFileReadWrite tiff;
    png.setFileName(dir.file("p.png"));
    tiff.setFileName(dir.file("p.tif"));
    png.write(&d, 0);
    Dataset r(true);
    png.read(&r, 0);
    ASSERT_TRUE(r.hasData());
    EXPECT_EQ(r.getSize(), dc(5, 4, 1, 1, 1));
    for (auto it = r.getStartCoordinatesIterator(); it.valid; r.incrementCoordinatesIterator(it))
        EXPECT_EQ(r.getElement<int>(it), d.getElement<int>(it.coordinates));

    // A single slice through VTK's TIFF pair keeps its row order, and so
    // does a volume of several slices.
    tiff.write(&d, 0);
    Dataset s(true);
    ASSERT_TRUE(tiff.read(&s, 0)) << tiff.getLastError();
    EXPECT_EQ(s.getSize(), dc(5, 4, 1, 1, 1));
    for (auto it = s.getStartCoordinatesIterator(); it.valid; s.incrementCoordinatesIterator(it))
        EXPECT_EQ(s.getElement<int>(it), d.getElement<int>(it.coordinates)) << it.coordinates;

    Dataset volume(true);
    volume.newDataset<unsigned char>(dc(5, 4, 3, 1, 1), DatasetWorldEmbedding());
    // Each voxel holds its linear index, 0 to 59, so both a flipped row order and a changed slice
    // order would show.
    for (auto it = volume.getStartCoordinatesIterator(); it.valid; volume.incrementCoordinatesIterator(it))
        volume.setElement<int>(it, it.coordinates[0] + 5 * it.coordinates[1] + 20 * it.coordinates[2]);
    ASSERT_TRUE(tiff.write(&volume, 0)) << tiff.getLastError();
    Dataset v(true);
    ASSERT_TRUE(tiff.read(&v, 0)) << tiff.getLastError();
    ASSERT_EQ(v.getSize(), dc(5, 4, 3, 1, 1));
    for (auto it = v.getStartCoordinatesIterator(); it.valid; v.incrementCoordinatesIterator(it))
        EXPECT_EQ(v.getElement<int>(it), volume.getElement<int>(it.coordinates)) << it.coordinates;
}

namespace {

// Replaces all occurrences in its own copy of the text. The from string must not be empty, because
// an empty string is found at every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // string is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A written 4 x 3 x 2 float VTI file with origin (1, 2, 3) and spacing
// (0.5, 0.25, 2), and its dataset.
std::string vtiFile(const TempDir& dir, Dataset& d)
{
    d.newDataset<float>(dc(4, 3, 2, 1, 1), DatasetWorldEmbedding(WorldCoordinates(1, 2, 3, 0),
                                                                 WorldCoordinates(0.5, 0.25, 2, 1)));
    for (auto it = d.getStartCoordinatesIterator(); it.valid; d.incrementCoordinatesIterator(it))
        d.setElement<double>(it, it.coordinates[0] + 10 * it.coordinates[1] + 100 * it.coordinates[2]);
    VTIDatasetFileReadWrite vti;
    vti.setFileName(dir.file("source.vti"));
    // An EXPECT is used because GoogleTest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(vti.write(&d, 0)) << vti.getLastError();
    return vorl::test::readFile(dir.file("source.vti"));
}

// Writes an 8 x 8 picture and returns its bytes. The voxels are not set, since callers damage the
// structure of the file and do not look at the picture.
std::string pngFile(const TempDir& dir)
{
    Dataset d(true);
    d.newDataset<unsigned char>(dc(8, 8, 1, 1, 1), DatasetWorldEmbedding());
    PNGDatasetFileReadWrite png;
    png.setFileName(dir.file("source.png"));
    EXPECT_TRUE(png.write(&d, 0)) << png.getLastError();
    return vorl::test::readFile(dir.file("source.png"));
}

// A stripped 64 x 64 8-bit grey TIFF with the given rows per strip and strips.
std::string strippedTiff(std::uint32_t width, std::uint32_t length, std::uint32_t rowsPerStrip,
                         const std::vector<std::string>& strips)
{
    // Tags 256, 257 and 278 come straight from the arguments and are not compared with the strips,
    // so a caller can claim far more image data than it supplies.
    vorl::test::TiffBuilder b;
    b.asStrips = true;
    b.set(256, b.LONG, {width});
    b.set(257, b.LONG, {length});
    b.set(258, b.SHORT, {8});
    b.set(259, b.SHORT, {1});
    b.set(262, b.SHORT, {1});
    b.set(277, b.SHORT, {1});
    b.set(278, b.LONG, {rowsPerStrip});
    for (const std::string& strip : strips)
        b.addTile(strip);
    return b.build();
}

}  // namespace

// The shifted extent still covers 4 x 3 x 2 voxels, so the data stay valid and only the position
// of the first voxel changes.
TEST(VTKDatasetFile, VtiExtentsNeedNotStartAtZero)
{
    TempDir dir;
    Dataset d(true);
    const std::string text = vtiFile(dir, d);
    // If the extent were written in another form, the replacement below would change nothing.
    ASSERT_NE(text.find("\"0 3 0 2 0 1\""), std::string::npos);
    // All occurrences are replaced, so the whole extent and the extent of the piece keep agreeing
    // with each other.
    vorl::test::writeFile(dir.file("shifted.vti"), replaceAll(text, "\"0 3 0 2 0 1\"", "\"5 8 -2 0 7 8\""));
    VTIDatasetFileReadWrite vti;
    vti.setFileName(dir.file("shifted.vti"));
    Dataset r(true);
    ASSERT_TRUE(vti.read(&r, 0)) << vti.getLastError();
    ASSERT_EQ(r.getSize(), dc(4, 3, 2, 1, 1));
    for (auto it = r.getStartCoordinatesIterator(); it.valid; r.incrementCoordinatesIterator(it))
        EXPECT_EQ(r.getElement<double>(it), d.getElement<double>(it.coordinates)) << it.coordinates;
    // Voxel 0 lies where the extent starts.
    const WorldCoordinates origin = r.getWorldEmbedding().getDatasetOrigin();
    // Origin plus first index times spacing gives 1 + 2.5 = 3.5, then 2 - 0.5 = 1.5 and 3 + 14 =
    // 17.
    EXPECT_EQ(origin[0], 1 + 5 * 0.5);
    EXPECT_EQ(origin[1], 2 - 2 * 0.25);
    EXPECT_EQ(origin[2], 3 + 7 * 2.0);
}

// A failed read must return false, give an error text and leave the target untouched. Each case
// starts from fresh objects, so no state carries over from one damaged file to the next.
TEST(VTKDatasetFile, DamagedFilesFailCleanlyAndLeaveTheDataset)
{
    TempDir dir;
    Dataset source(true);
    const std::string vti = vtiFile(dir, source);
    // The block table case below replaces this text, so without it that case would test an
    // undamaged file.
    ASSERT_NE(vti.find("_AQAAAA"), std::string::npos);  // one compressed block
    const std::string png = pngFile(dir);
    std::string badCrc = png;
    // In a PNG the signature takes 8 bytes and the header chunk's length, type and data take 4 + 4
    // + 13, so its CRC fills bytes 29 to 32. The XOR with a nonzero value is certain to change the
    // byte.
    badCrc[30] = static_cast<char>(badCrc[30] ^ 0x55);  // inside the header chunk's CRC
    // Eight rows of 64 one-byte pixels. A 64-row image with 8 rows per strip needs eight such
    // strips, and the first TIFF case supplies one.
    const std::string strip(64 * 8, '\x01');

    // Empty bytes mean that no file is written at all, which is how the missing file case works.
    struct Case {
        const char* name;
        const char* fileName;
        std::string bytes;
    };
    // The huge TIFF claims 2^20 * 2^20 = 2^40 pixels but holds 100 bytes of them, so the read has
    // to fail on the claim without first reserving memory for it.
    const std::vector<Case> cases = {
        {"png with a bad header CRC", "crc.png", badCrc},
        {"truncated png", "cut.png", png.substr(0, png.size() / 2)},
        {"not a png at all", "text.png", "hello"},
        {"tiff missing seven of eight strips", "few.tif", strippedTiff(64, 64, 8, {strip})},
        {"tiff whose one strip is short", "short.tif", strippedTiff(64, 64, 64, {strip.substr(0, 100)})},
        {"400-byte tiff claiming a terabyte", "huge.tif", strippedTiff(1u << 20, 1u << 20, 1u << 20, {strip.substr(0, 100)})},
        {"vti with broken XML", "broken.vti", vti.substr(0, vti.find("<Piece"))},
        {"vti with an extent of 2^31 voxels", "wide.vti",
         replaceAll(vti, "\"0 3 0 2 0 1\"", "\"0 2147483646 0 2 0 1\"")},
        {"vti whose block table claims 2^32 blocks", "blocks.vti", replaceAll(vti, "_AQAAAA", "_/////w")},
        {"missing file", "missing.vti", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.fileName);
        if (!c.bytes.empty())
            vorl::test::writeFile(path, c.bytes);
        std::unique_ptr<VTKDatasetFileReadWrite> file;
        const std::string name = c.fileName;
        // The length test comes first because size() - 4 is unsigned and would wrap for a shorter
        // name.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
            file = std::make_unique<PNGDatasetFileReadWrite>();
        else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tif") == 0)
            file = std::make_unique<TIFFDatasetFileReadWrite>();
        else
            file = std::make_unique<VTIDatasetFileReadWrite>();
        file->setFileName(path);

        // The size and the value 42 mark the old content. A reader that reshaped or filled the
        // dataset before noticing the damage would change one of them.
        Dataset kept(true);
        kept.newDataset<short>(dc(2, 2, 1, 1, 1), DatasetWorldEmbedding());
        kept.setElement<int>(dc(1, 1), 42);
        // Capturing starts just before the read and ends just after it, so the text holds only
        // what the read printed.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(file->read(&kept, 0));
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(file->getLastError().empty());
        // VTK's own error text is caught and handed over, not printed.
        EXPECT_EQ(printed.find("ERR|"), std::string::npos) << printed;
        EXPECT_EQ(kept.getSize(), dc(2, 2, 1, 1, 1));
        EXPECT_EQ(kept.getElement<int>(dc(1, 1)), 42);
    }
}

// Among the prepared texts only the one described as "a sound piece" may pass. The reason must be
// filled exactly when a text is refused.
TEST(VtkXmlHeaderCheck, SizesTheFileCannotHoldAreRefused)
{
    for (const vorl::test::HostileVtkXmlCase& c : vorl::test::hostileVtkXmlCases()) {
        std::string reason;
        const bool sound = std::string(c.what) == "a sound piece";
        EXPECT_EQ(vorl::detail::checkVtkXmlText(c.text, reason), sound) << c.what;
        EXPECT_EQ(reason.empty(), sound) << c.what << ": " << reason;
    }
}

// The counterpart to the refusals: a genuine file with 40 * 30 * 20 = 24000 floats, or 96000 bytes
// before any compression, must not be turned away by the check or by the reader that follows.
TEST(VtkXmlHeaderCheck, WrittenFilesPass)
{
    TempDir dir;
    Dataset d(true);
    d.newDataset<float>(dc(40, 30, 20, 1, 1), DatasetWorldEmbedding());
    VTIDatasetFileReadWrite vti;
    vti.setFileName(dir.file("c.vti"));
    ASSERT_TRUE(vti.write(&d, 0));
    std::string reason;
    EXPECT_TRUE(vorl::detail::checkVtkXmlText(vorl::test::readFile(dir.file("c.vti")), reason)) << reason;
    Dataset r(true);
    EXPECT_TRUE(vti.read(&r, 0)) << vti.getLastError();
}
