// Files whose encoding readers get wrong (32-bit big-endian data, attributes
// left as UN, JPEG 2000 that states another signedness than the header, RT
// dose grids) read to the values pydicom reads from the same file, voxel for
// voxel (dcm2niix where pydicom has no decoder), and to the values the
// fixture wrote.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "DicomTestSupport.h"
#include "QtPrinters.h"
#include "dataset/ImageDataset.h"
#include "dicom/DcmReadImage.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using krv::DcmReadImage;
using namespace vorl::test::dicom;

// What pydicom makes of a file: its pixel values (empty when it cannot
// decode them), Pixel Spacing, Image Position (Patient) and Grid Frame
// Offset Vector.
struct PydicomView {
    // Set only by a "values" line, so output that starts with "undecoded" leaves it false and the
    // test falls back on another witness.
    bool decoded = false;
    // Wide enough for both the uint32 and the int64 cases, so one comparison serves every pixel
    // type here.
    std::vector<long long> values;
    // Kept in file order, which for Pixel Spacing is the distance between rows first, then between
    // columns. An absent attribute leaves its vector empty.
    std::vector<double> spacing, position, offsets;
};

// Prints one line per item: a key, then its values separated by blanks, which is what
// readWithPydicom splits on. The decoding error is caught so that the geometry lines still follow
// and the exit code stays 0 for a file whose pixels cannot be decoded.
const char* const script = R"(
import sys, pydicom
ds = pydicom.dcmread(sys.argv[1])
try:
    print('values', *[int(v) for v in ds.pixel_array.flatten()])
except Exception as e:
    print('undecoded', type(e).__name__)
for key in ('PixelSpacing', 'ImagePositionPatient', 'GridFrameOffsetVector'):
    v = ds.get(key)
    print(key, *([float(x) for x in v] if v is not None else []))
)";

// QProcess::execute gives a negative number when the program cannot start or crashes, so a missing
// interpreter counts as no pydicom just as a failed import does. numpy is asked for too because
// the script's pixel_array is a numpy array.
bool havePydicom()
{
    return QProcess::execute("/usr/bin/python3", {"-c", "import pydicom, numpy"}) == 0;
}

PydicomView readWithPydicom(const std::string& path)
{
    QProcess python;
    python.start("/usr/bin/python3", {"-c", script, QString::fromStdString(path)});
    // Waits up to a minute. These are EXPECTs in a function that returns a value, so a failure is
    // recorded and whatever output there is still gets parsed.
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    PydicomView view;
    for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        QStringList words = line.split(' ', Qt::SkipEmptyParts);
        // Splitting with SkipEmptyParts leaves no empty lines, so there is a first word to take.
        // What remains in words are the values alone, possibly none.
        const QString key = words.takeFirst();
        if (key == "values") {
            view.decoded = true;
            for (const QString& w : words)
                view.values.push_back(w.toLongLong());
        }
        // Stays null for "values" and "undecoded", whose lines add nothing to the geometry.
        std::vector<double>* target = key == "PixelSpacing"            ? &view.spacing
                                      : key == "ImagePositionPatient"  ? &view.position
                                      : key == "GridFrameOffsetVector" ? &view.offsets
                                                                       : nullptr;
        if (target)
            for (const QString& w : words)
                target->push_back(w.toDouble());
    }
    return view;
}

// What dcm2niix (with its own JPEG 2000 decoder) makes of one image file:
// the stored values of its NIfTI output, rows back in file order (it writes
// them bottom-up); empty when it wrote nothing readable. For what pydicom
// cannot decode.
struct NiftiView {
    // The NIfTI data type code, 4 for int16. It is filled in before the checks on size and type,
    // so a file of another type shows its code here while values stays empty.
    int datatype = 0;
    std::vector<long long> values;
};

bool haveDcm2niix()
{
    return QFile::exists("/usr/bin/dcm2niix");
}

