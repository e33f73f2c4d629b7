#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcistrmb.h>
#include <dcmtk/dcmdata/dcuid.h>

#include "dicom/DcmReadImage.h"
#include "dicom/DeclaredLengths.h"
#include "dicom/DicomProbe.h"
#include "support/DicomFixtures.h"
#include "support/TestSupport.h"

namespace {

using namespace vorl::test::dicom;

// Little-endian 32-bit words.
std::string le32(std::uint32_t v)
{
    std::string b;
    for (int i = 0; i < 4; ++i)
        b += static_cast<char>(v >> (8 * i) & 0xFF);
    return b;
}

// A small image's bytes as the fixture writes it; empty where that failed.
std::string writtenImage(vorl::test::TempDir& dir)
{
    const std::string path = dir.file("image.dcm");
    return writeImage(DicomImageFixture{}, path).empty() ? vorl::test::readFile(path) : std::string();
}

bool dcmtkReads(const std::string& bytes)
{
    DcmInputBufferStream stream;
    stream.setBuffer(bytes.data(), static_cast<offile_off_t>(bytes.size()));
    stream.setEos();
    DcmFileFormat file;
    file.transferInit();
    const OFCondition status = file.read(stream, EXS_Unknown, EGL_noChange, 4096);
    file.transferEnd();
    return status.good();
}

struct Encoding {
    const char* name;
    E_TransferSyntax xfer;
    E_EncodingType lengths;
    bool meta;
    Codec codec;
};

// Small images in the encodings the walk follows (and deflate, which it
// leaves to DCMTK), each with a nested sequence.
std::vector<std::pair<std::string, std::string>> encodedFiles(vorl::test::TempDir& dir)
{
    const Encoding encodings[] = {
        {"explicit little", EXS_LittleEndianExplicit, EET_ExplicitLength, true, Codec::None},
        {"explicit little, undefined lengths", EXS_LittleEndianExplicit, EET_UndefinedLength, true, Codec::None},
        {"implicit little", EXS_LittleEndianImplicit, EET_UndefinedLength, true, Codec::None},
        {"explicit big", EXS_BigEndianExplicit, EET_ExplicitLength, true, Codec::None},
        {"deflated", EXS_DeflatedLittleEndianExplicit, EET_ExplicitLength, true, Codec::None},
        {"no meta, implicit", EXS_LittleEndianImplicit, EET_ExplicitLength, false, Codec::None},
        {"no meta, explicit", EXS_LittleEndianExplicit, EET_UndefinedLength, false, Codec::None},
        {"no meta, explicit big", EXS_BigEndianExplicit, EET_ExplicitLength, false, Codec::None},
        {"RLE fragments", EXS_Unknown, EET_ExplicitLength, true, Codec::Rle},
        {"JPEG 2000 fragments", EXS_Unknown, EET_ExplicitLength, true, Codec::Jpeg2000},
    };
    std::vector<std::pair<std::string, std::string>> files;
    DicomImageFixture spec;
    spec.rows = 6;
    spec.columns = 5;
    for (const Encoding& e : encodings) {
        const std::string path = dir.file(std::string(e.name) + ".dcm");
        if (e.codec != Codec::None) {
            EXPECT_EQ(writeImage(spec, path, e.codec), "") << e.name;
        } else {
            std::unique_ptr<DcmFileFormat> file = buildImage(spec);
            DcmItem* item = nullptr;
            EXPECT_TRUE(file->getDataset()->findOrCreateSequenceItem(DCM_ReferencedImageSequence, item, -2).good());
            item->putAndInsertString(DCM_ReferencedSOPInstanceUID, "1.2.826.0.1.3680043.99.7");
            EXPECT_TRUE(file->saveFile(path.c_str(), e.xfer, e.lengths, EGL_recalcGL, EPD_noChange, 0, 0,
                                       e.meta ? EWM_fileformat : EWM_dataset)
                            .good())
                << e.name;
        }
        files.emplace_back(e.name, vorl::test::readFile(path));
    }
    return files;
}

TEST(DeclaredLengths, WholeFilesFitAndNoCutIsRefusedThatDcmtkReads)
{
    vorl::test::TempDir dir;
    for (const auto& [name, bytes] : encodedFiles(dir)) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(dcmtkReads(bytes));
        EXPECT_TRUE(dcm::declaredLengthsFit(bytes.data(), bytes.size()));
        EXPECT_TRUE(dcm::nestingDepthFits(bytes.data(), bytes.size()));
        // The walks may let through cuts DCMTK then refuses, never the other
        // way round; cuts inside the last value are caught, in a deflated
        // data set by the walk of what it inflates to.
        const bool deflated = std::string(name) == "deflated";
        std::size_t refused = 0;
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            const std::string prefix = bytes.substr(0, cut);
            const bool walked = dcm::nestingDepthFits(prefix.data(), prefix.size());
            if (!deflated)
                EXPECT_TRUE(walked) << "cut at " << cut;
            if (!walked || !dcm::declaredLengthsFit(prefix.data(), prefix.size())) {
                ++refused;
                EXPECT_FALSE(dcmtkReads(prefix)) << "cut at " << cut;
            }
        }
        EXPECT_GT(refused, 30u);
    }
}

// How many bytes DCMTK inflates from a deflated data set (its own stream
// filter, as it reads one).
std::size_t dcmtkInflates(const std::string& deflated)
{
    DcmInputBufferStream stream;
    stream.setBuffer(deflated.data(), static_cast<offile_off_t>(deflated.size()));
    if (stream.installCompressionFilter(ESC_zlib).bad())
        return 0;
    stream.setEos();
    // A read may give nothing while the filter refills: only the end of
    // the stream, an error or reads that keep giving nothing end it.
    std::size_t total = 0;
    char buffer[4096];
    for (int empty = 0; empty < 100 && !stream.eos() && stream.good();) {
        const offile_off_t n = stream.read(buffer, sizeof buffer);
        if (n > 0) {
            total += std::size_t(n);
            empty = 0;
        } else {
            ++empty;
        }
    }
    return total;
}

// DCMTK gives zlib a zero byte past the end of a deflated data set: a
// stream cut short inflates further for it (up to a whole last match),
// and the walk of what a data set inflates to must see those bytes too (a
// value declaring 4 GB in them had passed). Every cut of a deflated file
// inflates to as many bytes for the check as for DCMTK.
TEST(DeclaredLengths, ADeflatedDataSetCutShortInflatesAsForDcmtk)
{
    vorl::test::TempDir dir;
    std::string bytes;
    for (const auto& [name, file] : encodedFiles(dir))
        if (name == "deflated")
            bytes = file;
    ASSERT_GT(bytes.size(), 200u);
    const std::size_t dataSet = 132 + 12 + std::size_t(std::uint8_t(bytes[140])) + 256 * std::uint8_t(bytes[141]);
    std::size_t inflating = 0;
    for (std::size_t cut = dataSet + 1; cut <= bytes.size(); ++cut) {
        const std::string prefix = bytes.substr(0, cut);
        std::uint64_t inflated = 0;
        dcm::streamCheck(prefix.data(), prefix.size(), 0, {}, &inflated);
        const std::size_t dcmtk = dcmtkInflates(prefix.substr(dataSet));
        EXPECT_EQ(inflated, dcmtk) << "cut at " << cut;
        inflating += dcmtk > 0 ? 1 : 0;
    }
    EXPECT_GT(inflating, 10u);
}

