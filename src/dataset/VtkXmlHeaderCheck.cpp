#include "dataset/VtkXmlHeaderCheck.h"

#include "dataset/DecodedSizeLimits.h"

#include <expat.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace vorl::detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// An attribute value with its character references and the predefined
// entities replaced, as the XML parser hands it to VTK. Anything else
// after "&" stays as it is (no number reads through it).
std::string decodeReferences(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const std::size_t semicolon = value[i] == '&' ? value.find(';', i) : std::string::npos;
        if (semicolon == std::string::npos || semicolon - i > 12) {
            out += value[i];
            continue;
        }
        const std::string ref = value.substr(i + 1, semicolon - i - 1);
        static const char* const names[][2] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
        bool replaced = false;
        for (const auto& n : names)
            if (ref == n[0]) {
                out += n[1];
                replaced = true;
            }
        if (!replaced && ref.size() > 1 && ref[0] == '#') {
            const bool hex = ref[1] == 'x';
            unsigned long code = 0;
            bool digits = ref.size() > (hex ? 2u : 1u);
            for (std::size_t k = hex ? 2 : 1; k < ref.size() && digits; ++k) {
                const char c = ref[k];
                digits = hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : std::isdigit(static_cast<unsigned char>(c)) != 0;
                code = code * (hex ? 16 : 10) + unsigned(hex && !std::isdigit(static_cast<unsigned char>(c))
                                                             ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                             : c - '0');
            }
            // Only plain ASCII matters to the values read here.
            if (digits && code > 0 && code < 128) {
                out += static_cast<char>(code);
                replaced = true;
            }
        }
        if (!replaced) {
            out += value[i];
            continue;
        }
        i = semicolon;
    }
    return out;
}

// The position of the ">" that ends the tag whose attributes start at
// `from`: quoted values may hold ">" themselves.
std::size_t tagEnd(const std::string& text, std::size_t from)
{
    char quote = 0;
    for (std::size_t p = from; p < text.size(); ++p) {
        const char c = text[p];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return p;
        }
    }
    return std::string::npos;
}

// One start tag of the XML part: where it begins and ends, and its name.
struct Tag {
    std::size_t at;
    std::size_t end;
    std::string name;
};

// The start tags in document order, as the XML parser meets them: comments,
// CDATA sections, processing instructions, end tags and text are passed
// over, and the walk ends with the first AppendedData tag (its content is
// raw bytes, not XML). False for a document type declaration: entities it
// declares would reach VTK expanded.
bool startTags(const std::string& text, std::vector<Tag>& tags)
{
    std::size_t p = 0;
    while ((p = text.find('<', p)) != std::string::npos) {
        auto skipTo = [&](const char* close, std::size_t after) {
            const std::size_t q = text.find(close, after);
            p = q == std::string::npos ? text.size() : q + std::char_traits<char>::length(close);
        };
        if (text.compare(p, 4, "<!--") == 0) {
            skipTo("-->", p + 4);
        } else if (text.compare(p, 9, "<![CDATA[") == 0) {
            skipTo("]]>", p + 9);
        } else if (text.compare(p, 2, "<?") == 0) {
            skipTo("?>", p + 2);
        } else if (text.compare(p, 2, "<!") == 0) {
            return false;
        } else if (text.compare(p, 2, "</") == 0) {
            skipTo(">", p + 2);
        } else {
            std::size_t n = p + 1;
            while (n < text.size() && !isSpace(text[n]) && text[n] != '>' && text[n] != '/')
                ++n;
            const std::size_t end = tagEnd(text, n);
            if (end == std::string::npos)
                return true;  // cut off: VTK reports the rest
            tags.push_back({p, end, text.substr(p + 1, n - p - 1)});
            if (tags.back().name == "AppendedData")
                return true;
            p = end + 1;
        }
    }
    return true;
}

