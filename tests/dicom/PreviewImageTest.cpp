/*
 * Tests the preview renderer against a second program and against its own rules. Synthetic images
 * with known pixel values are built in memory, written to files where a path is needed, and
 * rendered as a list of frames, at a position in a dataset, or straight from a file. One test
 * compares the pictures with those of dcm2pnm through a small PIL script. The others read grey
 * levels that encode the frame number, watch the scratch buffer that callers hand from call to
 * call, and feed input that must give no picture.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "dicom/KRV_DcmPreviewImage.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"
#include "DicomTools.h"

namespace {

using namespace vorl::test::dicom;

// The sides differ, so a swap of rows and columns shows in the size check.
constexpr unsigned width = 64, height = 48;

// A picture worth looking at: a ramp with a bright disc, per frame shifted,
// over the stored range of the image.
DicomImageFixture picture(const std::string& photometric, unsigned bits, bool isSigned, unsigned frames = 1)
{
    DicomImageFixture spec;
    spec.rows = height;
    spec.columns = width;
    spec.frames = frames;
    spec.photometric = photometric;
    spec.bitsAllocated = bits;
    // Unsigned 16-bit grey images store 12 bits, so the case with unused high bits is covered too;
    // signed and RGB images use all allocated bits.
    spec.bitsStored = bits == 16 && !isSigned && photometric != "RGB" ? 12 : bits;
    spec.isSigned = isSigned;
    // Signed 16 bits give 32767 and -32768, unsigned 12 bits 4095 and 0, 8 bits 255 and 0.
    const long long top = (1ll << (spec.bitsStored - (isSigned ? 1 : 0))) - 1;
    const long long bottom = isSigned ? -top - 1 : 0;
    for (unsigned f = 0; f < frames; ++f)
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                // The disc has its centre at (40 + f, 20) and a radius of about 11 pixels. It
                // moves one pixel to the right per frame, so a wrongly chosen frame differs from
                // the right one.
                const double dx = double(x) - 40.0 - f, dy = double(y) - 20.0;
                const bool disc = dx * dx + dy * dy < 120.0;
                // Runs from 0 at the top left to 157 / 160 at the bottom right, so the full 1.0 is
                // reached only inside the disc. The first sample thus holds both ends of the
                // stored range.
                const double ramp = (double(x) + 2.0 * y) / (width + 2.0 * height);
                for (unsigned s = 0; s < spec.samples(); ++s) {
                    // Colour images get a rising ramp, a falling ramp and a flat plane with the
                    // disc, so swapped channels would show.
                    const double t = s == 0 ? ramp : s == 1 ? 1.0 - ramp : (disc ? 0.9 : 0.2);
                    const double v = disc && s == 0 ? 1.0 : t;
                    // With 12 bits, x = 0 and y = 40 give a ramp of 80 / 160 = 0.5, and 2047.5 is
                    // rounded to 2048. The samples of a pixel follow each other in the list.
                    spec.values.push_back(bottom + static_cast<long long>(std::llround(v * double(top - bottom))));
                }
            }
    return spec;
}

// Mean difference per channel between two PNG files, read with PIL.
double meanDifference(const std::string& ours, const std::string& theirs)
{
    // The script and its output lie beside our picture and take their names from it, so cases with
    // different names do not overwrite each other.
    const std::string out = ours + ".diff";
    // Both pictures are converted to RGB first, so a grey PNG can be compared with a coloured one.
    // Different sizes give 1e9, which no tolerance lets through.
    const std::string script =
        "import sys\n"
        "from PIL import Image, ImageChops, ImageStat\n"
        "a = Image.open(sys.argv[1]).convert('RGB')\n"
        "b = Image.open(sys.argv[2]).convert('RGB')\n"
        "if a.size != b.size: print(1e9); sys.exit(0)\n"
        "print(sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3)\n";
    const std::string scriptPath = ours + ".py";
    vorl::test::writeFile(scriptPath, script);
    // A text other than the empty one from run counts as failure and gives the same huge
    // difference, so a broken comparison cannot pass as a match.
    if (!run("/usr/bin/python3 " + shellQuoted(scriptPath) + " " + shellQuoted(ours) + " " + shellQuoted(theirs) +
             " > " + shellQuoted(out))
             .empty())
        return 1e9;
    return std::atof(vorl::test::readFile(out).c_str());
}

// Keeps the pictures where QV_PREVIEW_OUT points, to look at them.
void keep(const std::string& path)
{
    // Without the variable nothing is copied. QFile::copy does not overwrite, so a picture already
    // in the folder under the same name stays.
    if (const char* folder = std::getenv("QV_PREVIEW_OUT"))
        QFile::copy(QString::fromStdString(path),
                    QDir(QString::fromLocal8Bit(folder)).filePath(QFileInfo(QString::fromStdString(path)).fileName()));
}

TEST(PreviewImage, EqualsDcm2pnmWithMinMaxWindow)
{
    VORL_NEEDS_PROGRAM("dcm2pnm");
    VORL_NEEDS_PROGRAM("/usr/bin/python3");
    ASSERT_EQ(run("/usr/bin/python3 -c 'import PIL'"), "") << "python3-pil";
    // Covers sign, unused bits, inversion, several frames, both sample layouts and three codecs.
    // The names become file names and must be unique.
    const struct {
        const char* name;
        DicomImageFixture spec;
        Codec codec;
    } cases[] = {
        {"mono16-signed", picture("MONOCHROME2", 16, true), Codec::None},
        {"mono12-in-16", picture("MONOCHROME2", 16, false), Codec::None},
        {"mono8-inverted", picture("MONOCHROME1", 8, false), Codec::None},
        {"mono16-five-frames", picture("MONOCHROME2", 16, true, 5), Codec::None},
        {"mono16-jpeg2000", picture("MONOCHROME2", 16, true), Codec::Jpeg2000},
        {"mono16-jpeg-lossless", picture("MONOCHROME2", 16, true), Codec::JpegLossless},
        {"rgb8", picture("RGB", 8, false), Codec::None},
        {"rgb8-planar", [] {
             DicomImageFixture s = picture("RGB", 8, false);
             s.planar = 1;
             return s;
         }(), Codec::None},
        {"rgb16", picture("RGB", 16, false), Codec::None},
        {"rgb8-rle", picture("RGB", 8, false), Codec::Rle},
    };
    vorl::test::TempDir dir;
    // One buffer goes through all cases, so bytes left from the picture before would show up in
    // the next comparison.
    KRV_DcmPreviewImage::ScratchBuffer buffer;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dcm = dir.file(std::string(c.name) + ".dcm");
        ASSERT_EQ(writeImage(c.spec, dcm, c.codec), "");
        const QImage preview = KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(dcm), buffer);
        ASSERT_FALSE(preview.isNull());
        EXPECT_EQ(preview.format(), QImage::Format_ARGB32);
        EXPECT_EQ(preview.size(), QSize(width, height));
        const std::string ours = dir.file(std::string(c.name) + "-ours.png");
        const std::string theirs = dir.file(std::string(c.name) + "-dcm2pnm.png");
        ASSERT_TRUE(preview.save(QString::fromStdString(ours), "PNG"));
        // The middle frame, counted from 1.
        const std::string frame = std::to_string(c.spec.frames / 2 + 1);
        // Used only for the compressed cases, to hold the same pixels uncompressed.
        const std::string decoded = dir.file(std::string(c.name) + "-native.dcm");
        std::string source = dcm;
        if (c.codec != Codec::None) {
            // dcm2pnm decodes neither JPEG nor JPEG 2000: it reads the
            // native original of a lossless copy.
            ASSERT_EQ(writeImage(c.spec, decoded), "");
            source = decoded;
        }
        // +Wm sets the window from the smallest to the largest pixel value, +on writes a PNG and
        // +F takes the frame number: 3 for five frames, 1 for one.
        ASSERT_EQ(run("dcm2pnm +Wm +on +F " + frame + " " + shellQuoted(source) + " " + shellQuoted(theirs)), "");
        // One grey level of 255 on average leaves room for rounding differences between the two
        // renderers, but not for another window or frame.
        EXPECT_LE(meanDifference(ours, theirs), 1.0);
        // EXPECT_LE does not end the test, so the pictures are kept also when they differ too
        // much.
        keep(ours);
        keep(theirs);
    }
}

// Frame f holds the value f everywhere but in its first pixel (the stored
// maximum), so its grey level tells the frame.
DicomImageFixture countedFrames(unsigned frames)
{
    DicomImageFixture spec;
    spec.rows = 4;
    spec.columns = 5;
    spec.frames = frames;
    spec.bitsAllocated = spec.bitsStored = 8;
    // Pixel 0 is 0, pixel 1 is 255 and the other 18 hold f * 20, so frame 5 holds 100. With both
    // ends of the 8-bit range in every frame, a window from minimum to maximum leaves the levels
    // as they are. The values fit into 8 bits up to frame 12, which holds 240.
    for (unsigned f = 0; f < frames; ++f)
        for (unsigned i = 0; i < spec.rows * spec.columns; ++i)
            spec.values.push_back(i == 0 ? 0LL : i == 1 ? 255LL : static_cast<long long>(f * 20));
    return spec;
}

// Reads the frame number back from the grey level at column 3, row 3, which is pixel 18 and so
// neither of the two extremes. A level of 100 gives 5, and a null picture gives -1, which is no
// frame.
int frameOf(const QImage& picture)
{
    return picture.isNull() ? -1 : qRed(picture.pixel(3, 3)) / 20;
}

TEST(PreviewImage, FramesPositionsAndTheMiddleFrame)
{
    vorl::test::TempDir dir;
    // The file object owns the dataset, so it has to live as long as the pointer below is used.
    std::unique_ptr<DcmFileFormat> ten = buildImage(countedFrames(10));
    DcmDataset* dataset = ten->getDataset();
    const QList<QImage> frames = KRV_DcmPreviewImage(dataset).frames();
    ASSERT_EQ(frames.size(), 10);
    for (int f = 0; f < 10; ++f) {
        EXPECT_EQ(frameOf(frames[f]), f);
        EXPECT_EQ(frames[f].format(), QImage::Format_ARGB32);
    }
    KRV_DcmPreviewImage::ScratchBuffer buffer;
    // A position is a share of the frame count: 0.5 * 10 is frame 5 and 0.99 * 10 is cut to 9.
    // Values from 1.0 up end at the last frame, negative ones and NaN at the first.
    const struct {
        double position;
        int frame;
    } positions[] = {{0.0, 0}, {0.5, 5}, {0.99, 9}, {1.0, 9}, {7.0, 9}, {-1.0, 0}, {std::nan(""), 0}};
    for (const auto& p : positions)
        EXPECT_EQ(frameOf(KRV_DcmPreviewImage::renderPreviewAtPosition(dataset, p.position, buffer)), p.frame)
            << p.position;

    // The middle is the count halved and cut, counted from 0: 1 gives 0, 5 gives 2, 10 gives 5. A
    // single frame is tried with both settings of numberOfFrames.
    for (const auto& [frames, middle, numberOfFrames] :
         {std::tuple{1u, 0, false}, std::tuple{1u, 0, true}, std::tuple{5u, 2, true}, std::tuple{10u, 5, true}}) {
        DicomImageFixture spec = countedFrames(frames);
        spec.numberOfFrames = numberOfFrames;
        const std::string path = dir.file("frames" + std::to_string(frames) + ".dcm");
        ASSERT_EQ(writeImage(spec, path), "");
        EXPECT_EQ(frameOf(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(path), buffer)), middle)
            << frames;
    }
}

TEST(PreviewImage, ScratchBufferIsRenewedOnlyWhenTheSizeChanges)
{
    vorl::test::TempDir dir;
    DicomImageFixture small = countedFrames(1), large = countedFrames(1);
    // Eight rows of five columns need 40 values: the first 20 stay and the new ones are 7.
    large.rows = 8;
    large.values.resize(40, 7);
    ASSERT_EQ(writeImage(small, dir.file("small.dcm")), "");
    ASSERT_EQ(writeImage(large, dir.file("large.dcm")), "");
    KRV_DcmPreviewImage::ScratchBuffer buffer;
    ASSERT_FALSE(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(dir.file("small.dcm")), buffer).isNull());
    // One byte per pixel: 4 * 5 here, 8 * 5 for the larger image.
    EXPECT_EQ(buffer.size, 20u);
    const QImage picture =
        KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(dir.file("large.dcm")), buffer);
    EXPECT_EQ(buffer.size, 40u);
    // Only the address is compared: loading the same size again must reuse the block, not allocate
    // another.
    const unsigned char* kept = buffer.bytes.get();
    EXPECT_FALSE(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(dir.file("large.dcm")), buffer).isNull());
    EXPECT_EQ(buffer.bytes.get(), kept);
    // The picture owns its pixels.
    std::fill(buffer.bytes.get(), buffer.bytes.get() + buffer.size, 0x55);
    // Column 1, row 7 is pixel 36 with the value 7. It would read 0x55 if the picture still
    // pointed into the buffer filled above.
    EXPECT_NE(qRed(picture.pixel(1, 7)), 0x55);
}

TEST(PreviewImage, FailuresGiveNoPicture)
{
    vorl::test::TempDir dir;
    KRV_DcmPreviewImage::ScratchBuffer buffer;
    // A null dataset must give an empty list or a null picture, not a crash.
    EXPECT_TRUE(KRV_DcmPreviewImage(nullptr).frames().isEmpty());
    EXPECT_TRUE(KRV_DcmPreviewImage::renderPreviewAtPosition(nullptr, 0.5, buffer).isNull());
    EXPECT_TRUE(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(dir.file("absent.dcm")), buffer).isNull());
    vorl::test::writeFile(dir.file("text.dcm"), std::string(400, 'x'));
    EXPECT_TRUE(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(dir.file("text.dcm")), buffer).isNull());

    // JPEG 2000 data that is not decompressed first: DCMTK has no codec for
    // it. The file's preview decompresses it and renders.
    const DicomImageFixture spec = picture("MONOCHROME2", 16, true);
    ASSERT_EQ(writeImage(spec, dir.file("j2k.dcm"), Codec::Jpeg2000), "");
    DcmFileFormat j2k;
    // Loading succeeds, since it does not decode the pixels; it is the rendering from the dataset
    // that finds no codec.
    ASSERT_TRUE(j2k.loadFile(dir.file("j2k.dcm").c_str()).good());
    EXPECT_TRUE(KRV_DcmPreviewImage(j2k.getDataset()).frames().isEmpty());
    EXPECT_FALSE(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(dir.file("j2k.dcm")), buffer).isNull());

    // Sizes from a damaged header are checked in 64 bits before anything is
    // rendered: 65535 x 65535 x 2^31 - 1 frames over a few bytes; and within
    // the caps, against the pixel data there is (DCMTK renders short data at
    // the declared size: 200 bytes of a file took 1.6 GB).
    const struct {
        // A null rows or columns entry keeps the size of the image built below, 4 by 5.
        const char* name;
        const char* rows;
        const char* columns;
        const char* frames;
    } damaged[] = {
        {"frames", "4", "5", "2147483647"},
        {"rows and columns", "65535", "65535", "1"},
        {"all", "65535", "65535", "2147483647"},
        {"more than the pixel data holds", "516", "65528", "6"},
        {"a frame more than the pixel data holds", nullptr, nullptr, "3"},
    };
    for (const auto& d : damaged) {
        // The pixel data are 40 bytes, two frames of 20. The last case claims three frames and
        // needs 60, the smallest excess tried here.
        std::unique_ptr<DcmFileFormat> file = buildImage(countedFrames(2));
        DcmDataset* data = file->getDataset();
        if (d.rows)
            data->putAndInsertString(DCM_Rows, d.rows);
        if (d.columns)
            data->putAndInsertString(DCM_Columns, d.columns);
        data->putAndInsertString(DCM_NumberOfFrames, d.frames);
        const std::string path = dir.file(std::string("damaged-") + d.name + ".dcm");
        ASSERT_EQ(saveFile(*file, path), "");
        // The limit of five seconds spans all three calls. It catches code that gives no picture
        // in the end but works through the declared size first.
        const auto start = std::chrono::steady_clock::now();
        // The same damage goes through all three entry points, twice from memory and once from the
        // saved file.
        EXPECT_TRUE(KRV_DcmPreviewImage(data).frames().isEmpty()) << d.name;
        EXPECT_TRUE(KRV_DcmPreviewImage::renderPreviewAtPosition(data, 0.5, buffer).isNull()) << d.name;
        EXPECT_TRUE(KRV_DcmPreviewImage::loadPreviewImage(QString::fromStdString(path), buffer).isNull()) << d.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << d.name;
    }
}

}  // namespace
