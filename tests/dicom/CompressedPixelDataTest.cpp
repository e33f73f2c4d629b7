/*
 * Checks how compressed pixel data is recognised, decoded and refused, along with the helpers
 * around it. RLE frames are built by hand, byte by byte, while the image tests write fixture files
 * with a chosen codec, load them through DCMTK and decode the loaded data set in place. The
 * refusal tests damage a loaded data set in memory, either by deleting an attribute or by patching
 * JPEG bytes, and load the file again for each variant. The remaining tests cover data set
 * helpers, the JPEG 2000 decoder's format detection and error state, and stream copying.
 */
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpixel.h>

#include "QtPrinters.h"
#include "dicom/AttributeGetter.h"
#include "dicom/CompressedPixelData.h"
#include "dicom/DcmHeader.h"
#include "dicom/DcmStreams.h"
#include "dicom/Jpeg2000Decoder.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using namespace vorl::test::dicom;
using Bytes = std::vector<std::uint8_t>;

// An RLE frame: header with the segment count and offsets, then segments.
Bytes rleFrame(const std::vector<Bytes>& segments, std::uint32_t announced = 0)
{
    // The RLE header is 64 bytes: sixteen 32-bit little-endian words, the segment count and then
    // up to 15 offsets. The copies below use the host's byte order, so they fit a little-endian
    // host.
    Bytes out(64, 0);
    // A nonzero `announced` replaces the true count, which lets a case declare more segments than
    // the frame holds; 0 means the true count.
    const std::uint32_t count = announced ? announced : static_cast<std::uint32_t>(segments.size());
    std::memcpy(out.data(), &count, 4);
    for (std::size_t s = 0; s < segments.size(); ++s) {
        // Offsets count from the start of the frame, so the first is 64. With segments of three
        // bytes each, the next are 67 and 70.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Word 0 is the count, so offset s sits at byte 4 + 4 * s. The fifteenth fills bytes 60 to
        // 63; a further one would land in the segment data.
        std::memcpy(out.data() + 4 + 4 * s, &offset, 4);
        out.insert(out.end(), segments[s].begin(), segments[s].end());
    }
    return out;
}

// The resident peak since the last reset, in kB.
long residentPeakKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line reads like "VmHWM:   1234 kB". The prefix has six characters, and stol skips the
    // blanks before the number and stops at the unit.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    // Where no such line exists, both readings of a comparison are -1 and their difference is 0.
    return -1;
}

