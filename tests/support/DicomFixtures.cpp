/*
 * Builds DICOM test input in two ways. The first fills a DCMTK dataset from a DicomImageFixture
 * and saves it natively, in big endian or through a codec: writeImage calls buildImage, then
 * saveFile, then compressFile, which runs a DCMTK tool or encodes JPEG 2000 here with OpenJPEG.
 * The second writes deeply nested streams byte by byte through StreamWriter, without DCMTK. Sample
 * values come from storedValues, which luminance also uses, so expected grey values match the
 * pixels written. Functions that write files return an empty string on success and a message
 * otherwise.
 */
#include "support/DicomFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcvrobow.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <openjpeg.h>
#include <zlib.h>

namespace vorl::test::dicom {

namespace {

// Ten significant digits keep the text within the 16 characters DICOM allows a decimal string:
// -1.234567891e-10 is exactly 16 long.
std::string number(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// Joins the values with a backslash, DICOM's separator between multiple values; n = 0 gives an
// empty string.
std::string numbers(const double* v, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "\\" : "") + number(v[i]);
    return s;
}

// Shifting a 64-bit value by 64 is undefined, so full width is a case of its own. For 12 bits the
// result is 4096 - 1 = 0xFFF.
unsigned long long bitMask(unsigned bits)
{
    return bits >= 64 ? ~0ull : (1ull << bits) - 1;
}

// Keeps a path with spaces one argument in the shell command of compressFile.
std::string quoted(const std::string& s)
{
    return "'" + s + "'";
}

// Stored value of one sample from its raw bits.
long long storedFromRaw(unsigned long long raw, unsigned bitsStored, bool isSigned)
{
    // Bits above bitsStored are dropped first, then the sign bit is copied upwards. With 12 signed
    // bits, raw 0xF800 masks to 0x800, bit 11 is set, and the result is -2048. At 64 bits the
    // final cast alone gives the sign.
    const unsigned long long mask = bitMask(bitsStored);
    unsigned long long v = raw & mask;
    if (isSigned && bitsStored < 64 && (v >> (bitsStored - 1)) & 1)
        v |= ~mask;
    return static_cast<long long>(v);
}

// The sink behind OpenJPEG's output stream. The position is separate from the size because the
// encoder may seek back and overwrite bytes already written.
struct MemoryOut {
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
};

// Grows the buffer only when the write passes its end, so a write after a seek back leaves the
// later bytes in place. Returning the full count tells OpenJPEG the write succeeded.
OPJ_SIZE_T writeOut(void* buffer, OPJ_SIZE_T count, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    if (m->position + count > m->bytes.size())
        m->bytes.resize(m->position + count);
    std::memcpy(m->bytes.data() + m->position, buffer, count);
    m->position += count;
    return count;
}

// Skipping past the end fills the gap with zero bytes, so the buffer always reaches the position
// after a skip.
OPJ_OFF_T skipOut(OPJ_OFF_T count, void* user)
{
    auto* m = static_cast<MemoryOut*>(user);
    m->position += static_cast<std::size_t>(count);
    if (m->position > m->bytes.size())
        m->bytes.resize(m->position);
    return count;
}

// Does not resize: if the offset lies past the end, the next writeOut or skipOut grows the buffer.
OPJ_BOOL seekOut(OPJ_OFF_T offset, void* user)
{
    static_cast<MemoryOut*>(user)->position = static_cast<std::size_t>(offset);
    return OPJ_TRUE;
}

// A reversible codestream of one frame; `samples` components of stored values.
bool encodeJ2k(const std::vector<long long>& values, unsigned width, unsigned height, unsigned samples,
               unsigned precision, bool isSigned, std::vector<unsigned char>& out)
{
    // One entry per component, all at full resolution (dx = dy = 1). The precision is the stored
    // bit count, not the allocated one.
    std::vector<opj_image_cmptparm_t> parameters(samples);
    for (auto& c : parameters) {
        std::memset(&c, 0, sizeof c);
        c.dx = c.dy = 1;
        c.w = width;
        c.h = height;
        c.prec = precision;
        c.sgnd = isSigned ? 1 : 0;
    }
    opj_image_t* image =
        opj_image_create(samples, parameters.data(), samples == 3 ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY);
    if (!image)
        return false;
    // opj_image_create sets up the components only; the encoder takes the image area from these
    // corners.
    image->x1 = width;
    image->y1 = height;
    // Input is interleaved by pixel while OpenJPEG keeps one plane per component: with three
    // samples, values[7] goes to component 1, pixel 2.
    for (unsigned s = 0; s < samples; ++s)
        for (std::size_t p = 0; p < std::size_t(width) * height; ++p)
            image->comps[s].data[p] = static_cast<OPJ_INT32>(values[p * samples + s]);
    opj_cparameters_t cp;
    opj_set_default_encoder_parameters(&cp);
    // A single resolution means no wavelet split, so frames too small for the library's default
    // number of levels can be encoded too.
    cp.numresolution = 1;
    // The colour transform of three components is what compressJpeg2000 later declares as YBR_RCT;
    // the two must change together.
    cp.tcp_mct = samples == 3 ? 1 : 0;
    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_J2K);
    bool ok = codec && opj_setup_encoder(codec, &cp, image);
    MemoryOut memory;
    opj_stream_t* stream = opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE);
    // No free function is passed, because `memory` is a local of this function and outlives the
    // stream.
    opj_stream_set_user_data(stream, &memory, nullptr);
    opj_stream_set_write_function(stream, writeOut);
    opj_stream_set_skip_function(stream, skipOut);
    opj_stream_set_seek_function(stream, seekOut);
    // OpenJPEG needs these calls in this order. The chain stops at the first failure, yet the
    // clean-up below runs either way.
    ok = ok && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
         opj_end_compress(codec, stream);
    opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_image_destroy(image);
    out = memory.bytes;
    return ok;
}

