#pragma once

// VTK XML texts whose sizes VTK's reader would trust: shared by the tests of
// the size check and the fuzz target that seeds from them.

#include <cstdint>
#include <string>
#include <vector>

namespace vorl::test {

inline std::string polyDataPiece(const std::string& pieceAttributes, const std::string& arrayAttributes,
                                 const std::string& fileAttributes = "", const std::string& appended = "")
{
    std::string text = "<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" "
                       "byte_order=\"LittleEndian\"" + fileAttributes + ">\n<PolyData>\n<Piece " +
                       pieceAttributes + ">\n<Points>\n<DataArray type=\"Float32\" " + arrayAttributes;
    text += appended.empty() ? ">0 0 0</DataArray>\n" : "/>\n";
    text += "</Points>\n</Piece>\n</PolyData>\n";
    if (!appended.empty())
        text += "<AppendedData encoding=\"raw\">\n_" + appended + "\n</AppendedData>\n";
    return text + "</VTKFile>\n";
}

// Little-endian 32-bit words.
inline std::string words(const std::vector<std::uint32_t>& values)
{
    std::string out;
    for (std::uint32_t v : values)
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xff);
    return out;
}

// The text with its appended data marked as base64.
inline std::string base64Appended(std::string text)
{
    const std::string raw = "encoding=\"raw\"";
    return text.replace(text.find(raw), raw.size(), "encoding=\"base64\"");
}

// The text with a vertical tab before its appended data's "_".
inline std::string behindVerticalTab(std::string text)
{
    const std::string at = "\n_";
    return text.replace(text.find(at), at.size(), "\v_");
}

// The text with a comment naming the appended data before its first piece.
inline std::string commentFirst(std::string text)
{
    const std::string::size_type at = text.find("<PolyData>");
    return text.insert(at, "<!-- <AppendedData encoding=\"raw\"> -->\n");
}

// The text with elements nested `levels` deep inside its poly data.
inline std::string nestedInside(std::string text, int levels)
{
    std::string nest;
    for (int i = 0; i < levels; ++i)
        nest += "<a>";
    for (int i = 0; i < levels; ++i)
        nest += "</a>";
    return text.insert(text.find("<PolyData>") + 10, nest);
}

struct HostileVtkXmlCase {
    const char* what;
    std::string text;
};

// Each is refused by the header check; the first passes.
inline std::vector<HostileVtkXmlCase> hostileVtkXmlCases()
{
    const std::string onePoint = "NumberOfPoints=\"1\" NumberOfPolys=\"0\"";
    const std::string ascii = "NumberOfComponents=\"3\" format=\"ascii\"";
    const std::string zlib = " header_type=\"UInt32\" compressor=\"vtkZLibDataCompressor\"";
    const std::string appended = "NumberOfComponents=\"3\" format=\"appended\" offset=\"0\"";
    // Two blocks of size 0, the last of 12 bytes: VTK divides by the 0.
    const std::string zeroBlocks = words({2, 0, 12, 4, 4}) + "abcdabcd";
    return {
        {"a sound piece", polyDataPiece(onePoint, ascii)},
        {"a billion points", polyDataPiece("NumberOfPoints=\"1000000000\"", ascii)},
        {"a billion points in single quotes", polyDataPiece("NumberOfPoints = '1000000000'", ascii)},
        {"points given as an entity", polyDataPiece("NumberOfPoints=\"&#49;000000000\"", ascii)},
        {"a billion polygons", polyDataPiece("NumberOfPoints=\"1\" NumberOfPolys=\"1000000000\"", ascii)},
        {"negative points", polyDataPiece("NumberOfPoints=\"-5\"", ascii)},
        {"zero components", polyDataPiece(onePoint, "NumberOfComponents=\"0\" format=\"ascii\"")},
        {"a huge tuple count", polyDataPiece(onePoint, ascii + " NumberOfTuples=\"4000000000\"")},
        {"a zero block size", polyDataPiece(onePoint, appended, zlib, words({1, 0, 0, 4}) + "abcd")},
        // VTK divides the first byte it reads by the block size.
        {"a zero block size before a last block", polyDataPiece(onePoint, appended, zlib, zeroBlocks)},
        {"a huge block size", polyDataPiece(onePoint, appended, zlib, words({1, 0xF0000000u, 0, 4}) + "abcd")},
        // The same zero block size where a plain text search looked past it.
        {"an offset under a format VTK does not know",
         polyDataPiece(onePoint, "NumberOfComponents=\"3\" format=\"/appended\" offset=\"0\"", zlib, zeroBlocks)},
        {"a \">\" in a value before the format",
         polyDataPiece(onePoint, "Name=\"a>b\" " + appended, zlib, zeroBlocks)},
        {"an appended-data tag in a comment first",
         commentFirst(polyDataPiece(onePoint, appended, zlib, zeroBlocks))},
        {"the header type as a character reference",
         polyDataPiece(onePoint, appended, " header_type=\"UInt&#54;4\" compressor=\"vtkZLibDataCompressor\"",
                       // Read as 32-bit words these look sound; as the 64-bit ones VTK reads,
                       // the block count is in the tens of billions.
                       words({2, 12, 0, 0, 4, 0, 4, 0}) + "abcd")},
        {"a last block but no blocks", polyDataPiece(onePoint, appended, zlib, words({0, 12, 4, 4}) + "abcd")},
        // VTK skips a vertical tab before the "_" as a space.
        {"a last block but no blocks, behind a vertical tab",
         behindVerticalTab(polyDataPiece(onePoint, appended, zlib, words({0, 12, 4, 4}) + "abcd"))},
        {"a last block above the block size", polyDataPiece(onePoint, appended, zlib, words({2, 16, 17, 4, 4}))},
        {"more blocks than bytes", polyDataPiece(onePoint, appended, zlib, words({0x10000000u, 12, 0, 4}))},
        // VTK allocates a block's compressed bytes at the size the table gives.
        {"a compressed size beyond the file",
         polyDataPiece(onePoint, appended, zlib, words({1, 12, 0, 0xB3000000u}) + "abcd")},
        {"a base64 compressed size beyond the file",
         base64Appended(polyDataPiece(onePoint, appended, zlib, "AQAAAAwAAAAAAAAAAAAAsw==eJxjYICBBnsGBHvQAAAAA=="))},
        // VTK's base64 stream takes "=" for a zero where it begins a quad:
        // these characters claim 2,373,050,881 blocks.
        // Nine bytes of base64 before a character outside it: a block
        // count (680 million) and no block sizes. VTK sizes its table of
        // blocks from the count before it reads on.
        {"a base64 header of a block count alone",
         base64Appended(polyDataPiece(onePoint, appended, zlib, "KKKKKKKKKKKK<"))},
        {"a base64 header beginning with \"=\"",
         base64Appended(polyDataPiece(onePoint, appended, zlib, "=eJxjYICBBnsGBHvQAAAAA=="))},
        // VTK frees its element tree recursively: deeper still, the stack runs out.
        {"elements nested 300 deep", nestedInside(polyDataPiece(onePoint, ascii), 300)},
    };
}

}  // namespace vorl::test
