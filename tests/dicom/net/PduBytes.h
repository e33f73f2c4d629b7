#pragma once

// DICOM upper-layer PDUs and small data sets written byte by byte, for
// peers and fuzz seeds that send what DCMTK itself would never write.

#include <string>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcuid.h>

namespace vorl::test::wire {

inline std::string le16(unsigned v) { return {char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }
inline std::string be16(unsigned v) { return {char((v >> 8) & 0xFF), char(v & 0xFF)}; }
inline std::string be32(unsigned v) { return be16(v >> 16) + be16(v & 0xFFFF); }
inline std::string tag(unsigned group, unsigned element) { return le16(group) + le16(element); }

inline std::string pdu(unsigned char type, const std::string& body)
{
    return std::string(1, char(type)) + '\0' + be32(unsigned(body.size())) + body;
}

inline std::string item(unsigned char type, const std::string& body)
{
    return std::string(1, char(type)) + '\0' + be16(unsigned(body.size())) + body;
}

// One P-DATA-TF PDU per fragment of at most `piece` bytes.
inline std::string pdata(unsigned char context, bool command, const std::string& bytes, std::size_t piece = 8192)
{
    std::string out;
    for (std::size_t at = 0;; at += piece) {
        const bool last = at + piece >= bytes.size();
        const std::string fragment = bytes.substr(at, piece);
        const char control = char((command ? 1 : 0) | (last ? 2 : 0));
        out += pdu(0x04, be32(unsigned(fragment.size() + 2)) + std::string(1, char(context)) + std::string(1, control) +
                             fragment);
        if (last)
            return out;
    }
}

// A C-FIND-RSP command set (implicit little endian, as every command is).
inline std::string findResponse(unsigned messageId, unsigned status, bool withDataSet)
{
    auto us = [](unsigned element, unsigned value) { return tag(0, element) + le32(2) + le16(value); };
    const std::string sopClass = UID_FINDStudyRootQueryRetrieveInformationModel;
    const std::string uid = sopClass.size() % 2 ? sopClass + '\0' : sopClass;
    const std::string rest = tag(0, 0x0002) + le32(unsigned(uid.size())) + uid + us(0x0100, 0x8020) +
                             us(0x0120, messageId) + us(0x0800, withDataSet ? 0x0000 : 0x0101) + us(0x0900, status);
    return tag(0, 0) + le32(4) + le32(unsigned(rest.size())) + rest;
}

// A data set (explicit little endian) nesting `depth` sequences of
// undefined length, with one element at the bottom.
inline std::string nested(int depth)
{
    std::string open, close;
    for (int i = 0; i < depth; ++i) {
        open += tag(0x0040, 0x0275) + std::string("SQ\0\0", 4) + le32(0xFFFFFFFF);
        open += tag(0xFFFE, 0xE000) + le32(0xFFFFFFFF);
        close += tag(0xFFFE, 0xE00D) + le32(0) + tag(0xFFFE, 0xE0DD) + le32(0);
    }
    const std::string leaf = tag(0x0020, 0x000D) + "UI" + le16(4) + std::string("1.2\0", 4);
    return tag(0x0008, 0x0052) + "CS" + le16(6) + "STUDY " + open + leaf + close;
}

// A data set of a few bytes whose one value claims almost 4 GB.
inline std::string oversized()
{
    return tag(0x0008, 0x0052) + "CS" + le16(6) + "STUDY " + tag(0x0040, 0xA160) + std::string("UT\0\0", 4) +
           le32(0xFFFFFFF0) + "abcd";
}

// What an archive sends for one match: a pending answer with its data set
// (context 1), then success.
inline std::string findAnswer(const std::string& dataSet, unsigned char context = 1)
{
    return pdata(context, true, findResponse(1, 0xFF00, true)) + pdata(context, false, dataSet) +
           pdata(context, true, findResponse(1, 0x0000, false));
}

}  // namespace vorl::test::wire
