/*
 * Turns the text header into checked sizes and scaling, and the samples behind it into floats.
 * read() fetches the 2048 bytes, parse() fills the fields and isValid() compares them with the
 * file size, so the fields are fit for use only after read() returned true. makeSampleTable() then
 * takes factor and offset, and decodeSamples() looks each sample up in that table.
 */
#include "dataset/VORL1FileHeader.h"

#include <cstring>
#include <sstream>
#include <string>

#include "core/WorldCoordinates.h"
#include "dataset/ElementTypeTraits.h"

namespace vorl {

namespace {

template <typename T>
T parseValue(std::istream& rest)
{
    // A value that does not parse reads as 0, as stream extraction gives.
    T v{};
    // Extraction stops at the first character that does not fit, so "12.7" read as int gives 12; a
    // number beyond the type's range gives the nearest limit.
    rest >> v;
    return v;
}

// Returns whether the product fitted. The operands are copies, so r may be the same variable as a.
bool mulChecked(std::uint64_t a, std::uint64_t b, std::uint64_t& r)
{
    return !__builtin_mul_overflow(a, b, &r);
}

}  // namespace

void VORL1FileHeader::parse(const char* header)
{
    std::string text(header, headerBytes);
    text[headerBytes - 1] = '\n';
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        text.resize(nul);

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Splits at white space, so "X=5" is a single word and is skipped, while a carriage return
        // at a line's end does no harm. A repeated key takes its last value.
        std::istringstream in(line);
        std::string key, eq, value;
        // Counts only as "key = value" with something after the sign.
        if (!(in >> key >> eq >> value) || eq != "=")
            continue;
        std::istringstream rest(value);
        if (key == "X")
            x = parseValue<int>(rest);
        else if (key == "Y")
            y = parseValue<int>(rest);
        else if (key == "Z")
            z = parseValue<int>(rest);
        else if (key == "t")
            t = parseValue<int>(rest);
        else if (key == "factor")
            factor = parseValue<int>(rest);
        else if (key == "offset")
            offset = parseValue<int>(rest);
        else if (key == "endian")
            littleEndian = value != "bigendian";
        else if (key == "originX")
            origin[0] = parseValue<double>(rest);
        else if (key == "originY")
            origin[1] = parseValue<double>(rest);
        else if (key == "originZ")
            origin[2] = parseValue<double>(rest);
        else if (key == "originT")
            origin[3] = parseValue<double>(rest);
        else if (key == "spacingX")
            spacing[0] = parseValue<double>(rest);
        else if (key == "spacingY")
            spacing[1] = parseValue<double>(rest);
        else if (key == "spacingZ")
            spacing[2] = parseValue<double>(rest);
        else if (key == "spacingT")
            spacing[3] = parseValue<double>(rest);
        else if (key == "minimumValue") {
            // The flag tells a stored 0 from an absent key.
            minimum = parseValue<double>(rest);
            hasMinimum = true;
        } else if (key == "maximumValue") {
            maximum = parseValue<double>(rest);
            hasMaximum = true;
        }
    }
}

// Absent size or factor keys leave 0 and fail here. A 512 x 512 x 100 x 1 volume has 52428800
// sample bytes, so the file must have exactly 52430848.
bool VORL1FileHeader::isValid(std::uint64_t fileSize) const
{
    if (x <= 0 || y <= 0 || z <= 0 || t <= 0 || factor <= 0)
        return false;
    // The product must not wrap into a size that happens to match.
    std::uint64_t n = 2;
    if (!mulChecked(n, static_cast<std::uint64_t>(x), n) ||
        !mulChecked(n, static_cast<std::uint64_t>(y), n) ||
        !mulChecked(n, static_cast<std::uint64_t>(z), n) ||
        !mulChecked(n, static_cast<std::uint64_t>(t), n))
        return false;
    std::uint64_t total = 0;
    if (__builtin_add_overflow(n, headerBytes, &total))
        return false;
    return total == fileSize;
}

bool VORL1FileHeader::read(std::istream& in, std::uint64_t fileSize)
{
    if (fileSize < headerBytes)
        return false;
    char header[headerBytes];
    in.seekg(0);
    if (!in.read(header, headerBytes))
        return false;
    parse(header);
    return isValid(fileSize);
}

DatasetWorldEmbedding VORL1FileHeader::getWorldEmbedding() const
{
    return DatasetWorldEmbedding(WorldCoordinates(origin[0], origin[1], origin[2], origin[3]),
                                 WorldCoordinates(spacing[0], spacing[1], spacing[2], spacing[3]));
}

// The factor must not be 0, which isValid() checks. Dividing in double keeps the fraction: 651 /
// 65 + 0 gives about 10.015, not 10.
std::vector<float> VORL1FileHeader::makeSampleTable(int factor, int offset)
{
    std::vector<float> table(65536);
    const double f = factor, o = offset;
    for (unsigned sample = 0; sample < 65536; ++sample)
        table[sample] = convertStoredValue<float>(sample / f + o);
    return table;
}

// bytes must hold 2 * count bytes and out must have room for count floats. The bytes 1, 2 give 513
// in little endian and 258 in big endian; the index stays below 65536, the table's length.
void VORL1FileHeader::decodeSamples(const unsigned char* bytes, std::size_t count,
                                    bool littleEndian, const float* table, float* out)
{
    if (littleEndian) {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = table[bytes[2 * i] | (unsigned(bytes[2 * i + 1]) << 8)];
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = table[(unsigned(bytes[2 * i]) << 8) | bytes[2 * i + 1]];
    }
}

}  // namespace vorl
