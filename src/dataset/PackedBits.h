#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorl::detail {

// Word-wise access to the bits of a std::vector<bool>. libstdc++ keeps them
// in unsigned long words, first bit in the least significant position, which
// on little-endian machines is the same byte stream as the 32-bit words of
// the original layout.
#if defined(__GLIBCXX__)
using BitWord = std::_Bit_type;
inline const BitWord* bitWords(const std::vector<bool>& v)
{
    return v.begin()._M_p;
}
inline BitWord* bitWords(std::vector<bool>& v)
{
    return v.begin()._M_p;
}

// Makes v n bits long without a zero fill: resize would zero-fill the
// added bits (touching every page of fresh storage) just before a caller
// that overwrites every word anyway. Bits past the old size are left as the
// storage holds them, but for the last word, which is cleared: word-wise
// kernels may rely on no bit past the end being set. May throw
// std::bad_alloc and then leaves v unchanged.
inline void resizeBitsForOverwrite(std::vector<bool>& v, std::size_t n)
{
    // The end of the bits is the vector's own field, reached through a
    // derived class as protected members may be.
    struct Opener : std::vector<bool> {
        static void setEnd(std::vector<bool>& bits, std::size_t count)
        {
            auto& impl = bits.*(&Opener::_M_impl);
            impl._M_finish = impl._M_start + static_cast<std::ptrdiff_t>(count);
        }
    };
    v.reserve(n);
    Opener::setEnd(v, n);
    if (n != 0)
        v.begin()._M_p[(n - 1) / (sizeof(BitWord) * 8)] = 0;
}
#else
#error "packed bool access needs libstdc++'s vector<bool> layout"
#endif
constexpr std::size_t bitsPerWord = sizeof(BitWord) * 8;

// out[i] = bit (offset + i) of words, as 0 or 1 of type D.
template <typename D>
void readBits(const BitWord* words, std::size_t offset, std::size_t count, D* out)
{
    std::size_t i = 0;
    // Head up to a word boundary, then whole words, then the tail.
    while (i < count && (offset + i) % bitsPerWord != 0) {
        const std::size_t b = offset + i;
        out[i] = ((words[b / bitsPerWord] >> (b % bitsPerWord)) & 1u) ? D(1) : D(0);
        ++i;
    }
    const BitWord* w = words + (offset + i) / bitsPerWord;
    for (; i + bitsPerWord <= count; i += bitsPerWord, ++w) {
        const BitWord word = *w;
        D* o = out + i;
        for (std::size_t j = 0; j < bitsPerWord; ++j)
            o[j] = ((word >> j) & 1u) ? D(1) : D(0);
    }
    for (; i < count; ++i) {
        const std::size_t b = offset + i;
        out[i] = ((words[b / bitsPerWord] >> (b % bitsPerWord)) & 1u) ? D(1) : D(0);
    }
}

// Bit (offset + i) of words = (in[i] != 0); other bits keep their values.
template <typename S>
void writeBits(const S* in, std::size_t offset, std::size_t count, BitWord* words)
{
    auto setOne = [words](std::size_t b, bool on) {
        const BitWord mask = BitWord(1) << (b % bitsPerWord);
        BitWord& w = words[b / bitsPerWord];
        w = on ? (w | mask) : (w & ~mask);
    };
    std::size_t i = 0;
    while (i < count && (offset + i) % bitsPerWord != 0) {
        setOne(offset + i, in[i] != S(0));
        ++i;
    }
    BitWord* w = words + (offset + i) / bitsPerWord;
    for (; i + bitsPerWord <= count; i += bitsPerWord, ++w) {
        const S* s = in + i;
        BitWord word = 0;
        for (std::size_t j = 0; j < bitsPerWord; ++j)
            word |= BitWord(s[j] != S(0)) << j;
        *w = word;
    }
    for (; i < count; ++i)
        setOne(offset + i, in[i] != S(0));
}

// Whether any of bits [0, count) is set, and whether any is clear.
inline void scanBits(const BitWord* words, std::size_t count, bool& anySet, bool& anyClear)
{
    anySet = anyClear = false;
    const std::size_t full = count / bitsPerWord;
    for (std::size_t k = 0; k < full && !(anySet && anyClear); ++k) {
        anySet = anySet || words[k] != 0;
        anyClear = anyClear || words[k] != ~BitWord(0);
    }
    const std::size_t rest = count % bitsPerWord;
    if (rest != 0) {
        const BitWord mask = (BitWord(1) << rest) - 1;
        const BitWord w = words[full] & mask;
        anySet = anySet || w != 0;
        anyClear = anyClear || w != mask;
    }
}

}  // namespace vorl::detail
