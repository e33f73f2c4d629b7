#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

class DcmDataset;
class DcmItem;
class DcmTagKey;

namespace dcm {

class AttributeGetter;

// Encapsulated pixel data turned into native pixel data inside a data set,
// and small data-set helpers. Every frame and every sample is decoded; a
// decoding that cannot produce all of them fails and leaves the item as it
// was.

bool isJpeg2000Compressed(DcmItem* item);
bool isRleCompressed(DcmItem* item);

// Every frame through the JPEG 2000 decoder. The result is one sample per
// pixel (three 8-bit colour components become their mean) at 8, 16 or 32
// bits, with the source's monochrome interpretation (MONOCHROME2 for
// colour). Monochrome data keeps the header's Bits Stored and Pixel
// Representation where they fit the decoded samples, whatever signedness the
// code stream states; colour takes the decoded signedness.
bool decompressJpeg2000PixelData(DcmItem* item);
// Every frame and every sample; Bits Stored, High Bit and Planar
// Configuration keep describing the decoded bytes.
bool decompressRlePixelData(DcmItem* item);
// Native Explicit VR Little Endian through DCMTK's JPEG and JPEG-LS
// decoders, which are registered once per process.
bool decompressToNative(DcmDataset* dataset, bool removeOtherRepresentations);
// Registers DCMTK's JPEG and JPEG-LS decoders once per process; they stay
// registered for the process's lifetime, so concurrent loads never see them
// vanish.
void registerDecoders();

// Whether encapsulated pixel data can plausibly decode to what Rows,
// Columns, Number of Frames, Samples per Pixel and Bits Allocated declare:
// no more frames than fragments, no more than 65536 decoded bytes per
// compressed byte and no more than half the machine's memory. Decoders size
// their buffers from the attributes, so this runs first. True for native
// data.
bool plausibleEncapsulatedSize(DcmItem* item);
// Whether native pixel data holds the bytes Rows, Columns, Number of
// Frames, Samples per Pixel and Bits Allocated declare (DCMTK renders short
// data as if it were all there, sized from the attributes). True for
// encapsulated data and for none.
bool nativePixelDataComplete(DcmItem* item);
// Whether DCMTK's JPEG decoder (baseline, extended, lossless) can decode the
// item's fragments without standing still: its scan for the bit depth never
// gets past a TEM marker before the frame header. True for other data.
bool jpegFragmentsDecodable(DcmItem* item);

void insertEmptyPixelData(DcmItem* item);
// A value of the tag in the item itself (not in its sequences). Compressed
// Pixel Data counts by its fragments, since DCMTK reports its length as 0.
bool hasAttributeValue(DcmItem* item, const DcmTagKey& tag);
// DCMTK's printout of the item, decoded with its first text codec.
QString datasetText(const AttributeGetter& item);

// The fragments of each frame of the encapsulated Pixel Data, joined per
// frame. Frames are found through the Basic Offset Table, else one fragment
// per frame, else (one frame) all fragments, else by the codestream start
// marker when `splitAtCodestreams` is set. False for native or missing
// pixel data, an empty fragment, or fragments that do not make `frames`
// frames.
bool collectPixelFrames(DcmItem* item, long frames, bool splitAtCodestreams,
                        std::vector<std::vector<std::uint8_t>>& out);
// All fragments after the offset table back to back (none for native data).
std::unique_ptr<std::uint8_t[]> collectPixelFragments(DcmItem* item, std::size_t& length);

// Decodes the RLE frame at the start of the buffer into `pixels` pixels of
// `samples` samples of `bytesPerSample` bytes (one segment per sample byte,
// most significant first), appended to `out` little-endian, interleaved by
// pixel or, with `planar`, plane after plane. False when the header names
// more than 15 or too few segments, an offset lies outside the frame, or a
// segment ends before giving `pixels` bytes.
bool decodeRleFrames(const std::uint8_t* buffer, std::size_t length, std::size_t pixels, unsigned samples,
                     unsigned bytesPerSample, bool planar, std::vector<std::uint8_t>& out);

// Replaces Pixel Data by `bytes` native little-endian bytes (OW words for
// 16 bits and more, OB bytes otherwise).
bool putNativePixelData(DcmItem* item, const std::uint8_t* bytes, std::size_t length, unsigned bitsAllocated);

}  // namespace dcm
