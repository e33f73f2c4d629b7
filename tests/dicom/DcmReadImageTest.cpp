/*
 * Writes small DICOM images from fixture descriptions, reads them with DcmReadImage and compares
 * voxels, voxel type, geometry, rescale and log lines with what the fixture stored. Images reach
 * the reader as files, as streams or as data sets in memory, the last mostly to change attributes
 * after the pixels were built. A successful read is recognised by its dataset and a final "-- OK"
 * in the reader's messages, a refused one by the missing dataset and usually by the line that
 * names the reason. Further tests damage good files, forge the frame count and read on eight
 * threads at once.
 */
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include "DicomTestSupport.h"
#include "QtPrinters.h"
#include "dicom/DcmReadImage.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using krv::DcmReadImage;
using namespace vorl::test::dicom;

// Admits colour and temporal data, so that the pixel tests fail only over decoding and not because
// the options refuse such an image.
DcmReadImage::Options colourAnd4D()
{
    DcmReadImage::Options o;
    o.allowColor = true;
    o.allow4D = true;
    return o;
}

// Sets only the sample format; size, geometry and SOP class stay at the fixture's defaults. The
// default image has 3 columns and 4 rows, which makes 24 bytes at 16 bits.
DicomImageFixture mono(unsigned allocated, unsigned stored, bool isSigned)
{
    DicomImageFixture s;
    s.bitsAllocated = allocated;
    s.bitsStored = stored;
    s.isSigned = isSigned;
    return s;
}

// One kind of sample with the encodings to write it in and the voxel type expected from all of
// them. The type must not depend on the codec.
struct PixelCase {
    const char* name;
    DicomImageFixture spec;
    std::vector<Codec> codecs;
    vorl::TypeID type;
};

std::vector<PixelCase> pixelCases()
{
    // Cases that do not use this full list name their encodings themselves, so a new codec added
    // here is not tried with them.
    const std::vector<Codec> all{Codec::None, Codec::JpegLossless, Codec::JpegLs, Codec::Rle, Codec::Jpeg2000};
    std::vector<PixelCase> cases;
    // Throughout the list the expected type follows the allocated bits and the sign. The stored
    // bits do not narrow it: 12 bits in 16 still give a 16-bit type.
    cases.push_back({"uint8", mono(8, 8, false), all, vorl::TYPE_UINT8});
    cases.push_back({"int8", mono(8, 8, true), {Codec::None, Codec::Rle, Codec::Jpeg2000}, vorl::TYPE_INT8});
    cases.push_back({"uint16", mono(16, 16, false), all, vorl::TYPE_UINT16});
    cases.push_back({"int16", mono(16, 16, true), all, vorl::TYPE_INT16});
    // 12 bits stored in 16: not stretched to the 16-bit range.
    cases.push_back({"uint12", mono(16, 12, false), all, vorl::TYPE_UINT16});
    cases.push_back({"int12", mono(16, 12, true), all, vorl::TYPE_INT16});
    // Bits above Bits Stored that are not a sign extension are masked.
    DicomImageFixture noisy = mono(16, 12, true);
    // 0xA is 1010 in binary. In the four bits above the twelve stored ones it is neither 0000 nor
    // 1111, the two patterns a sign extension can produce, so a reader that does not mask returns
    // wrong values.
    noisy.highBits = 0xA;
    cases.push_back({"int12 high bits", noisy, {Codec::None, Codec::Rle}, vorl::TYPE_INT16});
    cases.push_back({"uint32", mono(32, 32, false), {Codec::None, Codec::Rle}, vorl::TYPE_UINT32});
    cases.push_back({"int32", mono(32, 32, true), {Codec::None, Codec::Rle}, vorl::TYPE_INT32});
    // 64-bit data is unpacked, never left as zeros.
    cases.push_back({"int64", mono(64, 64, true), {Codec::None, Codec::Rle}, vorl::TYPE_INT64});
    cases.push_back({"uint64", mono(64, 64, false), {Codec::None}, vorl::TYPE_UINT64});
    // MONOCHROME1 keeps the stored values, also through JPEG 2000.
    DicomImageFixture inverse = mono(16, 16, false);
    inverse.photometric = "MONOCHROME1";
    cases.push_back({"MONOCHROME1", inverse, all, vorl::TYPE_UINT16});
    // Every frame of compressed multi-frame data.
    DicomImageFixture frames = mono(16, 12, true);
    frames.frames = 3;
    cases.push_back({"3 frames", frames, all, vorl::TYPE_INT16});
    // The rescale stays in the table; the voxels keep the stored values.
    DicomImageFixture rescaled = mono(16, 16, true);
    rescaled.rescale = true;
    // With these numbers a stored 100 stands for 100 * 0.5 - 1024 = -974. The voxel has to remain
    // 100, while slope and intercept are found in the image's modality table.
    rescaled.slope = 0.5;
    rescaled.intercept = -1024;
    cases.push_back({"rescaled", rescaled, {Codec::None}, vorl::TYPE_INT16});
    return cases;
}