// Up to `count` characters of the text that starts at `from`, as the XML
// parser hands them on: blanks and comments left out, CDATA sections
// opened; it ends at the next element.
std::string characterData(const std::string& text, std::size_t from, std::size_t count)
{
    std::string out;
    std::size_t p = from;
    while (p < text.size() && out.size() < count) {
        if (text.compare(p, 4, "<!--") == 0) {
            const std::size_t q = text.find("-->", p + 4);
            p = q == std::string::npos ? text.size() : q + 3;
        } else if (text.compare(p, 9, "<![CDATA[") == 0) {
            const std::size_t q = text.find("]]>", p + 9);
            const std::size_t stop = q == std::string::npos ? text.size() : q;
            for (std::size_t k = p + 9; k < stop && out.size() < count; ++k)
                if (!isSpace(text[k]))
                    out += text[k];
            p = stop + 3;
        } else if (text[p] == '<') {
            break;
        } else {
            if (!isSpace(text[p]))
                out += text[p];
            ++p;
        }
    }
    return out;
}

// The value of an attribute of the tag text [from, to), either quote, its
// references replaced; an empty string when it is missing. `found` tells a
// missing one from an empty one. The attributes are read one after the
// other, so text inside another attribute's value is never taken for one.
std::string attribute(const std::string& text, std::size_t from, std::size_t to, const std::string& name,
                      bool* found = nullptr)
{
    if (found)
        *found = false;
    std::size_t p = from + 1;
    while (p < to && !isSpace(text[p]))
        ++p;  // the tag's name
    while (p < to) {
        while (p < to && isSpace(text[p]))
            ++p;
        const std::size_t nameStart = p;
        while (p < to && !isSpace(text[p]) && text[p] != '=')
            ++p;
        const std::string key = text.substr(nameStart, p - nameStart);
        while (p < to && isSpace(text[p]))
            ++p;
        if (p >= to || text[p] != '=')
            return std::string();  // not well formed: the parser refuses it
        ++p;
        while (p < to && isSpace(text[p]))
            ++p;
        if (p >= to || (text[p] != '"' && text[p] != '\''))
            return std::string();
        const std::size_t close = text.find(text[p], p + 1);
        if (close == std::string::npos || close > to)
            return std::string();
        if (key == name) {
            if (found)
                *found = true;
            return decodeReferences(text.substr(p + 1, close - p - 1));
        }
        p = close + 1;
    }
    return std::string();
}

// A count attribute: absent is 0; present must be a plain whole number
// (what VTK's stream parse and ours read alike).
bool countAttribute(const std::string& text, std::size_t from, std::size_t to, const std::string& name,
                    std::uint64_t& value)
{
    bool found = false;
    const std::string v = attribute(text, from, to, name, &found);
    value = 0;
    if (!found)
        return true;
    std::size_t i = 0;
    while (i < v.size() && isSpace(v[i]))
        ++i;
    if (i == v.size())
        return false;
    for (; i < v.size() && std::isdigit(static_cast<unsigned char>(v[i])); ++i) {
        if (value > (std::uint64_t(1) << 56))
            return false;
        value = value * 10 + std::uint64_t(v[i] - '0');
    }
    while (i < v.size() && isSpace(v[i]))
        ++i;
    return i == v.size();
}

// The first bytes that base64 text stands for, as VTK reads them.
std::string base64Prefix(const std::string& text, std::size_t bytes)
{
    // As VTK's base64 stream decodes: four characters at a time, "=" as a
    // zero wherever it stands (it shortens a quad only as its third or
    // fourth character, which ends the stream), any other character outside
    // the alphabet ending the stream before its quad.
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return c == '=' ? 0 : -1;
    };
    std::string out;
    for (std::size_t at = 0; at + 4 <= text.size() && out.size() < bytes; at += 4) {
        int v[4];
        for (int k = 0; k < 4; ++k)
            v[k] = value(text[at + k]);
        if (v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0)
            break;
        const unsigned quad = unsigned(v[0]) << 18 | unsigned(v[1]) << 12 | unsigned(v[2]) << 6 | unsigned(v[3]);
        const int count = text[at + 2] == '=' ? 1 : text[at + 3] == '=' ? 2 : 3;
        for (int k = 0; k < count && out.size() < bytes; ++k)
            out += static_cast<char>((quad >> (16 - 8 * k)) & 0xFF);
        if (count < 3)
            break;
    }
    return out;
}

