#pragma once

#include <cstdint>
#include <type_traits>

namespace vorl {

// Truncation toward zero of a floating-point value into a 32- or 64-bit
// integer, with fixed results where C++ leaves the conversion undefined.
// Files and results of this system were produced by x86 code, whose
// conversion yields the "integer indefinite" value for NaN, infinities and
// values whose truncation does not fit:
//   int32_t   ->  -2^31
//   int64_t   ->  -2^63
//   uint64_t  ->  values below 2^63 go through int64_t (so negative values
//                 keep their two's complement bits); values in [2^63, 2^64)
//                 are 2^63 plus the truncation of (value - 2^63); NaN and
//                 2^64 and above give 2^63.
// Narrower targets take the low bits of these results, e.g.
// static_cast<std::uint8_t>(truncateToInteger<std::int32_t>(300.7)) == 44,
// and uint32_t is the low half of the int64_t result.
template <typename I, typename F>
constexpr I truncateToInteger(F value) noexcept
{
    static_assert(std::is_floating_point<F>::value, "source must be floating point");
    static_assert(std::is_same<I, std::int32_t>::value || std::is_same<I, std::int64_t>::value ||
                      std::is_same<I, std::uint64_t>::value,
                  "target must be int32_t, int64_t or uint64_t");
    // Compared in double (or long double when given one): every bound below
    // is exactly representable, and NaN fails every comparison.
    using W = typename std::conditional<(sizeof(F) > sizeof(double)), F, double>::type;
    const W v = static_cast<W>(value);
    if constexpr (std::is_same<I, std::int32_t>::value) {
        if (v > W(-2147483649.0) && v < W(2147483648.0))
            return static_cast<std::int32_t>(v);
        return INT32_MIN;
    } else if constexpr (std::is_same<I, std::int64_t>::value) {
        if (v >= W(-9223372036854775808.0) && v < W(9223372036854775808.0))
            return static_cast<std::int64_t>(v);
        return INT64_MIN;
    } else {
        constexpr std::uint64_t topBit = std::uint64_t(1) << 63;
        if (v < W(9223372036854775808.0))
            return static_cast<std::uint64_t>(truncateToInteger<std::int64_t>(v));
        if (v < W(18446744073709551616.0))
            return topBit + static_cast<std::uint64_t>(static_cast<std::int64_t>(v - W(9223372036854775808.0)));
        return topBit;
    }
}

}  // namespace vorl
