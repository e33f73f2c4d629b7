#pragma once

#include <type_traits>
#include <utility>

#include "datasetops/VoxelTypeList.h"

namespace ImageDatasetOps {

// Carries a voxel type into a generic lambda: f(VoxelTag<T>{}).
template <typename T>
struct VoxelTag {
    using type = T;
};

// Calls f(VoxelTag<T>{}) for the voxel type T numbered typeId (1 to 11) and
// returns its result; any other number (0, 12, garbage) runs nothing and
// returns fallback. The one switch every dispatcher of this library uses.
template <typename R, typename F>
R dispatchVoxelType(int typeId, R fallback, F&& f)
{
    switch (typeId) {
#define VORL_DISPATCH_CASE(id, T, suffix) \
    case id:                              \
        return f(VoxelTag<T>{});
        VORL_VOXEL_TYPES(VORL_DISPATCH_CASE)
#undef VORL_DISPATCH_CASE
    default:
        return fallback;
    }
}

// For results of type void: true when a kernel ran.
template <typename F>
bool visitVoxelType(int typeId, F&& f)
{
    return dispatchVoxelType(typeId, false, [&](auto tag) {
        f(tag);
        return true;
    });
}

// Two-dataset form: switches on `first`, then inside each case on `second`,
// calling f(VoxelTag<A>{}, VoxelTag<B>{}); fallback when either is outside
// 1 to 11.
template <typename R, typename F>
R dispatchVoxelTypePair(int first, int second, R fallback, F&& f)
{
    return dispatchVoxelType(first, fallback, [&](auto a) {
        return dispatchVoxelType(second, fallback, [&](auto b) { return f(a, b); });
    });
}

template <typename F>
bool visitVoxelTypePair(int first, int second, F&& f)
{
    return dispatchVoxelTypePair(first, second, false, [&](auto a, auto b) {
        f(a, b);
        return true;
    });
}

// Signed and unsigned integers of one width are alike wherever only the bits
// of a value matter (tests against zero, byte copies): such kernels are built
// once for the signed type and the unsigned data is read through it.
template <typename T, bool = std::is_integral<T>::value && !std::is_same<T, bool>::value>
struct BitTwinOf {
    using type = T;
};
template <typename T>
struct BitTwinOf<T, true> {
    using type = std::make_signed_t<T>;
};
template <typename T>
using BitTwin = typename BitTwinOf<T>::type;

// The switch on a mask's TypeID: f(VoxelTag<BitTwin<T>>{}), so the seven
// mask kinds (bool, four signed widths, float, double) each get one kernel.
template <typename R, typename F>
R dispatchMaskKind(int typeId, R fallback, F&& f)
{
    return dispatchVoxelType(typeId, fallback,
                             [&](auto tag) { return f(VoxelTag<BitTwin<typename decltype(tag)::type>>{}); });
}

}  // namespace ImageDatasetOps
