// Conversions from the floating-point element types.
#include "dataset/ArrayBlockConversionImpl.h"

namespace vorl::detail {
VORL_INSTANTIATE_ARRAY_BLOCK_CONVERSION(VORL_FLOAT)
VORL_INSTANTIATE_ARRAY_BLOCK_CONVERSION(VORL_DOUBLE)
VORL_INSTANTIATE_ARRAY_BLOCK_CONVERSION(VORL_LONG_DOUBLE)
}  // namespace vorl::detail