TEST(DeclaredLengths, AGiantLengthIsRefusedBeforeAnythingIsAllocated)
{
    vorl::test::TempDir dir;
    const std::string path = dir.file("image.dcm");
    ASSERT_EQ(writeImage(DicomImageFixture{}, path), "");
    std::string bytes = vorl::test::readFile(path);
    // Pixel Data, explicit little endian: tag, "OW", two reserved bytes, length.
    const std::size_t at = bytes.rfind(std::string("\xe0\x7f\x10\x00OW", 6));
    ASSERT_NE(at, std::string::npos);
    for (const std::uint32_t length : {0x30000654u, 0xFFFFFFF0u, static_cast<std::uint32_t>(bytes.size() - at - 11)}) {
        SCOPED_TRACE(length);
        std::string damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[at + 8 + i] = static_cast<char>(length >> (8 * i) & 0xFF);
        EXPECT_FALSE(dcm::declaredLengthsFit(damaged.data(), damaged.size()));
        const auto start = std::chrono::steady_clock::now();
        std::istringstream in(damaged);
        krv::DcmReadImage reader;
        EXPECT_FALSE(reader.loadStream(nullptr, in));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
        EXPECT_EQ(reader.messages.value(1), QStringLiteral("-- failed to read DCM file stream"));
        EXPECT_EQ(reader.messages.value(2), QStringLiteral("-- an element is longer than the data that follows it"));
    }
}

// Streams of zeros without a meta header, read implicit little endian by
// DCMTK, with one element declaring gigabytes: at 40, where read big endian
// it would fit; and last, with too few bytes after it to open a sequence,
// its tag known or not.
TEST(DeclaredLengths, ImplicitStreamsWithoutAMetaHeaderAreWalkedAsDcmtkReadsThem)
{
    std::string wrongOrder(130, '\0');
    wrongOrder[0x2F] = '\x2D';
    wrongOrder[0x81] = 'D';
    std::string lastElement(73, '\0');
    lastElement.replace(0x40, 8, std::string("\0\0\x02\0\0\0\xb4\xff", 8));  // (0000,0002) UI
    std::string lastUnknown = lastElement;
    lastUnknown[0x40] = '\x60';  // (0060,0002), not in the dictionary: read as UN
    const std::pair<const char*, std::string> cases[] = {
        {"wrong order", wrongOrder}, {"last, known", lastElement}, {"last, unknown", lastUnknown}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(dcm::declaredLengthsFit(bytes.data(), bytes.size()));
        EXPECT_TRUE(dcm::declaredLengthsFit(bytes.data(), 0x28));  // the zeros before
    }
    // A tag of no sequence whose value, longer than the stream, begins like
    // an item: DCMTK allocates the value (some 3.9 GB here) all the same.
    const std::string itemLike("DICM\x02\xde\xc6\xe9\xfe\xff\x00\xe0\x1d\x00 a\x00\x00", 18);
    EXPECT_FALSE(dcm::declaredLengthsFit(itemLike.data(), itemLike.size()));
    // A first tag that is a group length read either way: DCMTK reads it
    // big endian here, a length of 2 GB, where little endian gives 894.
    const std::string bigFirst = std::string("\x00\x08\x00\x00\x7e\x03\x00\x00", 8) + std::string(1000, '\0');
    EXPECT_FALSE(dcm::declaredLengthsFit(bigFirst.data(), bigFirst.size()));
    EXPECT_FALSE(dcm::datasetDeclaredLengthsFit(bigFirst.data(), bigFirst.size(), ""));
}

// Tags of group FFFE other than items and delimiters are elements with a
// VR (explicit) and a value DCMTK allocates at its declared length; twelve
// bytes could ask for gigabytes.
TEST(DeclaredLengths, GroupFffeElementsThatAreNotItemsAreCheckedLikeAnyOther)
{
    const std::string charset = std::string("\x08\x00\x05\x00" "CS\x0a\x00" "ISO_IR 100", 18);
    vorl::test::TempDir dir;
    const std::string image = writtenImage(dir);
    ASSERT_FALSE(image.empty());
    auto explicitElement = [&](std::uint16_t element, const char* vr, std::uint32_t length) {
        return std::string("\xfe\xff", 2) + static_cast<char>(element & 0xFF) + static_cast<char>(element >> 8) +
               std::string(vr, 2) + std::string(2, '\0') + le32(length);
    };
    auto inImage = [&](const std::string& element) { return beforePixelData(image, element); };
    struct Case {
        const char* name;
        std::string bytes;
        bool fits;
    };
    const std::uint32_t giant = 0xB0000000u;
    const Case cases[] = {
        {"alone, explicit", explicitElement(0x0000, "OB", giant), false},
        {"after a first element", charset + explicitElement(0x0010, "OB", giant), false},
        {"after a first element, UN", charset + explicitElement(0x0010, "UN", giant), false},
        {"implicit",
         std::string("\x08\x00\x05\x00", 4) + le32(10) + "ISO_IR 100" + std::string("\xfe\xff\x10\x00", 4) +
             le32(giant),
         false},
        {"in an image", inImage(explicitElement(0x0010, "OB", giant)), false},
        {"in an image, fitting", inImage(explicitElement(0x0010, "OB", 4) + "abcd"), true},
        // A meta header in implicit VR, as DCMTK reads it.
        {"behind an implicit meta header",
         std::string(128, '\0') + "DICM" + std::string("\x02\0\0\0\x04\0\0\0\x1a\0\0\0", 12) +
             std::string("\x02\0\x10\0\x12\0\0\0" "1.2.840.10008.1.2\0", 26) + charset.substr(0, 4) + le32(10) +
             "ISO_IR 100" + std::string("\x09\0\x10\0", 4) + le32(giant),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dcm::declaredLengthsFit(c.bytes.data(), c.bytes.size()), c.fits);
    }
    // Refused by the stream reader before anything is allocated.
    std::istringstream in(cases[4].bytes);
    krv::DcmReadImage reader;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(reader.loadStream(nullptr, in));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(reader.messages.value(2), QStringLiteral("-- an element is longer than the data that follows it"));
    EXPECT_TRUE(dcmtkReads(cases[5].bytes));
}