class DcmReadImageTest : public ::testing::Test {
protected:
    // Writes the fixture to a file and reads it back. Only the dataset is returned; the log stays
    // in the caller's reader, which is why the reader is passed in. The header is filled only if
    // the caller asks for it.
    vorl::ImageDatasetPtr load(const DicomImageFixture& spec, Codec codec, DcmReadImage& reader,
                                             std::shared_ptr<DcmDataset>* header = nullptr)
    {
        // The counter gives each image of a test its own file, so one combination of fixture and
        // codec never reads what another has written.
        const std::string path = dir.file(std::string("image-") + std::to_string(counter++) + ".dcm");
        const std::string error = writeImage(spec, path, codec);
        // The fatal ASSERT macros need a function that returns void, so a write error is only
        // recorded here. The load then fails as well, and the caller stops on the missing image.
        EXPECT_EQ(error, "");
        return reader.loadFile(header, QString::fromStdString(path)).dataset;
    }
    vorl::test::TempDir dir;
    int counter = 0;
};

TEST_F(DcmReadImageTest, LosslessDataDecodesToTheStoredValues)
{
    for (const PixelCase& c : pixelCases()) {
        for (Codec codec : c.codecs) {
            SCOPED_TRACE(std::string(c.name) + " " + codecName(codec));
            // A new reader for each combination, so that its messages belong to this image alone.
            DcmReadImage reader(colourAnd4D());
            const vorl::ImageDatasetPtr image = load(c.spec, codec, reader);
            // Has to be fatal, since the lines below dereference the image.
            ASSERT_TRUE(image) << reader.messages.join("\n").toStdString();
            EXPECT_EQ(reader.messages.last(), QStringLiteral("-- OK"));
            EXPECT_EQ(image->type_id(), c.type);
            EXPECT_EQ(image->dimensions()[0], c.spec.columns);
            EXPECT_EQ(image->dimensions()[1], c.spec.rows);
            EXPECT_EQ(image->dimensions()[2], c.spec.frames);
            EXPECT_EQ(voxels(*image), storedValues(c.spec));
            // Without rescale attributes the table must still be valid and change nothing, with
            // slope 1 and intercept 0.
            EXPECT_TRUE(image->modalityLut.isValid());
            EXPECT_DOUBLE_EQ(image->modalityLut.getSlope(), c.spec.rescale ? c.spec.slope : 1.0);
            EXPECT_DOUBLE_EQ(image->modalityLut.getIntercept(), c.spec.rescale ? c.spec.intercept : 0.0);
        }
    }
}