// Valid frames are compared byte by byte; damaged ones, with a wrong count, offset or length, must
// be refused.
TEST(RleDecoderTest, Frames)
{
    const struct {
        const char* name;
        // Segments hold PackBits data: a control byte n up to 127 copies the next n + 1 bytes, one
        // above 128 repeats the next byte 257 - n times, and 128 does nothing. So 01 7 8 FE 9
        // gives 7 8, then 257 - 254 = 3 nines.
        Bytes frame;
        // Pixels in one frame, which sets how much each segment must yield. FD 1 stands for four
        // ones, but with two pixels only two are kept.
        std::size_t pixels;
        // A frame needs samples * bytes segments, one per byte plane with the high byte first. So
        // 12 and 34 in two segments make the 16-bit value 0x1234, written out as 34 12.
        unsigned samples, bytes;
        // Chooses the output order for colour: planar gives 1 2 3 4 5 6, all of one sample first,
        // and interleaved gives 1 3 5 2 4 6, pixel by pixel.
        bool planar;
        bool ok;
        // Left empty in the rows that must fail, since it is compared only after a successful
        // decode.
        Bytes expected;
    } cases[] = {
        {"literal and run", rleFrame({{0x01, 7, 8, 0xFE, 9}}), 5, 1, 1, false, true, {7, 8, 9, 9, 9}},
        {"16 bits little-endian", rleFrame({{0x00, 0x12}, {0x00, 0x34}}), 1, 1, 2, false, true, {0x34, 0x12}},
        {"rgb interleaved", rleFrame({{0x01, 1, 2}, {0x01, 3, 4}, {0x01, 5, 6}}), 2, 3, 1, false, true,
         {1, 3, 5, 2, 4, 6}},
        {"rgb planar keeps every plane", rleFrame({{0x01, 1, 2}, {0x01, 3, 4}, {0x01, 5, 6}}), 2, 3, 1, true, true,
         {1, 2, 3, 4, 5, 6}},
        {"no-op byte skipped", rleFrame({{0x80, 0x00, 7}}), 1, 1, 1, false, true, {7}},
        {"run clipped at the frame", rleFrame({{0xFD, 1}}), 2, 1, 1, false, true, {1, 1}},
        {"16 segments announced", rleFrame({{0x00, 7}}, 16), 1, 1, 1, false, false, {}},
        {"too few segments", rleFrame({{0x00, 7}}), 1, 1, 2, false, false, {}},
        {"short segment", rleFrame({{0x00, 7}}), 2, 1, 1, false, false, {}},
        {"literal past the end", rleFrame({{0x05, 7}}), 2, 1, 1, false, false, {}},
        {"run without value", rleFrame({{0xFE}}), 2, 1, 1, false, false, {}},
        {"offset past the end", [] { Bytes f = rleFrame({{0x00, 7}}); f[4] = 0xF0; return f; }(), 1, 1, 1, false,
         false, {}},
        {"header only", Bytes(10, 0), 1, 1, 1, false, false, {}},
    };
    for (const auto& c : cases) {
        // A new buffer for each case, so bytes from an earlier case can't make a later one pass.
        Bytes out;
        EXPECT_EQ(dcm::decodeRleFrames(c.frame.data(), c.frame.size(), c.pixels, c.samples, c.bytes, c.planar, out),
                  c.ok)
            << c.name;
        if (c.ok) {
            EXPECT_EQ(out, c.expected) << c.name;
        }
    }
}

// Takes the same two-frame image through each storage form and requires the same native
// description at the end, whichever decoder did the work.
TEST(CompressedPixelDataTest, RecognisesAndDecodesInPlace)
{
    vorl::test::TempDir dir;
    DicomImageFixture spec;
    // Twelve stored bits occupy 16 allocated ones, so each sample takes two bytes; the checks on
    // BitsAllocated and on the length rely on this.
    spec.bitsStored = 12;
    spec.isSigned = true;
    spec.photometric = "MONOCHROME1";
    spec.frames = 2;
    const struct {
        // The expected answers of the two recognisers. JPEG-LS is neither, yet it is encapsulated
        // and has to be decoded by decompressToNative alone.
        Codec codec;
        bool jpeg2000, rle;
    } cases[] = {{Codec::None, false, false}, {Codec::Rle, false, true}, {Codec::Jpeg2000, true, false},
                 {Codec::JpegLs, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(codecName(c.codec));
        const std::string path = dir.file(std::string(codecName(c.codec)) + ".dcm");
        ASSERT_EQ(writeImage(spec, path, c.codec), "");
        // Owns the data set, so `d` and the element pointers taken from it are valid only within
        // this pass of the loop.
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(path.c_str()).good());
        DcmDataset* d = file.getDataset();
        EXPECT_EQ(dcm::isJpeg2000Compressed(d), c.jpeg2000);
        EXPECT_EQ(dcm::isRleCompressed(d), c.rle);
        std::size_t length = 1;
        const bool encapsulated = c.codec != Codec::None;
        EXPECT_EQ(dcm::collectPixelFragments(d, length) != nullptr, encapsulated);
        // JPEG 2000 and RLE have decoders of their own that must run first; decompressToNative
        // then meets data that is already native and still has to succeed, as it does for the
        // uncompressed file.
        if (c.jpeg2000) {
            ASSERT_TRUE(dcm::decompressJpeg2000PixelData(d));
        }
        if (c.rle) {
            ASSERT_TRUE(dcm::decompressRlePixelData(d));
        }
        ASSERT_TRUE(dcm::decompressToNative(d, true));
        Uint16 bitsAllocated = 0, samples = 0, representation = 0;
        d->findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
        d->findAndGetUint16(DCM_SamplesPerPixel, samples);
        d->findAndGetUint16(DCM_PixelRepresentation, representation);
        EXPECT_EQ(bitsAllocated, 16);
        EXPECT_EQ(samples, 1);
        EXPECT_EQ(representation, 1);  // the header's signedness
        OFString photometric;
        d->findAndGetOFString(DCM_PhotometricInterpretation, photometric);
        EXPECT_EQ(photometric, "MONOCHROME1");  // kept, so nothing inverts the values
        DcmElement* pixels = nullptr;
        ASSERT_TRUE(d->findAndGetElement(DCM_PixelData, pixels).good());
        // The length is in bytes, two for each sample.
        EXPECT_EQ(pixels->getLength(), spec.sampleCount() * 2);  // both frames
    }
    // A null data set is answered with false, so callers need not test for it first.
    EXPECT_FALSE(dcm::isJpeg2000Compressed(nullptr));
    EXPECT_FALSE(dcm::decompressRlePixelData(nullptr));
    EXPECT_FALSE(dcm::decompressToNative(nullptr, true));
}

