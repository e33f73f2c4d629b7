#pragma once

// The lexical rules of XML 1.0 that the program's readers of its own plain
// XML share (the project browser's, the DICOM scan cache's): characters,
// the ASCII names they accept, references and UTF-8. Whatever falls outside
// these rules those readers give up on and leave to Qt's stream reader.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vorl::xml {

// A character XML allows in a document.
inline bool isXmlChar(std::uint32_t u)
{
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD) ||
           (u >= 0x10000 && u <= 0x10FFFF);
}

// ASCII names without ':': a prefixed name, like a namespace declaration,
// is left to the stream reader.
inline bool isNameStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
inline bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The length of the well-formed UTF-8 sequence of an XML character of more
// than one byte at p (before end); 0 for none.
inline int utf8CharLength(const char* p, const char* end)
{
    const auto byte = [&](int i) { return p + i < end ? std::uint32_t(static_cast<unsigned char>(p[i])) : 0u; };
    const std::uint32_t b0 = byte(0);
    int n;
    std::uint32_t u;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        u = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        u = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        u = b0 & 0x07;
    } else {
        return 0;
    }
    for (int i = 1; i < n; ++i) {
        const std::uint32_t b = byte(i);
        if ((b & 0xC0) != 0x80)
            return 0;
        u = (u << 6) | (b & 0x3F);
    }
    const std::uint32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
    return u >= least && isXmlChar(u) ? n : 0;
}

// The ';' that ends the reference whose '&' is at p, looked for no further
// than the longest reference these readers take (a run of '&' without one
// must not be searched to the end each time); null for none.
inline const char* referenceEnd(const char* p, const char* end)
{
    constexpr std::ptrdiff_t longest = 12;  // "&#x" + 8 digits + ';'
    const std::ptrdiff_t left = end - p;
    return static_cast<const char*>(std::memchr(p, ';', std::size_t(left < longest ? left : longest)));
}

// The character a reference between '&' and ';' names: the five predefined
// entities and character references; 0 for none.
inline std::uint32_t referencedChar(const char* from, const char* to)
{
    const auto is = [&](const char* word) {
        const std::size_t n = std::strlen(word);
        return std::size_t(to - from) == n && std::memcmp(from, word, n) == 0;
    };
    if (is("lt"))
        return '<';
    if (is("gt"))
        return '>';
    if (is("amp"))
        return '&';
    if (is("quot"))
        return '"';
    if (is("apos"))
        return '\'';
    if (to - from < 2 || *from != '#')
        return 0;
    const bool hex = from[1] == 'x';
    const char* digit = from + (hex ? 2 : 1);
    if (digit == to || to - digit > 8)
        return 0;
    std::uint32_t u = 0;
    for (; digit < to; ++digit) {
        const char c = *digit;
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return 0;
        u = u * (hex ? 16 : 10) + std::uint32_t(v);
    }
    return isXmlChar(u) ? u : 0;
}

// Appends the character as UTF-8 to a byte string (std::string, QByteArray).
template <class Bytes>
void appendUtf8(Bytes& out, std::uint32_t u)
{
    if (u < 0x80) {
        out.push_back(char(u));
    } else if (u < 0x800) {
        out.push_back(char(0xC0 | (u >> 6)));
        out.push_back(char(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out.push_back(char(0xE0 | (u >> 12)));
        out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(char(0x80 | (u & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (u >> 18)));
        out.push_back(char(0x80 | ((u >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(char(0x80 | (u & 0x3F)));
    }
}

}  // namespace vorl::xml