TEST_F(DcmReadImageTest, NativeTransferSyntaxes)
{
    // These differ from the usual explicit little endian: implicit files carry no VR, big endian
    // swaps the bytes of each 16-bit sample, and the deflated form compresses the whole data set.
    for (E_TransferSyntax xfer : {EXS_LittleEndianImplicit, EXS_BigEndianExplicit, EXS_DeflatedLittleEndianExplicit}) {
        for (const DicomImageFixture& spec : {mono(8, 8, false), mono(16, 12, true), mono(16, 16, false)}) {
            SCOPED_TRACE(std::string(DcmXfer(xfer).getXferName()) + " " + std::to_string(spec.bitsStored));
            std::unique_ptr<DcmFileFormat> file = buildImage(spec);
            const std::string path = dir.file("xfer" + std::to_string(counter++) + ".dcm");
            ASSERT_TRUE(file->saveFile(path.c_str(), xfer).good());
            // Created with default options, so greyscale images must load without colour or 4D
            // being allowed.
            DcmReadImage reader;
            const auto image = reader.loadFile(nullptr, QString::fromStdString(path)).dataset;
            ASSERT_TRUE(image) << reader.messages.join("\n").toStdString();
            EXPECT_EQ(voxels(*image), storedValues(spec));
        }
    }
}