// JPEG 2000 frames are decoded only into the grid Rows and Columns give;
// without them the codestream's own size would be the decoder's only
// bound. Here an image of 2048 x 2048: nothing decoded, no memory taken.
TEST(CompressedPixelDataTest, AJpeg2000ImageWithoutItsGridIsNotDecoded)
{
    vorl::test::TempDir dir;
    DicomImageFixture spec;
    spec.rows = spec.columns = 2048;
    const std::string path = dir.file("large.dcm");
    ASSERT_EQ(writeImage(spec, path, Codec::Jpeg2000), "");
    // Each attribute is removed on its own from a freshly loaded file, so lacking either one must
    // be enough to refuse the image.
    for (const DcmTagKey& tag : {DCM_Rows, DCM_Columns}) {
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(path.c_str()).good());
        DcmDataset* d = file.getDataset();
        d->findAndDeleteElement(tag);
        // On Linux, writing 5 here resets the peak resident size of the process. Otherwise the
        // peak left from writing the image could hide a later allocation. The temporary stream is
        // closed at the end of the statement, so the reset is done before the first reading.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = residentPeakKb();
        EXPECT_FALSE(dcm::decompressJpeg2000PixelData(d));
        // The limit is 16 MiB, in kB. That is what 2048 * 2048 samples take as 32-bit integers,
        // the form in which OpenJPEG holds one decoded component.
        EXPECT_LT(residentPeakKb() - before, 16 * 1024) << tag.toString().c_str();
    }
}

