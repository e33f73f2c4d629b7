#include "dataset/VtkXmlHeaderCheck.h"

#include "dataset/DecodedSizeLimits.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>

namespace vorl::detail {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The value of an attribute of the tag text [from, to), either quote; an
// empty string when it is missing. `found` tells a missing one from an empty one.
std::string attribute(const std::string& text, std::size_t from, std::size_t to, const std::string& name,
                      bool* found = nullptr)
{
    if (found)
        *found = false;
    for (std::size_t at = text.find(name, from); at != std::string::npos && at < to;
         at = text.find(name, at + 1)) {
        if (at == 0 || !isSpace(text[at - 1]))
            continue;
        std::size_t p = at + name.size();
        while (p < to && isSpace(text[p]))
            ++p;
        if (p >= to || text[p] != '=')
            continue;
        ++p;
        while (p < to && isSpace(text[p]))
            ++p;
        if (p >= to || (text[p] != '"' && text[p] != '\''))
            continue;
        const std::size_t end = text.find(text[p], p + 1);
        if (end == std::string::npos || end > to)
            return std::string();
        if (found)
            *found = true;
        return text.substr(p + 1, end - p - 1);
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

// The first bytes that base64 text stands for (stops at anything else).
std::string base64Prefix(const std::string& text, std::size_t bytes)
{
    std::string out;
    unsigned bits = 0, value = 0;
    for (char c : text) {
        int v = -1;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        if (v < 0 || out.size() >= bytes)
            break;
        value = ((value << 6) | static_cast<unsigned>(v)) & 0xFFFFFF;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((value >> bits) & 0xFF);
        }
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

}  // namespace

bool checkVtkXmlHeaders(const std::string& head, std::uint64_t totalBytes, const ReadBytesAt& readAt,
                        std::string& reason)
{
    const std::size_t fileTag = head.find("<VTKFile");
    const std::size_t fileTagEnd = fileTag == std::string::npos ? std::string::npos : head.find('>', fileTag);
    if (fileTagEnd == std::string::npos)
        return true;  // VTK reports a file that is no VTK XML file itself
    const std::size_t appendedTag = head.find("<AppendedData");
    const std::size_t xmlEnd = appendedTag == std::string::npos ? head.size() : appendedTag;

    // Piece sizes: VTK allocates points and cells as the piece says.
    static const char* const cellCounts[] = {"NumberOfVerts", "NumberOfLines", "NumberOfStrips", "NumberOfPolys",
                                             "NumberOfCells"};
    for (std::size_t at = head.find("<Piece"); at < xmlEnd; at = head.find("<Piece", at + 1)) {
        const std::size_t tagEnd = head.find('>', at);
        if (tagEnd == std::string::npos)
            break;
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
    // which is meant to be "_" (VTK skips that byte whatever it is).
    const std::size_t appendedTagEnd =
        appendedTag == std::string::npos ? std::string::npos : head.find('>', appendedTag);
    const std::size_t underscore =
        appendedTagEnd == std::string::npos ? std::string::npos : head.find_first_not_of(" \t\r\n", appendedTagEnd + 1);
    const bool appendedBase64 =
        underscore != std::string::npos && attribute(head, appendedTag, appendedTagEnd, "encoding") != "raw";

    for (std::size_t at = head.find("<DataArray"); at < xmlEnd; at = head.find("<DataArray", at + 1)) {
        const std::size_t tagEnd = head.find('>', at);
        if (tagEnd == std::string::npos)
            break;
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
        const std::string format = attribute(head, at, tagEnd, "format");
        std::string header;
        if (format == "appended" && underscore != std::string::npos) {
            std::uint64_t offset = 0;
            if (!countAttribute(head, at, tagEnd, "offset", offset))
                return fail(reason, "an array gives no plain offset");
            const std::uint64_t start = underscore + 1 + offset;
            // The block count, the block sizes and one compressed size.
            header = appendedBase64 ? base64Prefix(readAt(start, 8 * width), 4 * width) : readAt(start, 4 * width);
        } else if (format == "binary") {
            const std::size_t text = head.find_first_not_of(" \t\r\n", tagEnd + 1);
            if (text != std::string::npos)
                header = base64Prefix(head.substr(text, 8 * width), 4 * width);
        }
        if (header.size() < 3 * width)
            continue;  // VTK reports a short array itself
        const std::uint64_t blocks = word(header, 0, width, bigEndian);
        const std::uint64_t blockSize = word(header, 1, width, bigEndian);
        const std::uint64_t lastSize = word(header, 2, width, bigEndian);
        if (blocks > totalBytes / width)
            return fail(reason, "the compression header of an array claims more blocks than the file can hold");
        if (blocks == 0)
            continue;
        if (blockSize == 0 || lastSize > blockSize || !decodedSizeIsPlausible(totalBytes, blockSize) ||
            !decodedSizeIsPlausible(totalBytes, saturated(blocks - 1, blockSize, lastSize)))
            return fail(reason, "the compression header of an array gives block sizes the file cannot hold");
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