// Reads a native file, encodes each frame with encodeJ2k and swaps the result in as the pixel
// data. With unsignedStream the codestream carries the bare bit pattern as unsigned while
// PixelRepresentation stays as it was: a 12-bit -1 is encoded as 4095, and a reader has to restore
// the sign from the tag.
std::string compressJpeg2000(const std::string& source, const std::string& target, bool unsignedStream)
{
    DcmFileFormat file;
    if (file.loadFile(source.c_str()).bad())
        return "cannot load " + source;
    DcmDataset* d = file.getDataset();
    Uint16 rows = 0, columns = 0, samples = 1, bitsAllocated = 0, bitsStored = 0, representation = 0, planar = 0;
    Sint32 frames = 1;
    d->findAndGetUint16(DCM_Rows, rows);
    d->findAndGetUint16(DCM_Columns, columns);
    d->findAndGetUint16(DCM_SamplesPerPixel, samples);
    d->findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    d->findAndGetUint16(DCM_BitsStored, bitsStored);
    d->findAndGetUint16(DCM_PixelRepresentation, representation);
    d->findAndGetUint16(DCM_PlanarConfiguration, planar);
    // Single-frame files may lack this tag, so a failed lookup or a count below one means one
    // frame.
    if (d->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1)
        frames = 1;
    DcmElement* element = nullptr;
    Uint8* raw = nullptr;
    if (d->findAndGetElement(DCM_PixelData, element).bad())
        return "no pixel data";
    // The accessor has to suit the element's VR; either way `raw` ends up pointing at the sample
    // bytes inside the element, which still owns them.
    if (element->getVR() == EVR_OW) {
        Uint16* words = nullptr;
        element->getUint16Array(words);
        raw = reinterpret_cast<Uint8*>(words);
    } else {
        element->getUint8Array(raw);
    }
    const std::size_t pixels = std::size_t(rows) * columns;
    const unsigned bytes = bitsAllocated / 8;
    auto* pixelData = static_cast<DcmPixelData*>(element);
    auto* sequence = new DcmPixelSequence(DcmTag(DCM_PixelData, EVR_OB));
    // Encapsulated pixel data starts with an item for the basic offset table. It may be empty, as
    // here, but must be present, or the first frame would be taken for the table.
    sequence->insert(new DcmPixelItem(DcmTag(DCM_Item, EVR_OB)));
    for (Sint32 f = 0; f < frames; ++f) {
        std::vector<long long> values(pixels * samples);
        for (std::size_t p = 0; p < pixels; ++p)
            for (unsigned s = 0; s < samples; ++s) {
                // Planar frames hold one whole plane per sample, others interleave by pixel. With
                // 4 pixels and 3 samples in frame 0, pixel 2 of sample 1 is at 1 * 4 + 2 = 6 when
                // planar and at 2 * 3 + 1 = 7 when not.
                const std::size_t index = planar ? (f * samples + s) * pixels + p : (f * pixels + p) * samples + s;
                unsigned long long v = 0;
                // Copying the low bytes into a zeroed 64-bit value gives the sample on a
                // little-endian host, for any width up to 8 bytes.
                std::memcpy(&v, raw + index * bytes, bytes);
                values[p * samples + s] = unsignedStream ? static_cast<long long>(v & bitMask(bitsStored))
                                                         : storedFromRaw(v, bitsStored, representation != 0);
            }
        std::vector<unsigned char> stream;
        if (!encodeJ2k(values, columns, rows, samples, bitsStored, representation != 0 && !unsignedStream, stream))
            return "OpenJPEG failed";
        // DICOM requires fragments of even length.
        if (stream.size() % 2)
            stream.push_back(0);
        // One fragment per frame, in frame order, so frames can be told apart without an offset
        // table.
        auto* item = new DcmPixelItem(DcmTag(DCM_Item, EVR_OB));
        item->putUint8Array(stream.data(), static_cast<unsigned long>(stream.size()));
        sequence->insert(item);
    }
    // The element takes over the sequence. With it as the original representation, the save below
    // finds JPEG 2000 data ready and needs no DCMTK encoder for it.
    pixelData->putOriginalRepresentation(EXS_JPEG2000LosslessOnly, nullptr, sequence);
    if (samples == 3)
        d->putAndInsertString(DCM_PhotometricInterpretation, "YBR_RCT");
    // The source's planar setting no longer applies, since the samples were regrouped for the
    // encoder; colour images get 0 and others lose the tag.
    d->findAndDeleteElement(DCM_PlanarConfiguration);
    if (samples == 3)
        d->putAndInsertUint16(DCM_PlanarConfiguration, 0);
    const OFCondition status = file.saveFile(target.c_str(), EXS_JPEG2000LosslessOnly);
    return status.good() ? std::string() : std::string("cannot save: ") + status.text();
}

}  // namespace

