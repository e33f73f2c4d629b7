#pragma once

#include <memory>
#include <string>
#include <vector>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

// Small DICOM images and series made with DCMTK's API, and compressed copies
// of them, for the tests of the DICOM layers.
namespace vorl::test::dicom {

enum class Codec {
    None,          // as written: Explicit VR Little Endian
    JpegLossless,  // dcmcjpeg (lossless, first-order prediction)
    JpegLs,        // dcmcjpls (lossless)
    Rle,           // dcmcrle
    Jpeg2000,      // OpenJPEG codestreams (reversible) wrapped with DCMTK
    // As Jpeg2000, but the code stream states unsigned samples of Bits Stored
    // bits (the stored bit patterns), whatever Pixel Representation says, as
    // some encoders write signed data.
    Jpeg2000Unsigned,
};
const char* codecName(Codec codec);

inline constexpr const char* CtImageStorage = "1.2.840.10008.5.1.4.1.1.2";
inline constexpr const char* MrImageStorage = "1.2.840.10008.5.1.4.1.1.4";
inline constexpr const char* SecondaryCaptureStorage = "1.2.840.10008.5.1.4.1.1.7";
inline constexpr const char* RtDoseStorage = "1.2.840.10008.5.1.4.1.1.481.2";
inline constexpr const char* RtPlanStorage = "1.2.840.10008.5.1.4.1.1.481.5";

// What one DICOM image file of a test holds: pixel layout, geometry and the
// stored values, from which buildImage makes the data set.
struct DicomImageFixture {
    unsigned rows = 4;
    unsigned columns = 3;
    unsigned frames = 1;
    // Writes Number of Frames also for a single frame.
    bool numberOfFrames = false;
    unsigned bitsAllocated = 16;
    unsigned bitsStored = 16;
    bool isSigned = false;
    // "MONOCHROME1", "MONOCHROME2", "RGB" or "PALETTE COLOR" (8-bit indices
    // into a 256-entry 16-bit table: red i, green 255 - i, blue 0, each *257).
    std::string photometric = "MONOCHROME2";
    unsigned planar = 0;
    std::string sopClass = CtImageStorage;
    bool geometry = true;
    double position[3] = {0.0, 0.0, 0.0};
    double orientation[6] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0};
    double pixelSpacing[2] = {0.5, 0.25};  // row spacing, column spacing
    double sliceThickness = 1.0;
    bool rescale = false;
    double slope = 1.0;
    double intercept = 0.0;
    std::string seriesUid = "1.2.826.0.1.3680043.99.1";
    std::string frameOfReferenceUid = "1.2.826.0.1.3680043.99.2";
    long long instanceNumber = -1;  // written when >= 0
    int echoNumber = -1;            // written when >= 0
    int temporalPosition = -1;      // Temporal Position Identifier, written when >= 0
    // Grid Frame Offset Vector (RT dose), written when not empty.
    std::vector<double> gridFrameOffsets;
    // Stored sample values, frame by frame, pixel by pixel, sample by
    // sample (colour-by-pixel whatever `planar` says); empty: pattern().
    std::vector<long long> values;
    // Set in the bits above Bits Stored of every sample, which a reader
    // must mask away.
    unsigned long long highBits = 0;

    unsigned samples() const { return photometric == "RGB" ? 3u : 1u; }
    std::size_t sampleCount() const { return std::size_t(rows) * columns * frames * samples(); }
};

// Values that cover the stored range of the image: its minimum, its maximum
// and a spread between them, so that stretching, inversion or lost sign bits
// show.
std::vector<long long> pattern(const DicomImageFixture& spec);
// The image's own values or its pattern.
std::vector<long long> storedValues(const DicomImageFixture& spec);

std::unique_ptr<DcmFileFormat> buildImage(const DicomImageFixture& spec);
// Writes the image (native) and, for a codec, replaces it by the compressed
// copy. Empty on success, else what failed.
std::string writeImage(const DicomImageFixture& spec, const std::string& path, Codec codec = Codec::None);
// Replaces the element of `tag` by one of VR UN holding the same value, as
// Implicit VR Little Endian encodes it (what anonymisers and archives leave).
bool storeAsUnknownVr(DcmItem* item, const DcmTagKey& tag);
// A compressed copy of a native file.
std::string compressFile(const std::string& source, const std::string& target, Codec codec);
std::string saveFile(DcmFileFormat& file, const std::string& path);
// Saves in Explicit VR Big Endian with every sample in big-endian byte order,
// as the standard and other readers have it. DCMTK itself swaps OW data as
// 16-bit words, which leaves 32- and 64-bit samples with their words in
// little-endian order; their words are reversed in memory first.
std::string saveBigEndian(DcmFileFormat& file, const std::string& path);

// A DICOM stream whose Content Sequence nests `depth` sequences deep (each
// with one item; the innermost item holds a Value Type), after a few
// patient, study and series attributes; written byte by byte, as DCMTK
// itself would overflow its stack writing a deep one.
struct NestedStream {
    int depth = 10;
    bool explicitVr = true;
    bool bigEndian = false;
    bool definedLengths = false;
    bool metaHeader = true;  // else a bare data set
    bool deflated = false;   // explicit little endian, raw deflate after the meta header
    std::size_t zeros = 0;   // bytes of an OB Pixel Data of zeros after the sequence
    std::size_t noise = 0;   // bytes of hashed noise ending that Pixel Data (they deflate to their size)
    // Where not 0, the length that Pixel Data declares in place of its own
    // (explicit little endian): more than the stream holds, a damaged file.
    std::uint32_t declaredPixelBytes = 0;
};
std::string nestedStream(const NestedStream& spec);
// Bytes deflated as a deflated data set is (raw deflate, no zlib header).
std::string rawDeflate(const std::string& in);
// The Content Sequence element alone, as nestedStream writes it.
std::string nestedSequence(const NestedStream& spec);
// Its transfer syntax UID.
std::string nestedTransferSyntax(const NestedStream& spec);
// A file's bytes (explicit little endian) with `elements` spliced in just
// before its last Pixel Data element; empty when it has none.
std::string beforePixelData(const std::string& file, const std::string& elements);

// Expected voxel (grey) values of a colour image: the luminance of each
// pixel, truncated.
std::vector<long long> luminance(const DicomImageFixture& spec);

}  // namespace vorl::test::dicom
