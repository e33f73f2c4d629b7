/*
 * Finds the byte order of the host and reverses the bytes of array elements, for data stored in
 * the other order.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace krv {

inline bool hostIsLittleEndian()
{
    // The value 1 lies in memory as 01 00 on a little-endian host and as 00 01 on a big-endian
    // one, so its first byte decides.
    const std::uint16_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// Reverses the bytes of `count` elements of `width` bytes (1, 2, 4 or 8) in
// place; width 1 does nothing.
inline void swapInPlace(void* data, std::size_t count, int width)
{
    auto* bytes = static_cast<unsigned char*>(data);
    switch (width) {
    case 2:
        for (std::size_t i = 0; i < count; ++i) {
            std::uint16_t v;
            // Copied through a local value because data need not be aligned for the element type.
            std::memcpy(&v, bytes + 2 * i, 2);
            v = __builtin_bswap16(v);
            std::memcpy(bytes + 2 * i, &v, 2);
        }
        break;
    case 4:
        for (std::size_t i = 0; i < count; ++i) {
            std::uint32_t v;
            std::memcpy(&v, bytes + 4 * i, 4);
            // 0x11223344 becomes 0x44332211.
            v = __builtin_bswap32(v);
            std::memcpy(bytes + 4 * i, &v, 4);
        }
        break;
    case 8:
        for (std::size_t i = 0; i < count; ++i) {
            std::uint64_t v;
            std::memcpy(&v, bytes + 8 * i, 8);
            v = __builtin_bswap64(v);
            std::memcpy(bytes + 8 * i, &v, 8);
        }
        break;
    // Widths other than 2, 4 and 8 leave the data as it is.
    default:
        break;
    }
}

}  // namespace krv