// With no default case, compilers that check enums can report a new Codec without a name. A value
// outside the enum gives "?".
const char* codecName(Codec codec)
{
    switch (codec) {
    case Codec::None: return "native";
    case Codec::JpegLossless: return "jpeg-lossless";
    case Codec::JpegLs: return "jpeg-ls";
    case Codec::Rle: return "rle";
    case Codec::Jpeg2000: return "jpeg2000";
    case Codec::Jpeg2000Unsigned: return "jpeg2000-unsigned";
    }
    return "?";
}

// Spreads values over the whole stored range, in scattered order. With 12 signed bits and n = 4
// the range is -2048 to 2047 and i * 7919 % 4 runs 0, 3, 2, 1, giving -2048, 2047, 682 and -683,
// after which the last becomes 2047. The spec must describe at least one sample. Palette images
// get 8-bit unsigned indices, whatever their bits and sign say.
std::vector<long long> pattern(const DicomImageFixture& spec)
{
    const std::size_t n = spec.sampleCount();
    const bool palette = spec.photometric == "PALETTE COLOR";
    const unsigned bits = palette ? 8 : spec.bitsStored;
    const bool isSigned = spec.isSigned && !palette;
    const long double lo = isSigned ? -std::ldexp(1.0L, int(bits) - 1) : 0.0L;
    const long double hi = isSigned ? std::ldexp(1.0L, int(bits) - 1) - 1 : std::ldexp(1.0L, int(bits)) - 1;
    std::vector<long long> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        // 7919 is prime, so unless n is a multiple of it the remainders visit each of 0 to n - 1
        // once.
        const long double x = n > 1 ? lo + (hi - lo) * ((i * 7919) % n) / (n - 1) : lo;
        const long double r = std::floor(x);
        // Large unsigned 64-bit values do not fit a long long, so they go through unsigned and
        // keep their bit pattern.
        v[i] = r > 9.2e18L ? static_cast<long long>(static_cast<unsigned long long>(r)) : static_cast<long long>(r);
    }
    // Both ends of the range always appear.
    v[0] = static_cast<long long>(lo);
    if (n > 1)
        v[n - 1] = hi > 9.2e18L ? static_cast<long long>(~0ull) : static_cast<long long>(hi);
    return v;
}

// Explicit values win over the pattern and are neither range-checked nor resized, so they must
// hold one entry per sample, interleaved by pixel.
std::vector<long long> storedValues(const DicomImageFixture& spec)
{
    return spec.values.empty() ? pattern(spec) : spec.values;
}

