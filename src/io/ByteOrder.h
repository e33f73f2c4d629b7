#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace krv {

inline bool hostIsLittleEndian()
{
    const std::uint16_t one = 1;
    std::uint8_t first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

template <typename Word, Word (*reverse)(Word)>
void swapWords(unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        Word v;
        std::memcpy(&v, bytes + sizeof(Word) * i, sizeof(Word));
        v = reverse(v);
        std::memcpy(bytes + sizeof(Word) * i, &v, sizeof(Word));
    }
}

inline std::uint16_t reverse16(std::uint16_t v) { return __builtin_bswap16(v); }
inline std::uint32_t reverse32(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t reverse64(std::uint64_t v) { return __builtin_bswap64(v); }

// Reverses the bytes of `count` elements of `width` bytes (1, 2, 4 or 8) in
// place; width 1 does nothing.
inline void swapInPlace(void* data, std::size_t count, int width)
{
    auto* bytes = static_cast<unsigned char*>(data);
    if (width == 2)
        swapWords<std::uint16_t, reverse16>(bytes, count);
    else if (width == 4)
        swapWords<std::uint32_t, reverse32>(bytes, count);
    else if (width == 8)
        swapWords<std::uint64_t, reverse64>(bytes, count);
}

}  // namespace krv
