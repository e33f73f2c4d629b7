/*
 * Tests how numbered picture files become one 3-D volume, from the options text through the
 * decoded voxels to the dialog step. Most importer tests follow one path: save() writes generated
 * pictures into a temporary folder, stack() builds options that are serialized to text, load()
 * runs the importer on that text, and voxelsOf() copies the result out for comparison. Expected
 * grey values are computed here with integer arithmetic, or by a Python script. The dialog runner
 * is static state of the importer class, so the test that installs one removes it again at its
 * end.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/Progress.h"
#include "dataset/TImageDataset.h"
#include "io/ImageStackImportOptions.h"
#include "io/ImageStackImporter.h"
#include "io/ImporterFactory.h"
#include "io/ImporterRegistration.h"
#include "support/DisplayRequirement.h"
#include "support/HeldDataset.h"

using vorl::test::HeldDataset;

namespace {

// The 4 x 4 identity matrix, row by row, exactly as serialize() writes it at the head of the text.
// The layout test compares against it and the damage test uses its length to cut the matrix off,
// so a change in number formatting has to be made here too.
const char* identityText = "m00:1;m01:0;m02:0;m03:0;m10:0;m11:1;m12:0;m13:0;m20:0;m21:0;m22:1;m23:0;"
                           "m30:0;m31:0;m32:0;m33:1;";

// Builds options in the order digits, characters before the number, characters after it, first and
// last index, then the volume's size. The world embedding keeps its default, which serializes as
// identityText. With the default type 12 the tests below expect a dataset whose type_id is 3, read
// as 8-bit unsigned voxels.
krv::ImageStackImportOptions stack(int numberCount, int prefix, int suffix, int minimal, int maximal, int width,
                                   int height, int slices, bool fill = false, int type = 12)
{
    krv::ImageStackImportOptions o;
    o.numberCount = numberCount;
    o.prefix = prefix;
    o.suffix = suffix;
    o.minimalIndex = minimal;
    o.maximalIndex = maximal;
    o.width = width;
    o.height = height;
    o.sliceCount = slices;
    o.fillMissingSlices = fill;
    o.type = type;
    return o;
}

// Keeps each reported fraction in order, so that a test can check afterwards that they do not fall
// and that they end at 1.
struct Reports : vorl::Progress {
    void report(double f) override { values.push_back(f); }
    std::vector<double> values;
};

// Holds what one import gives back. The code starts at 0, so a case that expects 0 also passes if
// the importer leaves it untouched.
struct Loaded {
    HeldDataset dataset;
    unsigned code = 0;
    QStringList warnings;
};

// Uses a fresh importer for each call, so warnings of one case cannot show up in the next. They
// are copied out because the importer ends with this function.
Loaded load(const QString& file, const std::string& text, vorl::Progress* progress = nullptr)
{
    krv::ImageStackImporter importer;
    Loaded out;
    out.dataset = importer.import(file, QString::fromStdString(text), out.code, progress);
    out.warnings = importer.warnings();
    return out;
}

// A picture whose pixel (x, y) has a colour that depends on the seed.
QImage picture(int width, int height, int seed)
{
    // Each channel wraps at 256. For seed 1, pixel (1, 1) gets red 37 + 11 = 48, green 53 + 1 = 54
    // and blue 1 + 7 = 8, so its expected grey is 110 / 3 = 36.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 37 + seed * 11) & 255, (y * 53 + seed) & 255, (x * y + seed * 7) & 255));
    return image;
}

// ASSERT_TRUE needs a function that returns void, which is why this reports no result. It leaves
// this helper alone, not the test that called it.
void save(const QImage& image, const QString& path)
{
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// T must be the voxel type the dataset really holds, because static_cast does not check it. The
// voxels are copied from the first block, so the vector stays valid after the dataset is gone.
template <typename T>
std::vector<T> voxelsOf(const HeldDataset& d)
{
    const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(d.get());
    return std::vector<T>(typed->blocks.front().voxels.begin(), typed->blocks.front().voxels.end());
}

// Slice z of a width x height volume from picture p: grey = (r + g + b) / 3,
// cut or padded with 0.
void expectSlice(const std::vector<std::uint8_t>& v, int width, int height, int z, const QImage& p)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Stays 0 for positions outside the picture. A null QImage has width and height 0, so
            // passing QImage() expects a wholly black slice.
            int grey = 0;
            if (x < p.width() && y < p.height()) {
                const QRgb c = p.pixel(x, y);
                grey = (qRed(c) + qGreen(c) + qBlue(c)) / 3;
            }
            // x runs fastest, then y, then z: in a 6 x 5 volume, voxel (3, 1, 2) is at 2 * 30 + 1
            // * 6 + 3 = 69. Casting z and y first makes the products std::size_t instead of int.
            ASSERT_EQ(v[std::size_t(z) * width * height + std::size_t(y) * width + x], grey)
                << "x " << x << " y " << y << " z " << z;
        }
}

// The bitwise CRC-32 that PNG chunks carry, needed to give an altered header a matching checksum.
std::uint32_t crc32(const QByteArray& bytes)
{
    std::uint32_t crc = 0xffffffffu;
    for (const char ch : bytes) {
        // The cast keeps a negative char from being sign-extended into the upper 24 bits.
        crc ^= std::uint8_t(ch);
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

TEST(ImageStackImportOptions, TextLayoutRoundTripAndDescription)
{
    krv::ImageStackImportOptions o = stack(4, 5, 0, 1, 120, 512, 512, 120, true);
    // Fixes the key order as well as the values, because deserialize() refuses fields in another
    // order.
    EXPECT_EQ(o.serialize(), std::string(identityText) +
                                 "numberCount:4;sliceCount:120;width:512;height:512;type:12;minimalIndex:1;"
                                 "maximalIndex:120;fillMissingSlices:1;prefix:5;suffix:0;");
    // Three values that are easily lost in text: more digits than are kept, a very small number
    // and, below, a negative index. The first may lose digits beyond the twelfth decimal, hence
    // the tolerance of 1e-12, while 1e-7 has to come back exactly.
    o.worldEmbedding.setVoxelSpacing(vorl::WorldCoordinates(0.123456789012345, 2.5, 1e-7, 0.0));
    o.minimalIndex = -3;
    krv::ImageStackImportOptions back;
    ASSERT_TRUE(back.deserialize(o.serialize()));
    EXPECT_EQ(back.serialize(), o.serialize());
    EXPECT_EQ(back.minimalIndex, -3);
    EXPECT_TRUE(back.fillMissingSlices);
    EXPECT_NEAR(back.worldEmbedding.getVoxelSpacing()[0], 0.123456789012, 1e-12);
    EXPECT_DOUBLE_EQ(back.worldEmbedding.getVoxelSpacing()[2], 1e-7);

    const std::string description = krv::ImageStackImportOptions().toString();
    // Each matrix row is nine characters with its trailing blank and line break, so the four rows
    // are the last 36.
    EXPECT_EQ(description.substr(description.size() - 36), "1 0 0 0 \n0 1 0 0 \n0 0 1 0 \n0 0 0 1 \n");
    // rfind with start 0 can match at the very beginning alone, which makes this a starts-with
    // test.
    EXPECT_EQ(description.rfind("minimalIndex:", 0), 0u);
}

TEST(ImageStackImportOptions, DamagedTextsAreRefused)
{
    const std::string good = stack(4, 5, 0, 1, 9, 8, 8, 9).serialize();
    // The text without its matrix part, used for the case where the matrix entries are missing.
    const std::string fields = good.substr(std::string(identityText).size());
    // Works on a copy of the good text and changes the first match. The searched piece must occur
    // in it: otherwise find() gives npos and replace() throws std::out_of_range.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Each text differs from the good one in one respect. 4294967304 is 2^32 + 8, so a parser that
    // cut it to 32 bits would read 8 and accept it. The literal with the non-ASCII letter is split
    // because the f after it would otherwise be read as another hex digit of the escape.
    const struct {
        const char* name;
        std::string text;
        bool expect;
    } cases[] = {
        {"good", good, true},
        {"trailing text ignored", good + "extra:1;", true},
        {"empty", "", false},
        {"ends after the matrix", identityText, false},
        {"type before width", replaced("width:8;height:8;type:12;", "type:12;width:8;height:8;"), false},
        {"fillMissingSlices 2", replaced("fillMissingSlices:0", "fillMissingSlices:2"), false},
        {"matrix entry missing", fields, false},
        {"matrix value not a number", replaced("m00:1;", "m00:x;"), false},
        {"matrix value nan", replaced("m00:1;", "m00:nan;"), false},
        {"int beyond 32 bits", replaced("width:8;", "width:4294967304;"), false},
        {"missing semicolon", replaced("width:8;", "width:8"), false},
        {"last semicolon may be missing", good.substr(0, good.size() - 1), true},
        {"non-ASCII key", replaced("prefix", "pr\xc3\xa9" "fix"), false},
    };
    for (const auto& c : cases) {
        // New options for each case, so nothing parsed earlier can influence the result.
        krv::ImageStackImportOptions o;
        EXPECT_EQ(o.deserialize(c.text), c.expect) << c.name;
    }
}

TEST(ImageStackImporter, FactoryListsThePictureFormats)
{
    // Has to come before the lookups by suffix. Asking for PNG in capitals checks that those
    // lookups ignore case.
    krv::registerImporters();
    ASSERT_TRUE(krv::DatasetImporterFactory::supportsSuffix(QStringLiteral("PNG")));
    EXPECT_TRUE(dynamic_cast<krv::ImageStackImporter*>(krv::DatasetImporterFactory::createForSuffix(QStringLiteral("tiff")).get()));
    krv::ImageStackImporterFactory factory;
    // The extensions come in the factory's own order, while the filter text lists the same
    // thirteen sorted by name.
    EXPECT_EQ(factory.extensions().join(','), QStringLiteral("jpg,jpeg,tif,tiff,bmp,png,ppm,webp,xbm,xpm,pbm,pgm,gif"));
    EXPECT_EQ(factory.filters(),
              QStringList{QStringLiteral(
                  "Image Stacks (*.bmp *.gif *.jpeg *.jpg *.pbm *.pgm *.png *.ppm *.tif *.tiff *.webp *.xbm *.xpm)")});
    krv::ImageStackImporter importer;
    // Code 1 is also what import() sets for unreadable options in
    // BadInputGivesNoDatasetAndAReason.
    EXPECT_EQ(importer.errorText(1), QStringLiteral("Unable to deserialize import options"));
    EXPECT_TRUE(importer.errorText(2).isEmpty());
}

// Numbers 1, 2, 4 (3 missing) of pictures of three sizes around 6 x 5.
TEST(ImageStackImporter, GapsSizesAndCaseOfNames)
{
    QTemporaryDir dir;
    // The volume is 6 x 5: the first picture fits, the second is cut on the right and at the
    // bottom, and the third is padded with 0.
    const QImage pictures[] = {picture(6, 5, 1), picture(8, 7, 2), picture(3, 2, 4)};
    const struct {
        const char* pattern;
    } spellings[] = {{"scan_%1.png"}, {"IMG%1.PNG"}};
    for (const auto& s : spellings) {
        const QString pattern = QString::fromLatin1(s.pattern);
        save(pictures[0], dir.filePath(pattern.arg(QStringLiteral("0001"))));
        save(pictures[1], dir.filePath(pattern.arg(QStringLiteral("0002"))));
        save(pictures[2], dir.filePath(pattern.arg(QStringLiteral("0004"))));
        const QString first = dir.filePath(pattern.arg(QStringLiteral("0001")));
        // The place of the % equals the number of characters before the digits: 5 for scan_%1.png
        // and 3 for IMG%1.PNG. Nothing stands between the digits and the extension, so the suffix
        // length is 0.
        const int prefix = pattern.indexOf('%');
        for (const bool fill : {false, true}) {
            Reports progress;
            // Four digits, indices 1 to 4, 6 x 5 pixels, four slices. Index 3 has no file.
            const Loaded l = load(first, stack(4, prefix, 0, 1, 4, 6, 5, 4, fill).serialize(), &progress);
            ASSERT_TRUE(l.dataset) << s.pattern << l.warnings.join('\n').toStdString();
            EXPECT_EQ(l.code, 0u);
            EXPECT_EQ(l.dataset->type_id(), 3);
            const auto v = voxelsOf<std::uint8_t>(l.dataset);
            expectSlice(v, 6, 5, 0, pictures[0]);
            expectSlice(v, 6, 5, 1, pictures[1]);
            // Without filling, the files close up: number 4 lands in slice 2 and the last slice
            // stays black. With filling, the missing number 3 keeps its place as black slice 2,
            // and number 4 lands in slice 3.
            expectSlice(v, 6, 5, fill ? 3 : 2, pictures[2]);
            expectSlice(v, 6, 5, fill ? 2 : 3, QImage());
            ASSERT_FALSE(progress.values.empty());
            EXPECT_DOUBLE_EQ(progress.values.back(), 1.0);
            EXPECT_TRUE(std::is_sorted(progress.values.begin(), progress.values.end()));
        }
    }
}

TEST(ImageStackImporter, NumbersTypesAndSurplusFiles)
{
    QTemporaryDir dir;
    // The two pixels average 600 / 3 = 200 and 764 / 3 = 254 after truncation; rounding would give
    // 255.
    QImage grey(2, 1, QImage::Format_RGB32);
    grey.setPixel(0, 0, qRgb(200, 200, 200));
    grey.setPixel(1, 0, qRgb(255, 255, 254));
    save(grey, dir.filePath(QStringLiteral("a.png")));
    save(grey, dir.filePath(QStringLiteral("n1234.png")));
    for (int k = 1; k <= 5; ++k)
        save(grey, dir.filePath(QStringLiteral("s%1.bmp").arg(k, 2, 10, QLatin1Char('0'))));
    // Its average is 2 / 3, which has to become 0 and not 1.
    QImage low(1, 1, QImage::Format_RGB32);
    low.setPixel(0, 0, qRgb(1, 1, 0));
    save(low, dir.filePath(QStringLiteral("low.png")));

    // In the table, 200 and 254 stored as int8 become 200 - 256 = -56 and 254 - 256 = -2. A
    // numberCount of 3 is a minimum width, so index 1234 still finds n1234.png. With completion,
    // indices 0 to 5 compete for three slices: number 0 has no file and gives black, then s01 and
    // s02 follow and the rest is dropped. An empty index range still yields a dataset, filled with
    // 0.
    struct Case {
        const char* name;
        const char* file;
        krv::ImageStackImportOptions o;
        int type;
        std::vector<double> voxels;
    } cases[] = {
        {"no number: each slice the same file", "a.png", stack(0, 1, 0, 0, 1, 2, 1, 2), 3, {200, 254, 200, 254}},
        {"int8 wraps", "a.png", stack(0, 1, 0, 0, 0, 2, 1, 1, false, 2), 2, {-56, -2}},
        {"double keeps whole numbers", "a.png", stack(0, 1, 0, 0, 0, 2, 1, 1, false, 11), 11, {200, 254}},
        {"uint16", "a.png", stack(0, 1, 0, 0, 0, 2, 1, 1, false, 5), 5, {200, 254}},
        {"truncated average", "low.png", stack(0, 3, 0, 0, 0, 1, 1, 1), 3, {0}},
        {"more digits than numberCount", "n1234.png", stack(3, 1, 0, 1234, 1234, 2, 1, 1), 3, {200, 254}},
        {"minimal above maximal reads nothing", "a.png", stack(0, 1, 0, 5, 4, 1, 1, 2), 3, {0, 0}},
        {"surplus files ignored", "s01.bmp", stack(2, 1, 0, 1, 5, 1, 1, 3), 3, {200, 200, 200}},
        {"surplus with completion", "s01.bmp", stack(2, 1, 0, 0, 5, 1, 1, 3, true), 3, {0, 200, 200}},
    };
    for (const Case& c : cases) {
        const Loaded l = load(dir.filePath(QString::fromLatin1(c.file)), c.o.serialize());
        ASSERT_TRUE(l.dataset) << c.name << l.warnings.join('\n').toStdString();
        // Must stop the test on a mismatch, because the switch below picks the type for voxelsOf()
        // from the expected number.
        ASSERT_EQ(l.dataset->type_id(), c.type) << c.name;
        std::vector<double> got;
        // Widens each voxel type to double, so that one table can hold the expected values of all
        // cases.
        switch (c.type) {
        case 2: for (auto v : voxelsOf<std::int8_t>(l.dataset)) got.push_back(v); break;
        case 3: for (auto v : voxelsOf<std::uint8_t>(l.dataset)) got.push_back(v); break;
        case 5: for (auto v : voxelsOf<std::uint16_t>(l.dataset)) got.push_back(v); break;
        default: for (auto v : voxelsOf<double>(l.dataset)) got.push_back(v); break;
        }
        EXPECT_EQ(got, c.voxels) << c.name;
    }
}

TEST(ImageStackImporter, BadInputGivesNoDatasetAndAReason)
{
    QTemporaryDir dir;
    save(picture(4, 4, 1), dir.filePath(QStringLiteral("p1.png")));
    save(picture(4, 4, 2), dir.filePath(QStringLiteral("p2.png")));
    // p3.png becomes the first half of p2.png. It comes last in the range 1 to 3, so the import
    // has to fail although two good pictures precede it.
    QFile cut(dir.filePath(QStringLiteral("p3.png")));
    {
        QFile whole(dir.filePath(QStringLiteral("p2.png")));
        ASSERT_TRUE(whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly));
        cut.write(whole.read(whole.size() / 2));
        cut.close();
    }
    // A header that claims 100000 x 100000 pixels in a file of a few bytes.
    QByteArray bomb;
    {
        QFile small(dir.filePath(QStringLiteral("p1.png")));
        ASSERT_TRUE(small.open(QIODevice::ReadOnly));
        bomb = small.readAll();
        // In a PNG file the IHDR chunk's data starts at byte 16 with width and height, four bytes
        // each, highest byte first. 0x000186a0 is 100000.
        const char size[8] = {0, 1, char(0x86), char(0xa0), 0, 1, char(0x86), char(0xa0)};
        bomb.replace(16, 8, QByteArray(size, 8));
        // The checksum covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, and
        // is stored at offset 29. It is recomputed so that the claimed size, not a wrong checksum,
        // is what the importer meets.
        const std::uint32_t crc = crc32(bomb.mid(12, 17));
        const char crcBytes[4] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
        bomb.replace(29, 4, QByteArray(crcBytes, 4));
        QFile out(dir.filePath(QStringLiteral("b1.png")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bomb);
    }
    const QString p1 = dir.filePath(QStringLiteral("p1.png"));
    // Unreadable options give code 1; the other failures leave the code at 0 and explain
    // themselves in the warnings. The three extents of 2147483647 multiply to almost 2^93, which
    // does not fit in 64 bits, so a wrapped product must not pass as a small volume.
    const struct {
        const char* name;
        QString file;
        std::string text;
        unsigned code;
        const char* reason;
    } cases[] = {
        {"not options", p1, "width:4;", 1, ""},
        {"width 0", p1, stack(1, 1, 0, 1, 3, 0, 4, 3).serialize(), 0, "cannot be built"},
        {"negative height", p1, stack(1, 1, 0, 1, 3, 4, -4, 3).serialize(), 0, "cannot be built"},
        {"product beyond memory", p1, stack(1, 1, 0, 1, 3, 2147483647, 2147483647, 2147483647).serialize(), 0,
         "cannot be built"},
        {"bool voxels", p1, stack(1, 1, 0, 1, 3, 4, 4, 3, false, 1).serialize(), 0, "Voxel type 1"},
        {"truncated picture", p1, stack(1, 1, 0, 1, 3, 4, 4, 3).serialize(), 0, "p3.png cannot be read"},
        {"decompression bomb", dir.filePath(QStringLiteral("b1.png")), stack(1, 1, 0, 1, 1, 4, 4, 1).serialize(), 0,
         "claims 100000 x 100000"},
    };
    for (const auto& c : cases) {
        const Loaded l = load(c.file, c.text);
        EXPECT_FALSE(l.dataset) << c.name;
        EXPECT_EQ(l.code, c.code) << c.name;
        EXPECT_TRUE(l.warnings.join('\n').contains(QString::fromLatin1(c.reason))) << c.name << ": "
                                                                                   << l.warnings.join('\n').toStdString();
    }
    // Through the common entry point the reason reaches the user.
    krv::ImageStackImporter importer;
    // The same truncated picture as in the table, now through read(), which has to carry the
    // file's name into its message.
    const vorl::ReadResult r = importer.read(p1, QString::fromStdString(stack(1, 1, 0, 1, 3, 4, 4, 3).serialize()), nullptr);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("p3.png"), std::string::npos);
}

// PIL is the reference decoder: every format, a gap, mixed sizes.
TEST(ImageStackImporter, EqualsPillowsPictures)
{
    VORL_NEEDS(QProcess::execute(QStringLiteral("/usr/bin/python3"),
                                 {QStringLiteral("-c"), QStringLiteral("import PIL.Image, numpy")}) == 0,
               "PIL or numpy missing");
    QTemporaryDir dir;
    const char* formats[] = {"png", "tif", "bmp", "jpg"};
    const int width = 40, height = 30;
    for (const char* format : formats) {
        const QString pattern = dir.filePath(QStringLiteral("f%1.") + QString::fromLatin1(format));
        // Three columns narrower than the volume, so the right edge is padded. The see-through PNG
        // pixel must count with its full colour, (90 + 60 + 30) / 3 = 60, whatever its alpha.
        QImage withAlpha = picture(37, 30, 3).convertToFormat(QImage::Format_ARGB32);
        // Qt's TIFF reader premultiplies alpha (libtiff's RGBA interface),
        // which rounds the colour of see-through pixels: PNG alone gets one.
        if (std::strcmp(format, "png") == 0)
            withAlpha.setPixel(0, 0, qRgba(90, 60, 30, 10));
        // The four files differ in pixel layout: 32-bit colour, palette, alpha and 8-bit grey. The
        // 44 x 20 picture is both cut in width and padded in height, and number 03 is left out.
        save(picture(width, height, 1), pattern.arg(QStringLiteral("01")));
        save(picture(44, 20, 2).convertToFormat(QImage::Format_Indexed8), pattern.arg(QStringLiteral("02")));
        save(withAlpha, pattern.arg(QStringLiteral("04")));
        save(picture(width, height, 5).convertToFormat(QImage::Format_Grayscale8), pattern.arg(QStringLiteral("05")));
        // Indices 1 to 5 without filling give four slices, in the same order in which the four
        // paths are handed to Python.
        const Loaded l = load(pattern.arg(QStringLiteral("01")), stack(2, 1, 0, 1, 5, width, height, 4).serialize());
        ASSERT_TRUE(l.dataset) << format << l.warnings.join('\n').toStdString();
        QProcess python;
        // The script sums the channels as 32-bit integers, so they cannot overflow, and divides
        // with truncation like the importer. It writes raw bytes with x fastest, then y, then z,
        // which matches the voxel order.
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral(R"(
import sys, numpy as np
from PIL import Image
w, h = int(sys.argv[1]), int(sys.argv[2])
out = np.zeros((len(sys.argv) - 3, h, w), np.uint8)
for z, path in enumerate(sys.argv[3:]):
    a = np.asarray(Image.open(path).convert('RGB'), dtype=np.uint32)
    g = (a.sum(axis=2) // 3).astype(np.uint8)
    out[z, :min(h, g.shape[0]), :min(w, g.shape[1])] = g[:h, :w]
sys.stdout.buffer.write(out.tobytes())
)"),
                      QString::number(width), QString::number(height), pattern.arg(QStringLiteral("01")),
                      pattern.arg(QStringLiteral("02")), pattern.arg(QStringLiteral("04")),
                      pattern.arg(QStringLiteral("05"))});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        const QByteArray expected = python.readAllStandardOutput();
        const auto v = voxelsOf<std::uint8_t>(l.dataset);
        // Has to hold before std::mismatch, which takes no end for the second range and would read
        // past it if Python gave fewer bytes.
        ASSERT_EQ(std::size_t(expected.size()), v.size()) << format;
        const auto differs = std::mismatch(v.begin(), v.end(), reinterpret_cast<const std::uint8_t*>(expected.constData()));
        // The streamed part is evaluated when the check fails, so the end iterators are not
        // dereferenced when all voxels agree.
        EXPECT_EQ(differs.first, v.end()) << format << ": voxel " << (differs.first - v.begin()) << " is "
                                          << int(*differs.first) << ", PIL gives " << int(*differs.second);
    }
}

// Pictures decode on several threads, each holding its picture and its
// colour copy: as many at once as half the memory holds beside the volume
// (a stack of 8 grey 16000 x 16000 pictures took 10 GB at 8 at once, each
// with a colour copy, for a volume of 2 GB).
TEST(ImageStackImporter, PicturesDecodedAtOnceFitBesideTheVolume)
{
    const std::uint64_t GB = std::uint64_t(1) << 30;
    // Half of 16 GB less a 2 GB volume leaves 6 GB: room for six pictures of 1 GB, or for 24 of
    // 256 MB, which the limit of eight cuts down. A 7 GB volume leaves 1 GB, too little for one 3
    // GB picture, yet one thread must remain. A picture size of 0 must not lead to a division by
    // zero.
    const struct {
        std::uint64_t picture, volume, physical;
        unsigned hardware, threads;
    } cases[] = {
        {std::uint64_t(40) * 30 * 12, 40 * 30 * 5, 16 * GB, 15, 8},  // small pictures: eight
        {256 << 20, 2 * GB, 16 * GB, 15, 8},                        // grey, read as they are
        {GB, 2 * GB, 16 * GB, 15, 6},                               // colour: 6 GB beside the volume
        {GB, 2 * GB, 16 * GB, 4, 4},                                // never more than the cores
        {3 * GB, 7 * GB, 16 * GB, 15, 1},                           // no room: one at a time
        {GB, 0, 0, 15, 1},                                          // memory unknown: one
        {0, 0, 16 * GB, 15, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(krv::imageStackDecodeThreads(c.picture, c.volume, c.physical, c.hardware), c.threads)
            << c.picture << " " << c.volume << " " << c.physical << " " << c.hardware;
    // Grey and RGB32 pictures count with their own bytes alone; the palette and 64-bit formats add
    // 4 for the colour copy. An invalid format is counted like the largest one here, 12 bytes.
    EXPECT_EQ(krv::decodedBytesPerPixel(QImage::Format_Grayscale8), 1u);
    EXPECT_EQ(krv::decodedBytesPerPixel(QImage::Format_RGB32), 4u);
    EXPECT_EQ(krv::decodedBytesPerPixel(QImage::Format_Indexed8), 1u + 4u);
    EXPECT_EQ(krv::decodedBytesPerPixel(QImage::Format_RGBA64), 8u + 4u);
    EXPECT_EQ(krv::decodedBytesPerPixel(QImage::Format_Invalid), 8u + 4u);
}

TEST(ImageStackImporter, PrepareAsksTheDialogAndPlacesTheStackOnTheReference)
{
    HeldDataset reference(vorl::test::volume<short>(2, 2, 2));
    // Offset and spacing differ from the defaults, so a placement that was not taken over would
    // show.
    reference->worldEmbedding = vorl::DatasetWorldEmbedding(vorl::WorldCoordinates(5, 6, 7, 0),
                                                            vorl::WorldCoordinates(0.5, 0.25, 2, 0));
    const vorl::DatasetWorldEmbedding* seen = nullptr;
    bool accept = true;
    // Stands in for the dialog. It overwrites the options completely, embedding included, so the
    // reference's placement found in the result must have been applied after the runner returned.
    krv::ImageStackImporter::setDialogRunner([&](const QString& file, const vorl::DatasetWorldEmbedding* fixed,
                                                 const QString& title, QWidget*, krv::ImageStackImportOptions& o) {
        EXPECT_EQ(file, QStringLiteral("/x/s01.png"));
        EXPECT_EQ(title, QStringLiteral("Open"));
        seen = fixed;
        o = stack(2, 1, 0, 1, 9, 4, 4, 9);
        return accept;
    });
    krv::ImageStackImporter importer;
    auto r = importer.prepare(QStringLiteral("/x/s01.png"), reference.get(), QStringLiteral("Open"), nullptr);
    ASSERT_TRUE(r.accepted);
    // Compares addresses: the runner gets the reference's own embedding, not a copy.
    EXPECT_EQ(seen, &reference->worldEmbedding);
    krv::ImageStackImportOptions back;
    ASSERT_TRUE(back.deserialize(r.options.toStdString()));
    EXPECT_EQ(back.worldEmbedding, reference->worldEmbedding);
    EXPECT_EQ(back.maximalIndex, 9);
    // The runner captured this variable by reference, so the installed runner now answers as if
    // the user had cancelled.
    accept = false;
    r = importer.prepare(QStringLiteral("/x/s01.png"), nullptr, QStringLiteral("Open"), nullptr);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.options.isEmpty());
    // Without a reference dataset the runner gets a null pointer. As seen still held an address
    // before, this also proves that the runner was called again.
    EXPECT_EQ(seen, nullptr);
    // The runner refers to local variables of this test and would outlive them in the static slot.
    krv::ImageStackImporter::setDialogRunner(nullptr);
}