NiftiView readWithDcm2niix(const std::string& file, const std::string& folder, std::size_t rows,
                           std::size_t columns)
{
    NiftiView view;
    QProcess tool;
    // "-s y" converts just the named file and not its neighbours in the folder, "-z n" keeps the
    // output uncompressed, "-b n" leaves out the JSON sidecar, and "-f peer" fixes the name that
    // is read back below.
    tool.start("/usr/bin/dcm2niix", {"-s", "y", "-z", "n", "-b", "n", "-f", "peer", "-o",
                                     QString::fromStdString(folder), QString::fromStdString(file)});
    EXPECT_TRUE(tool.waitForFinished(60000));
    const std::string bytes = vorl::test::readFile(folder + "/peer.nii");
    // A NIfTI-1 header has 348 bytes, followed by 4 bytes that announce extensions. With fewer
    // than 352 bytes the reads at fixed offsets below could run past the end.
    if (bytes.size() < 352)
        return view;
    // The second argument matters only for its type, which sets how many bytes are copied. memcpy
    // is used because an offset into the text need not be aligned for that type; the bytes are
    // taken in the byte order of the machine.
    auto at = [&bytes](std::size_t offset, auto value) {
        std::memcpy(&value, bytes.data() + offset, sizeof value);
        return value;
    };
    // Offsets of the NIfTI-1 header: the number of dimensions at 40, the first two extents at 42
    // and 44, the data type at 70 and the start of the voxels, stored as a float, at 108.
    const auto dims = at(40, std::int16_t());
    const std::size_t nx = std::size_t(at(42, std::int16_t())), ny = std::size_t(at(44, std::int16_t()));
    view.datatype = at(70, std::int16_t());
    const auto offset = std::size_t(at(108, float()));
    // The extents are compared with the expected ones before they enter the size check, so a
    // negative extent, which becomes a huge size_t, is turned away first. After this test the
    // loops below stay inside bytes.
    if (dims < 2 || nx != columns || ny != rows || view.datatype != 4 /* int16 */ ||
        bytes.size() < offset + nx * ny * 2)
        return view;
    // Row y of the result comes from row ny - 1 - y of the file. With nx = 4 and ny = 3, the first
    // value is read at index 2 * 4 + 0 = 8, that is 16 bytes after offset.
    for (std::size_t y = 0; y < ny; ++y)
        for (std::size_t x = 0; x < nx; ++x)
            view.values.push_back(at(offset + ((ny - 1 - y) * nx + x) * 2, std::int16_t()));
    return view;
}

// The base of every case in the first test. The three coordinates differ, and so do the two
// spacings, so exchanged axes would show. The numbers are exact binary fractions, which lets them
// survive the way through decimal text unchanged.
DicomImageFixture image(unsigned allocated, unsigned stored, bool isSigned)
{
    DicomImageFixture s;
    s.bitsAllocated = allocated;
    s.bitsStored = stored;
    s.isSigned = isSigned;
    s.position[0] = -120.5;
    s.position[1] = 33.25;
    s.position[2] = 7.0;
    s.pixelSpacing[0] = 0.75;
    s.pixelSpacing[1] = 0.5;
    return s;
}

struct Case {
    const char* name;
    DicomImageFixture spec;
    // Writes the file; empty on success.
    std::function<std::string(const DicomImageFixture&, const std::string&)> write;
    // The voxel type the reader must choose, checked apart from the values because equal numbers
    // could also sit in a wider type.
    vorl::TypeID type;
    // Expected distance between planes, whether it stems from the slice thickness or from the
    // frame offsets.
    double zSpacing;
};

std::string bigEndian(const DicomImageFixture& spec, const std::string& path)
{
    return saveBigEndian(*buildImage(spec), path);
}