// DCMTK reads an element of VR UN, or of a VR it does not know, with an
// undefined length as a sequence in implicit VR little endian, whatever the
// stream's encoding; a value in it declaring gigabytes is allocated at that
// length. Its items are walked so, and the elements after it in the
// stream's own encoding again.
TEST(DeclaredLengths, AnUnknownVrOfUndefinedLengthIsWalkedAsTheSequenceDcmtkReads)
{
    vorl::test::TempDir dir;
    const std::string image = writtenImage(dir);
    ASSERT_FALSE(image.empty());
    // A private element before the pixel data, or the pixel data itself
    // (where a VR beginning with "O" is no sign of fragments).
    const std::size_t pixelAt = image.rfind(std::string("\xe0\x7f\x10\x00OW", 6));
    ASSERT_NE(pixelAt, std::string::npos);
    auto withSequence = [&](bool pixelData, const char* vr, std::uint32_t innerLength) {
        std::string b = std::string(pixelData ? "\xe0\x7f\x10\0" : "\x09\0\x10\x10", 4) + std::string(vr, 2) +
                        std::string(2, '\0') + le32(0xFFFFFFFFu);
        b += std::string("\xfe\xff\0\xe0", 4) + le32(0xFFFFFFFFu);
        b += std::string("\x08\0\x16\0", 4) + le32(innerLength) + "1.23";
        b += std::string("\xfe\xff\x0d\xe0", 4) + le32(0);
        b += std::string("\xfe\xff\xdd\xe0", 4) + le32(0);
        return pixelData ? image.substr(0, pixelAt) + b : beforePixelData(image, b);
    };
    for (const auto& [pixelData, vr] : {std::pair{false, "UN"}, {false, "LB"}, {true, "OJ"}, {true, "UN"}}) {
        SCOPED_TRACE(vr);
        const std::string sound = withSequence(pixelData, vr, 4);
        ASSERT_FALSE(sound.empty());
        EXPECT_TRUE(dcmtkReads(sound));
        EXPECT_TRUE(dcm::declaredLengthsFit(sound.data(), sound.size()));
        const std::string giant = withSequence(pixelData, vr, 0xE0000000u);
        EXPECT_FALSE(dcm::declaredLengthsFit(giant.data(), giant.size()));
        std::istringstream in(giant);
        krv::DcmReadImage reader;
        EXPECT_FALSE(reader.loadStream(nullptr, in));
        EXPECT_EQ(reader.messages.value(2), QStringLiteral("-- an element is longer than the data that follows it"));
    }
    // So also without VRs: a tag the dictionary does not know, of undefined
    // length, in a big endian implicit data set (as DCMTK guesses one whose
    // first tag reads so). Read big endian, the 2 GB in it are 0x86 bytes.
    auto bigEndianImplicit = [](bool giant) {
        std::string b("\0\x08\0\0\0\0\0\0", 8);             // (0008,0000), empty
        b += std::string("\0\x09\x10\x10", 4) + le32(0xFFFFFFFFu);  // (0009,1010)
        b += std::string("\xfe\xff\0\xe0", 4) + le32(0xFFFFFFFFu);
        b += std::string("\x10\0\x20\0", 4) + (giant ? le32(0x86000000u) : le32(4) + "1234");
        b += std::string("\xfe\xff\x0d\xe0", 4) + le32(0);
        b += std::string("\xfe\xff\xdd\xe0", 4) + le32(0);
        return b + std::string(giant ? 0x88 : 0, '\0');
    };
    const std::string sound = bigEndianImplicit(false), giant = bigEndianImplicit(true);
    EXPECT_TRUE(dcmtkReads(sound));
    EXPECT_TRUE(dcm::declaredLengthsFit(sound.data(), sound.size()));
    EXPECT_FALSE(dcm::declaredLengthsFit(giant.data(), giant.size()));
}

// DCMTK knows three lower-case VR names of its own ("lt", "ox", "px") and
// reads them with a 32-bit length, as it reads OB; a "px" element becomes
// pixel data allocated at that length, or fragments where the length is
// undefined. In a file and in a bare data set.
TEST(DeclaredLengths, DcmtksOwnVrNamesAreReadWithTheirLongLengths)
{
    vorl::test::TempDir dir;
    const std::string image = writtenImage(dir);
    ASSERT_FALSE(image.empty());
    for (const char* vr : {"lt", "ox", "px"}) {
        SCOPED_TRACE(vr);
        auto element = [&](std::uint32_t length) {
            return std::string("\x09\0\x10\x10", 4) + std::string(vr, 2) + std::string(2, '\0') + le32(length) + "abcd";
        };
        const std::string sound = beforePixelData(image, element(4));
        EXPECT_TRUE(dcmtkReads(sound));
        EXPECT_TRUE(dcm::declaredLengthsFit(sound.data(), sound.size()));
        const std::string giant = beforePixelData(image, element(0xFFFE0000u));
        EXPECT_FALSE(dcm::declaredLengthsFit(giant.data(), giant.size()));
        const std::string bare = element(0xFFFE0000u);
        EXPECT_FALSE(dcm::datasetDeclaredLengthsFit(bare.data(), bare.size(), UID_LittleEndianExplicitTransferSyntax));
        EXPECT_TRUE(dcm::datasetDeclaredLengthsFit(element(4).data(), 16, UID_LittleEndianExplicitTransferSyntax));
        // DCMTK's guess knows only the standard names: it reads a data set
        // beginning so in implicit VR, the name's letters a length of 30 KB.
        EXPECT_FALSE(dcm::datasetDeclaredLengthsFit(element(4).data(), 16, ""));
    }
    // Of undefined length, "px" holds fragments whatever the tag; and Pixel
    // Data of VR "OX", which DCMTK reads as the OW it is known to be written
    // for (a fuzzed stream of 214 bytes had it allocate a fragment of
    // 2.7 GB; the walk had taken an unknown VR's sequence).
    auto fragments = [&](const std::string& tagAndVr, std::uint32_t length) {
        return tagAndVr + std::string(2, '\0') + le32(0xFFFFFFFFu) + std::string("\xfe\xff\0\xe0", 4) + le32(length) +
               "abcd" + std::string("\xfe\xff\xdd\xe0", 4) + le32(0);
    };
    for (const std::string& tagAndVr : {std::string("\x09\0\x10\x10px", 6), std::string("\xe0\x7f\x10\0OX", 6)}) {
        SCOPED_TRACE(tagAndVr.substr(4));
        const std::string sound = fragments(tagAndVr, 4), giant = fragments(tagAndVr, 0xA1A1A104u);
        EXPECT_TRUE(dcm::datasetDeclaredLengthsFit(sound.data(), sound.size(), UID_LittleEndianExplicitTransferSyntax));
        EXPECT_FALSE(dcm::datasetDeclaredLengthsFit(giant.data(), giant.size(), UID_LittleEndianExplicitTransferSyntax));
    }
}

