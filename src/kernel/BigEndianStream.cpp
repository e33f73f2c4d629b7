#include "kernel/BigEndianStream.h"

#include <algorithm>
#include <limits>

namespace krv::file {

namespace {

bool good(const std::ios& stream)
{
    return !stream.fail();  // fail() covers failbit and badbit
}

// Bytes between the read position and the end, or -1 when the stream cannot
// tell (not seekable).
std::streamoff remainingBytes(std::istream& stream)
{
    const std::streampos here = stream.tellg();
    if (here == std::streampos(-1))
        return -1;
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    stream.seekg(here);
    if (end == std::streampos(-1) || !good(stream)) {
        stream.clear(stream.rdstate() & ~std::ios::failbit);
        return -1;
    }
    return end - here;
}

}  // namespace

bool writeBigEndianInt64(std::ostream& stream, std::uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        stream.put(static_cast<char>((value >> shift) & 0xFF));
    return good(stream);
}

bool writeBigEndianString(std::ostream& stream, const std::string& value)
{
    // The reader takes a length with the top bit set as an empty string, so a
    // longer string would not come back.
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        stream.setstate(std::ios::failbit);
        return false;
    }
    const auto length = static_cast<std::uint32_t>(value.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.put(static_cast<char>((length >> shift) & 0xFF));
    if (!good(stream))
        return false;
    stream.write(value.data(), static_cast<std::streamsize>(value.size()));
    return good(stream);
}

bool readBigEndianInt64(std::istream& stream, std::uint64_t& value)
{
    std::uint64_t result = 0;
    for (int i = 0; i < 8; ++i) {
        const int byte = stream.get();
        if (byte == std::char_traits<char>::eof())
            break;
        result = (result << 8) | static_cast<std::uint8_t>(byte);
    }
    value = result;
    return good(stream);
}

bool readBigEndianInt64(std::istream& stream, std::int64_t& value)
{
    std::uint64_t bits = 0;
    const bool ok = readBigEndianInt64(stream, bits);
    value = static_cast<std::int64_t>(bits);
    return ok;
}

bool readBigEndianString(std::istream& stream, std::string& value)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        const int byte = stream.get();
        if (byte == std::char_traits<char>::eof())
            break;
        bits = (bits << 8) | static_cast<std::uint8_t>(byte);
    }
    if (!good(stream))
        return false;
    const auto length = static_cast<std::int32_t>(bits);
    if (length <= 0) {
        value.clear();
        return good(stream);
    }
    // The length comes from the file: check it against what the stream holds
    // before allocating, and read in bounded chunks where the stream cannot
    // tell its size.
    const std::streamoff remaining = remainingBytes(stream);
    if (remaining >= 0 && remaining < length) {
        stream.setstate(std::ios::failbit);
        return false;
    }
    std::string buffer;
    constexpr std::size_t chunk = 1 << 20;
    std::size_t left = static_cast<std::size_t>(length);
    while (left > 0) {
        const std::size_t part = std::min(left, chunk);
        const std::size_t done = buffer.size();
        buffer.resize(done + part);
        stream.read(&buffer[done], static_cast<std::streamsize>(part));
        if (!good(stream))
            return false;
        left -= part;
    }
    value = std::move(buffer);
    return good(stream);
}

}  // namespace krv::file
