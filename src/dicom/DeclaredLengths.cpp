#include "dicom/DeclaredLengths.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dctag.h>

namespace dcm {

namespace {

enum class Walk { Fits, Overruns, Unknown };

constexpr std::uint32_t undefinedLength = 0xFFFFFFFFu;

struct Syntax {
    bool bigEndian = false;
    bool explicitVr = true;
};

// VRs whose explicit encoding has two reserved bytes and a 32-bit length.
bool longVr(const char* vr)
{
    static const char* const names[] = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};
    for (const char* n : names)
        if (vr[0] == n[0] && vr[1] == n[1])
            return true;
    return false;
}

bool shortVr(const char* vr)
{
    static const char* const names[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS", "LO",
                                        "LT", "PN", "SH", "SL", "SS", "ST", "TM", "UI", "UL", "US"};
    for (const char* n : names)
        if (vr[0] == n[0] && vr[1] == n[1])
            return true;
    return false;
}

class Walker {
public:
    Walker(const unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    // Walks elements from pos to the end in one syntax. The meta header ends
    // where its group length says, as DCMTK reads it (whatever groups come
    // first), or without one at the first element of another group; its
    // transfer syntax is reported.
    Walk walk(std::size_t& pos, Syntax syntax, bool meta, std::string* transferSyntax)
    {
        bool encapsulated = false;
        std::size_t metaEnd = 0;
        while (pos < m_size) {
            if (meta && metaEnd != 0 && pos >= metaEnd && !encapsulated)
                return Walk::Fits;
            if (m_size - pos < 8)
                return Walk::Unknown;
            const std::uint16_t group = u16(pos, syntax);
            const std::uint16_t element = u16(pos + 2, syntax);
            if (meta && metaEnd == 0 && group != 0x0002)
                return Walk::Fits;
            if (group == 0xFFFE) {
                const std::uint32_t length = u32(pos + 4, syntax);
                pos += 8;
                if (element == 0xE0DD) {
                    encapsulated = false;
                    continue;
                }
                if (element != 0xE000 && element != 0xE00D)
                    return Walk::Unknown;
                if (length == undefinedLength || element == 0xE00D) {
                    if (encapsulated)
                        return Walk::Unknown;
                    continue;
                }
                // Fragments of compressed pixel data are bytes, not elements;
                // an item of a sequence holds elements, walked in turn. (DCMTK
                // allocates nothing for an item's or a sequence's length and
                // takes a sequence cut short as ending there.)
                if (encapsulated) {
                    if (length > m_size - pos)
                        return Walk::Overruns;
                    pos += length;
                }
                continue;
            }
            if (encapsulated)
                return Walk::Unknown;
            std::uint32_t length = 0;
            bool sequence = false;
            bool pixelData = group == 0x7FE0 && element == 0x0010;
            if (syntax.explicitVr) {
                const char* vr = reinterpret_cast<const char*>(m_bytes + pos + 4);
                // DCMTK reads a VR it does not know with a 32-bit length when
                // both letters are capitals (as a VR yet to come would be),
                // else with a 16-bit one.
                const bool capitals = vr[0] >= 'A' && vr[0] <= 'Z' && vr[1] >= 'A' && vr[1] <= 'Z';
                if (longVr(vr) || (capitals && !shortVr(vr))) {
                    if (m_size - pos < 12)
                        return Walk::Unknown;
                    length = u32(pos + 8, syntax);
                    sequence = vr[0] == 'S' && vr[1] == 'Q';
                    if (length == undefinedLength && !sequence && !(pixelData && vr[0] == 'O'))
                        return Walk::Unknown;  // UN holding implicit data, or worse
                    pos += 12;
                } else {
                    length = u16(pos + 6, syntax);
                    pos += 8;
                }
            } else {
                length = u32(pos + 4, syntax);
                pos += 8;
                // Implicit VR: an undefined length opens a sequence.
                sequence = length == undefinedLength;
                pixelData = false;
            }
            if (length == undefinedLength) {
                encapsulated = !sequence;
                continue;
            }
            if (!syntax.explicitVr && length > m_size - pos) {
                // Without VRs a sequence of defined length shows by its
                // first item, and DCMTK takes one cut short as ending there.
                if (m_size - pos < 4)
                    return plainValue(group, element) ? Walk::Overruns : Walk::Unknown;
                sequence = u16(pos, syntax) == 0xFFFE && u16(pos + 2, syntax) == 0xE000;
            }
            if (sequence)
                continue;  // its items follow
            if (length > m_size - pos)
                return Walk::Overruns;
            if (meta && group == 0x0002 && element == 0x0000 && length == 4 && metaEnd == 0)
                metaEnd = pos + 4 + u32(pos, syntax);
            if (transferSyntax && group == 0x0002 && element == 0x0010) {
                transferSyntax->assign(reinterpret_cast<const char*>(m_bytes + pos), length);
                while (!transferSyntax->empty() && (transferSyntax->back() == '\0' || transferSyntax->back() == ' '))
                    transferSyntax->pop_back();
            }
            pos += length;
        }
        return encapsulated ? Walk::Unknown : Walk::Fits;
    }

private:
    // DCMTK allocates the tag's value at its declared length: the data
    // dictionary does not make it a sequence (a tag it does not know is read
    // as UN, a value).
    static bool plainValue(std::uint16_t group, std::uint16_t element)
    {
        return DcmTag(group, element).getEVR() != EVR_SQ;
    }

    std::uint16_t u16(std::size_t at, Syntax s) const
    {
        const unsigned char* b = m_bytes + at;
        return s.bigEndian ? static_cast<std::uint16_t>(b[0] << 8 | b[1]) : static_cast<std::uint16_t>(b[1] << 8 | b[0]);
    }
    std::uint32_t u32(std::size_t at, Syntax s) const
    {
        const unsigned char* b = m_bytes + at;
        return s.bigEndian ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]
                           : std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
    }