TEST_F(DcmReadImageTest, ColourBecomesGrey)
{
    DicomImageFixture rgb = mono(8, 8, false);
    rgb.photometric = "RGB";
    // Twelve pixels of three samples, 36 values for the 3 by 4 image. Pure red, green and blue
    // come first because they show each component's weight separately.
    rgb.values = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 200, 100, 0, 1, 2, 3,
                  4,   5, 6, 7, 8,   9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
    DicomImageFixture planar = rgb;
    // Stores the same image as three component planes instead of interleaved pixels. Reading the
    // planes as pixels would mix up the colours and miss the expected greys.
    planar.planar = 1;
    DicomImageFixture palette = mono(8, 8, false);
    palette.photometric = "PALETTE COLOR";
    const struct {
        const char* name;
        DicomImageFixture spec;
        Codec codec;
        std::vector<long long> expected;
    } cases[] = {
        {"rgb", rgb, Codec::None, luminance(rgb)},
        {"rgb planar", planar, Codec::None, luminance(planar)},
        {"rgb rle", rgb, Codec::Rle, luminance(rgb)},
        {"rgb planar rle", planar, Codec::Rle, luminance(planar)},
        {"rgb jpeg lossless", rgb, Codec::JpegLossless, luminance(rgb)},
        {"palette", palette, Codec::None, luminance(palette)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DcmReadImage reader(colourAnd4D());
        const vorl::ImageDatasetPtr image = load(c.spec, c.codec, reader);
        ASSERT_TRUE(image) << reader.messages.join("\n").toStdString();
        EXPECT_EQ(image->type_id(), vorl::TYPE_UINT8);
        EXPECT_EQ(voxels(*image), c.expected);
    }
    // The cases above compare the reader with a helper of the fixtures. These fixed numbers tie
    // the helper down, so that a mistake made alike in both does not pass.
    EXPECT_EQ(luminance(rgb)[0], 76);
    EXPECT_EQ(luminance(rgb)[1], 149);
    EXPECT_EQ(luminance(rgb)[2], 29);

    // JPEG 2000 colour becomes the mean of the three components.
    DcmReadImage reader(colourAnd4D());
    const vorl::ImageDatasetPtr image = load(rgb, Codec::Jpeg2000, reader);
    ASSERT_TRUE(image) << reader.messages.join("\n").toStdString();
    const std::vector<long long> v = voxels(*image);
    // Pure red tells the two conversions apart: the mean is 255 / 3 = 85, while the weighted grey
    // of the other encodings is 76.
    EXPECT_EQ(v[0], 85);
    EXPECT_EQ(v[4], 100);  // (200 + 100 + 0) / 3
}

TEST_F(DcmReadImageTest, GeometryAndHeader)
{
    DicomImageFixture spec = mono(16, 16, true);
    spec.position[0] = -10;
    spec.position[2] = 42.5;
    // Turns the image by a quarter: rows run along +y and columns along -x. Swapped or unsigned
    // direction vectors would not survive the checks below.
    spec.orientation[0] = 0;
    spec.orientation[1] = 1;
    spec.orientation[3] = -1;
    spec.orientation[4] = 0;
    DcmReadImage reader;
    std::shared_ptr<DcmDataset> header;
    const vorl::ImageDatasetPtr image = load(spec, Codec::None, reader, &header);
    ASSERT_TRUE(image);
    const vorl::WorldCoordinates origin = image->worldEmbedding.getDatasetOrigin();
    EXPECT_DOUBLE_EQ(origin[0], -10.0);
    EXPECT_DOUBLE_EQ(origin[2], 42.5);
    // Pixel Spacing in DICOM names the distance between rows first and between columns second. The
    // voxel's x spacing is the distance between columns, so the two values change places.
    const vorl::WorldCoordinates spacing = image->worldEmbedding.getVoxelSpacing();
    EXPECT_DOUBLE_EQ(spacing[0], 0.25);  // column spacing
    EXPECT_DOUBLE_EQ(spacing[1], 0.5);   // row spacing
    EXPECT_DOUBLE_EQ(spacing[2], 1.0);
    vorl::Vector3D row, column;
    image->worldEmbedding.getDirectionCosines(row, column);
    EXPECT_DOUBLE_EQ(row[1], 1.0);
    EXPECT_DOUBLE_EQ(column[0], -1.0);
    ASSERT_TRUE(header);
    DcmElement* pixels = nullptr;
    ASSERT_TRUE(header->findAndGetElement(DCM_PixelData, pixels).good());
    // The returned header keeps the Pixel Data element but not its contents, while other
    // attributes such as the patient's name remain readable.
    EXPECT_EQ(pixels->getLength(), 0u);
    OFString name;
    EXPECT_TRUE(header->findAndGetOFString(DCM_PatientName, name).good());
    EXPECT_EQ(name, "Doe^John");
    // The last message is "-- OK", so the summary is the one before it.
    EXPECT_EQ(reader.messages.at(reader.messages.size() - 2),
              QStringLiteral("-- Successfully loaded DICOM image: 3 x 4 pixel of depth 16 (16), signed, MONOCHROME2"));
}

// One data set changed after it was built, read in memory.
struct Edit {
    DcmTagKey tag;
    const char* value;  // null: delete the attribute
};

TEST_F(DcmReadImageTest, RefusedAndDegradedAttributes)
{
    // The messages are compared as whole lines, so the leading and trailing blanks are part of the
    // expected text.
    const QString color = "  -- Data containing color is not supported. ";
    // Each case builds a valid image, changes attributes without touching the pixels and names a
    // line the log must contain. Setting Rows to 8 asks for 3 * 8 * 2 = 48 bytes where 24 exist.
    // The huge frame count asks for more than 51 billion, a size that no longer fits into 32 bits.
    const struct {
        const char* name;
        DicomImageFixture spec;
        std::vector<Edit> edits;
        bool allowColor, allow4D;
        bool loads;
        QString expected;  // a line that must appear
    } cases[] = {
        {"packed 12 bits", mono(16, 12, false), {{DCM_BitsAllocated, "12"}}, true, true, false,
         "-- Unsupported pixel representation (12, 0)"},
        {"high bit", mono(16, 12, false), {{DCM_HighBit, "15"}}, true, true, false,
         "  -- Unsupported pixel format: HighBit (0x0028, 0x0102) is 15, should be 11"},
        {"two samples", mono(8, 8, false), {{DCM_SamplesPerPixel, "2"}}, true, true, false,
         "  -- Unsupported pixel format: SamplesPerPixel (0x0028, 0x0002) is 2, should be 1"},
        {"no samples per pixel", mono(8, 8, false), {{DCM_SamplesPerPixel, nullptr}}, true, true, true,
         "  FAILED to access attribute 'SamplesPerPixel'"},
        {"rgb without colour", [] { DicomImageFixture s = mono(8, 8, false); s.photometric = "RGB"; return s; }(), {}, false,
         true, false, color},
        {"palette without colour", [] { DicomImageFixture s = mono(8, 8, false); s.photometric = "PALETTE COLOR"; return s; }(),
         {}, false, true, false, color},
        {"temporal", [] { DicomImageFixture s = mono(8, 8, false); s.frames = 2; return s; }(),
         {{DCM_DimensionOrganizationType, "3D_TEMPORAL"}}, true, false, false, " -- Temporal data is not supported."},
        {"temporal allowed", [] { DicomImageFixture s = mono(8, 8, false); s.frames = 2; return s; }(),
         {{DCM_DimensionOrganizationType, "3D_TEMPORAL"}}, true, true, true, "-- OK"},
        {"huge frame count", mono(16, 16, false), {{DCM_NumberOfFrames, "2147483647"}}, true, true, false,
         "  -- Pixel data too short: 24 bytes for 2147483647 frames of 3 x 4 pixels"},
        {"short pixel data", mono(16, 16, false), {{DCM_Rows, "8"}}, true, true, false,
         "  -- Pixel data too short: 24 bytes for 1 frames of 3 x 8 pixels"},
        {"no photometric", mono(16, 16, false), {{DCM_PhotometricInterpretation, nullptr}}, true, true, true,
         "-- Successfully loaded DICOM image: 3 x 4 pixel of depth 16 (16), unsigned, MONOCHROME2"},
        {"CT without rescale", mono(16, 16, false), {}, true, true, true,
         "  FAILED to access attribute 'RescaleIntercept'"},
        {"MR without spacing", [] { DicomImageFixture s = mono(16, 16, false); s.sopClass = MrImageStorage; return s; }(),
         {{DCM_PixelSpacing, nullptr}}, true, true, true, "  FAILED to access attribute 'PixelSpacing'"},
        {"no rows", mono(16, 16, false), {{DCM_Rows, nullptr}}, true, true, false,
         "  FAILED to access attribute 'Rows'"},
        {"zero columns", mono(16, 16, false), {{DCM_Columns, "0"}}, true, true, false,
         "  -- Unsupported pixel format: image of 0 x 4 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<DcmFileFormat> file = buildImage(c.spec);
        DcmDataset* d = file->getDataset();
        for (const Edit& e : c.edits) {
            // Without a value the attribute is deleted. US attributes are stored as 16-bit numbers
            // and need converting; others, such as Number of Frames, are text in DICOM and take
            // the string as it is.
            if (!e.value)
                d->findAndDeleteElement(e.tag);
            else if (DcmTag(e.tag).getEVR() == EVR_US)
                d->putAndInsertUint16(e.tag, static_cast<Uint16>(std::stoi(e.value)));
            else
                d->putAndInsertString(e.tag, e.value);
        }
        DcmReadImage::Options options;
        options.allowColor = c.allowColor;
        options.allow4D = c.allow4D;
        DcmReadImage reader(options);
        // Read straight from memory, because writing the file first could fail on or alter the
        // inconsistent attributes that the case is about.
        const vorl::ImageDatasetPtr image = reader.readDataset(nullptr, d).dataset;
        EXPECT_EQ(bool(image), c.loads) << reader.messages.join("\n").toStdString();
        EXPECT_TRUE(reader.messages.contains(c.expected)) << reader.messages.join("\n").toStdString();
        // The log must end in a clear verdict in both cases. Images that load with a complaint
        // about a missing attribute still end in "-- OK".
        EXPECT_EQ(reader.messages.last(), c.loads ? QStringLiteral("-- OK") : QStringLiteral("-- FAILED"));
    }
    // An MR image without spacing keeps spacing 1; a secondary capture reports nothing.
    DicomImageFixture sc = mono(16, 16, false);
    sc.sopClass = SecondaryCaptureStorage;
    sc.geometry = false;
    std::unique_ptr<DcmFileFormat> file = buildImage(sc);
    DcmReadImage reader;
    ASSERT_TRUE(reader.readDataset(nullptr, file->getDataset()));
    // Exactly two messages leave no room for a complaint about missing spacing or rescale, which a
    // CT or MR image without them does get.
    EXPECT_EQ(reader.messages.size(), 2);
}

TEST_F(DcmReadImageTest, BadFilesAndStreams)
{
    const DicomImageFixture spec = mono(16, 16, true);
    const std::string good = dir.file("good.dcm");
    ASSERT_EQ(writeImage(spec, good), "");
    const std::string bytes = vorl::test::readFile(good);

    DcmReadImage reader;
    // A failed load reports itself in three ways that must agree: ok is false, there is no
    // dataset, and the result's message is the reader's log joined into one text.
    const vorl::ReadResult missing = reader.loadFile(nullptr, QString::fromStdString(dir.file("missing.dcm")));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.dataset);
    EXPECT_EQ(reader.messages.at(1), QStringLiteral("-- FAILED to read DICOM data from file"));
    EXPECT_EQ(missing.message, reader.messages.join('\n').toStdString());

    // Every truncation of the file fails cleanly or loads (a cut in the
    // padding), never reads past what is there.
    for (std::size_t cut : {std::size_t(10), std::size_t(140), bytes.size() / 2, bytes.size() - 2}) {
        // The cuts fall inside the 128-byte preamble, shortly after the DICM mark that ends at
        // byte 132, in the middle of the file and two bytes before its end. None of them may give
        // an image.
        const std::string path = dir.file("cut.dcm");
        vorl::test::writeFile(path, bytes.substr(0, cut));
        DcmReadImage r;
        const auto image = r.loadFile(nullptr, QString::fromStdString(path)).dataset;
        EXPECT_FALSE(image) << cut;
    }

    // 300 bytes reach past the preamble and the place of the DICM mark, so the stream is long
    // enough to be checked and simply lacks the mark.
    std::istringstream notDicom(std::string(300, 'x'));
    EXPECT_FALSE(reader.loadStream(nullptr, notDicom));
    // The reader was already used for the missing file. Comparing the whole list shows that each
    // load starts with an empty log.
    EXPECT_EQ(reader.messages, (QStringList{"Loading DICOM streamed...", "-- not a valid DICOM file"}));

    std::istringstream stream(bytes);
    std::shared_ptr<DcmDataset> header;
    const vorl::ImageDatasetPtr image = reader.loadStream(&header, stream).dataset;
    ASSERT_TRUE(image) << reader.messages.join("\n").toStdString();
    EXPECT_EQ(voxels(*image), storedValues(spec));
    EXPECT_TRUE(header);

    // Lengths past the end of the stream.
    std::string longer = bytes;
    // These are the four bytes of the Pixel Data tag (7FE0,0010) in little endian order. The
    // length is passed because the last byte is zero and would otherwise end the string early.
    const std::size_t at = longer.rfind(std::string("\xe0\x7f\x10\x00", 4));
    ASSERT_NE(at, std::string::npos);
    // In explicit VR the tag, the VR and two reserved bytes take eight bytes, so the length begins
    // at offset 8. The two changed bytes turn 24 into 0xFFF0, or 65520, far more than the stream
    // still holds.
    longer[at + 8] = '\xf0';
    longer[at + 9] = '\xff';
    std::istringstream past(longer);
    EXPECT_FALSE(reader.loadStream(nullptr, past));
}

TEST_F(DcmReadImageTest, CorruptCompressedStreamsFail)
{
    const DicomImageFixture spec = mono(16, 16, false);
    for (Codec codec : {Codec::Rle, Codec::Jpeg2000, Codec::JpegLs, Codec::JpegLossless}) {
        SCOPED_TRACE(codecName(codec));
        const std::string path = dir.file(std::string("corrupt-") + codecName(codec) + ".dcm");
        ASSERT_EQ(writeImage(spec, path, codec), "");
        std::string bytes = vorl::test::readFile(path);
        // Overwrite the middle of the first fragment after the offset table.
        const std::size_t table = bytes.rfind(std::string("\xfe\xff\x00\xe0", 4));
        // The position is that of the last item tag (FFFE,E000) in the file. An image of one frame
        // is used, so this is the item with the encoded data and not the offset table.
        ASSERT_NE(table, std::string::npos);
        // Skips the item's tag and length, four bytes each, and overwrites up to 16 bytes after
        // them. The item structure stays intact, so the file can still be parsed and the damage is
        // left for the decoder to meet.
        for (std::size_t i = table + 8; i < table + 24 && i < bytes.size(); ++i)
            bytes[i] = '\xff';
        vorl::test::writeFile(path, bytes);
        DcmReadImage reader;
        EXPECT_FALSE(reader.loadFile(nullptr, QString::fromStdString(path)));
        EXPECT_NE(reader.messages.last(), QStringLiteral("-- OK"));
    }
}

TEST_F(DcmReadImageTest, CompressedDataMustHoldTheDeclaredFrames)
{
    // Decoders size their buffers from the attributes: a forged frame count
    // is refused before any of them runs.
    for (Codec codec : {Codec::JpegLs, Codec::JpegLossless, Codec::Rle, Codec::Jpeg2000}) {
        SCOPED_TRACE(codecName(codec));
        const std::string path = dir.file(std::string("frames-") + codecName(codec) + ".dcm");
        ASSERT_EQ(writeImage(mono(16, 16, false), path, codec), "");
        // The data set belongs to this object, which therefore has to live until the reader is
        // done with it.
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(path.c_str()).good());
        // The largest signed 32-bit number. Multiplied by the 24 bytes of a frame it overflows
        // 32-bit arithmetic, so a size computed that way would look small enough to accept.
        file.getDataset()->putAndInsertString(DCM_NumberOfFrames, "2147483647");
        DcmReadImage reader;
        EXPECT_FALSE(reader.readDataset(nullptr, file.getDataset()));
        EXPECT_TRUE(reader.messages.contains(
            "-- FAILED: the compressed pixel data cannot hold the image its attributes describe"));
        // Nor is the encoding called unsupported: it is not the reason.
        for (const QString& line : reader.messages)
            EXPECT_FALSE(line.startsWith("-- unsupported encoding")) << line.toStdString();
    }
}