std::vector<Case> cases()
{
    std::vector<Case> out;
    // A dose grid of 32-bit values: each value's 16-bit halves must not swap.
    for (bool isSigned : {false, true}) {
        DicomImageFixture dose = image(32, 32, isSigned);
        dose.frames = 2;
        out.push_back({isSigned ? "int32 big endian" : "uint32 big endian", dose,
                       bigEndian,
                       isSigned ? vorl::TYPE_INT32 : vorl::TYPE_UINT32, 1.0});
    }
    // The same question for eight-byte values, where four 16-bit parts have to end up in the right
    // order.
    DicomImageFixture wide = image(64, 64, true);
    out.push_back({"int64 big endian", wide,
                   bigEndian,
                   vorl::TYPE_INT64, 1.0});
    // Geometry and pixel attributes left as UN by an anonymiser.
    DicomImageFixture unknown = image(16, 12, true);
    // Differs from the 1.0 expected in the other single-frame cases, and the intercept below
    // differs from 0, so an attribute lost in its UN form would change a checked result.
    unknown.sliceThickness = 2.5;
    unknown.rescale = true;
    unknown.intercept = -1024;
    out.push_back({"attributes as UN", unknown,
                   [](const DicomImageFixture& s, const std::string& p) {
                       std::unique_ptr<DcmFileFormat> file = buildImage(s);
                       DcmDataset* d = file->getDataset();
                       // The list mixes decimal text, such as the spacing, with binary 16-bit
                       // numbers, such as Bits Stored, so the reader has to recover both kinds
                       // from raw bytes. A non-empty return makes the test stop at its check of
                       // write.
                       for (const DcmTagKey& tag : {DCM_PixelSpacing, DCM_ImagePositionPatient, DCM_SliceThickness,
                                                    DCM_ImageOrientationPatient, DCM_RescaleIntercept,
                                                    DCM_PixelRepresentation, DCM_BitsStored})
                           if (!storeAsUnknownVr(d, tag))
                               return std::string("cannot store as UN");
                       return saveFile(*file, p);
                   },
                   vorl::TYPE_INT16, 2.5});
    // Signed 13-bit data in a code stream that says unsigned: the header
    // decides.
    DicomImageFixture j2k = image(16, 13, true);
    // Holds both ends of the signed 13-bit range, -4096 and 4095. Read as unsigned, -1 would come
    // out as 8191 and -4096 as 4096, so a wrong choice of sign cannot pass.
    j2k.values = {-4096, -100, -1, 0, 1, 100, 4095, -2000, 2000, -3, 3, 77};
    out.push_back({"JPEG 2000 unsigned stream, signed header", j2k,
                   [](const DicomImageFixture& s, const std::string& p) {
                       return writeImage(s, p, Codec::Jpeg2000Unsigned);
                   },
                   vorl::TYPE_INT16, 1.0});
    // A multi-frame RT dose: frames 5 mm apart by the Grid Frame Offset
    // Vector, whatever one plane's thickness says.
    DicomImageFixture grid = image(32, 32, false);
    grid.sopClass = RtDoseStorage;
    grid.frames = 3;
    grid.gridFrameOffsets = {0.0, 5.0, 10.0};
    out.push_back({"RT dose grid", grid,
                   [](const DicomImageFixture& s, const std::string& p) { return writeImage(s, p); },
                   vorl::TYPE_UINT32, 5.0});
    return out;
}

}  // namespace

