// Files made to hurt the importers: each must be refused with a message (or
// read with a stated default), quickly, without blocking or crashing.

#include <gtest/gtest.h>

#include <QString>

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <utility>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkXMLImageDataWriter.h>
#include <vtkmetaio/metaImage.h>

#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "io/KretzfileImporter.h"
#include "io/MeshFileImporters.h"
#include "io/MetaHeaderImport.h"
#include "io/MetaImageHeaderCheck.h"
#include "io/VgImporter.h"
#include "io/VtiImporter.h"
#include "support/HeldDataset.h"
#include "support/HostileMetaImage.h"
#include "support/TestSupport.h"

using vorl::test::HeldDataset;

namespace {

const std::string head = "ObjectType = Image\nNDims = 3\n";
const std::string tail = "ElementType = MET_UCHAR\nElementDataFile = d.raw\n";

std::string numbers(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " 1";
    return text;
}

// Eight voxels of one value each, unless an array of another type or with
// more components is given.
std::string vti(const std::string& extent, const std::string& spacing, const std::string& origin,
                const std::string& array = "type=\"UInt8\" Name=\"s\" format=\"ascii\">1 2 3 4 5 6 7 8")
{
    return "<?xml version=\"1.0\"?>\n<VTKFile type=\"ImageData\" version=\"0.1\" byte_order=\"LittleEndian\">\n"
           "<ImageData WholeExtent=\"" + extent + "\" Origin=\"" + origin + "\" Spacing=\"" + spacing + "\">\n"
           "<Piece Extent=\"" + extent + "\"><PointData Scalars=\"s\">"
           "<DataArray " + array + "</DataArray>"
           "</PointData><CellData></CellData></Piece></ImageData></VTKFile>\n";
}

}  // namespace

TEST(MetaImageHeaderCheck, RefusesWhatMetaIoCannotHoldAndPassesTheRest)
{
    struct Case {
        std::string header;
        bool passes;
    } cases[] = {
        {head + "DimSize = 2 3 4\nElementSpacing = 0.5 0.5 1\nTransformMatrix = 1 0 0 0 1 0 0 0 1\n" + tail, true},
        {"NDims = 3\nDimSize = 2 3 4\n\nMyOwnKey = anything at all\n" + tail, true},
        {"NDims = 10000\nDimSize =" + numbers(10000) + "\n" + tail, false},
        {"NDims = 2000000000\nElementSpacing = 1 1\n" + tail, false},
        {"NDims = 1e4\nDimSize =" + numbers(3) + "\n" + tail, false},
        {"NDims = 3\nNDims = 4\n" + tail, false},
        {"DimSize = 2 3 4\nNDims = 3\n" + tail, false},
        {head + "DimSize = 2 3\n" + tail, false},
        {head + "DimSize = 2 3 4 <" + std::string(300, 'x') + ">\n" + tail, false},
        {head + "TransformMatrix =" + numbers(10) + "\n" + tail, false},
        {head + "ElementSpacing = nan 1 1\n" + tail, false},
        {head + "Offset = 1 inf 1\n" + tail, false},
        {head + "DimSize = 2 3 4e20\n" + tail, false},
        {head + "HeaderSize = 0x10\n" + tail, false},
        {head + std::string(300, 'K') + " = 1\n" + tail, false},
        {head + "Comment = " + std::string(300, 'c') + "\n" + tail, false},
        {head + "no separator here\n" + tail, false},
        {head + "DimSize = 2 3 4\n", false},
        {head + std::string("Name = a\0b\n", 11) + tail, false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.header);
        std::string text, reason;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(krv::checkMetaImageHeader(in, text, reason), c.passes) << c.header.substr(0, 80) << reason;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(reason.empty(), c.passes);
        // What passes, MetaIO reads.
        if (c.passes) {
            vtkmetaio::MetaImage image;
            std::istringstream again(c.header);
            EXPECT_TRUE(krv::readCheckedMetaImageHeader(image, again, reason)) << reason;
            EXPECT_EQ(image.NDims(), 3);
        }
    }
}