std::uint64_t word(const std::string& bytes, std::size_t index, std::size_t width, bool bigEndian)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value = (value << 8) |
                static_cast<unsigned char>(bytes[index * width + (bigEndian ? i : width - 1 - i)]);
    return value;
}

// a * b + c, or the largest value when that does not fit.
std::uint64_t saturated(std::uint64_t a, std::uint64_t b, std::uint64_t c = 0)
{
    std::uint64_t product = 0, sum = 0;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum))
        return UINT64_MAX;
    return sum;
}

bool fail(std::string& reason, const std::string& text)
{
    reason = text;
    return false;
}

// The element depth the XML parser meets, counted by the same parser VTK's
// reader uses (expat), up to the appended data (raw bytes, not XML).
struct DepthCount {
    XML_Parser parser;
    int depth = 0;
    bool tooDeep = false;
};

void XMLCALL depthStart(void* data, const XML_Char* name, const XML_Char**)
{
    auto* count = static_cast<DepthCount*>(data);
    if (std::strcmp(name, "AppendedData") == 0) {
        XML_StopParser(count->parser, XML_FALSE);
    } else if (++count->depth > maxVtkXmlDepth) {
        count->tooDeep = true;
        XML_StopParser(count->parser, XML_FALSE);
    }
}

void XMLCALL depthEnd(void* data, const XML_Char*)
{
    --static_cast<DepthCount*>(data)->depth;
}

// False when elements nest deeper than maxVtkXmlDepth before the appended
// data. The whole XML part is read, in pieces: the nesting may follow any
// amount of sound XML. A parse error ends the count (VTK's parse ends there
// too, and reports it).
bool nestsShallowly(std::uint64_t totalBytes, const ReadBytesAt& readAt)
{
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                                    &XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    DepthCount count{parser.get()};
    XML_SetUserData(parser.get(), &count);
    XML_SetElementHandler(parser.get(), depthStart, depthEnd);
    constexpr std::size_t piece = std::size_t(1) << 20;
    for (std::uint64_t offset = 0; offset < totalBytes; offset += piece) {
        const std::string bytes = readAt(offset, piece);
        if (bytes.empty())
            break;
        if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_FALSE) != XML_STATUS_OK)
            break;
    }
    return !count.tooDeep;
}

}  // namespace