TEST(IndependentReaderTest, ValuesAndGeometryMatchPydicom)
{
    const bool python = havePydicom();
    // On the build server a missing tool is a failure; elsewhere its comparison is skipped and the
    // checks against the fixture still run. The pointer is tested first because a std::string must
    // not be built from null.
    if (!python && std::getenv("CI") && std::string(std::getenv("CI")) == "true")
        FAIL() << "python3-pydicom is missing";
    const bool peer = haveDcm2niix();
    if (!peer && std::getenv("CI") && std::string(std::getenv("CI")) == "true")
        FAIL() << "dcm2niix is missing";
    vorl::test::TempDir dir;
    int counter = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("independent" + std::to_string(counter++) + ".dcm");
        ASSERT_EQ(c.write(c.spec, path), "");
        DcmReadImage::Options options;
        options.allow4D = true;
        DcmReadImage reader(options);
        const vorl::ImageDatasetPtr read = reader.loadFile(nullptr, QString::fromStdString(path)).dataset;
        ASSERT_TRUE(read) << reader.messages.join("\n").toStdString();
        EXPECT_EQ(read->type_id(), c.type);
        const std::vector<long long> ours = voxels(*read);
        EXPECT_EQ(ours, storedValues(c.spec));
        // Cases without a rescale must come out with an intercept of 0.
        EXPECT_DOUBLE_EQ(read->modalityLut.getIntercept(), c.spec.rescale ? c.spec.intercept : 0.0);
        const vorl::WorldCoordinates spacing = read->worldEmbedding.getVoxelSpacing();
        const vorl::WorldCoordinates origin = read->worldEmbedding.getDatasetOrigin();
        // Pixel Spacing names the row distance first, while axis 0 of the dataset runs along the
        // columns, so the two are crossed: 0.75\0.5 in the file must give 0.5 on axis 0 and 0.75
        // on axis 1.
        EXPECT_DOUBLE_EQ(spacing[0], c.spec.pixelSpacing[1]);
        EXPECT_DOUBLE_EQ(spacing[1], c.spec.pixelSpacing[0]);
        EXPECT_DOUBLE_EQ(spacing[2], c.zSpacing);
        for (int a = 0; a < 3; ++a)
            EXPECT_DOUBLE_EQ(origin[a], c.spec.position[a]) << a;
        // The counterpart of the second test: unusual but usable files must be read without a
        // warning.
        EXPECT_TRUE(reader.warnings.isEmpty()) << reader.warnings.join("\n").toStdString();
        // Leaves out dcm2niix as well, since it is consulted only after pydicom has reported that
        // it cannot decode the pixels.
        if (!python)
            continue;
        const PydicomView theirs = readWithPydicom(path);
        // pydicom needs a plug-in for JPEG 2000; without it the fixture's
        // values above stand for it.
        if (theirs.decoded) {
            EXPECT_EQ(ours, theirs.values);
        } else {
            // The case is recognised by the word "JPEG" in its name, so renaming it would make
            // this check fail where the plug-in is absent.
            EXPECT_NE(std::string(c.name).find("JPEG"), std::string::npos) << "pydicom cannot decode " << path;
            // dcm2niix decodes it, and as the header says.
            if (peer) {
                // The counter has already moved on, so independent4.dcm goes with the folder
                // peer5. Only a folder of its own matters, so that no peer.nii from another case
                // is picked up.
                const std::string folder = dir.file("peer" + std::to_string(counter));
                ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
                // Hides the bool of the same name until the end of this block.
                const NiftiView peer = readWithDcm2niix(path, folder, c.spec.rows, c.spec.columns);
                // Code 4 is signed 16-bit, so dcm2niix too has followed the header and not the
                // code stream.
                EXPECT_EQ(peer.datatype, 4);
                EXPECT_EQ(ours, peer.values);
            }
        }
        // An ASSERT, because the elements are indexed right after it.
        ASSERT_EQ(theirs.spacing.size(), 2u);
        EXPECT_DOUBLE_EQ(spacing[0], theirs.spacing[1]);
        EXPECT_DOUBLE_EQ(spacing[1], theirs.spacing[0]);
        ASSERT_EQ(theirs.position.size(), 3u);
        for (int a = 0; a < 3; ++a)
            EXPECT_DOUBLE_EQ(origin[a], theirs.position[a]) << a;
        // Two offsets are needed for a distance. For the dose grid this is 5.0 - 0.0 = 5.0; a file
        // without the vector leaves offsets empty and is passed over.
        if (theirs.offsets.size() > 1) {
            EXPECT_DOUBLE_EQ(spacing[2], theirs.offsets[1] - theirs.offsets[0]);
        }
    }
}