// Turns the spec into a complete dataset that the caller owns. Optional tags are left out when
// their spec field is empty, negative or false, which lets tests cover missing tags; an instance
// number of 0 is still written.
std::unique_ptr<DcmFileFormat> buildImage(const DicomImageFixture& spec)
{
    auto file = std::make_unique<DcmFileFormat>();
    DcmDataset* d = file->getDataset();
    char uid[100];
    d->putAndInsertString(DCM_SOPClassUID, spec.sopClass.c_str());
    // A new instance UID on each call, so two files built from the same spec still count as
    // different images.
    d->putAndInsertString(DCM_SOPInstanceUID, dcmGenerateUniqueIdentifier(uid, SITE_INSTANCE_UID_ROOT));
    d->putAndInsertString(DCM_StudyInstanceUID, "1.2.826.0.1.3680043.99.3");
    if (!spec.seriesUid.empty())
        d->putAndInsertString(DCM_SeriesInstanceUID, spec.seriesUid.c_str());
    if (!spec.frameOfReferenceUid.empty())
        d->putAndInsertString(DCM_FrameOfReferenceUID, spec.frameOfReferenceUid.c_str());
    d->putAndInsertString(DCM_Modality, spec.sopClass == CtImageStorage ? "CT" : spec.sopClass == MrImageStorage ? "MR" : "OT");
    d->putAndInsertString(DCM_ImageType, "ORIGINAL\\PRIMARY\\AXIAL");
    d->putAndInsertString(DCM_PatientName, "Doe^John");
    if (spec.instanceNumber >= 0)
        d->putAndInsertString(DCM_InstanceNumber, std::to_string(spec.instanceNumber).c_str());
    if (spec.echoNumber >= 0)
        d->putAndInsertString(DCM_EchoNumbers, std::to_string(spec.echoNumber).c_str());
    if (spec.temporalPosition >= 0)
        d->putAndInsertString(DCM_TemporalPositionIdentifier, std::to_string(spec.temporalPosition).c_str());
    if (!spec.gridFrameOffsets.empty())
        d->putAndInsertString(DCM_GridFrameOffsetVector,
                              numbers(spec.gridFrameOffsets.data(), int(spec.gridFrameOffsets.size())).c_str());
    const unsigned samples = spec.samples();
    d->putAndInsertUint16(DCM_Rows, static_cast<Uint16>(spec.rows));
    d->putAndInsertUint16(DCM_Columns, static_cast<Uint16>(spec.columns));
    d->putAndInsertUint16(DCM_SamplesPerPixel, static_cast<Uint16>(samples));
    d->putAndInsertString(DCM_PhotometricInterpretation, spec.photometric.c_str());
    d->putAndInsertUint16(DCM_BitsAllocated, static_cast<Uint16>(spec.bitsAllocated));
    d->putAndInsertUint16(DCM_BitsStored, static_cast<Uint16>(spec.bitsStored));
    // Samples sit in the low bits of their cell, so any bits above HighBit are padding that a
    // reader must ignore.
    d->putAndInsertUint16(DCM_HighBit, static_cast<Uint16>(spec.bitsStored - 1));
    d->putAndInsertUint16(DCM_PixelRepresentation, spec.isSigned ? 1 : 0);
    if (samples == 3)
        d->putAndInsertUint16(DCM_PlanarConfiguration, static_cast<Uint16>(spec.planar));
    // The flag writes the tag even for a single frame.
    if (spec.frames > 1 || spec.numberOfFrames)
        d->putAndInsertString(DCM_NumberOfFrames, std::to_string(spec.frames).c_str());
    if (spec.geometry) {
        d->putAndInsertString(DCM_PixelSpacing, numbers(spec.pixelSpacing, 2).c_str());
        d->putAndInsertString(DCM_SliceThickness, number(spec.sliceThickness).c_str());
        d->putAndInsertString(DCM_ImagePositionPatient, numbers(spec.position, 3).c_str());
        d->putAndInsertString(DCM_ImageOrientationPatient, numbers(spec.orientation, 6).c_str());
    }
    if (spec.rescale) {
        d->putAndInsertString(DCM_RescaleIntercept, number(spec.intercept).c_str());
        d->putAndInsertString(DCM_RescaleSlope, number(spec.slope).c_str());
        d->putAndInsertString(DCM_RescaleType, "HU");
    }
    if (spec.photometric == "PALETTE COLOR") {
        const DcmTagKey descriptors[3] = {DCM_RedPaletteColorLookupTableDescriptor,
                                          DCM_GreenPaletteColorLookupTableDescriptor,
                                          DCM_BluePaletteColorLookupTableDescriptor};
        const DcmTagKey data[3] = {DCM_RedPaletteColorLookupTableData, DCM_GreenPaletteColorLookupTableData,
                                   DCM_BluePaletteColorLookupTableData};
        for (int c = 0; c < 3; ++c) {
            // 256 entries, first mapped index 0, 16 bits per entry.
            const Uint16 descriptor[3] = {256, 0, 16};
            d->putAndInsertUint16Array(descriptors[c], descriptor, 3);
            std::vector<Uint16> table(256);
            // Multiplying by 257 stretches 0..255 to 0..65535 and leaves the index in the high
            // byte, which luminance relies on. Red rises, green falls and blue stays 0: index 10
            // gives 2570, 62965 and 0.
            for (int i = 0; i < 256; ++i)
                table[i] = static_cast<Uint16>((c == 0 ? i : c == 1 ? 255 - i : 0) * 257);
            d->putAndInsertUint16Array(data[c], table.data(), 256);
        }
    }

    const std::vector<long long> values = storedValues(spec);
    const unsigned bytes = spec.bitsAllocated / 8;
    const unsigned long long allocatedMask = bitMask(spec.bitsAllocated);
    const unsigned long long storedMask = bitMask(spec.bitsStored);
    const std::size_t pixels = std::size_t(spec.rows) * spec.columns;
    // Pixel data must have an even length, so nine 8-bit samples take ten bytes; the extra byte is
    // zero.
    std::vector<unsigned char> raw(values.size() * bytes + (values.size() * bytes) % 2);
    for (std::size_t i = 0; i < values.size(); ++i) {
        unsigned long long v = static_cast<unsigned long long>(values[i]);
        // Fills the padding above the stored bits with chosen content: value 5 in 12 of 16 bits
        // with highBits 0xF becomes 0xF005. Otherwise a negative value keeps its sign bits there.
        if (spec.highBits && spec.bitsStored < spec.bitsAllocated)
            v = (v & storedMask) | (spec.highBits << spec.bitsStored);
        v &= allocatedMask;
        std::size_t target = i;
        // Moves a pixel-interleaved sample to its plane. With 4 pixels, i = 7 is sample 1 of pixel
        // 2 and lands at 1 * 4 + 2 = 6, the place compressJpeg2000 reads it from.
        if (samples == 3 && spec.planar) {
            const std::size_t frame = i / (pixels * 3), within = i % (pixels * 3);
            target = frame * pixels * 3 + (within % 3) * pixels + within / 3;
        }
        std::memcpy(raw.data() + target * bytes, &v, bytes);
    }
    // Samples wider than 16 bits are stored as runs of 16-bit words, low word first; saveBigEndian
    // has to allow for that.
    if (spec.bitsAllocated == 8)
        d->putAndInsertUint8Array(DCM_PixelData, raw.data(), static_cast<unsigned long>(raw.size()));
    else
        d->putAndInsertUint16Array(DCM_PixelData, reinterpret_cast<const Uint16*>(raw.data()),
                                   static_cast<unsigned long>(raw.size() / 2));
    return file;
}

