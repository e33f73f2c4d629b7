#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "dataset/TypeID.h"

namespace vorl {

template <typename... Ts>
struct TypeList {
    static constexpr std::size_t size = sizeof...(Ts);
};

// The eleven voxel types in TypeID order: the position in this list (from 1)
// is the TypeID. Every typed dispatcher is generated from this one list.
using VoxelTypes = TypeList<bool, signed char, unsigned char, short, unsigned short, int,
                            unsigned int, long long, unsigned long long, float, double>;
// Element types a flat buffer may have: every voxel type but bool.
using BufferTypes = TypeList<signed char, unsigned char, short, unsigned short, int,
                             unsigned int, long long, unsigned long long, float, double>;

namespace detail {

template <typename T, typename List>
struct IndexOf;
template <typename T, typename... Ts>
struct IndexOf<T, TypeList<T, Ts...>> : std::integral_constant<int, 0> {};
template <typename T, typename U, typename... Ts>
struct IndexOf<T, TypeList<U, Ts...>>
    : std::integral_constant<int, 1 + IndexOf<T, TypeList<Ts...>>::value> {};
template <typename T>
struct IndexOf<T, TypeList<>> {
    static_assert(sizeof(T) == 0, "not a voxel type (64-bit voxels are long long and unsigned long long)");
};

template <int I, typename List>
struct TypeAt;
template <typename T, typename... Ts>
struct TypeAt<0, TypeList<T, Ts...>> {
    using type = T;
};
template <int I, typename T, typename... Ts>
struct TypeAt<I, TypeList<T, Ts...>> {
    using type = typename TypeAt<I - 1, TypeList<Ts...>>::type;
};

}  // namespace detail

// TypeID of a voxel type (bool 1 ... double 11).
template <typename T>
constexpr TypeID typeIdOf = static_cast<TypeID>(detail::IndexOf<T, VoxelTypes>::value + 1);

// Voxel type of a TypeID from 1 to 11.
template <TypeID Id>
using VoxelTypeOf = typename detail::TypeAt<static_cast<int>(Id) - 1, VoxelTypes>::type;

// Tag that carries a type into a generic lambda: f(TypeTag<T>{}).
template <typename T>
struct TypeTag {
    using type = T;
};

// Calls f(TypeTag<T>{}) for the member T of List whose TypeID is id and
// returns true; returns false without calling f when id names none of them.
template <typename List, typename F>
bool dispatchTypeId(TypeID id, F&& f);

namespace detail {
template <typename... Ts, typename F>
bool dispatchTypeId(TypeID id, F& f, TypeList<Ts...>)
{
    return ((id == typeIdOf<Ts> ? (f(TypeTag<Ts>{}), true) : false) || ...);
}
}  // namespace detail

template <typename List, typename F>
bool dispatchTypeId(TypeID id, F&& f)
{
    return detail::dispatchTypeId(id, f, List{});
}

}  // namespace vorl