// Stored geometry that no grid can have is replaced by the defaults, and
// the read says so.
TEST(IndependentReaderTest, UnusableGeometryIsReplacedWithAWarning)
{
    vorl::test::TempDir dir;
    // The texts go into the file as they stand, with a backslash between values. Expected spacing
    // is in dataset order, so "nan\0.5" gives {0.5, 1.0, 1.0}: just the bad number becomes 1. A
    // position with one bad coordinate is replaced as a whole by the origin. Parallel directions
    // leave spacing and position untouched.
    const struct {
        const char* name;
        const char* spacing;
        const char* thickness;
        const char* position;
        const char* orientation;
        double expectSpacing[3];
        double expectOrigin[3];
    } cases[] = {
        {"NaN spacing", "nan\\0.5", "1", "1\\2\\3", "1\\0\\0\\0\\1\\0", {0.5, 1.0, 1.0}, {1, 2, 3}},
        {"infinite thickness", "0.5\\0.5", "inf", "1\\2\\3", "1\\0\\0\\0\\1\\0", {0.5, 0.5, 1.0}, {1, 2, 3}},
        {"negative spacing", "-0.5\\0.25", "1", "1\\2\\3", "1\\0\\0\\0\\1\\0", {0.25, 1.0, 1.0}, {1, 2, 3}},
        {"NaN position", "0.5\\0.5", "1", "nan\\2\\3", "1\\0\\0\\0\\1\\0", {0.5, 0.5, 1.0}, {0, 0, 0}},
        {"infinite position", "0.5\\0.5", "1", "1\\-inf\\3", "1\\0\\0\\0\\1\\0", {0.5, 0.5, 1.0}, {0, 0, 0}},
        {"parallel directions", "0.5\\0.5", "1", "1\\2\\3", "1\\0\\0\\1\\0\\0", {0.5, 0.5, 1.0}, {1, 2, 3}},
    };
    int counter = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DcmFileFormat> file = buildImage(DicomImageFixture());
        DcmDataset* d = file->getDataset();
        // These calls replace what the fixture wrote, so every case sets all four attributes and
        // differs from a usable file in one of them.
        d->putAndInsertString(DCM_PixelSpacing, c.spacing);
        d->putAndInsertString(DCM_SliceThickness, c.thickness);
        d->putAndInsertString(DCM_ImagePositionPatient, c.position);
        d->putAndInsertString(DCM_ImageOrientationPatient, c.orientation);
        const std::string path = dir.file("geometry" + std::to_string(counter++) + ".dcm");
        ASSERT_EQ(saveFile(*file, path), "");
        DcmReadImage reader;
        const vorl::ImageDatasetPtr read = reader.loadFile(nullptr, QString::fromStdString(path)).dataset;
        ASSERT_TRUE(read) << reader.messages.join("\n").toStdString();
        // Has to stop the case here, because first() below may not be called on an empty list.
        ASSERT_FALSE(reader.warnings.isEmpty());
        EXPECT_TRUE(reader.warnings.first().startsWith("  -- WARNING: ")) << reader.warnings.first().toStdString();
        // A warning must also appear among the general messages, so that someone who reads just
        // those still sees it.
        EXPECT_TRUE(reader.messages.contains(reader.warnings.first()));
        const vorl::WorldCoordinates spacing = read->worldEmbedding.getVoxelSpacing();
        const vorl::WorldCoordinates origin = read->worldEmbedding.getDatasetOrigin();
        for (int a = 0; a < 3; ++a) {
            EXPECT_DOUBLE_EQ(spacing[a], c.expectSpacing[a]) << a;
            EXPECT_DOUBLE_EQ(origin[a], c.expectOrigin[a]) << a;
        }
        // A NaN in the matrix or two parallel axes would leave it without an inverse, so this
        // shows that the replacement, too, reached the embedding.
        EXPECT_TRUE(read->worldEmbedding.hasInverse());
    }
}
