#pragma once

#include <cstdint>

#include "dataset/ElementTypeTraits.h"

namespace vorl::detail {

// Converts n elements of a raw array block of type Source into a block of
// destinationType, element by element with the conversion rules of the
// graph. Instances per source type live in ArrayBlockConversion_instances_*.
template <VORLElementType Source>
void convertArrayBlock(const unsigned char* source, unsigned char* destination, std::uint64_t n,
                       VORLElementType destinationType);

#define VORL_DECLARE_ARRAY_BLOCK_CONVERSION(E, S)                                             \
    extern template void convertArrayBlock<E>(const unsigned char*, unsigned char*, std::uint64_t, \
                                              VORLElementType);
VORL_ELEMENT_TYPE_LIST(VORL_DECLARE_ARRAY_BLOCK_CONVERSION)
#undef VORL_DECLARE_ARRAY_BLOCK_CONVERSION

}  // namespace vorl::detail