// DCMTK takes the transfer syntax only from an element of VR UI; behind
// one of another VR it reads the data set in the encoding it guesses from
// its first bytes, here implicit VR, and inflates nothing though the
// syntax names deflate; of two transfer syntax elements it keeps the first.
// The walks read them so: an element declaring 2 GB was taken for deflated
// bytes and let through (a file of a few hundred bytes then had DCMTK
// allocate 2 GB).
TEST(DeclaredLengths, ATransferSyntaxDcmtkLeavesIsLeftByTheWalksToo)
{
    auto syntaxElement = [](const char* vr, const std::string& value) {
        return std::string("\x02\0\x10\0", 4) + std::string(vr, 2) + std::string{static_cast<char>(value.size()), '\0'} +
               value;
    };
    auto file = [&](const std::string& syntax, std::uint32_t length) {
        // (0008,0016), implicit VR: no VR in the bytes after the tag.
        const std::string dataset = std::string("\x08\0\x16\0", 4) + le32(length) + "1.23";
        return std::string(128, '\0') + "DICM" + std::string("\x02\0\0\0UL\x04\0", 8) +
               le32(std::uint32_t(syntax.size())) + syntax + dataset;
    };
    const std::string deflated = "1.2.840.10008.1.2.1.99";
    // DCMTK also keeps the first of two transfer syntax elements, whatever
    // its VR, and guesses where its name has a stray last byte.
    const std::pair<const char*, std::string> cases[] = {
        {"the deflated syntax, VR DS", syntaxElement("DS", deflated)},
        {"the deflated syntax, VR LO", syntaxElement("LO", deflated)},
        {"the deflated syntax after implicit VR",
         syntaxElement("UI", std::string("1.2.840.10008.1.2\0", 18)) + syntaxElement("UI", deflated)},
        {"the deflated syntax after a number", syntaxElement("UL", le32(118)) + syntaxElement("UI", deflated)},
        {"explicit VR with a stray last byte", syntaxElement("UI", std::string("1.2.840.10008.1.2.1\x10", 20))},
        // No bytes at all name no syntax (padding alone names DCMTK's
        // internal one, below): read as big endian, the 2 GB had passed.
        {"a syntax element of no bytes", syntaxElement("UI", std::string())},
    };
    vorl::test::TempDir dir;
    const std::string path = dir.file("image.dcm");
    for (const auto& [what, syntax] : cases) {
        SCOPED_TRACE(what);
        const std::string sound = file(syntax, 4);
        EXPECT_TRUE(dcmtkReads(sound));
        EXPECT_TRUE(dcm::declaredLengthsFit(sound.data(), sound.size()));
        const std::string giant = file(syntax, 0x86000000u);
        EXPECT_FALSE(dcm::declaredLengthsFit(giant.data(), giant.size()));
        std::uint64_t inflated = 1;
        EXPECT_TRUE(dcm::streamCheck(giant.data(), giant.size(), 0, {}, &inflated).good());
        EXPECT_EQ(inflated, 0u);
        // The probe leaves the value on disk, where DCMTK finds it too long.
        vorl::test::writeFile(path, giant);
        EXPECT_EQ(dcm::probeFile(QString::fromStdString(path)).fileFormat, nullptr);
    }
    // A syntax element without a value: DCMTK's table matches the empty name
    // to its internal big endian implicit VR, and reads the data set so.
    auto bigEndianFile = [&](std::uint32_t length) {
        const std::string syntax = syntaxElement("UI", std::string(20, '\0'));
        const std::string be32{char(length >> 24), char(length >> 16 & 0xFF), char(length >> 8 & 0xFF), char(length & 0xFF)};
        return std::string(128, '\0') + "DICM" + std::string("\x02\0\0\0UL\x04\0", 8) +
               le32(std::uint32_t(syntax.size())) + syntax + std::string("\0\x08\0\x16", 4) + be32 + "1.23";
    };
    const std::string sound = bigEndianFile(4), giant = bigEndianFile(0x86000000u);
    EXPECT_TRUE(dcmtkReads(sound));
    EXPECT_TRUE(dcm::declaredLengthsFit(sound.data(), sound.size()));
    EXPECT_FALSE(dcm::declaredLengthsFit(giant.data(), giant.size()));
}