TEST(MetaImageHeaderCheck, ImporterRefusesBadGeometryAndSpecialFiles)
{
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("d.raw"), std::string(24, '\0'));
    const std::string good = head + "DimSize = 2 3 4\n";
    struct Case {
        std::string header;
        const char* error;  // start of the expected text; null: reads
    } cases[] = {
        {good + tail, nullptr},
        {good + "ElementSpacing = 0 1 1\n" + tail, "The voxel spacing along x (0)"},
        {good + "ElementSpacing = 1 -2 1\n" + tail, "The voxel spacing along y (-2)"},
        {good + "ElementSpacing = nan 1 1\n" + tail, "Unknown error while reading"},
        {good + "Offset = 1 1 1e999\n" + tail, "Unknown error while reading"},
        {good + "ElementSpacing = 1e308 1e308 1e308\n" + tail, "The volume along x (position 0, spacing 1e+308)"},
        {good + "Offset = 1 -1e308 1\n" + tail, "The volume along y (position -1e+308"},
        {good + "ElementSpacing = 0.001 0.001 0.001\nOffset = -250000 1e6 3\n" + tail, nullptr},
        // Axes without an inverse would open into empty views; a shear is a grid.
        {good + "TransformMatrix = 1 0 0 1 0 0 0 0 1\n" + tail, "The orientation of the volume is degenerate"},
        {good + "TransformMatrix = 0 0 0 0 0 0 0 0 0\n" + tail, "The orientation of the volume is degenerate"},
        {good + "TransformMatrix = 1 0 1 0 1 1 0 0 0\n" + tail, "The orientation of the volume is degenerate"},
        {good + "TransformMatrix = 1 0 0 0.5 1 0 0 0 1\n" + tail, nullptr},
        {good + "TransformMatrix = 0 1 0 -1 0 0 0 0 1\n" + tail, nullptr},
        {head + "DimSize = 0 0 0\n" + tail, "'DimSize = 0 0 0' unsupported"},
        {"NDims = 3\nDimSize = 2 3 4\n" + std::string(300, 'K') + " = 1\n" + tail, "Unknown error while reading"},
    };
    const QString header = QString::fromStdString(dir.file("x.mhd"));
    for (const Case& c : cases) {
        vorl::test::writeFile(header.toStdString(), c.header);
        const vorl::ReadResult read = importMetaImage(header, nullptr);
        const QString error = QString::fromStdString(read.message);
        EXPECT_EQ(read.dataset != nullptr, c.error == nullptr) << c.header << error.toStdString();
        if (c.error) {
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        }
    }

    // A FIFO or a folder named like a header is refused without waiting.
    ASSERT_EQ(::mkfifo(dir.file("fifo.mhd").c_str(), 0600), 0);
    ASSERT_EQ(::mkdir(dir.file("folder.mhd").c_str(), 0700), 0);
    for (const char* name : {"fifo.mhd", "folder.mhd"}) {
        const vorl::ReadResult read = importMetaImage(QString::fromStdString(dir.file(name)), nullptr);
        const QString error = QString::fromStdString(read.message);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(error.startsWith("Cannot open file")) << error.toStdString();
        vtkmetaio::MetaImage image;
        std::string reason;
        EXPECT_FALSE(krv::readCheckedMetaImageHeaderFile(image, QString::fromStdString(dir.file(name)), reason));
    }
}

// The importer (File > Open of a header) refuses what overran or stalled
// MetaIO, at once and with a message.
TEST(MetaImageHeaderCheck, ImporterRefusesHeadersThatHurtMetaIoQuickly)
{
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("d.raw"), std::string(8, '\x01'));
    const QString header = QString::fromStdString(dir.file("x.mhd"));
    for (const vorl::test::HostileMetaImageCase& c : vorl::test::hostileMetaImageHeaders()) {
        vorl::test::writeFile(header.toStdString(), c.header);
        const auto start = std::chrono::steady_clock::now();
        const vorl::ReadResult read = importMetaImage(header, nullptr);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << c.what;
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_FALSE(read.message.empty()) << c.what;
    }
}