TEST_F(DcmReadImageTest, LoadsOnSeveralThreadsAtOnce)
{
    DicomImageFixture spec = mono(16, 12, true);
    spec.frames = 2;
    std::vector<std::string> paths;
    const Codec codecs[] = {Codec::JpegLossless, Codec::JpegLs, Codec::Rle, Codec::Jpeg2000};
    for (Codec codec : codecs) {
        paths.push_back(dir.file(std::string("thread-") + codecName(codec) + ".dcm"));
        ASSERT_EQ(writeImage(spec, paths.back(), codec), "");
    }
    // Each thread writes only its own element, so the counters need no lock. The vector has its
    // full size before the threads start and is not resized later.
    std::vector<int> good(8, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop goes on changing t while the
        // threads run. Everything else is shared by reference and only read, apart from the
        // counters.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                DcmReadImage reader;
                // Adding the round moves each thread on to another codec: thread 1 reads files 1,
                // 2, 3, 0 and 1. In five rounds every thread meets all four codecs, while
                // different decoders run side by side.
                const auto image =
                    reader.loadFile(nullptr, QString::fromStdString(paths[(t + round) % 4])).dataset;
                // Adds one when the image loaded and its voxels are right. The check on the image
                // comes first, so a failed load is not dereferenced.
                good[t] += image && voxels(*image) == storedValues(spec);
            }
        });
    }
    // All threads must have ended before the counters are read, and before the paths and the
    // fixture they refer to go out of scope.
    for (std::thread& t : threads)
        t.join();
    for (int g : good)
        EXPECT_EQ(g, 5);
}

}  // namespace
