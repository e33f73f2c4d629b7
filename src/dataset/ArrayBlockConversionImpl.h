/*
 * Converts a block by resolving the destination type once, outside the loop, so that the element
 * loop runs with both storage types known at compile time.
 */
#pragma once

// Definition of convertArrayBlock, included only by its instance files.
#include "dataset/ArrayBlockConversion.h"
#include "dataset/ArrayElementLoop.h"

namespace vorl::detail {

template <VORLElementType Source>
void convertArrayBlock(const unsigned char* source, unsigned char* destination, std::uint64_t n,
                       VORLElementType destinationType)
{
    using S = ElementStorageT<Source>;
    dispatchElementType(destinationType, [&](auto dstTag) {
        using D = typename decltype(dstTag)::storage;
        for (std::uint64_t i = 0; i < n; ++i)
            storeAt<D>(destination, i, convertStoredValue<D>(loadAt<S>(source, i)));
    });
}

// An instance file uses this once per source type; it supplies the definition promised by the
// extern declaration in ArrayBlockConversion.h.
#define VORL_INSTANTIATE_ARRAY_BLOCK_CONVERSION(E) \
    template void convertArrayBlock<E>(const unsigned char*, unsigned char*, std::uint64_t, VORLElementType);

}  // namespace vorl::detail