    const unsigned char* m_bytes;
    std::size_t m_size;
};

// A data set without a known transfer syntax, as DCMTK guesses it: the VR
// encoding from the first element (explicit when its VR bytes name a VR);
// big endian only when the first tag read little endian is not in the data
// dictionary and read big endian is. Walking the other order too would let
// through a stream that fits only in the order DCMTK does not read.
bool guessedFits(Walker& walker, const char* data, std::size_t size, std::size_t start)
{
    const bool explicitVr = size >= start + 6 && (shortVr(data + start + 4) || longVr(data + start + 4));
    if (size < start + 6) {
        // Too short for DCMTK's guess: either order may be read.
        for (const bool bigEndian : {false, true}) {
            std::size_t pos = start;
            if (walker.walk(pos, Syntax{bigEndian, explicitVr}, false, nullptr) != Walk::Overruns)
                return true;
        }
        return false;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(data + start);
    const DcmTag little(Uint16(b[1] << 8 | b[0]), Uint16(b[3] << 8 | b[2]));
    const DcmTag big(Uint16(b[0] << 8 | b[1]), Uint16(b[2] << 8 | b[3]));
    const bool bigEndian = little.error().bad() && big.error().good();
    std::size_t pos = start;
    return walker.walk(pos, Syntax{bigEndian, explicitVr}, false, nullptr) != Walk::Overruns;
}

}  // namespace

bool declaredLengthsFit(const char* data, std::size_t size)
{
    if (!data)
        return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    Walker walker(bytes, size);
    if (size < 132 || std::memcmp(bytes + 128, "DICM", 4) != 0)
        return guessedFits(walker, data, size, 0);
    std::size_t pos = 132;
    std::string transferSyntax;
    const Walk meta = walker.walk(pos, Syntax{}, true, &transferSyntax);
    if (meta != Walk::Fits)
        return meta != Walk::Overruns;
    Syntax syntax;
    if (transferSyntax == "1.2.840.10008.1.2.1.99")
        return true;  // deflated
    if (transferSyntax == "1.2.840.10008.1.2")
        syntax.explicitVr = false;
    else if (transferSyntax == "1.2.840.10008.1.2.2")
        syntax.bigEndian = true;
    else if (transferSyntax.rfind("1.2.840.10008.1.2", 0) != 0)
        return guessedFits(walker, data, size, pos);
    return walker.walk(pos, syntax, false, nullptr) != Walk::Overruns;
}

}  // namespace dcm