// Replaces an element by one of VR UN with its value bytes, as when a writer did not know the tag.
// Returns false, with the item unchanged, when the item is null, the tag is absent or the value
// cannot be read.
bool storeAsUnknownVr(DcmItem* item, const DcmTagKey& tag)
{
    DcmElement* element = nullptr;
    if (!item || item->findAndGetElement(tag, element).bad() || !element)
        return false;
    std::vector<Uint8> bytes;
    if (element->isaString()) {
        OFString text;
        if (element->getOFStringArray(text).bad())
            return false;
        bytes.assign(text.begin(), text.end());
        // Values must have even length, so odd text gets a blank.
        if (bytes.size() % 2)
            bytes.push_back(' ');
    } else {
        // Binary values of the local (little-endian) byte order, as stored.
        Uint8* value = nullptr;
        if (element->getUint8Array(value).bad() && element->getVR() != EVR_US)
            return false;
        // US values are read one by one until the index passes the last, and written low byte
        // first: 0x0102 becomes 02 01.
        if (element->getVR() == EVR_US) {
            Uint16 v = 0;
            for (unsigned long i = 0; element->getUint16(v, i).good(); ++i) {
                bytes.push_back(static_cast<Uint8>(v & 0xFF));
                bytes.push_back(static_cast<Uint8>(v >> 8));
            }
        } else {
            bytes.assign(value, value + element->getLength());
        }
    }
    auto* unknown = new DcmOtherByteOtherWord(DcmTag(tag, EVR_UN));
    unknown->putUint8Array(bytes.data(), static_cast<unsigned long>(bytes.size()));
    // Replacing deletes the old element, so its value had to be copied into `bytes` first.
    return item->insert(unknown, OFTrue).good();
}

std::string saveFile(DcmFileFormat& file, const std::string& path)
{
    const OFCondition status = file.saveFile(path.c_str(), EXS_LittleEndianExplicit);
    return status.good() ? std::string() : std::string("cannot save ") + path + ": " + status.text();
}

