#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dataset/ArrayDatasetMemory.h"
#include "dataset/ElementTypeTraits.h"

namespace vorl::detail {

// Element i of a raw block of stored type S (bool: packed bits, the first
// element in the lowest bit).
template <typename S>
inline S loadAt(const unsigned char* block, std::uint64_t i)
{
    if constexpr (std::is_same<S, bool>::value) {
        return (block[i >> 3] >> (i & 7)) & 1;
    } else {
        S v;
        std::memcpy(&v, block + i * sizeof(S), sizeof(S));
        return v;
    }
}

template <typename S>
inline void storeAt(unsigned char* block, std::uint64_t i, S v)
{
    if constexpr (std::is_same<S, bool>::value) {
        const auto mask = static_cast<unsigned char>(1u << (i & 7));
        if (v)
            block[i >> 3] |= mask;
        else
            block[i >> 3] &= static_cast<unsigned char>(~mask);
    } else {
        std::memcpy(block + i * sizeof(S), &v, sizeof(S));
    }
}

// Runs f(tag, data, n) once with the element tag of the memory's type, for
// typed loops over the whole block in layout order.
template <typename F>
void withTypedBlock(ArrayDatasetMemory& memory, F&& f)
{
    unsigned char* data = memory.getData();
    const std::uint64_t n = memory.getElementCount();
    if (!data || n == 0)
        return;
    dispatchElementType(memory.getElementType(), [&](auto tag) { f(tag, data, n); });
}

}  // namespace vorl::detail