TEST(VtiImporter, HugeExtentsBadGeometryAndFifosAreRefused)
{
    vorl::test::TempDir dir;
    struct Case {
        std::string file;
        const char* warning;  // start of the expected warning; null: reads
    } cases[] = {
        {vti("0 1 0 1 0 1", "1 2 3", "0 0 0"), nullptr},
        {vti("0 2147483647 0 0 0 0", "1 1 1", "0 0 0"), "VTI reader: "},
        {vti("0 2147483646 0 2147483646 0 2147483646", "1 1 1", "0 0 0"), "VTI reader: "},
        {vti("0 1 0 1 0 1", "0 1 1", "0 0 0"), "The voxel spacing along x (0)"},
        {vti("0 1 0 1 0 1", "1 1 -1", "0 0 0"), "The voxel spacing along z (-1)"},
        // Texts VTK does not read as numbers, where it would take spacing 1
        // and position 0: refused with the value the file gave.
        {vti("0 1 0 1 0 1", "1 nan 1", "0 0 0"), "The voxel spacing along y (nan) is not a positive finite number."},
        {vti("0 1 0 1 0 1", "1e999 1 1", "0 0 0"), "The voxel spacing along x (inf)"},
        {vti("0 1 0 1 0 1", "1 1", "0 0 0"), "The voxel spacing along z (nan)"},
        {vti("0 1 0 1 0 1", "1 1 1", "0 inf 0"), "The volume position along y (inf) is not a finite number."},
        {vti("0 1 0 1 0 1", "1 1 1", "0 1e999 0"), "The volume position along y (inf)"},
        // Where the extent starts far out, voxel 0 lies beyond any scanner.
        {vti("2000000000 2000000001 0 1 0 1", "1 1 1", "0 0 0"), "The volume along x"},
        // An empty extent: a volume without voxels.
        {vti("0 1 0 -1 0 1", "1 1 1", "0 0 0"), "VTI reader: "},
        // Three values per voxel: the dataset would keep the first only.
        {vti("0 1 0 1 0 1", "1 1 1", "0 0 0",
             "type=\"UInt8\" Name=\"s\" NumberOfComponents=\"3\" format=\"ascii\">"
             "1 2 3 4 5 6 7 8 9 1 2 3 4 5 6 7 8 9 1 2 3 4 5 6"),
         "'NumberOfComponents = 3' unsupported"},
        {vti("0 1 0 1 0 1", "1 1 1", "0 0 0", "type=\"Int64\" Name=\"s\" format=\"ascii\">1 2 3 4 5 6 7 8"),
         "VTI reader: the voxel type of "},
    };
    const std::string path = dir.file("v.vti");
    for (const Case& c : cases) {
        vorl::test::writeFile(path, c.file);
        krv::VtiImporter importer;
        // The look at the header alone gives the import's own words.
        const QString problem = importer.headerProblem(QString::fromStdString(path));
        unsigned code = 9;
        HeldDataset d(importer.import(QString::fromStdString(path), QString(), code, nullptr));
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(d.get() != nullptr, c.warning == nullptr) << c.file;
        if (c.warning) {
            ASSERT_EQ(importer.warnings().size(), 1) << c.file;
            EXPECT_TRUE(importer.warnings().front().startsWith(c.warning)) << importer.warnings().front().toStdString();
            EXPECT_EQ(problem, importer.warnings().front());
        } else if (d.get()) {
            EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[2], 3.0);
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
    }
    ASSERT_EQ(::mkfifo(dir.file("fifo.vti").c_str(), 0600), 0);
    krv::VtiImporter importer;
    unsigned code = 0;
    EXPECT_EQ(importer.import(QString::fromStdString(dir.file("fifo.vti")), QString(), code, nullptr), nullptr);
    EXPECT_EQ(importer.warnings().size(), 1);
}

