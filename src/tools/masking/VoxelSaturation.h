#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

// Conversions of real values into a voxel type that clamp instead of wrapping:
// integers truncate toward zero and stop at their limits, float and double stop
// at their largest finite value. Sums of a voxel and a correction are formed
// in a type that cannot overflow, so a negative correction on an unsigned type
// and a large one on a small type both saturate as the user expects.
namespace datasetvalues {

template <typename T>
constexpr double lowestOf()
{
    return static_cast<double>(std::numeric_limits<T>::lowest());
}
template <typename T>
constexpr double highestOf()
{
    return static_cast<double>(std::numeric_limits<T>::max());
}

// A real value in range for T. NaN gives 0 for integer types and stays NaN for
// real ones; infinities and values beyond the limits give the limits.
template <typename T>
T clampToVoxel(double v)
{
    if constexpr (std::is_integral<T>::value) {
        if (std::isnan(v))
            return T(0);
        v = std::trunc(v);
        // The limits of 64-bit types are not exact doubles: compare against
        // 2^63 and 2^64, which are.
        if (v <= lowestOf<T>())
            return std::numeric_limits<T>::lowest();
        if (v >= highestOf<T>())
            return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    } else {
        if (v < -highestOf<T>())
            return -std::numeric_limits<T>::max();
        if (v > highestOf<T>())
            return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
}

// A 128-bit integer in range for T.
template <typename T>
T clampWide(__int128 v)
{
    const __int128 lo = static_cast<__int128>(std::numeric_limits<T>::lowest());
    const __int128 hi = static_cast<__int128>(std::numeric_limits<T>::max());
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// v + c saturated at T's limits; integer types add c truncated toward zero,
// real types add it in double. A NaN correction leaves integer voxels as
// they are.
template <typename T>
T saturatedAdd(T v, double c)
{
    if constexpr (std::is_integral<T>::value) {
        if (std::isnan(c))
            return v;
        // Any correction beyond +-2^65 saturates every voxel of a 64-bit type
        // anyway; limiting it first keeps the conversion defined.
        const double limited = std::fmax(-3.7e19, std::fmin(3.7e19, std::trunc(c)));
        return clampWide<T>(static_cast<__int128>(v) + static_cast<__int128>(limited));
    } else if constexpr (std::is_same<T, float>::value) {
        return clampToVoxel<float>(static_cast<double>(v) + c);
    } else {
        const double hi = std::numeric_limits<double>::max();
        if (c > 0 && v > hi - c)
            return hi;
        if (c < 0 && v < -hi - c)
            return -hi;
        return v + c;
    }
}

}  // namespace datasetvalues
