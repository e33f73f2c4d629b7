#pragma once

#include <cstdint>
#include <type_traits>

namespace vorl {
class ImageDataset;
}

namespace ImageDatasetOps {

// Puts the source onto a grid of at most newX x newY x newZ voxels with the
// same origin and extent: per axis the factor f = source / requested
// dimension (single precision, at least 1; never refines), the target's
// dimension is the requested one where f > 1 and the source's otherwise, its
// spacing the source's times f. Target voxel (j, i, k) samples source
// position (j fx, i fy, k fz): the voxel at the truncated position, or with
// `interpolate` the trilinear mix of the eight around it (single precision,
// double for double sources). Switches on the target's TypeID, then the
// source's; nothing happens when either is outside 1 to 11 or when source
// and target are the same object. No progress, no cancel.
void resample(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
              std::uint64_t newY, std::uint64_t newZ, bool interpolate);

namespace detail {
// The kernels, one per source voxel type: into the same type, and into any
// other type through rows converted on the way.
template <typename S>
void resampleSameType(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                      std::uint64_t newY, std::uint64_t newZ, bool interpolate);
template <typename S>
void resampleConverting(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                        std::uint64_t newY, std::uint64_t newZ, bool interpolate);
}  // namespace detail

// The kernel for source voxel type S and target voxel type T (any pair; the
// target is not checked to be of type T).
template <typename S, typename T>
inline void resampleTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                          std::uint64_t newY, std::uint64_t newZ, bool interpolate)
{
    if constexpr (std::is_same<S, T>::value)
        detail::resampleSameType<S>(source, target, newX, newY, newZ, interpolate);
    else
        detail::resampleConverting<S>(source, target, newX, newY, newZ, interpolate);
}

// The kernels under the name the dispatch layer gives them: resample<S, D>.
template <typename S, typename D>
inline void resample(const vorl::ImageDataset* source, vorl::ImageDataset* target, std::uint64_t newX,
                     std::uint64_t newY, std::uint64_t newZ, bool trilinear)
{
    resampleTyped<S, D>(source, target, newX, newY, newZ, trilinear);
}

}  // namespace ImageDatasetOps
