/*
 * Checks the volume importers from choosing one by file suffix to the voxels and geometry they
 * deliver. The registry test works on the program's shared factory list with two fake factories
 * added for a while. The other import tests write small files into a temporary folder, run the
 * importer on them and compare error code, warnings and dataset. The marker and header parsers are
 * also called directly, so that their results can be checked without a complete import.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QString>

#include <cstring>

#include "dataset/TImageDataset.h"
#include "io/FolderFilePath.h"
#include "io/ImporterRegistration.h"
#include "io/KretzfileImporter.h"
#include "io/VgImporter.h"
#include "support/HeldDataset.h"
#include "support/TestSupport.h"

using vorl::test::HeldDataset;

namespace {

struct FakeImporter : krv::DatasetImporter {
    vorl::ImageDatasetPtr import(const QString&, const QString&, unsigned&, vorl::Progress*) override
    {
        return nullptr;
    }
};

// Counts its create() calls, which shows which of two factories for one suffix the registry asked.
// The counter is mutable because create() is const.
struct FakeFactory : krv::ImporterFactory<krv::DatasetImporter> {
    FakeFactory(QString f, QStringList e) : filter(std::move(f)), ext(std::move(e)) {}
    std::shared_ptr<krv::DatasetImporter> create() const override
    {
        ++created;
        return std::make_shared<FakeImporter>();
    }
    QStringList filters() const override { return {filter}; }
    QStringList extensions() const override { return ext; }
    QString filter;
    QStringList ext;
    mutable int created = 0;
};

}  // namespace

TEST(ImporterRegistry, OrderCaseTiesAndFormatWords)
{
    krv::registerImporters();
    krv::registerImporters();  // a second call adds nothing
    auto& registry = krv::DatasetImporterFactory::factories();
    // The whole list is compared, so both the order of registration and a filter doubled by the
    // second call would show.
    EXPECT_EQ(krv::DatasetImporterFactory::allFilters(),
              QStringList({"Volume Graphics Image Data (*.vgi)",
                           "Image Stacks (*.bmp *.gif *.jpeg *.jpg *.pbm *.pgm *.png *.ppm *.tif *.tiff *.webp *.xbm *.xpm)",
                           "GE Ultrasonic Image Data (*.vol)", "VTK Image Data (*.vti)"}));
    EXPECT_TRUE(krv::DatasetImporterFactory::supportsSuffix("VGI"));
    EXPECT_FALSE(krv::DatasetImporterFactory::supportsSuffix("mhd"));
    EXPECT_TRUE(std::dynamic_pointer_cast<krv::VgImporter>(krv::DatasetImporterFactory::createForSuffix("VgI")));
    // The dot in the folder b.c is not taken for the start of a suffix, and the answer is in lower
    // case whatever the file name uses.
    EXPECT_EQ(krv::DatasetImporterFactory::matchingExtension("/a/b.c/scan.VOL"), "vol");
    EXPECT_EQ(krv::DatasetImporterFactory::matchingExtension("/a/scan.raw"), "");

    // Ties: the factory registered first serves the suffix.
    FakeFactory first("First (*.dup)", {"dup"}), second("Second (*.dup)", {"dup"});
    // The registry keeps plain pointers to these local objects and outlives the test. They must be
    // removed again before the test returns, so only EXPECT checks, which do not return early, may
    // stand between.
    registry.append(&first);
    registry.append(&second);
    krv::DatasetImporterFactory::createForSuffix("DUP");
    EXPECT_EQ(first.created, 1);
    EXPECT_EQ(second.created, 0);
    registry.removeAll(&first);
    registry.removeAll(&second);

    // FakeImporter overrides neither prepare() nor errorText(), so these are the defaults an
    // importer inherits.
    FakeImporter plain;
    const auto prepared = plain.prepare("x.dup", nullptr, "Open", nullptr);
    EXPECT_TRUE(prepared.accepted);
    EXPECT_TRUE(prepared.options.isEmpty());
    EXPECT_EQ(plain.errorText(7), "Unknown Error 7");

    // Only the first semicolon splits: "png;a:1;b:2" gives "png" and "a:1;b:2". A word that starts
    // with a semicolon stays whole, as its suffix would otherwise be empty.
    struct Word {
        const char* word;
        const char* suffix;
        const char* options;
    } words[] = {{"png;a:1;b:2", "png", "a:1;b:2"}, {"vgi", "vgi", ""}, {";x", ";x", ""}};
    for (const Word& w : words) {
        QString suffix, options;
        krv::splitFormatWord(w.word, suffix, options);
        EXPECT_EQ(suffix, w.suffix);
        EXPECT_EQ(options, w.options);
    }
}

TEST(FolderFilePath, OnlyRegularFilesInsideTheFolder)
{
    vorl::test::TempDir dir;
    QDir(QString::fromStdString(dir.path())).mkpath("inner/sub");
    vorl::test::writeFile(dir.file("inner/data.raw"), "x");
    vorl::test::writeFile(dir.file("inner/sub/deep.raw"), "x");
    vorl::test::writeFile(dir.file("outside.raw"), "x");
    // The link lies inside the folder but its target does not. Without the link, link.raw would be
    // refused merely as missing, hence the ASSERT.
    ASSERT_EQ(::symlink(dir.file("outside.raw").c_str(), dir.file("inner/link.raw").c_str()), 0);
    const QString folder = QString::fromStdString(dir.file("inner"));
    // Names are judged as written as well as by where they lead: "sub/../data.raw" and
    // "./data.raw" are refused although both lead to a file inside the folder.
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"data.raw", true},   {"sub/deep.raw", true},   {"../outside.raw", false}, {"sub/../data.raw", false},
        {"/etc/passwd", false}, {"\\data.raw", false}, {"C:data.raw", false},    {"link.raw", false},
        {"sub", false},       {"missing.raw", false},  {"", false},              {"./data.raw", false},
    };
    for (const Case& c : cases) {
        QString path, reason;
        EXPECT_EQ(krv::resolveFileInFolder(folder, c.name, path, &reason), c.ok) << c.name;
        EXPECT_EQ(reason.isEmpty(), c.ok) << c.name;
    }
    QString path;
    // The name is plain and exists in the folder, but it is a device and not a regular file. The
    // reason argument may be left out.
    EXPECT_FALSE(krv::resolveFileInFolder("/dev", "zero", path));
}

namespace {

std::string vgHeader(const std::string& extra, const std::string& size = "size = 4 3 2")
{
    return size + "\ndatatype = unsigned integer\nbitsperelement = 16\nName = scan.vol\n" + extra;
}

}  // namespace

TEST(VgImporter, ReadsBesideTheHeaderWithItsWarningsAndCodes)
{
    vorl::test::TempDir dir;
    // 192 bytes, enough for the 24 voxels of 4 x 3 x 2 at up to 64 bits. The 16-bit cases need
    // only 48 of them, and the surplus brings no warning, while 40 x 30 x 20 voxels need 48000.
    vorl::test::writeFile(dir.file("head.vol"), std::string(4 * 3 * 2 * 8, '\x01'));
    const QString header = QString::fromStdString(dir.file("head.vgi"));
    // The warnings count is compared only where the code is 0.
    struct Case {
        std::string text;
        unsigned code;
        int warnings;
    } cases[] = {
        {vgHeader("resolution = 0.5 0.5 1\nunit = mm\n"), 0, 0},
        {vgHeader("resolution = 0.5 0.5 1\n"), 0, 1},
        {vgHeader("unit = mm\n"), 0, 1},
        {vgHeader("resolution = 1 1\nunit = mm\n"), 0, 1},
        {vgHeader("unit = mm\n", "size = 4 3"), 2, 0},
        {vgHeader("unit = mm\n", "size = 4 0 2"), 2, 0},
        {vgHeader("unit = mm\n", "size = -1 3 2"), 2, 0},
        {"size = 4 3 2\ndatatype = integer\nbitsperelement = 12\nName = scan.vol\n", 4, 1},
        {"size = 4 3 2\ndatatype = integer\nbitsperelement = 16\n", 5, 0},
        {vgHeader("").replace(vgHeader("").find("scan.vol"), 8, "a./etc"), 3, 0},
        {vgHeader("").replace(vgHeader("").find("scan.vol"), 8, "scan.nothere"), 3, 0},
        // More voxels than the data file holds.
        {vgHeader("unit = mm\n", "size = 40 30 20"), 3, 1},
    };
    for (const Case& c : cases) {
        vorl::test::writeFile(header.toStdString(), c.text);
        krv::VgImporter importer;
        // Asked before the open case closes, the header alone gives the
        // import's reason, and leaves the import's warnings to it.
        const QString problem = importer.headerProblem(header);
        EXPECT_TRUE(importer.warnings().isEmpty()) << c.text;
        // No case expects 99, so the import has to set the code itself, on success too.
        unsigned code = 99;
        HeldDataset d(importer.import(header, QString(), code, nullptr));
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(d.get() != nullptr, c.code == 0) << c.text;
        if (c.code == 0) {
            EXPECT_EQ(importer.warnings().size(), c.warnings) << c.text;
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            // A data file too short has the words the import warns with.
            const QString tooShort = "The data file is shorter than the header declares.";
            // Code 3 covers both a data file that is not there and one that is too short, so the
            // warnings decide which words to expect.
            const QString expected = importer.warnings().contains(tooShort) ? tooShort : importer.errorText(c.code);
            EXPECT_EQ(problem, expected) << c.text;
        }
    }
    // A second "size" line is ignored; 64-bit floats become doubles.
    vorl::test::writeFile(header.toStdString(), "size = 4 3 2\nsize = 9 9 9\ndatatype = float\nbitsperelement = 64\n"
                                                "Name = x.vol\nresolution = 1 1 1\nunit = mm\n");
    krv::VgImporter importer;
    unsigned code = 0;
    // These 24 doubles fill head.vol exactly. Had 9 9 9 replaced the first size, 5832 bytes would
    // be needed and the import would fail.
    HeldDataset d(importer.import(header, QString(), code, nullptr));
    ASSERT_TRUE(d.get());
    EXPECT_EQ(d->type_id(), vorl::TYPE_DOUBLE);
    EXPECT_EQ(d->dimensions()[0], 4u);
}

TEST(VgImporter, EachVoxelAxisScaledByItsOwnSize)
{
    vorl::test::TempDir dir;
    const std::string header = dir.file("head.vgi");
    // Left empty on purpose: parseHeader() reports code 0 without asking for voxels.
    vorl::test::writeFile(dir.file("head.vol"), "");
    vorl::test::writeFile(header, vgHeader("resolution = 2 3 4\nunit = mm\nposition = 10 20 30\n"
                                           "rotate = 0 1 0 1 0 0 0 0 1\n"));
    krv::VgImporter importer;
    unsigned code = 0;
    // Goes in as the header's path and comes back as the data file's.
    QString dataName = QString::fromStdString(header);
    const krv::RawImportOptions o = importer.parseHeader(QString::fromStdString(header), code, dataName);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(dataName.toStdString(), dir.file("head.vol"));
    const vorl::TransformationMatrix& m = o.worldEmbedding.getVoxel2WorldMatrix();
    // Resolution scales the columns of the rotation, not its rows: the 1 in row 1, column 0
    // becomes 2 and the 1 in row 0, column 1 becomes 3. Scaling rows would swap the two. The
    // position fills the last column.
    const double expected[3][4] = {{0, 3, 0, 10}, {2, 0, 0, 20}, {0, 0, 4, 30}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_DOUBLE_EQ(m(r, c), expected[r][c]) << r << c;
    // Voxel x steps 2 mm (along world y), voxel y 3 mm: each axis keeps its size.
    const vorl::WorldCoordinates s = o.worldEmbedding.getVoxelSpacing();
    EXPECT_DOUBLE_EQ(s[0], 2);
    EXPECT_DOUBLE_EQ(s[1], 3);
}

namespace {

// Overwrites bytes in place and first grows the file with zeros where needed, since
// std::string::replace throws for a position beyond the end.
void put(std::string& file, std::size_t at, const std::string& bytes)
{
    if (file.size() < at + bytes.size())
        file.resize(at + bytes.size(), '\0');
    file.replace(at, bytes.size(), bytes);
}

// The length is passed because the markers begin with a NUL byte, at which a plain C string would
// end. The four differ only in their second byte.
const std::string dimsMarker("\x00\x03\xFF\xFF\x04\x00\x00\x00", 8);
const std::string sizeMarker("\x00\xC0\xFF\xFF\x04\x00\x00\x00", 8);
const std::string geometryMarker("\x00\xC1\xFF\xFF\x04\x00\x00\x00", 8);
const std::string dataMarker("\x00\xC5\xFF\xFF\x04\x00\x00\x00", 8);

}  // namespace

TEST(KretzfileImporter, MarkerSearchNeverStepsBack)
{
    qint64 p[4];
    // The second zero breaks the match begun at 0 but is itself tried as a first byte, so the
    // marker is found at 1.
    krv::KretzfileImporter::findMarkers(QByteArray("\x00\x00\x03\xFF\xFF\x04\x00\x00\x00", 9), p);
    EXPECT_EQ(p[0], 1);
    // Seven bytes match from 0 on, then 03 comes instead of 00. A whole marker starts at 6, but
    // that byte was already used up by the failed match, so the result is -1.
    krv::KretzfileImporter::findMarkers(QByteArray("\x00\x03\xFF\xFF\x04\x00\x00\x03\xFF\xFF\x04\x00\x00\x00", 14), p);
    EXPECT_EQ(p[0], -1);
}

TEST(KretzfileImporter, ReadsVoxelsBehindTheMarkers)
{
    vorl::test::TempDir dir;
    std::string file(8, 'h');
    put(file, 8, dimsMarker);
    // Three little-endian 16-bit sizes, 20, 30 and 40 bytes behind the start of the marker: 2 x 3
    // x 1 voxels, the six letters put at 180.
    put(file, 8 + 20, std::string("\x02\x00", 2));
    put(file, 8 + 30, std::string("\x03\x00", 2));
    put(file, 8 + 40, std::string("\x01\x00", 2));
    put(file, 60, sizeMarker);
    const double size = 0.0005;
    // The value stands 20 bytes behind the start of its marker, as the voxels do behind theirs.
    // 0.0005 comes out as a spacing of 0.5, a factor of 1000.
    put(file, 80, std::string(reinterpret_cast<const char*>(&size), 8));
    put(file, 100, geometryMarker);
    put(file, 116, "\x08");
    put(file, 132, "\x08");
    put(file, 148, "\x08");
    put(file, 160, dataMarker);
    put(file, 180, "ABCDEF");
    const std::string path = dir.file("us.vol");
    vorl::test::writeFile(path, file);
    krv::KretzfileImporter importer;
    unsigned code = 9;
    HeldDataset d(importer.import(QString::fromStdString(path), QString(), code, nullptr));
    ASSERT_TRUE(d.get());
    EXPECT_EQ(code, 0u);
    // The cast is unchecked and holds only for a three-dimensional dataset of 8-bit voxels. The
    // pointer is good only while d holds the dataset.
    const auto* v = static_cast<vorl::TImageDataset<std::uint8_t, 3>*>(d.get())->blocks.front().voxels.data();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(v), 6), "ABCDEF");
    EXPECT_DOUBLE_EQ(d->worldEmbedding.getVoxelSpacing()[2], 0.5);
    EXPECT_EQ(importer.warnings(),
              QStringList({"Dataset is defined in spheric coordinates. The visualization is deformed."}));

    // Without data and size markers: code 3; a data marker at the very end
    // reads nothing beyond the file.
    vorl::test::writeFile(path, "nothing here");
    krv::KretzfileImporter second;
    EXPECT_EQ(second.import(QString::fromStdString(path), QString(), code, nullptr), nullptr);
    EXPECT_EQ(code, 3u);
    // The file is 16 bytes long, so the sizes sought from byte 20 on and the voxels sought at 28
    // all lie beyond its end.
    vorl::test::writeFile(path, dimsMarker + dataMarker);
    krv::KretzfileImporter third;
    EXPECT_EQ(third.import(QString::fromStdString(path), QString(), code, nullptr), nullptr);
    EXPECT_NE(code, 0u);
}
