/*
 * Lays a TIFF file out in memory as header, tile data, one directory and then the values too long
 * for a directory entry, and parses such a directory back into a map of tags. Entries and tiles
 * can be given in any order, because offsets are worked out only in build(), which changes no
 * member and can be called again after further edits. The reader is static and shares only the
 * byte helpers and the two type codes with the writer. A separate template turns a value array
 * into the raw bytes that a tile takes.
 */
#pragma once

// Builds small classic little-endian TIFF files byte by byte, so that tests
// can make exactly the headers they need (including ones libtiff's own
// writer refuses), and reads the tags of a written file back.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vorl::test {

class TiffBuilder {
public:
    enum : std::uint16_t { SHORT = 3, LONG = 4 };

    // A second call for the same tag replaces the first. The values are not checked against the
    // type; build() narrows them to 16 bits for SHORT and writes 32 bits for every other type.
    void set(std::uint16_t tag, std::uint16_t type, std::vector<std::uint32_t> values)
    {
        entries[tag] = Entry{type, std::move(values)};
    }
    void remove(std::uint16_t tag) { entries.erase(tag); }
    // Uncompressed tile data in tile order; offsets and byte counts are
    // written as TileOffsets/TileByteCounts (or strip tags when asked).
    void addTile(const std::string& bytes) { tiles.push_back(bytes); }
    bool asStrips = false;

    std::string build() const
    {
        // The length is given because the literal holds zero bytes, and a plain C string would end
        // after its third character.
        std::string out("II*\0\0\0\0\0", 8);
        std::vector<std::uint32_t> offsets, counts;
        for (const std::string& t : tiles) {
            offsets.push_back(static_cast<std::uint32_t>(out.size()));
            counts.push_back(static_cast<std::uint32_t>(t.size()));
            out += t;
        }
        // TIFF wants a directory on an even offset: 8 header bytes and a 5-byte tile make 13, so
        // one zero byte moves it to 14.
        if (out.size() % 2)
            out += '\0';
        // A copy, so that the tags added below do not stay in the builder. The map's order also
        // gives the ascending tags that TIFF asks of a directory.
        std::map<std::uint16_t, Entry> all = entries;
        if (!tiles.empty()) {
            // With tiles present, these replace offsets and counts given through set().
            all[asStrips ? 273 : 324] = Entry{LONG, offsets};
            all[asStrips ? 279 : 325] = Entry{LONG, counts};
        }
        const std::uint32_t ifd = static_cast<std::uint32_t>(out.size());
        // The header's offset field stayed zero until the size of the tile data was known.
        put32(out, 4, ifd);
        std::string dir, extra;
        // Long values follow the 2-byte entry count, 12 bytes per entry and the 4-byte link to the
        // next directory: with ifd at 14 and 3 entries they start at 14 + 2 + 36 + 4 = 56.
        const std::uint32_t extraStart = ifd + 2 + 12 * static_cast<std::uint32_t>(all.size()) + 4;
        append16(dir, static_cast<std::uint16_t>(all.size()));
        for (const auto& [tag, e] : all) {
            append16(dir, tag);
            append16(dir, e.type);
            append32(dir, static_cast<std::uint32_t>(e.values.size()));
            std::string data;
            for (std::uint32_t v : e.values) {
                if (e.type == SHORT)
                    append16(data, static_cast<std::uint16_t>(v));
                else
                    append32(data, v);
            }
            // Up to 4 bytes sit in the entry itself, padded at the end: two SHORTs or one LONG
            // fit. Three SHORTs take 6 bytes, so they go to extra and the entry holds their offset
            // from the start of the file.
            if (data.size() <= 4) {
                data.resize(4, '\0');
                dir += data;
            } else {
                append32(dir, extraStart + static_cast<std::uint32_t>(extra.size()));
                extra += data;
            }
        }
        // A zero link ends the chain of directories.
        append32(dir, 0);
        return out + dir + extra;
    }

    // Tags of the first directory of a little-endian classic TIFF, with
    // their values (SHORT and LONG only; others are left empty).
    static std::map<std::uint16_t, std::vector<std::uint32_t>> readTags(const std::string& file)
    {
        std::map<std::uint16_t, std::vector<std::uint32_t>> tags;
        // Another kind of header gives an empty map. A file cut short after a good header makes
        // at() in the getters throw std::out_of_range.
        if (file.size() < 8 || file.compare(0, 4, std::string("II*\0", 4)) != 0)
            return tags;
        const std::uint32_t ifd = get32(file, 4);
        const std::uint16_t n = get16(file, ifd);
        for (std::uint16_t i = 0; i < n; ++i) {
            const std::size_t at = ifd + 2 + 12 * std::size_t(i);
            const std::uint16_t tag = get16(file, at), type = get16(file, at + 2);
            const std::uint32_t count = get32(file, at + 4);
            const std::size_t size = type == SHORT ? 2 : 4;
            std::size_t where = at + 8;
            if (count * size > 4)
                where = get32(file, at + 8);
            // Made before the type check, so that a tag of another type still shows up in the map,
            // with no values.
            std::vector<std::uint32_t>& values = tags[tag];
            if (type != SHORT && type != LONG)
                continue;
            for (std::uint32_t k = 0; k < count; ++k)
                values.push_back(type == SHORT ? get16(file, where + 2 * k)
                                               : get32(file, where + 4 * k));
        }
        return tags;
    }

private:
    struct Entry {
        std::uint16_t type;
        std::vector<std::uint32_t> values;
    };

    static void append16(std::string& s, std::uint16_t v)
    {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    static void append32(std::string& s, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    static void put32(std::string& s, std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    static std::uint16_t get16(const std::string& s, std::size_t at)
    {
        // Without the step through unsigned char, a byte such as 0xFF could become -1 and set all
        // the upper bits of the result.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(s.at(at)) |
                                          (static_cast<unsigned char>(s.at(at + 1)) << 8));
    }
    static std::uint32_t get32(const std::string& s, std::size_t at)
    {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(s.at(at + i));
        return v;
    }

    std::map<std::uint16_t, Entry> entries;
    std::vector<std::string> tiles;
};

// Bytes of a value array, in the machine's (little-endian) order.
template <typename T>
std::string bytesOf(const std::vector<T>& values)
{
    std::string s(values.size() * sizeof(T), '\0');
    // data() of an empty vector may be null, which memcpy must not get even for zero bytes.
    if (!values.empty())
        std::memcpy(&s[0], values.data(), s.size());
    return s;
}

}  // namespace vorl::test