// DCMTK's JPEG decoder, scanning for the bit depth, stands still at a TEM
// marker (FF01) before the frame header, also one it reaches over fill
// bytes (FF FF, a step of one): such data is not handed to it.
TEST(CompressedPixelDataTest, JpegFragmentsThatWouldHoldTheDecoderAreRefused)
{
    vorl::test::TempDir dir;
    DicomImageFixture spec;
    const std::string path = dir.file("jpeg.dcm");
    ASSERT_EQ(writeImage(spec, path, Codec::JpegLossless), "");
    // 0 leaves the data intact and proves that the file is decodable, 1 puts the marker right
    // after SOI, and 2 puts fill bytes before it.
    for (const int how : {0, 1, 2}) {
        const bool marked = how > 0;
        SCOPED_TRACE(how);
        DcmFileFormat file;
        ASSERT_TRUE(file.loadFile(path.c_str()).good());
        DcmDataset* d = file.getDataset();
        DcmElement* element = nullptr;
        ASSERT_TRUE(d->findAndGetElement(DCM_PixelData, element).good());
        DcmPixelSequence* sequence = nullptr;
        E_TransferSyntax xfer = EXS_Unknown;
        const DcmRepresentationParameter* parameter = nullptr;
        auto* pixels = static_cast<DcmPixelData*>(element);
        // Yields the transfer syntax and parameters under which the data is stored; the next call
        // needs that pair to find the fragment sequence.
        pixels->getOriginalRepresentationKey(xfer, parameter);
        ASSERT_TRUE(pixels->getEncapsulatedRepresentation(xfer, parameter, sequence).good());
        DcmPixelItem* fragment = nullptr;
        Uint8* bytes = nullptr;
        // Item 0 of a pixel sequence is the offset table, so the first compressed fragment is item
        // 1.
        ASSERT_TRUE(sequence->getItem(fragment, 1).good());
        // Points into the fragment's own buffer, so the writes below change the loaded data set
        // but not the file.
        ASSERT_TRUE(fragment->getUint8Array(bytes).good());
        ASSERT_EQ(bytes[0], 0xFF);
        ASSERT_EQ(bytes[1], 0xD8);  // SOI, then the first marker segment
        // Byte 2 is already the FF of the next marker; changing only its code makes the data start
        // FF D8 FF 01.
        if (how == 1)
            bytes[3] = 0x01;
        if (how == 2) {
            // The data now starts FF D8 FF FF FF 01, so a scan reaches the marker only after
            // stepping over fill bytes.
            bytes[2] = bytes[3] = bytes[4] = 0xFF;
            bytes[5] = 0x01;
        }
        // The check and the decoding entry point must agree, so decompressToNative has to refuse
        // the marked data by itself.
        EXPECT_EQ(dcm::jpegFragmentsDecodable(d), !marked);
        EXPECT_EQ(dcm::decompressToNative(d, true), !marked);
    }
}

TEST(CompressedPixelDataTest, DataSetHelpers)
{
    DcmDataset d;
    EXPECT_FALSE(dcm::hasAttributeValue(nullptr, DCM_PatientName));
    // An element that is present but empty counts as having no value.
    d.putAndInsertString(DCM_PatientName, "");
    EXPECT_FALSE(dcm::hasAttributeValue(&d, DCM_PatientName));
    d.putAndInsertString(DCM_PatientName, "Doe");
    EXPECT_TRUE(dcm::hasAttributeValue(&d, DCM_PatientName));

    const Uint8 bytes[4] = {1, 2, 3, 4};
    d.putAndInsertUint8Array(DCM_PixelData, bytes, 4);
    // The header's data set keeps the attributes, but its pixel data has length 0 although four
    // bytes were put in.
    krv::DcmHeader header(d);
    DcmElement* pixels = nullptr;
    ASSERT_TRUE(header.dataset()->findAndGetElement(DCM_PixelData, pixels).good());
    EXPECT_EQ(pixels->getLength(), 0u);
    EXPECT_TRUE(dcm::hasAttributeValue(header.dataset().get(), DCM_PatientName));
    const krv::DcmHeader copy(header);
    // Copying a header makes a data set of its own, so the two pointers must differ while the
    // contents are still there.
    EXPECT_NE(copy.dataset(), header.dataset());
    EXPECT_TRUE(dcm::hasAttributeValue(copy.dataset().get(), DCM_PatientName));
    EXPECT_TRUE(krv::DcmHeader().isEmpty());

    // Works on the data set passed in and replaces its pixel data by an empty element.
    dcm::insertEmptyPixelData(&d);
    ASSERT_TRUE(d.findAndGetElement(DCM_PixelData, pixels).good());
    EXPECT_EQ(pixels->getLength(), 0u);

    d.putAndInsertString(DCM_SpecificCharacterSet, "ISO_IR 192");
    d.putAndInsertString(DCM_StudyDescription, "K\xc3\xb6rper");
    // The text dump must decode values by the data set's character set, here UTF-8; a getter
    // without an item gives an empty text.
    const QString text = dcm::datasetText(dcm::AttributeGetter(&d));
    EXPECT_TRUE(text.contains(QString::fromUtf8("K\xc3\xb6rper"))) << text.toStdString();
    EXPECT_TRUE(dcm::datasetText(dcm::AttributeGetter(nullptr)).isEmpty());
}