// DCMTK takes the meta header's group length only from its first element,
// and where that element has an undefined length and is no sequence it
// goes on after its header, without a group length, reading elements of
// group 0002 as the header's and the data set from the first of another
// group. The walks read the header so: they had stopped at such an
// element, or ended the header at a later group length, and read the data
// set in another encoding than DCMTK, which then allocated gigabytes (fuzzed
// streams of 190 and 205 bytes asked for 2.4 and 3.5 GB).
TEST(DeclaredLengths, AMetaHeaderIsReadAsDcmtkReadsItsFirstElement)
{
    auto explicitLe = [](std::uint16_t element, const char* vr, const std::string& value) {
        const bool long32 = vr[0] == 'O';
        std::string e{'\x02', '\0', char(element & 0xFF), char(element >> 8), vr[0], vr[1]};
        return e + (long32 ? std::string(2, '\0') + le32(std::uint32_t(value.size()))
                           : std::string{char(value.size() & 0xFF), char(value.size() >> 8)}) +
               value;
    };
    auto unreadable = [](const char* vr) {
        return std::string{'\x02', '\0', '\0', '\0', vr[0], vr[1], '\0', '\0'} + le32(0xFFFFFFFFu);
    };
    const std::string bigEndianSyntax = explicitLe(0x0010, "UI", std::string(UID_BigEndianExplicitTransferSyntax) + '\0');
    // (0008,0016) in implicit VR little endian, as DCMTK guesses it.
    auto implicitSet = [](bool giant) {
        return std::string("\x08\0\x16\0", 4) + le32(giant ? 0xE00000FEu : 4) + "1.23";
    };
    // A private OB element in explicit VR big endian, of 4 bytes or 2 GB,
    // then zeros (elements of no value); read little endian the 2 GB are
    // 0x86 bytes, which the zeros hold.
    auto bigEndianSet = [](bool giant) {
        const std::string length = giant ? std::string("\x86\0\0\0", 4) : std::string("\0\0\0\x04", 4);
        return std::string("\0\x09\0\x10OB\0\0", 8) + length + std::string(140, '\0');
    };
    // The same element read little endian: of 4 bytes or 2 GB (read big
    // endian, 2 GB are 0x86 bytes).
    auto littleEndianSet = [](bool giant) {
        const std::string length = giant ? std::string("\0\0\0\x86", 4) : le32(4);
        return std::string("\x09\0\x10\0OB\0\0", 8) + length + std::string(140, '\0');
    };
    const std::string preamble = std::string(128, '\0') + "DICM";
    const struct {
        const char* what;
        std::string meta;
        std::function<std::string(bool giant)> dataSet;
    } cases[] = {
        {"an OB group length of undefined length", unreadable("OB"), implicitSet},
        {"an OW element of undefined length", unreadable("OW"), implicitSet},
        // (In memory DCMTK passes over any of its VRs with a long length.)
        {"a UV element of undefined length", unreadable("UV"), implicitSet},
        {"a UT element of undefined length", unreadable("UT"), implicitSet},
        {"an unreadable first element, then the syntax", unreadable("OB") + bigEndianSyntax, bigEndianSet},
        // Its first value counts, however many it has: the header ends
        // before the syntax element, which DCMTK reads as the data set's.
        {"a group length of two values", explicitLe(0x0000, "UL", le32(0) + le32(0)) + bigEndianSyntax,
         littleEndianSet},
        {"a group length that is not the first element",
         explicitLe(0x0001, "OB", std::string("\0\1", 2)) + explicitLe(0x0000, "UL", le32(0)) + bigEndianSyntax,
         bigEndianSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string sound = preamble + c.meta + c.dataSet(false);
        EXPECT_TRUE(dcmtkReads(sound));
        EXPECT_TRUE(dcm::declaredLengthsFit(sound.data(), sound.size()));
        const std::string giant = preamble + c.meta + c.dataSet(true);
        EXPECT_FALSE(dcmtkReads(giant));
        EXPECT_FALSE(dcm::declaredLengthsFit(giant.data(), giant.size()));
    }
    // A sequence there: where DCMTK fails inside it, it reads on from where
    // it stopped (a fuzzed stream had it allocate 3.5 GB so). Refused.
    const std::string item = std::string("\xfe\xff\0\xe0", 4) + le32(0xFFFFFFFFu) +
                             std::string("\x08\0\x16\0UI\x04\0", 8) + "1.23" + std::string("\xfe\xff\x0d\xe0", 4) +
                             le32(0) + std::string("\xfe\xff\xdd\xe0", 4) + le32(0);
    for (const char* vr : {"UN", "SQ"}) {
        const std::string sequence = preamble + std::string("\x02\0\x01\0", 4) + vr + std::string(2, '\0') +
                                     le32(0xFFFFFFFFu) + item + implicitSet(false);
        EXPECT_FALSE(dcm::declaredLengthsFit(sequence.data(), sequence.size())) << vr;
    }
    // Nesting behind such a header is walked in the encoding DCMTK reads.
    NestedStream spec;
    spec.metaHeader = false;
    spec.bigEndian = true;
    spec.definedLengths = true;
    for (int depth : {20, 10000}) {
        spec.depth = depth;
        const std::string nested = preamble + cases[6].meta + nestedStream(spec);
        EXPECT_EQ(dcm::nestingDepthFits(nested.data(), nested.size()), depth == 20) << depth;
    }
}

// Nesting written byte by byte in every encoding the walk follows; the
// file, bare data set and on-disk forms give the same answer, and every
// stream that fits is one DCMTK reads whole.
TEST(NestingDepth, SequencesNestingBeyondTheBoundAreRefused)
{
    const int bound = dcm::maxSequenceNesting;
    struct Case {
        const char* name;
        NestedStream spec;
        bool fits;
    };
    auto nested = [](int depth, bool explicitVr, bool bigEndian, bool defined, bool deflated = false) {
        NestedStream spec;
        spec.depth = depth;
        spec.explicitVr = explicitVr;
        spec.bigEndian = bigEndian;
        spec.definedLengths = defined;
        spec.deflated = deflated;
        return spec;
    };
    const Case cases[] = {
        {"flat", nested(0, true, false, false), true},
        {"nested 10", nested(10, true, false, false), true},
        {"at the bound, explicit", nested(bound, true, false, false), true},
        {"at the bound, implicit, defined lengths", nested(bound, false, false, true), true},
        {"at the bound, big endian, defined lengths", nested(bound, true, true, true), true},
        {"at the bound, deflated", nested(bound, true, false, false, true), true},
        {"one past the bound, explicit", nested(bound + 1, true, false, false), false},
        {"one past the bound, implicit, defined lengths", nested(bound + 1, false, false, true), false},
        {"one past the bound, deflated, defined lengths", nested(bound + 1, true, false, true, true), false},
        {"10000 deep, explicit", nested(10000, true, false, false), false},
        {"10000 deep, explicit, defined lengths", nested(10000, true, false, true), false},
        {"10000 deep, implicit", nested(10000, false, false, false), false},
        {"10000 deep, implicit, defined lengths", nested(10000, false, false, true), false},
        {"10000 deep, big endian", nested(10000, true, true, false), false},
        {"10000 deep, big endian, defined lengths", nested(10000, true, true, true), false},
        {"10000 deep, deflated", nested(10000, true, false, false, true), false},
    };
    vorl::test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool meta : {true, false}) {
            if (!meta && c.spec.deflated)
                continue;
            SCOPED_TRACE(meta ? "file" : "bare data set");
            NestedStream spec = c.spec;
            spec.metaHeader = meta;
            const std::string bytes = nestedStream(spec);
            EXPECT_EQ(dcm::nestingDepthFits(bytes.data(), bytes.size()), c.fits);
            const std::string path = dir.file("nested.dcm");
            vorl::test::writeFile(path, bytes);
            EXPECT_EQ(dcm::fileNestingDepthFits(QString::fromStdString(path)), c.fits);
            if (c.fits)
                EXPECT_TRUE(dcmtkReads(bytes));
        }
        if (c.spec.deflated) {
            // The JPIP syntax whose data set is deflated too.
            NestedStream spec = c.spec;
            std::string jpip = nestedStream(spec);
            const std::size_t at = jpip.find("1.2.840.10008.1.2.1.99");
            ASSERT_NE(at, std::string::npos);
            jpip.replace(at, 22, "1.2.840.10008.1.2.4.95");
            EXPECT_EQ(dcm::nestingDepthFits(jpip.data(), jpip.size()), c.fits);
        }
        NestedStream bare = c.spec;
        bare.metaHeader = false;
        const std::string dataset = nestedStream(bare);
        EXPECT_EQ(dcm::datasetNestingDepthFits(dataset.data(), dataset.size(), nestedTransferSyntax(bare)), c.fits);
    }
}

