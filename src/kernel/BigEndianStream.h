#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

// Directory primitives of the container project file: 64-bit integers and
// 32-bit length-prefixed byte strings, most significant byte first. Each
// returns whether the stream is neither failed nor bad afterwards.
namespace krv::file {

bool writeBigEndianInt64(std::ostream& stream, std::uint64_t value);
// Strings longer than 2^31 - 1 bytes cannot be read back and are refused.
bool writeBigEndianString(std::ostream& stream, const std::string& value);
bool readBigEndianInt64(std::istream& stream, std::uint64_t& value);
bool readBigEndianInt64(std::istream& stream, std::int64_t& value);
// A length with its top bit set reads as the empty string. A length beyond
// what the stream still holds fails without allocating it.
bool readBigEndianString(std::istream& stream, std::string& value);

}  // namespace krv::file