bool checkVtkXmlHeaders(const std::string& head, std::uint64_t totalBytes, const ReadBytesAt& readAt,
                        std::string& reason)
{
    // Before the early return for a file that is no VTK XML file: VTK
    // parses (and frees) its tree all the same.
    if (!nestsShallowly(totalBytes, readAt))
        return fail(reason, "the file nests elements deeper than " + std::to_string(maxVtkXmlDepth) + " levels");
    std::vector<Tag> tags;
    if (!startTags(head, tags))
        return fail(reason, "the file declares a document type");
    const auto named = [&tags](const char* name) {
        return std::find_if(tags.begin(), tags.end(), [name](const Tag& t) { return t.name == name; });
    };
    const auto file = named("VTKFile");
    if (file == tags.end())
        return true;  // VTK reports a file that is no VTK XML file itself
    const std::size_t fileTag = file->at;
    const std::size_t fileTagEnd = file->end;
    const auto appended = named("AppendedData");
    const std::size_t appendedTag = appended == tags.end() ? std::string::npos : appended->at;

    // Piece sizes: VTK allocates points and cells as the piece says.
    static const char* const cellCounts[] = {"NumberOfVerts", "NumberOfLines", "NumberOfStrips", "NumberOfPolys",
                                             "NumberOfCells"};
    for (const Tag& piece : tags) {
        if (piece.name != "Piece")
            continue;
        const std::size_t at = piece.at;
        const std::size_t tagEnd = piece.end;
        std::uint64_t points = 0, cells = 0;
        if (!countAttribute(head, at, tagEnd, "NumberOfPoints", points))
            return fail(reason, "a piece gives no plain number of points");
        for (const char* name : cellCounts) {
            std::uint64_t n = 0;
            if (!countAttribute(head, at, tagEnd, name, n))
                return fail(reason, std::string("a piece gives no plain ") + name);
            cells += n;
        }
        // Three 4-byte coordinates per point, an offset and an id per cell at least.
        if (!decodedSizeIsPlausible(totalBytes, saturated(points, 12, saturated(cells, 16))))
            return fail(reason, "a piece claims more points or cells than the file can hold");
    }

    const bool compressed = !attribute(head, fileTag, fileTagEnd, "compressor").empty();
    const std::size_t width = attribute(head, fileTag, fileTagEnd, "header_type") == "UInt64" ? 8 : 4;
    const bool bigEndian = attribute(head, fileTag, fileTagEnd, "byte_order") == "BigEndian";
    // Appended data start one byte after the first non-space behind the tag,
    // which is meant to be "_" (VTK skips that byte whatever it is). VTK's
    // spaces there are C's, vertical tab and form feed among them.
    const std::size_t appendedTagEnd = appendedTag == std::string::npos ? std::string::npos : appended->end;
    const std::size_t underscore = appendedTagEnd == std::string::npos
                                       ? std::string::npos
                                       : head.find_first_not_of(" \t\r\n\v\f", appendedTagEnd + 1);
    const bool appendedBase64 =
        underscore != std::string::npos && attribute(head, appendedTag, appendedTagEnd, "encoding") != "raw";

    for (const Tag& array : tags) {
        // Field data may hold its arrays as "Array".
        if (array.name != "DataArray" && array.name != "Array")
            continue;
        const std::size_t at = array.at;
        const std::size_t tagEnd = array.end;
        bool hasComponents = false;
        attribute(head, at, tagEnd, "NumberOfComponents", &hasComponents);
        std::uint64_t components = 1, tuples = 0;
        if (hasComponents &&
            (!countAttribute(head, at, tagEnd, "NumberOfComponents", components) || components < 1 || components > 1024))
            return fail(reason, "an array has no usable number of components");
        if (!countAttribute(head, at, tagEnd, "NumberOfTuples", tuples) ||
            !decodedSizeIsPlausible(totalBytes, saturated(tuples, components)))
            return fail(reason, "an array claims more values than the file can hold");
        if (!compressed)
            continue;
        // VTK reads an array with an offset from the appended data, whatever
        // its format says, and any other that is not ascii as binary.
        bool hasOffset = false;
        attribute(head, at, tagEnd, "offset", &hasOffset);
        std::uint64_t start = 0;
        const bool inline64 = !hasOffset && attribute(head, at, tagEnd, "format") != "ascii";
        if (hasOffset) {
            std::uint64_t offset = 0;
            if (!countAttribute(head, at, tagEnd, "offset", offset))
                return fail(reason, "an array gives no plain offset");
            if (underscore == std::string::npos)
                continue;  // no appended data: VTK reports the array
            start = underscore + 1 + offset;
        }
        // The first `bytes` of the compression header.
        auto headerBytes = [&](std::size_t bytes) {
            if (hasOffset)
                return appendedBase64 ? base64Prefix(readAt(start, 2 * bytes), bytes) : readAt(start, bytes);
            return inline64 ? base64Prefix(characterData(head, tagEnd + 1, 2 * bytes), bytes) : std::string();
        };
        // The block count, the block sizes and one compressed size.
        const std::string header = headerBytes(4 * width);
        if (header.size() < width)
            continue;  // VTK reports a short array itself
        // VTK sizes its table of blocks from the count alone, before it
        // reads the rest of the header.
        const std::uint64_t blocks = word(header, 0, width, bigEndian);
        if (blocks > totalBytes / width)
            return fail(reason, "the compression header of an array claims more blocks than the file can hold");
        if (header.size() < 3 * width)
            continue;
        const std::uint64_t blockSize = word(header, 1, width, bigEndian);
        const std::uint64_t lastSize = word(header, 2, width, bigEndian);
        // Without blocks VTK takes the size as 0 blocks less one plus the
        // last one's: only a last size of 0 keeps it from reading a table
        // it never made.
        if (blocks == 0 && lastSize != 0)
            return fail(reason, "the compression header of an array gives a last block but no blocks");
        if (blocks == 0)
            continue;
        if (blockSize == 0 || lastSize > blockSize || !decodedSizeIsPlausible(totalBytes, blockSize) ||
            !decodedSizeIsPlausible(totalBytes, saturated(blocks - 1, blockSize, lastSize)))
            return fail(reason, "the compression header of an array gives block sizes the file cannot hold");
        // VTK allocates each block's compressed bytes at the size the table
        // gives, before it reads them; together they lie in the file. The
        // table may be nearly as long as the file: read a piece at a time.
        // Inline data are in `head` already: their table is decoded whole.
        const std::string inlineTable = hasOffset ? std::string() : headerBytes(std::size_t((3 + blocks) * width));
        std::uint64_t compressedBytes = 0;
        bool shortTable = false;
        const std::uint64_t pieceWords = 3 * 16384;  // whole base64 quads for either width
        for (std::uint64_t b = 0; b < blocks && compressedBytes <= totalBytes && !shortTable; b += pieceWords) {
            const std::uint64_t words = std::min(pieceWords, blocks - b);
            // A multiple of 3 bytes: it starts a base64 quad.
            const std::uint64_t from = (3 + b) * width, bytes = words * width;
            std::string piece;
            if (!hasOffset) {
                if (from < inlineTable.size())
                    piece = inlineTable.substr(std::size_t(from), std::size_t(bytes));
            } else if (appendedBase64) {
                const std::size_t quads = std::size_t((bytes + 2) / 3);
                piece = base64Prefix(readAt(start + from / 3 * 4, 4 * quads), std::size_t(bytes));
            } else {
                piece = readAt(start + from, std::size_t(bytes));
            }
            shortTable = piece.size() < bytes;
            for (std::uint64_t k = 0; k < words && !shortTable; ++k)
                compressedBytes = saturated(word(piece, std::size_t(k), width, bigEndian), 1, compressedBytes);
        }
        if (shortTable)
            continue;  // VTK reports a short array itself
        if (compressedBytes > totalBytes)
            return fail(reason, "the compression header of an array gives compressed sizes the file cannot hold");
    }
    return true;
}