// Values DCMTK reads as bytes and may re-read as a sequence later (VR UN,
// Implicit VR Little Endian inside), and structure the walk cannot follow,
// whose item tags then each count as a level.
TEST(NestingDepth, NestingHiddenInValuesOrBrokenStructureIsRefused)
{
    NestedStream implicitDefined;
    implicitDefined.explicitVr = false;
    implicitDefined.definedLengths = true;
    NestedStream explicitUndefined;
    auto unknownVr = [](const NestedStream& inner, int depth) {
        NestedStream spec = inner;
        spec.depth = depth;
        // The sequence's items as the value of a UN element of the same tag.
        std::string items = nestedSequence(spec).substr(8);
        std::string element("\x40\x00\x30\xa7UN\0\0", 8);
        std::uint32_t length = spec.definedLengths ? static_cast<std::uint32_t>(items.size()) : 0xFFFFFFFFu;
        for (int i = 0; i < 4; ++i)
            element += static_cast<char>(length >> (8 * i) & 0xFF);
        return element + items;
    };
    NestedStream implicitUndefined;
    implicitUndefined.explicitVr = false;
    NestedStream flat;
    flat.depth = 0;
    const std::string prefix = nestedStream(flat);
    const std::string brokenDeep = nestedSequence(NestedStream{500, true, false, false, true, false});
    std::string broken = brokenDeep;
    broken[14] = '\x0d';  // an item delimiter where the first item is due
    // A meta header in implicit VR, which DCMTK reads as such.
    NestedStream bare = implicitUndefined;
    bare.depth = 10000;
    bare.metaHeader = false;
    const std::string uid("1.2.840.10008.1.2\0", 18);
    std::string implicitMeta = std::string(128, '\0') + "DICM" + std::string("\x02\0\0\0\x04\0\0\0\x1a\0\0\0", 12) +
                               std::string("\x02\0\x10\0\x12\0\0\0", 8) + uid;
    // A meta header whose group length (202) reaches past its last element,
    // the 44 bytes of (0002,0003) running into sequences nested without end:
    // DCMTK may begin the data set inside them, where the header's walk saw
    // only the value and the bytes after it.
    const std::string level("\x40\x00\x30\xa7SQ\0\0\xff\xff\xff\xff\xfe\xff\x00\xe0\xff\xff\xff\xff", 20);
    const auto overrun = [&level](int depth) {
        std::string bytes = std::string(128, '\0') + "DICM" + std::string("\x02\0\0\0UL\x04\0\xca\0\0\0", 12) +
                            std::string("\x02\0\x01\0OB\0\0\x02\0\0\0\0\x01", 14) +
                            std::string("\x02\0\x02\0UI\x1c\0" "1.2.840.10008.5.1.4.1.1.7.4\0", 36) +
                            std::string("\x02\0\x03\0UI\x2c\0" "2.25.14020", 18) + level.substr(3);
        for (int i = 1; i < depth; ++i)
            bytes += level;
        return bytes;
    };
    // A meta header whose second element is of another group (E102): the
    // walk loses the header there, while DCMTK reads on to its transfer
    // syntax, and a deflated one hides the items from a count of the bytes.
    const auto foreignInMeta = [](NestedStream spec) {
        std::string bytes = nestedStream(spec);
        bytes[145] = '\xe1';
        return bytes;
    };
    NestedStream deflatedDeep;
    deflatedDeep.deflated = true;
    deflatedDeep.depth = 10000;
    NestedStream plainShallow;
    // The same with the group length ending inside the transfer syntax,
    // whose element DCMTK still reads whole.
    const auto straddling = [&foreignInMeta](NestedStream spec) {
        std::string bytes = foreignInMeta(spec);
        bytes[140] = static_cast<char>(bytes[140] - 10);
        return bytes;
    };
    // A transfer syntax of another VR than UI, which DCMTK ignores: it
    // guesses the encoding (no syntax matched an internal big endian entry
    // of DCMTK's table, which the walk then followed).
    const auto syntaxIgnored = [](NestedStream spec) {
        std::string bytes = nestedStream(spec);
        const std::size_t at = bytes.find(std::string("\x02\0\x10\0UI", 6));
        bytes.replace(at + 4, 2, "DS");
        return bytes;
    };
    NestedStream explicitDeep;
    explicitDeep.depth = 10000;
    const std::pair<std::string, bool> cases[] = {
        {syntaxIgnored(explicitDeep), false},
        {syntaxIgnored(plainShallow), true},
        {foreignInMeta(deflatedDeep), false},
        {straddling(deflatedDeep), false},
        {foreignInMeta(plainShallow), true},
        {overrun(300), false},
        {overrun(10), true},
        {implicitMeta + nestedStream(bare), false},
        {implicitMeta + nestedStream(NestedStream{10, false, false, false, false, false}), true},
        {prefix + unknownVr(implicitDefined, 10), true},
        {prefix + unknownVr(implicitDefined, 10000), false},
        {prefix + unknownVr(implicitUndefined, 10000), false},
        {prefix + broken, false},
        {prefix + broken.substr(0, 12 + 20 * 8), true},
    };
    for (const auto& [bytes, fits] : cases) {
        EXPECT_EQ(dcm::nestingDepthFits(bytes.data(), bytes.size()), fits) << bytes.size();
    }
}

// DCMTK keeps every inflated value in memory: a deflated data set is walked
// as it inflates, and one inflating past the limit is not read at all,
// from memory or from a file. Below the limit, and at the default of half
// the memory, it is read; deep nesting is still told as such.
namespace {

// A shallow deflated data set whose pixel data is `megabytes` of zeros.
NestedStream deflatedZeros(std::size_t megabytes)
{
    NestedStream zeros;
    zeros.deflated = true;
    zeros.depth = 3;
    zeros.zeros = megabytes << 20;
    return zeros;
}

}  // namespace

TEST(NestingDepth, DeflatedDataSetsInflatingPastTheLimitAreNotRead)
{
    vorl::test::TempDir dir;
    const NestedStream zeros = deflatedZeros(8);
    NestedStream deep;
    deep.deflated = true;
    deep.depth = 10000;
    const std::uint64_t small = std::uint64_t(4) << 20, large = std::uint64_t(16) << 20;
    struct Case {
        const NestedStream* spec;
        std::uint64_t limit;
        OFCondition expected;
    };
    const Case cases[] = {
        {&zeros, small, dcm::InflatesBeyondMemory},
        {&zeros, large, EC_Normal},
        {&zeros, 0, EC_Normal},
        {&deep, large, dcm::SequencesNestTooDeep},
    };
    for (const Case& c : cases) {
        const std::string bytes = nestedStream(*c.spec);
        SCOPED_TRACE(testing::Message() << "depth " << c.spec->depth << ", limit " << c.limit);
        ASSERT_LT(bytes.size(), std::size_t(64) << 10) << "zeros deflate to a few kilobytes";
        EXPECT_EQ(dcm::streamCheck(bytes.data(), bytes.size(), c.limit).code(), c.expected.code());
        const std::string path = dir.file("deflated.dcm");
        vorl::test::writeFile(path, bytes);
        DcmFileFormat file;
        EXPECT_EQ(dcm::loadBoundedFile(file, QString::fromStdString(path), 4096, c.limit).code(), c.expected.code());
        DcmElement* pixels = nullptr;
        const bool read = file.getDataset()->findAndGetElement(DCM_PixelData, pixels).good();
        EXPECT_EQ(read, c.expected.good() && c.spec->zeros > 0);
        if (read)
            EXPECT_EQ(pixels->getLength(), c.spec->zeros);
    }
}