// VTK builds and frees its XML element tree recursively: a file nested a
// quarter of a million levels deep ran the loading thread out of stack. It is
// refused before VTK parses it, also where the nesting follows 16 MB of
// sound XML; appended raw data that look like tags are not taken for XML.
TEST(VtkXmlFiles, DeepNestingIsRefusedAndAppendedRawDataRead)
{
    vorl::test::TempDir dir;
    std::string open, close;
    for (int i = 0; i < 250000; ++i) {
        open += "<a>";
        close += "</a>";
    }
    const std::string bare = "<?xml version=\"1.0\"?>\n" + open + close;
    const std::string late = "<?xml version=\"1.0\"?>\n<VTKFile type=\"ImageData\" version=\"0.1\">\n<!--" +
                             std::string(17 << 20, 'x') + "-->\n" + open + close + "</VTKFile>\n";
    for (const std::string* text : {&bare, &late}) {
        vorl::test::writeFile(dir.file("deep.vti"), *text);
        krv::VtiImporter importer;
        unsigned code = 9;
        EXPECT_EQ(importer.import(QString::fromStdString(dir.file("deep.vti")), QString(), code, nullptr), nullptr);
        ASSERT_EQ(importer.warnings().size(), 1);
        const QString warning = importer.warnings().front();
        EXPECT_TRUE(warning.startsWith("VTI reader: ") && warning.contains("nests elements deeper than"))
            << warning.toStdString();

        vorl::test::writeFile(dir.file("deep.vtp"), *text);
        krv::VtpImporter mesh;
        const auto meshes = mesh.import(QString::fromStdString(dir.file("deep.vtp")));
        EXPECT_NE(mesh.errorCode(), 0u);
        EXPECT_TRUE(mesh.warnings().join('\n').contains("nests elements deeper than"))
            << mesh.warnings().join('\n').toStdString();
    }

    // Raw voxel bytes spelling "<a><a>...", far deeper than any limit.
    vtkNew<vtkImageData> image;
    image->SetDimensions(30, 20, 10);
    image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    auto* voxels = static_cast<unsigned char*>(image->GetScalarPointer());
    for (int i = 0; i < 6000; ++i)
        voxels[i] = "<a>"[i % 3];
    vtkNew<vtkXMLImageDataWriter> writer;
    writer->SetInputData(image);
    writer->SetDataModeToAppended();
    writer->EncodeAppendedDataOff();
    writer->SetCompressorTypeToNone();
    writer->SetFileName(dir.file("raw.vti").c_str());
    ASSERT_EQ(writer->Write(), 1);
    ASSERT_NE(vorl::test::readFile(dir.file("raw.vti")).find("<AppendedData encoding=\"raw\">"), std::string::npos);
    krv::VtiImporter importer;
    unsigned code = 9;
    HeldDataset d(importer.import(QString::fromStdString(dir.file("raw.vti")), QString(), code, nullptr));
    ASSERT_TRUE(d.get()) << importer.warnings().join('\n').toStdString();
    ASSERT_EQ(d->type_id(), vorl::TYPE_UINT8);
    const auto* read = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(d.get())->blocks.front().voxels.data();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(read), 6), "<a><a>");
}