bool checkVtkXmlText(const std::string& text, std::string& reason)
{
    return checkVtkXmlHeaders(text, text.size(),
                              [&text](std::uint64_t offset, std::size_t bytes) {
                                  return offset < text.size() ? text.substr(std::size_t(offset), bytes) : std::string();
                              },
                              reason);
}

namespace {

std::string readFileAt(std::FILE* file, std::uint64_t offset, std::size_t bytes)
{
    std::string out(bytes, '\0');
    if (bytes == 0 || ::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return std::string();
    out.resize(std::fread(&out[0], 1, bytes, file));
    return out;
}

}  // namespace

bool checkVtkXmlFile(const std::string& path, std::string& reason)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "cannot open " + (path.empty() ? std::string("a file without name") : path) + ": not a regular file";
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        reason = "cannot open " + path;
        return false;
    }
    const std::uint64_t bytes = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    // The XML part comes first; appended data, if any, follows it.
    const std::string head =
        readFileAt(file.get(), 0, static_cast<std::size_t>(std::min<std::uint64_t>(bytes, std::uint64_t(16) << 20)));
    if (checkVtkXmlHeaders(head, bytes,
                           [&file](std::uint64_t offset, std::size_t n) { return readFileAt(file.get(), offset, n); },
                           reason))
        return true;
    reason = "the header of " + path + ": " + reason;
    return false;
}

}  // namespace vorl::detail