TEST(Jpeg2000DecoderTest, FormatsAndFailures)
{
    krv::Jpeg2000Decoder d;
    // FF4F and FF51 are the first two markers of a JPEG 2000 codestream. Lengths are passed
    // explicitly because the data contains a zero byte.
    const char codestream[] = "\xff\x4f\xff\x51\x00";
    const char jp2[] = "\x0d\x0a\x87\x0a\x00";
    EXPECT_EQ(d.detectFormat(codestream, 5), krv::Jpeg2000Decoder::Codestream);
    EXPECT_EQ(d.detectFormat(jp2, 5), krv::Jpeg2000Decoder::Jp2File);
    // The four signature bytes alone are not enough; the same data is recognised with a length of
    // 5.
    EXPECT_EQ(d.detectFormat(codestream, 4), krv::Jpeg2000Decoder::Unrecognised);
    const char junk[] = "abcdefgh";
    EXPECT_FALSE(d.decode(junk, 8));
    EXPECT_EQ(d.errorText, "cannot detect file format");
    // When the bytes say nothing, the extension of the source name decides, in upper case too: the
    // same junk was refused above without a name.
    d.sourceName = "/data/x.J2C";
    EXPECT_EQ(d.detectFormat(junk, 8), krv::Jpeg2000Decoder::Codestream);
    // The dot belongs to the directory, so the file has no extension.
    d.sourceName = "/data.d/x";
    EXPECT_EQ(d.fileExtension(), "");
    // Cleared so that the decoding below depends on the bytes alone.
    d.sourceName.clear();

    // A truncated codestream fails with OpenJPEG's reason kept.
    EXPECT_FALSE(d.decode(codestream, 5));
    // Takes the last line of the collected messages. With a single line rfind gives npos, and npos
    // + 1 wraps to 0, which selects the whole text.
    EXPECT_EQ(d.errorText.substr(d.errorText.rfind('\n') + 1), "failed to read header");
    // After a failed decode the accessors answer with zero or null instead of stale image data.
    EXPECT_FALSE(d.hasImage());
    EXPECT_EQ(d.width(), 0);
    EXPECT_EQ(d.componentCount(), 0u);
    EXPECT_EQ(d.componentData(0), nullptr);

    std::string text;
    // The trailing line break is not doubled: "a\n" followed by "b" gives "a\nb", with no break at
    // the end.
    krv::appendLine(text, "a\n");
    krv::appendLine(text, "b");
    EXPECT_EQ(text, "a\nb");
}

TEST(DcmStreamsTest, CopiesWholeStreams)
{
    std::string big(100000, 'q');
    // A distinct last byte shows that the copy reaches the very end of the stream.
    big[99999] = 'z';
    std::istringstream in(big);
    std::vector<char> bytes;
    EXPECT_TRUE(krv::copyStreamToBuffer(in, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), big);
    // An empty stream is a success, and it must also clear what the previous copy left in `bytes`.
    std::istringstream empty;
    EXPECT_TRUE(krv::copyStreamToBuffer(empty, bytes));
    EXPECT_TRUE(bytes.empty());
    std::istringstream failed("abc");
    // Set before any reading, so a stream that has already failed is told apart from one that is
    // merely empty.
    failed.setstate(std::ios::failbit);
    EXPECT_FALSE(krv::copyStreamToBuffer(failed, bytes));
    // A new stream is needed because the first copy has read `in` to its end.
    std::istringstream again(big);
    std::ostringstream out;
    EXPECT_TRUE(krv::copyStream(again, out));
    EXPECT_EQ(out.str(), big);
}

}  // namespace
