#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/NumericCast.h"
#include "dataset/VORLElementType.h"

namespace vorl {

// The one list of element types of the dataset graph: enumerator and the
// fixed-width type in which one element is stored in a buffer. bool is one
// byte (0 or 1) in buffers and one bit in the array store.
#define VORL_ELEMENT_TYPE_LIST(X)              \
    X(VORL_BOOL, bool)                         \
    X(VORL_SIGNED_CHAR, std::int8_t)           \
    X(VORL_UNSIGNED_CHAR, std::uint8_t)        \
    X(VORL_SHORT, std::int16_t)                \
    X(VORL_UNSIGNED_SHORT, std::uint16_t)      \
    X(VORL_INT, std::int32_t)                  \
    X(VORL_UNSIGNED_INT, std::uint32_t)        \
    X(VORL_LONG, std::int32_t)                 \
    X(VORL_UNSIGNED_LONG, std::uint32_t)       \
    X(VORL_FLOAT, float)                       \
    X(VORL_DOUBLE, double)                     \
    X(VORL_LONG_DOUBLE, double)

// The C++ types of the typed templates, with the element type each maps to.
#define VORL_TEMPLATE_TYPE_LIST(X)              \
    X(bool, VORL_BOOL)                          \
    X(signed char, VORL_SIGNED_CHAR)            \
    X(unsigned char, VORL_UNSIGNED_CHAR)        \
    X(short, VORL_SHORT)                        \
    X(unsigned short, VORL_UNSIGNED_SHORT)      \
    X(int, VORL_INT)                            \
    X(unsigned int, VORL_UNSIGNED_INT)          \
    X(long, VORL_LONG)                          \
    X(unsigned long, VORL_UNSIGNED_LONG)        \
    X(float, VORL_FLOAT)                        \
    X(double, VORL_DOUBLE)                      \
    X(long double, VORL_LONG_DOUBLE)

template <VORLElementType E>
struct ElementStorage;

#define VORL_DEFINE_STORAGE(E, S)              \
    template <>                                \
    struct ElementStorage<E> {                 \
        using type = S;                        \
    };
VORL_ELEMENT_TYPE_LIST(VORL_DEFINE_STORAGE)
#undef VORL_DEFINE_STORAGE

template <VORLElementType E>
using ElementStorageT = typename ElementStorage<E>::type;

// Element type of a template argument (long and long double included).
template <typename T>
struct ElementTypeOf;

#define VORL_DEFINE_TYPE_OF(T, E)                                   \
    template <>                                                     \
    struct ElementTypeOf<T> {                                       \
        static constexpr VORLElementType value = E;                 \
        using storage = ElementStorageT<E>;                         \
    };
VORL_TEMPLATE_TYPE_LIST(VORL_DEFINE_TYPE_OF)
#undef VORL_DEFINE_TYPE_OF

template <typename T>
inline constexpr VORLElementType elementTypeOf = ElementTypeOf<T>::value;

// Tag handed to the functors of dispatchElementType.
template <VORLElementType E>
struct ElementTag {
    static constexpr VORLElementType value = E;
    using storage = ElementStorageT<E>;
};

// Calls f(ElementTag<E>{}) for the runtime type, or returns fallback() for a
// type outside 3..14. The one switch of every typed operation.
template <typename F, typename G>
decltype(auto) dispatchElementType(VORLElementType type, F&& f, G&& fallback)
{
    switch (type) {
#define VORL_DISPATCH_CASE(E, S) \
    case E: return f(ElementTag<E>{});
        VORL_ELEMENT_TYPE_LIST(VORL_DISPATCH_CASE)
#undef VORL_DISPATCH_CASE
    default: return fallback();
    }
}

template <typename F>
void dispatchElementType(VORLElementType type, F&& f)
{
    dispatchElementType(type, std::forward<F>(f), [] {});
}

// Conversion of one stored value into another stored type, following the
// element conversion rules of the graph:
//  - to bool: value != 0 (a NaN is true, -0.0 false);
//  - from bool: 0 or 1;
//  - integer to integer: widened with the source's signedness, narrowed to
//    the low bits;
//  - integer to floating point: by value;
//  - floating point to an 8-, 16- or signed 32-bit integer: truncation to a
//    signed 32-bit integer, then its low bits; to unsigned 32-bit:
//    truncation to a signed 64-bit integer, then its low half. NaN and
//    out-of-range values give the fixed x86 results of truncateToInteger;
//  - double to float: rounding, with overflow to infinity as IEEE does.
template <typename To, typename From>
inline To convertStoredValue(From v)
{
    if constexpr (std::is_same<To, bool>::value) {
        return v != From(0);
    } else if constexpr (std::is_same<From, bool>::value) {
        return v ? To(1) : To(0);
    } else if constexpr (std::is_integral<From>::value && std::is_integral<To>::value) {
        using U = typename std::make_unsigned<To>::type;
        return static_cast<To>(static_cast<U>(static_cast<std::int64_t>(v)));
    } else if constexpr (std::is_integral<From>::value) {
        return static_cast<To>(v);
    } else if constexpr (std::is_integral<To>::value) {
        using U = typename std::make_unsigned<To>::type;
        if constexpr (std::is_same<To, std::uint32_t>::value)
            return static_cast<To>(static_cast<std::uint64_t>(truncateToInteger<std::int64_t>(v)));
        else
            return static_cast<To>(static_cast<U>(truncateToInteger<std::int32_t>(v)));
    } else if constexpr (std::is_same<To, float>::value && std::is_same<From, double>::value) {
        // Values at or beyond the rounding threshold of FLT_MAX overflow.
        constexpr double limit = 3.4028235677973366e38;
        if (v >= limit)
            return HUGE_VALF;
        if (v <= -limit)
            return -HUGE_VALF;
        return static_cast<float>(v);
    } else {
        return static_cast<To>(v);
    }
}

}  // namespace vorl