TEST(VgImporter, NonFiniteOrNonPositiveGeometryIsRefusedWithAMessage)
{
    vorl::test::TempDir dir;
    vorl::test::writeFile(dir.file("head.vol"), std::string(4 * 3 * 2 * 2, '\x01'));
    const std::string base = "size = 4 3 2\ndatatype = unsigned integer\nbitsperelement = 16\nName = scan.vol\nunit = mm\n";
    const char* bad[] = {"resolution = nan 1 1\n", "resolution = 1 0 1\n", "resolution = 1 1 -2\n",
                         "resolution = 1 1 inf\n", "resolution = 1 1 1\nposition = 0 nan 0\n",
                         "resolution = 1 1 1\nrotate = 1 0 0 0 1 0 0 0 nan\n",
                         "resolution = 1 1 1\nrotate = 1 1 0 0 0 0 0 0 1\n"};
    const QString header = QString::fromStdString(dir.file("head.vgi"));
    for (const char* extra : bad) {
        vorl::test::writeFile(header.toStdString(), base + extra);
        krv::VgImporter importer;
        unsigned code = 0;
        HeldDataset d(importer.import(header, QString(), code, nullptr));
        EXPECT_FALSE(d.get()) << extra;
        EXPECT_EQ(code, 5u) << extra;
        EXPECT_FALSE(importer.warnings().isEmpty()) << extra;
    }
    // No voxels along an axis: refused with the size message.
    vorl::test::writeFile(header.toStdString(),
                          "size = 4 0 2\ndatatype = unsigned integer\nbitsperelement = 16\nName = scan.vol\n");
    const vorl::ReadResult empty = krv::VgImporter().read(header, QString(), nullptr);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.message, "Dataset size is not defined.");

    ASSERT_EQ(::mkfifo(dir.file("fifo.vgi").c_str(), 0600), 0);
    krv::VgImporter importer;
    unsigned code = 9;
    EXPECT_EQ(importer.import(QString::fromStdString(dir.file("fifo.vgi")), QString(), code, nullptr), nullptr);
}

namespace {

void put(std::string& file, std::size_t at, const std::string& bytes)
{
    if (file.size() < at + bytes.size())
        file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes);
}

std::string kretzFile(const std::string& dims, double voxelSize)
{
    std::string file(8, 'h');
    put(file, 8, std::string("\x00\x03\xFF\xFF\x04\x00\x00\x00", 8));
    put(file, 28, dims.substr(0, 2));
    put(file, 38, dims.substr(2, 2));
    put(file, 48, dims.substr(4, 2));
    put(file, 60, std::string("\x00\xC0\xFF\xFF\x04\x00\x00\x00", 8));
    put(file, 80, std::string(reinterpret_cast<const char*>(&voxelSize), 8));
    put(file, 160, std::string("\x00\xC5\xFF\xFF\x04\x00\x00\x00", 8));
    put(file, 180, "ABCDEF");
    return file;
}

}  // namespace

TEST(KretzfileImporter, ZeroSizesAreRefusedAndBadVoxelSizesReplaced)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("us.vol");
    const std::string dims("\x02\x00\x03\x00\x01\x00", 6);

    // An all-zero header (sizes 0) is refused, with a message.
    vorl::test::writeFile(path, kretzFile(std::string(6, '\0'), 0.0));
    krv::KretzfileImporter zero;
    unsigned code = 0;
    EXPECT_EQ(zero.import(QString::fromStdString(path), QString(), code, nullptr), nullptr);
    EXPECT_EQ(code, 2u);
    EXPECT_FALSE(zero.warnings().isEmpty());

    for (double size : {std::nan(""), std::numeric_limits<double>::infinity(), 0.0, -0.001}) {
        vorl::test::writeFile(path, kretzFile(dims, size));
        krv::KretzfileImporter importer;
        HeldDataset d(importer.import(QString::fromStdString(path), QString(), code, nullptr));
        ASSERT_TRUE(d.get()) << size;
        EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[0], 1.0);
        EXPECT_TRUE(importer.warnings().join(' ').contains("Setting voxel size to 1 mm")) << size;
    }

    // A header of nothing but zero bytes has no markers at all: the read
    // through the importer's entry point fails with a text to show.
    vorl::test::writeFile(path, std::string(512, '\0'));
    const vorl::ReadResult blank = krv::KretzfileImporter().read(QString::fromStdString(path), QString(), nullptr);
    EXPECT_FALSE(blank.ok);
    EXPECT_FALSE(blank.message.empty());

    ASSERT_EQ(::mkfifo(dir.file("fifo.vol").c_str(), 0600), 0);
    krv::KretzfileImporter importer;
    EXPECT_EQ(importer.import(QString::fromStdString(dir.file("fifo.vol")), QString(), code, nullptr), nullptr);
}
