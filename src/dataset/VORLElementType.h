#pragma once

#include <cstdint>

// Element type of every dataset and dataset memory of the dataset graph.
// Values 1 and 2 are never used. long and unsigned long are 32-bit and long
// double is a 64-bit double on every platform, so the stored bytes and the
// conversion results do not depend on the compiler's own widths. The fixed
// underlying type keeps any integer read from a file a valid value.
enum VORLElementType : int {
    VORL_NO_TYPE = 0,
    VORL_BOOL = 3,
    VORL_SIGNED_CHAR = 4,
    VORL_UNSIGNED_CHAR = 5,
    VORL_SHORT = 6,
    VORL_UNSIGNED_SHORT = 7,
    VORL_INT = 8,
    VORL_UNSIGNED_INT = 9,
    VORL_LONG = 10,
    VORL_UNSIGNED_LONG = 11,
    VORL_FLOAT = 12,
    VORL_DOUBLE = 13,
    VORL_LONG_DOUBLE = 14
};

namespace vorl {

inline constexpr bool isValidElementType(VORLElementType type)
{
    return type >= VORL_BOOL && type <= VORL_LONG_DOUBLE;
}

// Byte size of one element (bool counts one byte in buffers, one bit in the
// store); 0 for an invalid type.
inline constexpr int elementByteSizeOf(VORLElementType type)
{
    switch (type) {
    case VORL_BOOL:
    case VORL_SIGNED_CHAR:
    case VORL_UNSIGNED_CHAR: return 1;
    case VORL_SHORT:
    case VORL_UNSIGNED_SHORT: return 2;
    case VORL_INT:
    case VORL_UNSIGNED_INT:
    case VORL_LONG:
    case VORL_UNSIGNED_LONG:
    case VORL_FLOAT: return 4;
    case VORL_DOUBLE:
    case VORL_LONG_DOUBLE: return 8;
    default: return 0;
    }
}

inline constexpr int elementBitSizeOf(VORLElementType type)
{
    return type == VORL_BOOL ? 1 : 8 * elementByteSizeOf(type);
}

}  // namespace vorl