// DCMTK swaps the bytes inside each 16-bit word only, so wider samples need their words reversed
// first. 0x11223344 is held as words 3344, 1122; reversed and then swapped on writing, it comes
// out as 11 22 33 44. The reversal happens in the caller's object, whose pixel data stays in that
// order afterwards.
std::string saveBigEndian(DcmFileFormat& file, const std::string& path)
{
    DcmDataset* d = file.getDataset();
    Uint16 bitsAllocated = 0;
    d->findAndGetUint16(DCM_BitsAllocated, bitsAllocated);
    DcmElement* element = nullptr;
    Uint16* words = nullptr;
    if (bitsAllocated >= 32 && d->findAndGetElement(DCM_PixelData, element).good() &&
        element->getVR() == EVR_OW && element->getUint16Array(words).good() && words) {
        // Two words for 32-bit samples, four for 64-bit ones.
        const std::size_t perSample = bitsAllocated / 16;
        const std::size_t count = element->getLength() / 2;
        for (std::size_t i = 0; i + perSample <= count; i += perSample)
            std::reverse(words + i, words + i + perSample);
    }
    const OFCondition status = file.saveFile(path.c_str(), EXS_BigEndianExplicit);
    return status.good() ? std::string() : std::string("cannot save ") + path + ": " + status.text();
}

// Codec::None reports success without creating the target; writeImage handles that case before
// calling here. The other codecs outside JPEG 2000 need DCMTK's command line tools on the search
// path.
std::string compressFile(const std::string& source, const std::string& target, Codec codec)
{
    const char* tool = nullptr;
    switch (codec) {
    case Codec::None: return std::string();
    case Codec::JpegLossless: tool = "dcmcjpeg"; break;
    case Codec::JpegLs: tool = "dcmcjpls"; break;
    case Codec::Rle: tool = "dcmcrle"; break;
    case Codec::Jpeg2000: return compressJpeg2000(source, target, false);
    case Codec::Jpeg2000Unsigned: return compressJpeg2000(source, target, true);
    }
    const std::string command = std::string(tool) + " " + quoted(source) + " " + quoted(target) + " 2>&1";
    if (std::system(command.c_str()) != 0)
        return std::string(tool) + " failed on " + source;
    return std::string();
}

// A codec works from a file, so the native image is first saved beside the target under a
// ".native" suffix.
std::string writeImage(const DicomImageFixture& spec, const std::string& path, Codec codec)
{
    std::unique_ptr<DcmFileFormat> file = buildImage(spec);
    if (codec == Codec::None)
        return saveFile(*file, path);
    const std::string native = path + ".native";
    std::string error = saveFile(*file, native);
    if (error.empty())
        error = compressFile(native, path, codec);
    // Removed on failure too, so no intermediate file is left in a folder that a test may scan.
    std::remove(native.c_str());
    return error;
}

// The grey values to expect, cut to whole numbers rather than rounded: RGB 100, 50, 200 gives
// 29.89 + 29.35 + 22.8 = 82.04, so 82. Specs without a palette must have three samples per pixel,
// as values are taken in threes.
std::vector<long long> luminance(const DicomImageFixture& spec)
{
    const std::vector<long long> v = storedValues(spec);
    std::vector<long long> grey;
    if (spec.photometric == "PALETTE COLOR") {
        // The 16-bit table entries rendered at 8 bits are the index values.
        for (long long i : v)
            grey.push_back(static_cast<long long>(double(i) * 0.2989 + double(255 - i) * 0.587));
        return grey;
    }
    for (std::size_t p = 0; p + 2 < v.size(); p += 3)
        grey.push_back(static_cast<long long>(double(v[p]) * 0.2989 + double(v[p + 1]) * 0.587 +
                                              double(v[p + 2]) * 0.114));
    return grey;
}

namespace {

// Encodes DICOM elements by appending to a string. It holds only the two encoding choices, so one
// writer can fill several buffers in turn.
class StreamWriter {
public:
    StreamWriter(bool explicitVr, bool bigEndian) : m_explicit(explicitVr), m_big(bigEndian) {}