// A deflated data set whose inflated bytes end inside a value: DCMTK
// allocates the value at the length it declares before it meets the end,
// up to 4 GB for a file of a few kilobytes, and then refuses the file. The
// walk refuses it first: in memory, on disk and in the probe.
TEST(NestingDepth, ADeflatedValueRunningPastItsEndIsRefusedBeforeDcmtkReadsIt)
{
    vorl::test::TempDir dir;
    NestedStream spec;
    spec.deflated = true;
    spec.depth = 3;
    spec.zeros = 4096;
    const std::string path = dir.file("deflated.dcm");
    for (const std::uint32_t declared : {0u, 4098u, 0xF0000000u}) {
        SCOPED_TRACE(declared);
        spec.declaredPixelBytes = declared;
        const std::string bytes = nestedStream(spec);
        const OFCondition expected = declared == 0 ? EC_Normal : OFCondition(dcm::InflatedValueOverruns);
        EXPECT_EQ(dcm::streamCheck(bytes.data(), bytes.size()).code(), expected.code());
        // What DCMTK makes of it (not tried with gigabytes to allocate).
        if (declared < (1u << 20))
            EXPECT_EQ(dcmtkReads(bytes), declared == 0);
        vorl::test::writeFile(path, bytes);
        DcmFileFormat file;
        EXPECT_EQ(dcm::loadBoundedFile(file, QString::fromStdString(path)).code(), expected.code());
        const dcm::ProbeResult probe = dcm::probeFile(QString::fromStdString(path));
        EXPECT_EQ(probe.refused.code(), expected.code());
        EXPECT_EQ(probe.fileFormat != nullptr, declared == 0);
    }
}

// Past a structure the nesting walk cannot follow (an item delimiter where
// an item is due) it only counts items; the declared lengths of a small
// deflated data set are then walked in its inflated bytes, as DCMTK reads
// them.
TEST(NestingDepth, ADeflatedValueBeyondABrokenStructureIsRefused)
{
    NestedStream spec;
    spec.deflated = true;
    spec.depth = 0;
    const std::string head = nestedStream(spec);
    // The meta header: preamble, "DICM", its group length element and what it counts.
    const std::uint32_t metaLength = std::uint32_t(static_cast<unsigned char>(head[140])) |
                                     std::uint32_t(static_cast<unsigned char>(head[141])) << 8;
    const std::string meta = head.substr(0, 144 + metaLength);
    std::string broken = nestedSequence(NestedStream{20, true, false, false, true, false});
    broken[14] = '\x0d';
    auto withValue = [&](std::uint32_t length) {
        std::string value("\x09\0\x10\x10OB\0\0", 8);
        for (int i = 0; i < 4; ++i)
            value += static_cast<char>(length >> (8 * i) & 0xFF);
        return meta + rawDeflate(broken + value + "abcd");
    };
    const std::string sound = withValue(4), giant = withValue(0xF0000000u);
    EXPECT_TRUE(dcm::streamCheck(sound.data(), sound.size()).good());
    EXPECT_EQ(dcm::streamCheck(giant.data(), giant.size()).code(), OFCondition(dcm::InflatedValueOverruns).code());
}

// The walk of a deflated data set inflating to gigabytes is long: its watch
// sees it every 16 MB inflated with the share of the stream read, from
// memory and from a file, and stops it at once; a watch that lets it go on
// changes nothing of the verdict.
TEST(NestingDepth, AWatchSeesTheInflatingWalkAndCanStopIt)
{
    vorl::test::TempDir dir;
    const std::string bytes = nestedStream(deflatedZeros(72));
    const std::string path = dir.file("deflated.dcm");
    vorl::test::writeFile(path, bytes);
    const auto stream = [&](std::uint64_t limit, const dcm::CheckWatch& watch) {
        return dcm::streamCheck(bytes.data(), bytes.size(), limit, watch);
    };
    const auto file = [&](std::uint64_t limit, const dcm::CheckWatch& watch) {
        return dcm::fileCheck(QString::fromStdString(path), limit, watch);
    };
    for (const auto& check : {std::function<OFCondition(std::uint64_t, const dcm::CheckWatch&)>(stream),
                              std::function<OFCondition(std::uint64_t, const dcm::CheckWatch&)>(file)}) {
        std::vector<double> shares;
        const auto goOn = [&shares](double share) {
            shares.push_back(share);
            return true;
        };
        EXPECT_EQ(check(0, goOn).code(), OFCondition(EC_Normal).code());
        // 72 MB inflated: seen at 16, 32, 48 and 64 MB, in order, within the stream.
        ASSERT_EQ(shares.size(), 4u);
        EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
        EXPECT_GT(shares.front(), 0.0);
        EXPECT_LT(shares.back(), 1.0);
        EXPECT_EQ(check(std::uint64_t(40) << 20, goOn).code(), OFCondition(dcm::InflatesBeyondMemory).code());

        int calls = 0;
        const auto stop = [&calls](double) {
            ++calls;
            return false;
        };
        EXPECT_EQ(check(0, stop).code(), OFCondition(dcm::CheckStopped).code());
        EXPECT_EQ(calls, 1);
    }
    // The probe stops with it, the file left unloaded.
    const dcm::ProbeResult probed =
        dcm::probeFile(QString::fromStdString(path), dcm::TiffCompanion::Checked, [](double) { return false; });
    EXPECT_TRUE(probed.isDicom());
    EXPECT_EQ(probed.refused.code(), OFCondition(dcm::CheckStopped).code());
    EXPECT_FALSE(probed.fileFormat);
}

// A file too large to be read whole is loaded from disk after its walk, and
// DCMTK inflates it again: the probe's watch sees the walk as the first half
// of the check and the load as the second, and stops either.
TEST(NestingDepth, AProbeWatchSeesTheLoadAfterTheWalkAndCanStopIt)
{
    vorl::test::TempDir dir;
    NestedStream spec = deflatedZeros(72);
    spec.noise = std::size_t(256) << 10;
    const std::string bytes = nestedStream(spec);
    ASSERT_GT(bytes.size(), spec.noise) << "beyond what the probe reads whole";
    const QString path = QString::fromStdString(dir.file("deflated.dcm"));
    vorl::test::writeFile(path.toStdString(), bytes);

    std::vector<double> shares;
    const dcm::ProbeResult loaded = dcm::probeFile(path, dcm::TiffCompanion::Checked, [&shares](double share) {
        shares.push_back(share);
        return true;
    });
    EXPECT_TRUE(loaded.refused.good());
    ASSERT_TRUE(loaded.fileFormat);
    DcmElement* pixels = nullptr;
    ASSERT_TRUE(loaded.fileFormat->getDataset()->findAndGetElement(DCM_PixelData, pixels).good());
    EXPECT_EQ(pixels->getLength(), spec.zeros + spec.noise);
    // Four calls of the walk in the first half, four of the load in the second.
    ASSERT_EQ(shares.size(), 8u);
    EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
    EXPECT_LE(shares[3], 0.5);
    EXPECT_GE(shares[4], 0.5);
    EXPECT_LE(shares.back(), 1.0);

    int loadCalls = 0;
    const auto stopInLoad = [&loadCalls](double share) {
        loadCalls += share >= 0.5;
        return loadCalls == 0;
    };
    const dcm::ProbeResult stopped = dcm::probeFile(path, dcm::TiffCompanion::Checked, stopInLoad);
    EXPECT_EQ(stopped.refused.code(), OFCondition(dcm::CheckStopped).code());
    EXPECT_EQ(loadCalls, 1);
    EXPECT_FALSE(stopped.fileFormat);

    // The readers' load after the same walk, watched the same way.
    std::vector<double> bounded;
    DcmFileFormat read;
    EXPECT_TRUE(dcm::loadBoundedFile(read, path, 4096, 0, [&bounded](double share) {
                    bounded.push_back(share);
                    return true;
                }).good());
    EXPECT_EQ(bounded.size(), 8u);
    loadCalls = 0;
    DcmFileFormat cut;
    EXPECT_EQ(dcm::loadBoundedFile(cut, path, 4096, 0, stopInLoad).code(), OFCondition(dcm::CheckStopped).code());
    EXPECT_FALSE(cut.getDataset()->tagExists(DCM_PixelData));
}

