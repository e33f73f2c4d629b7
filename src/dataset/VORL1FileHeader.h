#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <vector>

#include "core/DatasetCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"

namespace vorl {

// The 2048-byte text header of a VORL1 file and the decoding of its 16-bit
// samples, shared by the whole-file reader and the slice-wise read module.
// Not exported.
class VORL1FileHeader {
public:
    static constexpr std::uint64_t headerBytes = 2048;

    // Parses key = value lines from the header bytes; absent keys keep
    // their defaults. Byte 2047 counts as a line feed, a NUL ends the text.
    void parse(const char* header);
    // Sizes and factor above 0 and the file exactly header plus samples,
    // in checked 64-bit arithmetic.
    bool isValid(std::uint64_t fileSize) const;
    // Reads, parses and validates the header of an open binary stream of
    // the given size; false leaves the stream's position undefined.
    bool read(std::istream& in, std::uint64_t fileSize);

    DatasetCoordinates getSize() const { return DatasetCoordinates(x, y, z, t, 1); }
    DatasetWorldEmbedding getWorldEmbedding() const;
    bool hasExtremes() const { return hasMinimum && hasMaximum; }

    // The value of every 16-bit sample: sample / factor + offset in double,
    // rounded to float. Decoding through it costs a lookup per sample.
    static std::vector<float> makeSampleTable(int factor, int offset);
    static void decodeSamples(const unsigned char* bytes, std::size_t count, bool littleEndian,
                              const float* table, float* out);

    int x = 0, y = 0, z = 0, t = 0;
    int factor = 0;
    int offset = 0;
    bool littleEndian = true;
    double origin[4] = {0.0, 0.0, 0.0, 0.0};
    double spacing[4] = {1.0, 1.0, 1.0, 1.0};
    bool hasMinimum = false;
    bool hasMaximum = false;
    double minimum = 0.0;
    double maximum = 0.0;
};

}  // namespace vorl