    void u16(std::string& out, unsigned v) const
    {
        const char b[2] = {char(v & 0xFF), char(v >> 8 & 0xFF)};
        out += m_big ? std::string{b[1], b[0]} : std::string{b[0], b[1]};
    }
    void u32(std::string& out, std::uint32_t v) const
    {
        if (m_big) {
            u16(out, v >> 16);
            u16(out, v & 0xFFFF);
        } else {
            u16(out, v & 0xFFFF);
            u16(out, v >> 16);
        }
    }
    // Group and element are swapped separately, so a tag cannot be written as one 32-bit number:
    // little-endian (0040,A730) is 40 00 30 A7.
    void tag(std::string& out, unsigned group, unsigned element) const
    {
        u16(out, group);
        u16(out, element);
    }
    // A short-VR element (or, for "OB", a long one), its value padded to even.
    void element(std::string& out, unsigned group, unsigned element, const char* vr, std::string value) const
    {
        // UIDs are padded with a null byte, as DICOM asks, since a blank is not part of a UID.
        if (value.size() % 2)
            value += std::string(vr) == "UI" ? '\0' : ' ';
        tag(out, group, element);
        // In explicit VR these have two reserved bytes and a 32-bit length. The others have a
        // 16-bit length, so their values must stay below 65536 bytes. Implicit VR drops the VR and
        // always uses 32 bits.
        const bool longForm = std::string(vr) == "OB" || std::string(vr) == "UN";
        if (!m_explicit) {
            u32(out, static_cast<std::uint32_t>(value.size()));
        } else if (longForm) {
            out += vr;
            out += std::string(2, '\0');
            u32(out, static_cast<std::uint32_t>(value.size()));
        } else {
            out += vr;
            u16(out, static_cast<unsigned>(value.size()));
        }
        out += value;
    }
    // Writes the header only; items, and delimiters when the length is 0xFFFFFFFF (undefined), are
    // up to the caller.
    void sequence(std::string& out, unsigned group, unsigned element, std::uint32_t length) const
    {
        tag(out, group, element);
        if (m_explicit) {
            out += "SQ";
            out += std::string(2, '\0');
        }
        u32(out, length);
    }
    // Must match what sequence() writes: tag 4, VR 2, reserved 2 and length 4 make 12 bytes, or 4
    // + 4 = 8 in implicit VR.
    std::size_t sequenceHeader() const { return m_explicit ? 12 : 8; }

private:
    bool m_explicit;
    bool m_big;
};

}  // namespace