namespace {

// The load turn held by a thread of its own until this goes.
class TurnHeldElsewhere {
public:
    explicit TurnHeldElsewhere(std::uint64_t inflated)
        : m_holder([this, inflated] {
            const dcm::InflatedLoadTurn held(inflated);
            m_taken.set_value();
            m_done.get_future().wait();
        })
    {
        m_taken.get_future().wait();
    }
    ~TurnHeldElsewhere()
    {
        m_done.set_value();
        m_holder.join();
    }
    TurnHeldElsewhere(const TurnHeldElsewhere&) = delete;
    TurnHeldElsewhere& operator=(const TurnHeldElsewhere&) = delete;

private:
    std::promise<void> m_taken, m_done;
    std::thread m_holder;
};

}  // namespace

// DCMTK holds all a deflated data set inflates to: files that each inflate
// to more than a bound are loaded one at a time, by the probe (read whole
// or from disk) and the readers alike, so that a folder of them read on
// every core holds one of them at once. A probe on the GUI thread waiting
// for its turn asks its watch meanwhile, and may stop.
TEST(NestingDepth, LoadsOfDataSetsInflatingFarTakeTurns)
{
    vorl::test::TempDir dir;
    NestedStream onDisk = deflatedZeros(72);
    onDisk.noise = std::size_t(64) << 10;
    const std::string whole = nestedStream(deflatedZeros(72)), large = nestedStream(onDisk);
    std::vector<QString> paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back(QString::fromStdString(dir.file("deflated" + std::to_string(i) + ".dcm")));
        vorl::test::writeFile(paths.back().toStdString(), i % 2 ? large : whole);
    }
    const std::uint64_t one = std::uint64_t(72) << 20;
    ASSERT_GT(one, dcm::InflatedLoadTurn::oneAtATimeAbove);
    dcm::InflatedLoadTurn::peakInFlight(true);
    std::vector<std::uint32_t> lengths(paths.size(), 0);
    std::vector<std::thread> readers;
    for (std::size_t i = 0; i < paths.size(); ++i)
        readers.emplace_back([&, i] {
            DcmFileFormat loaded;
            dcm::ProbeResult probed;
            DcmDataset* data = loaded.getDataset();
            if (i < 4) {
                probed = dcm::probeFile(paths[i]);
                data = probed.fileFormat ? probed.fileFormat->getDataset() : nullptr;
            } else if (dcm::loadBoundedFile(loaded, paths[i]).bad()) {
                data = nullptr;
            }
            DcmElement* pixels = nullptr;
            if (data && data->findAndGetElement(DCM_PixelData, pixels).good())
                lengths[i] = pixels->getLength();
        });
    for (std::thread& t : readers)
        t.join();
    for (std::size_t i = 0; i < paths.size(); ++i)
        EXPECT_EQ(lengths[i], one + (i % 2 ? onDisk.noise : 0)) << i;
    const std::uint64_t peak = dcm::InflatedLoadTurn::peakInFlight();
    EXPECT_GT(peak, one);
    EXPECT_LT(peak, one + (std::uint64_t(1) << 20)) << "one file's inflated bytes at a time";

    // The turn held by another thread: the watch is asked at the middle of
    // the check and stops the probe. A thread holding the turn itself (a
    // watch's event loop loading another file) goes on.
    std::vector<double> asked;
    std::optional<TurnHeldElsewhere> held(one);
    const dcm::ProbeResult stopped = dcm::probeFile(paths[1], dcm::TiffCompanion::Checked, [&asked](double share) {
        asked.push_back(share);
        return share < 0.5;
    });
    held.reset();
    EXPECT_EQ(stopped.refused.code(), OFCondition(dcm::CheckStopped).code());
    EXPECT_FALSE(stopped.fileFormat);
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), 0.5);
    const dcm::InflatedLoadTurn mine(one);
    EXPECT_TRUE(dcm::probeFile(paths[1]).fileFormat);
}

// A data set read from a stream in memory (a project's embedded file) takes
// the same turn: it waits while another load holds it.
TEST(NestingDepth, AStreamReadWaitsForTheTurn)
{
    const std::string bytes = nestedStream(deflatedZeros(72));
    std::atomic<bool> finished{false};
    std::optional<TurnHeldElsewhere> held(std::uint64_t(72) << 20);
    std::thread reader([&] {
        std::istringstream in(bytes);
        krv::DcmReadImage image;
        image.loadStream(nullptr, in);
        finished = true;
    });
    // The read alone takes a fraction of this.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_FALSE(finished);
    held.reset();
    reader.join();
    EXPECT_TRUE(finished);
}

// A wait for the turn without a watch has an end: the holder may be the GUI
// thread, whose event loop may be joining the waiting thread.
TEST(NestingDepth, AWaitForTheTurnEnds)
{
    const std::uint64_t one = std::uint64_t(72) << 20;
    const TurnHeldElsewhere held(one);
    dcm::InflatedLoadTurn::peakInFlight(true);
    const auto start = std::chrono::steady_clock::now();
    const dcm::InflatedLoadTurn waited(one, {}, 0.5, std::chrono::milliseconds(300));
    EXPECT_FALSE(waited.stopped());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(dcm::InflatedLoadTurn::peakInFlight(), 2 * one) << "both loads in flight";
}

// What refusing a deep file costs: one pass, no copy of it.
TEST(NestingDepth, ADeepFileIsRefusedQuickly)
{
    NestedStream spec;
    spec.depth = 10000;
    const std::string bytes = nestedStream(spec);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(dcm::nestingDepthFits(bytes.data(), bytes.size()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
}

}  // namespace
