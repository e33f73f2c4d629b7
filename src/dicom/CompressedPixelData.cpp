/*
 * Finds the pixel data of an item, sorts its encapsulated fragments into frames and writes decoded
 * samples back as native pixel data. JPEG 2000 and RLE pass through collectPixelFrames(), a
 * decoder for single frames and then putNativePixelData(), while decompressToNative() leaves the
 * work to DCMTK's registered codecs. The plausibility and marker checks look at attributes,
 * lengths and markers alone, so they can run before large buffers are reserved. Results are kept
 * in the item itself; apart from the codec registration, calls share no changing state.
 */
#include "dicom/CompressedPixelData.h"

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <mutex>
#include <sstream>

#include <unistd.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcitem.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>

#include "dicom/AttributeGetter.h"
#include "dicom/Jpeg2000Decoder.h"

namespace dcm {

namespace {

DcmPixelData* pixelData(DcmItem* item)
{
    if (!item)
        return nullptr;
    DcmElement* element = nullptr;
    // OFFalse keeps the search at the item's top level, so the pixel data of an icon inside a
    // sequence is not taken. The ident test guards the cast below.
    if (item->findAndGetElement(DCM_PixelData, element, OFFalse).bad() || !element ||
        element->ident() != EVR_PixelData)
        return nullptr;
    return static_cast<DcmPixelData*>(element);
}

// Asks for any representation the pixel data holds in that syntax, not just the original one.
bool holds(DcmItem* item, E_TransferSyntax xfer)
{
    DcmPixelData* p = pixelData(item);
    return p && p->hasRepresentation(xfer);
}

// The sequence of the pixel data's original representation, when that is
// encapsulated; `syntax` (if given) is its transfer syntax.
DcmPixelSequence* encapsulatedOf(DcmPixelData* p, E_TransferSyntax* syntax = nullptr)
{
    if (!p)
        return nullptr;
    E_TransferSyntax xfer = EXS_Unknown;
    const DcmRepresentationParameter* parameter = nullptr;
    p->getOriginalRepresentationKey(xfer, parameter);
    // Set before the encapsulation test, so the caller learns the syntax of native data too;
    // without pixel data it stays untouched.
    if (syntax)
        *syntax = xfer;
    DcmPixelSequence* sequence = nullptr;
    if (!DcmXfer(xfer).isEncapsulated() || p->getEncapsulatedRepresentation(xfer, parameter, sequence).bad())
        return nullptr;
    return sequence;
}

DcmPixelSequence* encapsulated(DcmItem* item)
{
    return encapsulatedOf(pixelData(item));
}

// A view into the buffer of a pixel item. It owns nothing and is valid while that item keeps its
// value.
struct Fragment {
    const std::uint8_t* bytes;
    std::size_t length;
};

bool startsCodestream(const Fragment& f)
{
    static const unsigned char soc[2] = {0xFF, 0x4F};
    static const unsigned char jp2[4] = {0x00, 0x00, 0x00, 0x0C};
    return (f.length >= 2 && std::memcmp(f.bytes, soc, 2) == 0) ||
           (f.length >= 4 && std::memcmp(f.bytes, jp2, 4) == 0);
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// A missing or unreadable attribute reads as 0, which callers cannot tell from a stored 0.
std::uint16_t readUs(DcmItem* item, const DcmTagKey& tag)
{
    Uint16 v = 0;
    if (item->findAndGetUint16(tag, v).bad())
        return 0;
    return v;
}

long frameCount(DcmItem* item)
{
    Sint32 frames = 1;
    // A missing, unreadable or non-positive count means one frame, so the result is at least 1.
    if (item->findAndGetSint32(DCM_NumberOfFrames, frames).bad() || frames < 1)
        frames = 1;
    return frames;
}

}  // namespace

bool isJpeg2000Compressed(DcmItem* item)
{
    struct Kind {
        E_TransferSyntax xfer;
        const char* line;
    };
    static const Kind kinds[] = {
        {EXS_JPEG2000LosslessOnly, "Compression: JPEG 2000 Lossless"},
        {EXS_JPEG2000, "Compression: JPEG 2000"},
        {EXS_JPEG2000MulticomponentLosslessOnly, "Compression: JPEG 2000 Multicomponent Lossless"},
        {EXS_JPEG2000Multicomponent, "Compression: JPEG 2000 Multicomponent"},
    };
    bool any = false;
    // No early return: the pixel data may hold several of these representations, and each prints
    // its line.
    for (const Kind& k : kinds) {
        if (holds(item, k.xfer)) {
            std::cout << k.line << std::endl;
            any = true;
        }
    }
    return any;
}

bool isRleCompressed(DcmItem* item)
{
    if (!holds(item, EXS_RLELossless))
        return false;
    std::cout << "Compression: RLELossless" << std::endl;
    return true;
}

// Splits the original encapsulated value into one byte vector per frame. The frame starts come
// from the offset table if it fits, else from one fragment per frame, a single frame, or
// codestream starts, tried in that order. If none gives exactly the requested number of frames,
// the result is false. out is cleared first and filled only on success.
bool collectPixelFrames(DcmItem* item, long frames, bool splitAtCodestreams,
                        std::vector<std::vector<std::uint8_t>>& out)
{
    out.clear();
    DcmPixelSequence* sequence = encapsulated(item);
    if (!sequence || frames < 1)
        return false;
    const unsigned long count = sequence->card();
    std::vector<Fragment> fragments;
    Fragment table{nullptr, 0};
    for (unsigned long i = 0; i < count; ++i) {
        DcmPixelItem* p = nullptr;
        Uint8* bytes = nullptr;
        if (sequence->getItem(p, i).bad() || !p)
            return false;
        const Uint32 length = p->getLength();
        if (length > 0 && (p->getUint8Array(bytes).bad() || !bytes))
            return false;
        // Item 0 is the basic offset table, not pixel data. It may be empty, unlike the fragments
        // after it, where an empty one fails the call.
        if (i == 0) {
            table = Fragment{bytes, length};
            continue;
        }
        if (length == 0)
            return false;
        fragments.push_back(Fragment{bytes, length});
    }
    if (fragments.empty())
        return false;

    // Index of the first fragment of every frame.
    std::vector<std::size_t> starts;
    // The table counts only when it has one 4-byte entry per frame: for 3 frames 12 bytes fit and
    // 8 do not.
    if (table.length >= 4 && table.length / 4 == static_cast<std::size_t>(frames)) {
        std::uint64_t position = 0;
        std::size_t next = 0;
        for (std::size_t f = 0; f < fragments.size() && next < table.length / 4; ++f) {
            if (position == le32(table.bytes + 4 * next)) {
                starts.push_back(f);
                ++next;
            }
            // Offsets count from the first fragment's item header, and each fragment has such a
            // header of 8 bytes. Fragments of 100, 50 and 70 bytes therefore lie at 0, 108 and
            // 166, and a table of 0 and 166 gives the starts 0 and 2.
            position += 8 + fragments[f].length;
        }
        // An offset that meets no fragment blocks the ones after it. The partial list is dropped,
        // so that the other ways below get their turn.
        if (starts.size() != static_cast<std::size_t>(frames))
            starts.clear();
    }
    if (starts.empty()) {
        if (fragments.size() == static_cast<std::size_t>(frames)) {
            for (std::size_t f = 0; f < fragments.size(); ++f)
                starts.push_back(f);
        } else if (frames == 1) {
            starts.push_back(0);
        } else if (splitAtCodestreams) {
            for (std::size_t f = 0; f < fragments.size(); ++f) {
                // A fragment that opens no codestream continues the frame before it. The first one
                // is a start whatever its bytes, since no frame precedes it.
                if (f == 0 || startsCodestream(fragments[f]))
                    starts.push_back(f);
            }
        }
    }
    if (starts.size() != static_cast<std::size_t>(frames) || starts.front() != 0)
        return false;
    out.resize(starts.size());
    for (std::size_t s = 0; s < starts.size(); ++s) {
        // A frame ends where the next begins, and the last takes the rest: with starts 0 and 2 of
        // 3 fragments, frame 0 joins fragments 0 and 1.
        const std::size_t end = s + 1 < starts.size() ? starts[s + 1] : fragments.size();
        std::size_t total = 0;
        for (std::size_t f = starts[s]; f < end; ++f)
            total += fragments[f].length;
        out[s].reserve(total);
        for (std::size_t f = starts[s]; f < end; ++f)
            out[s].insert(out[s].end(), fragments[f].bytes, fragments[f].bytes + fragments[f].length);
    }
    return true;
}

// Asking for a single frame makes collectPixelFrames() join all the fragments, whatever Number of
// Frames says. Null means failure, and length is then 0.
std::unique_ptr<std::uint8_t[]> collectPixelFragments(DcmItem* item, std::size_t& length)
{
    length = 0;
    std::vector<std::vector<std::uint8_t>> frames;
    if (!collectPixelFrames(item, 1, false, frames))
        return nullptr;
    length = frames.front().size();
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[length ? length : 1]);
    if (length)
        std::memcpy(buffer.get(), frames.front().data(), length);
    return buffer;
}

namespace {

// Whether DCMTK's JPEG decoder, looking for a frame header to learn the bit
// depth, gets past the markers before it: it walks them as below (fill bytes
// one at a time) and stands still at a TEM marker (FF01), so such a
// fragment holds the decode forever.
bool bitDepthScanEnds(const std::uint8_t* data, std::size_t length)
{
    const auto word = [data](std::size_t at) { return unsigned(data[at]) << 8 | data[at + 1]; };
    std::size_t at = 0;
    // The bound leaves room for the marker and for the length word two bytes on, so both calls of
    // word() stay inside the fragment. Running out of bytes counts as an end.
    while (at + 4 < length) {
        const unsigned marker = word(at);
        if (marker == 0xFF01)
            return false;
        if (marker == 0xFFFF) {
            ++at;
            continue;
        }
        if ((marker >= 0xFFC0 && marker <= 0xFFCF && marker != 0xFFC4 && marker != 0xFFC8 && marker != 0xFFCC))
            return true;  // a frame header: the scan reads its precision and ends
        // A segment's length word counts itself but not its marker, hence the 2 added: a length of
        // 17 moves on by 19 bytes. Even a length of 0 moves on by 2, so each turn makes progress.
        if (marker == 0xFFC4 || marker == 0xFFC8 || marker == 0xFFCC || (marker >= 0xFFDA && marker <= 0xFFFE))
            at += word(at + 2) + 2;
        else if ((marker >= 0xFFD0 && marker <= 0xFFD9) || (marker >= 0xFF02 && marker <= 0xFFBF))
            at += 2;
        else
            return true;  // the scan gives up
    }
    return true;
}

bool isDcmtkJpeg(E_TransferSyntax xfer)
{
    // JPEG baseline, extended, progressive and lossless: 1.2.840.10008.1.2.4.50 to .70.
    const char* uid = DcmXfer(xfer).getXferID();
    static const char prefix[] = "1.2.840.10008.1.2.4.";
    if (!uid || std::strncmp(uid, prefix, sizeof prefix - 1) != 0)
        return false;
    // JPEG-LS (80, 81) and JPEG 2000 (90 and up) share the prefix but fall outside the range.
    const int process = std::atoi(uid + sizeof prefix - 1);
    return process >= 50 && process <= 70;
}

}  // namespace

// True means only that the marker scan comes to an end, not that the data will decode. Syntaxes
// other than DCMTK's JPEG ones pass unexamined.
bool jpegFragmentsDecodable(DcmItem* item)
{
    E_TransferSyntax xfer = EXS_Unknown;
    DcmPixelSequence* sequence = encapsulatedOf(pixelData(item), &xfer);
    if (!sequence || !isDcmtkJpeg(xfer))
        return true;
    const unsigned long items = sequence->card();
    // Starts at 1 to leave out the offset table. A fragment that cannot be read is passed over
    // here.
    for (unsigned long i = 1; i < items; ++i) {
        DcmPixelItem* fragment = nullptr;
        Uint8* bytes = nullptr;
        if (sequence->getItem(fragment, i).good() && fragment && fragment->getUint8Array(bytes).good() && bytes &&
            !bitDepthScanEnds(bytes, fragment->getLength()))
            return false;
    }
    return true;
}

// Weighs the size that the attributes declare against the compressed bytes present and the
// machine's memory, before a caller reserves room for it. An item without encapsulated data
// passes.
bool plausibleEncapsulatedSize(DcmItem* item)
{
    DcmPixelSequence* sequence = encapsulated(item);
    if (!sequence)
        return true;
    std::uint64_t compressed = 0;
    const unsigned long items = sequence->card();
    for (unsigned long i = 1; i < items; ++i) {
        DcmPixelItem* p = nullptr;
        if (sequence->getItem(p, i).good() && p)
            compressed += p->getLength();
    }
    const std::uint64_t frames = static_cast<std::uint64_t>(frameCount(item));
    std::uint64_t samples = readUs(item, DCM_SamplesPerPixel);
    // Rounds up to whole bytes: 12 bits allocated give (12 + 7) / 8 = 2.
    const std::uint64_t bytes = (readUs(item, DCM_BitsAllocated) + 7u) / 8u;
    if (samples == 0)
        samples = 1;
    // At most 65535 x 65535 x 65535 x 8 bytes per frame: no overflow below.
    const std::uint64_t frameBytes = std::uint64_t(readUs(item, DCM_Rows)) * readUs(item, DCM_Columns) * samples * bytes;
    // items includes the offset table, so at least one fragment per frame is required. Testing
    // items < 2 first keeps items - 1 from wrapping at 0, and the division shows beforehand
    // whether the product below would overflow.
    if (items < 2 || frames > items - 1 || (frameBytes && frames > ~std::uint64_t(0) / frameBytes))
        return false;
    const std::uint64_t declared = frameBytes * frames;
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    const std::uint64_t memory = pages > 0 && pageSize > 0 ? std::uint64_t(pages) * std::uint64_t(pageSize) : 0;
    // Accepts an expansion of about 65536 to 1 and at most half the physical memory. A frame of
    // 512 x 512 samples of 2 bytes declares 524288 bytes, so it needs 8 compressed bytes. If the
    // system does not tell its memory, that half of the test is skipped.
    return declared / 65536 <= compressed && (memory == 0 || declared <= memory / 2);
}

// Absent or encapsulated pixel data counts as complete, since there is no native value to measure.
bool nativePixelDataComplete(DcmItem* item)
{
    DcmPixelData* p = pixelData(item);
    if (!p || encapsulated(item))
        return true;
    std::uint64_t samples = readUs(item, DCM_SamplesPerPixel);
    if (samples == 0)
        samples = 1;
    // The whole product may not fit in 64 bits: it is taken in steps that
    // stop once it passes the value's length.
    const std::uint64_t stored = p->getLength();
    // Lies one byte above the stored size, so the loop stops only products beyond that; the last
    // line makes the exact comparison.
    const std::uint64_t bitsLimit = (stored + 1) * 8;
    std::uint64_t bits = std::uint64_t(readUs(item, DCM_Rows)) * readUs(item, DCM_Columns);
    for (const std::uint64_t factor : {samples, std::uint64_t(readUs(item, DCM_BitsAllocated)),
                                       static_cast<std::uint64_t>(frameCount(item))}) {
        if (factor != 0 && bits > bitsLimit / factor)
            return false;
        bits *= factor;
    }
    // Rounds up to whole bytes: 10 x 10 pixels of one bit are 100 bits and need 13 bytes.
    return (bits + 7) / 8 <= stored;
}

// Decodes one RLE frame and appends its native bytes to out. Each segment holds one byte plane, so
// 3 samples of 2 bytes need 6 segments of `pixels` bytes each. All planes are decoded before out
// grows, so bad input leaves out as it was.
bool decodeRleFrames(const std::uint8_t* buffer, std::size_t length, std::size_t pixels, unsigned samples,
                     unsigned bytesPerSample, bool planar, std::vector<std::uint8_t>& out)
{
    if (!buffer || length < 64 || samples == 0 || bytesPerSample == 0)
        return false;
    const std::uint32_t segments = le32(buffer);
    const std::uint32_t needed = samples * bytesPerSample;
    // The 64-byte header has a count and room for 15 offsets, so this bound also keeps the offset
    // reads below inside it. Segments beyond the needed ones are ignored.
    if (segments > 15 || segments < needed)
        return false;
    std::vector<std::vector<std::uint8_t>> decoded(needed);
    for (std::uint32_t s = 0; s < needed; ++s) {
        const std::size_t begin = le32(buffer + 4 + 4 * s);
        const std::size_t end = s + 1 < segments ? le32(buffer + 8 + 4 * s) : length;
        // Offsets count from the start of the header, so no segment can begin before byte 64. Each
        // ends where the next begins, the last at the end of the buffer.
        if (begin < 64 || begin > length || end > length || end < begin)
            return false;
        std::vector<std::uint8_t>& seg = decoded[s];
        seg.reserve(pixels);
        std::size_t i = begin;
        while (seg.size() < pixels && i < end) {
            // The control byte is signed: 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats
            // the next byte 1 - n times, and -128 does nothing. A byte of 0xFE is -2, so the byte
            // after it is written three times.
            const auto n = static_cast<std::int8_t>(buffer[i++]);
            if (n >= 0) {
                const std::size_t run = std::size_t(n) + 1;
                if (end - i < run)
                    return false;
                // A run reaching past the plane is cut, not refused, while i still moves past all
                // of its bytes.
                const std::size_t take = std::min(run, pixels - seg.size());
                seg.insert(seg.end(), buffer + i, buffer + i + take);
                i += run;
            } else if (n != -128) {
                if (i >= end)
                    return false;
                const std::size_t take = std::min<std::size_t>(1 - n, pixels - seg.size());
                seg.insert(seg.end(), take, buffer[i++]);
            }
        }
        if (seg.size() < pixels)
            return false;
    }
    const std::size_t start = out.size();
    out.resize(start + pixels * needed);
    std::uint8_t* o = out.data() + start;
    // Segments run from the most significant byte of a sample down; the
    // native bytes are little-endian.
    if (planar) {
        // Planar output writes all pixels of one sample before the next sample; the other branch
        // keeps the samples of a pixel together. With 2 bytes per sample, b = 0 picks segment 1,
        // the low byte of sample 0.
        for (unsigned s = 0; s < samples; ++s)
            for (std::size_t p = 0; p < pixels; ++p)
                for (unsigned b = 0; b < bytesPerSample; ++b)
                    *o++ = decoded[s * bytesPerSample + (bytesPerSample - 1 - b)][p];
    } else {
        for (std::size_t p = 0; p < pixels; ++p)
            for (unsigned s = 0; s < samples; ++s)
                for (unsigned b = 0; b < bytesPerSample; ++b)
                    *o++ = decoded[s * bytesPerSample + (bytesPerSample - 1 - b)][p];
    }
    return true;
}

bool putNativePixelData(DcmItem* item, const std::uint8_t* bytes, std::size_t length, unsigned bitsAllocated)
{
    // The upper limit excludes 0xFFFFFFFF, which DICOM reserves for an undefined length.
    if (!item || !bytes || length == 0 || length > std::numeric_limits<Uint32>::max() - 1)
        return false;
    // Samples of 16 bits or more are stored as words, copied because the input need not be aligned
    // for Uint16. Smaller samples and odd lengths are stored as bytes.
    if (bitsAllocated >= 16 && length % 2 == 0) {
        std::vector<Uint16> words(length / 2);
        std::memcpy(words.data(), bytes, length);
        return item->putAndInsertUint16Array(DCM_PixelData, words.data(), static_cast<unsigned long>(words.size()))
            .good();
    }
    return item->putAndInsertUint8Array(DCM_PixelData, bytes, static_cast<unsigned long>(length)).good();
}

// Replaces JPEG 2000 pixel data by native data of one sample per pixel and makes the describing
// attributes match. Every frame is decoded before the item is written to, so a bad frame leaves
// the attributes unchanged.
bool decompressJpeg2000PixelData(DcmItem* item)
{
    if (!item)
        return false;
    const std::uint16_t rows = readUs(item, DCM_Rows);
    const std::uint16_t columns = readUs(item, DCM_Columns);
    // Without a grid to fill nothing is decoded: the codestream's own size
    // would be the decoder's only bound (584 bytes of a file took 2.8 GB).
    std::vector<std::vector<std::uint8_t>> streams;
    if (rows == 0 || columns == 0 || !plausibleEncapsulatedSize(item) ||
        !collectPixelFrames(item, frameCount(item), true, streams))
        return false;
    std::vector<std::uint8_t> pixels;
    int bytes = 0;
    bool isSigned = false;
    krv::Jpeg2000Decoder decoder;
    // The limit follows the declared grid and must be set before decoding: 512 x 512 allows 786432
    // samples.
    decoder.maxSamples = std::uint64_t(rows) * columns * 3;
    for (const std::vector<std::uint8_t>& stream : streams) {
        if (!decoder.decode(reinterpret_cast<const char*>(stream.data()), stream.size()))
            return false;
        // Every frame must fill the grid that Rows and Columns describe, in
        // one layout.
        if (decoder.width() != columns || decoder.height() != rows || decoder.sampleBytes() == 0 ||
            (bytes && (decoder.sampleBytes() != bytes || decoder.isSigned() != isSigned)))
            return false;
        // The first frame fixes the layout for the rest. bytes is 0 until then, which is why the
        // test above skips the comparison for that frame.
        bytes = decoder.sampleBytes();
        isSigned = decoder.isSigned();
        const std::size_t frameBytes = std::size_t(rows) * columns * std::size_t(bytes);
        // The sample size is known only once a frame is decoded, so the room for all frames is
        // reserved here and not before the loop.
        if (pixels.empty())
            pixels.reserve(frameBytes * streams.size());
        pixels.resize(pixels.size() + frameBytes);
        decoder.copyTo(pixels.data() + pixels.size() - frameBytes);
    }
    const unsigned bits = unsigned(bytes) * 8;
    OFString photometric;
    item->findAndGetOFString(DCM_PhotometricInterpretation, photometric);
    // Taken while the header still describes the original; every other photometric interpretation
    // is relabelled MONOCHROME2 below.
    const bool monochrome = photometric == "MONOCHROME1" || photometric == "MONOCHROME2";
    // For monochrome data the header decides how the samples read, as other
    // readers do: encoders often write signed data as an unsigned code stream
    // of Bits Stored bits, which Pixel Representation then marks signed. The
    // samples keep their bits; the reader masks and sign-extends them.
    Uint16 storedBits = 0, representation = 0;
    // Bits Stored must fit the decoded sample size: 12 in 16-bit samples is kept and gives a High
    // Bit of 11. With 0 or 20 there, the decoder's own size and sign are used.
    const bool headerSays = monochrome && item->findAndGetUint16(DCM_BitsStored, storedBits).good() &&
                            storedBits > 0 && storedBits <= bits &&
                            item->findAndGetUint16(DCM_PixelRepresentation, representation).good();
    const unsigned stored = headerSays ? storedBits : bits;
    const bool signedSamples = headerSays ? representation != 0 : isSigned;
    // The pixel data goes in first, so that if it is refused the attributes below still describe
    // the old value.
    if (!putNativePixelData(item, pixels.data(), pixels.size(), bits))
        return false;
    item->putAndInsertUint16(DCM_SamplesPerPixel, 1);
    item->putAndInsertString(DCM_PhotometricInterpretation, monochrome ? photometric.c_str() : "MONOCHROME2");
    item->putAndInsertUint16(DCM_BitsAllocated, static_cast<Uint16>(bits));
    item->putAndInsertUint16(DCM_BitsStored, static_cast<Uint16>(stored));
    item->putAndInsertUint16(DCM_HighBit, static_cast<Uint16>(stored - 1));
    item->putAndInsertUint16(DCM_PixelRepresentation, signedSamples ? 1 : 0);
    // Planar Configuration has a meaning only for more than one sample per pixel, and just one is
    // left.
    item->findAndDeleteElement(DCM_PlanarConfiguration);
    return true;
}

bool decompressRlePixelData(DcmItem* item)
{
    // The frames' room is taken from the attributes before any is decoded:
    // a few bytes of fragments declaring gigabytes get none (the preview
    // decodes before it looks at the sizes).
    std::vector<std::vector<std::uint8_t>> streams;
    // Splitting at codestreams is off, as RLE frames have no such marker. Several frames without a
    // fitting offset table therefore need one fragment each.
    if (!item || !plausibleEncapsulatedSize(item) || !collectPixelFrames(item, frameCount(item), false, streams))
        return false;
    const std::uint16_t bitsAllocated = readUs(item, DCM_BitsAllocated);
    const std::uint16_t rows = readUs(item, DCM_Rows);
    const std::uint16_t columns = readUs(item, DCM_Columns);
    const std::uint16_t planar = readUs(item, DCM_PlanarConfiguration);
    std::uint16_t samples = readUs(item, DCM_SamplesPerPixel);
    if (samples == 0)
        samples = 1;
    // RLE segments are byte planes, so the bits must make whole bytes. Up to 4 x 8 = 32 planes
    // pass here, but decodeRleFrames() refuses more than 15.
    if (bitsAllocated == 0 || bitsAllocated % 8 != 0 || bitsAllocated > 64 || samples > 4)
        return false;
    const std::size_t pixels = std::size_t(rows) * columns;
    std::vector<std::uint8_t> out;
    out.reserve(pixels * samples * (bitsAllocated / 8) * streams.size());
    for (const std::vector<std::uint8_t>& stream : streams) {
        // The output follows the item's own Planar Configuration, so the attributes stay as they
        // are.
        if (!decodeRleFrames(stream.data(), stream.size(), pixels, samples, bitsAllocated / 8u, planar != 0, out))
            return false;
    }
    // With zero Rows or Columns, out is still empty here and is refused.
    return putNativePixelData(item, out.data(), out.size(), bitsAllocated);
}

void registerDecoders()
{
    // DCMTK's list of codecs belongs to the whole process. Threads arriving together wait until
    // the first has finished registering.
    static std::once_flag once;
    std::call_once(once, [] {
        DJDecoderRegistration::registerCodecs();
        DJLSDecoderRegistration::registerCodecs();
    });
}

bool decompressToNative(DcmDataset* dataset, bool removeOtherRepresentations)
{
    // Must come before the decode, which would not return from a fragment that stalls the marker
    // scan.
    if (!dataset || !jpegFragmentsDecodable(dataset))
        return false;
    registerDecoders();
    const bool ok = dataset->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good();
    // The compressed form is dropped only once the native one exists, so a failed decode loses
    // nothing.
    if (ok && removeOtherRepresentations)
        dataset->removeAllButCurrentRepresentations();
    return ok;
}

void insertEmptyPixelData(DcmItem* item)
{
    if (!item)
        return;
    auto* element = new DcmPixelData(DCM_PixelData);
    // The item takes ownership only when the insertion succeeds; otherwise the element is still
    // ours to delete. OFTrue replaces pixel data already there.
    if (item->insert(element, OFTrue, OFFalse).bad())
        delete element;
}

bool hasAttributeValue(DcmItem* item, const DcmTagKey& tag)
{
    DcmElement* element = nullptr;
    if (!item || item->findAndGetElement(tag, element, OFFalse).bad() || !element)
        return false;
    if (element->getLength() > 0)
        return true;
    // Compressed pixel data has an undefined length and no native value: its
    // value is the fragments after the offset table.
    DcmPixelSequence* sequence =
        element->ident() == EVR_PixelData ? encapsulatedOf(static_cast<DcmPixelData*>(element)) : nullptr;
    // sequence is null for everything but encapsulated pixel data, so other empty attributes fall
    // through to false.
    for (unsigned long i = 1; sequence && i < sequence->card(); ++i) {
        DcmPixelItem* fragment = nullptr;
        if (sequence->getItem(fragment, i).good() && fragment && fragment->getLength() > 0)
            return true;
    }
    return false;
}

// Prints the whole item into memory and decodes the bytes in one go with the getter's codecs. A
// getter without an item gives a null string.
QString datasetText(const AttributeGetter& getter)
{
    if (!getter.item())
        return QString();
    std::ostringstream out;
    getter.item()->print(out, 0, 0, nullptr);
    return Dcm2Qt::decode(QByteArray::fromStdString(out.str()), getter.codecs(), 0);
}

}  // namespace dcm