std::string rawDeflate(const std::string& in)
{
    z_stream z{};
    // Negative window bits give a bare deflate stream without zlib header or checksum, the form
    // the deflated transfer syntax uses.
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so one call with Z_FINISH completes the stream; the
    // string is then cut to the bytes produced.
    std::string out(deflateBound(&z, static_cast<uLong>(in.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// Deflated is tested first, because the writers below treat it as explicit little endian whatever
// the other two flags say.
std::string nestedTransferSyntax(const NestedStream& spec)
{
    if (spec.deflated)
        return "1.2.840.10008.1.2.1.99";
    if (!spec.explicitVr)
        return "1.2.840.10008.1.2";
    return spec.bigEndian ? "1.2.840.10008.1.2.2" : "1.2.840.10008.1.2.1";
}

// Wraps one small text element in `depth` sequences of one item each. Loops replace recursion, so
// the depth is not bound by the call stack. A negative depth counts as 0 and yields the bare
// element.
std::string nestedSequence(const NestedStream& spec)
{
    const StreamWriter w(spec.explicitVr || spec.deflated, spec.bigEndian && !spec.deflated);
    std::string innermost;
    w.element(innermost, 0x0040, 0xA040, "CS", "TEXT");
    const std::size_t levels = static_cast<std::size_t>(std::max(spec.depth, 0));
    // Content bytes of the item at each level, from the inside out.
    std::vector<std::uint32_t> content(levels + 1, static_cast<std::uint32_t>(innermost.size()));
    // A level holds a sequence header, an 8-byte item header and the level inside it. In explicit
    // VR the innermost element takes 12 bytes, so level 1 has 12 + 8 + 12 = 32 and level 2 has 52.
    for (std::size_t k = 1; k <= levels; ++k)
        content[k] = static_cast<std::uint32_t>(w.sequenceHeader() + 8 + content[k - 1]);
    std::string out;
    out.reserve(levels * 40 + innermost.size());
    // Outermost first. The sequence length includes the 8-byte item header, the item length does
    // not: at depth 1 in explicit VR they are 20 and 12.
    for (std::size_t k = levels; k >= 1; --k) {
        w.sequence(out, 0x0040, 0xA730, spec.definedLengths ? 8 + content[k - 1] : 0xFFFFFFFFu);
        w.tag(out, 0xFFFE, 0xE000);
        w.u32(out, spec.definedLengths ? content[k - 1] : 0xFFFFFFFFu);
    }
    out += innermost;
    if (!spec.definedLengths) {
        // Each level closes its item and then its sequence. The pairs are identical, so the loop
        // need not know which level it closes.
        for (std::size_t k = 0; k < levels; ++k) {
            w.tag(out, 0xFFFE, 0xE00D);
            w.u32(out, 0);
            w.tag(out, 0xFFFE, 0xE0DD);
            w.u32(out, 0);
        }
    }
    return out;
}

// Inserts already encoded elements ahead of the pixel data of an explicit little-endian file,
// found by its tag bytes and the O of OB or OW. Searching from the end passes over pixel data
// nested earlier. Returns an empty string when there is none.
std::string beforePixelData(const std::string& file, const std::string& elements)
{
    const std::size_t at = file.rfind(std::string("\xe0\x7f\x10\x00O", 5));
    if (at == std::string::npos)
        return std::string();
    return file.substr(0, at) + elements + file.substr(at);
}

// Puts together a structured report around nestedSequence, optionally with pixel data and a file
// header. Elements are added in ascending tag order, as DICOM requires, so a new one must go in
// its place by tag.
std::string nestedStream(const NestedStream& spec)
{
    const char* sopClass = "1.2.840.10008.5.1.4.1.1.88.11";
    const char* instance = "1.2.826.0.1.3680043.99.41.1";
    const std::string transferSyntax = nestedTransferSyntax(spec);
    const StreamWriter w(spec.explicitVr || spec.deflated, spec.bigEndian && !spec.deflated);
    std::string dataset;
    w.element(dataset, 0x0008, 0x0016, "UI", sopClass);
    w.element(dataset, 0x0008, 0x0018, "UI", instance);
    w.element(dataset, 0x0008, 0x0060, "CS", "SR");
    w.element(dataset, 0x0010, 0x0010, "PN", "Deep^Nest");
    w.element(dataset, 0x0010, 0x0020, "LO", "DEEP1");
    w.element(dataset, 0x0020, 0x000D, "UI", "1.2.826.0.1.3680043.99.41.2");
    w.element(dataset, 0x0020, 0x000E, "UI", "1.2.826.0.1.3680043.99.41.3");
    dataset += nestedSequence(spec);
    if (spec.zeros + spec.noise > 0) {
        std::string pixels(spec.zeros + spec.noise, '\0');
        // The zeros compress to almost nothing while the hashed bytes hardly compress, so the two
        // counts steer the deflate ratio. The hash depends only on the index, so each run gives
        // the same bytes.
        std::uint32_t h = 2166136261u;
        for (std::size_t i = spec.zeros; i < pixels.size(); ++i) {
            h = (h ^ std::uint32_t(i)) * 16777619u;
            pixels[i] = static_cast<char>(h >> 24);
        }
        // The start is kept so that the length field can be overwritten once the element is
        // written, declaring a size other than the real one. A declaredPixelBytes of 0 leaves the
        // true length.
        const std::size_t at = dataset.size();
        w.element(dataset, 0x7FE0, 0x0010, "OB", pixels);
        // Tag, "OB", two reserved bytes, then the 32-bit length.
        if (spec.declaredPixelBytes != 0 && (spec.explicitVr || spec.deflated) && !(spec.bigEndian && !spec.deflated))
            for (int i = 0; i < 4; ++i)
                dataset[at + 8 + std::size_t(i)] = static_cast<char>(spec.declaredPixelBytes >> (8 * i) & 0xFF);
    }
    if (!spec.metaHeader)
        return spec.deflated ? rawDeflate(dataset) : dataset;
    // The file header is explicit little endian whatever the dataset uses, hence a second writer.
    const StreamWriter m(true, false);
    std::string meta;
    m.element(meta, 0x0002, 0x0001, "OB", std::string("\0\1", 2));
    m.element(meta, 0x0002, 0x0002, "UI", sopClass);
    m.element(meta, 0x0002, 0x0003, "UI", instance);
    m.element(meta, 0x0002, 0x0010, "UI", transferSyntax);
    std::string out(128, '\0');
    out += "DICM";
    // The group length counts the bytes after this element, so it is written as zero and filled in
    // below. That must happen before `meta` is appended, while its four bytes are still the last
    // in `out`.
    m.element(out, 0x0002, 0x0000, "UL", std::string(4, '\0'));
    const std::uint32_t metaLength = static_cast<std::uint32_t>(meta.size());
    for (int i = 0; i < 4; ++i)
        out[out.size() - 4 + i] = static_cast<char>(metaLength >> (8 * i) & 0xFF);
    out += meta;
    // Only the dataset is deflated; a reader needs the plain header to learn the transfer syntax.
    out += spec.deflated ? rawDeflate(dataset) : dataset;
    return out;
}

}  // namespace vorl::test::dicom
