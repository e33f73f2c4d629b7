/*
 * Maps the voxels of one source type into one target type and fills in the target's metadata.
 * applyModalityLutTyped first reads the table and cached range, then sets up the target, then
 * converts block by block, and sets the new cached range last. Each voxel goes through
 * modalityInput, modalityMap and storeAs in that order; pairs with bool go through packed bits,
 * the others through mapEachVoxel. The macros at the end list the pairs that get instantiated.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "datasetops/ModalityLutApplication.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"
#include "datasetops/VoxelLoops.h"

namespace ImageDatasetOps {

namespace detail {

// Which (source, target) pairs have a modality member.
template <typename S, typename T>
constexpr bool hasModalityMember()
{
    if (std::is_same<S, T>::value)
        return true;
    // Besides a type's own pair, bool and the 64-bit integers are not offered as targets, so int16
    // to int64 has no member while int64 to int64 does.
    return !std::is_same<T, bool>::value && !(std::is_integral<T>::value && sizeof(T) == 8);
}

template <typename S>
inline double modalityInput(S v)
{
    if constexpr (std::is_same<S, std::uint64_t>::value || std::is_same<S, unsigned long long>::value) {
        // Read as signed, 2^64 added for a set top bit (as the original did).
        const auto s = static_cast<long long>(v);
        // For v = 2^63, s is -2^63 and adding 2^64 gives 2^63 again.
        const double d = static_cast<double>(s);
        return s < 0 ? d + 18446744073709551616.0 : d;
    } else {
        return static_cast<double>(v);
    }
}

inline double modalityMap(double v, double slope, double intercept)
{
    return floorFast(v * slope + intercept + 0.5);
}

}  // namespace detail

// The source must hold voxels of type S, and a given target voxels of type T; applyModalityLut
// compares the TypeIDs before it calls this.
template <typename S, typename T>
vorl::ImageDatasetPtr applyModalityLutTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    using namespace detail;
    // Shares ownership of a given target or owns the new dataset, so the raw pointer taken from it
    // below stays valid until the return.
    const vorl::ImageDatasetPtr held =
        target ? vorl::ImageDatasetPtr::share(target) : vorl::ImageDatasetPtr(new vorl::TImageDataset<T, 3>());
    target = held.get();
    // Read before anything is written, so that an in-place conversion of a
    // dataset into its own type sees the values it started with.
    const double slope = source->modalityLut.getSlope();
    const double intercept = source->modalityLut.getIntercept();
    const double hiIn = source->getMaxValue();
    const double loIn = source->getMinValue();

    auto* dst = typed<T>(target);
    const auto* src = typed<S>(source);
    // Every voxel is written below.
    dst->setDimensionsForOverwrite(source->dimensions());
    target->worldEmbedding = source->worldEmbedding;
    // The voxels will hold modality values, so applying the source's table to them again would map
    // them twice.
    target->modalityLut.set(1.0, 0.0);
    target->originalModalityLut.set(slope, intercept);
    if (source->type_id() != target->type_id())
        target->setOriginalTypeId(source->type_id());

    for (std::size_t b = 0; b < dst->blocks.size() && b < src->blocks.size(); ++b) {
        // Blocks are paired by index, and the shorter side sets the limit for both the blocks and
        // the voxels in them.
        const std::size_t n = std::min(dst->blocks[b].voxels.size(), src->blocks[b].voxels.size());
        if constexpr (std::is_same<S, bool>::value || std::is_same<T, bool>::value) {
            // Bit masks: one value per bit, read and written through the packed words.
            const BitWord* sw = nullptr;
            const S* sp = nullptr;
            if constexpr (std::is_same<S, bool>::value)
                sw = vorl::detail::bitWords(src->blocks[b].voxels);
            else
                sp = src->blocks[b].voxels.data();
            // A set bit maps as 1.0 and a clear one as 0.0: slope 2 and intercept -1 turn them
            // into 1 and -1.
            auto value = [&](std::size_t i) {
                if constexpr (std::is_same<S, bool>::value)
                    return bitAt(sw, i) ? 1.0 : 0.0;
                else
                    return modalityInput(sp[i]);
            };
            // Bool is a target for bool sources only, see hasModalityMember.
            if constexpr (std::is_same<T, bool>::value) {
                // The writer takes no index, so the bits have to be put in voxel order; each block
                // gets its own writer, finished after its last bit.
                SequentialBitWriter out(vorl::detail::bitWords(dst->blocks[b].voxels));
                for (std::size_t i = 0; i < n; ++i)
                    out.put(storeAs<bool>(modalityMap(value(i), slope, intercept)));
                out.finish();
            } else {
                T* d = dst->blocks[b].voxels.data();
                for (std::size_t i = 0; i < n; ++i)
                    d[i] = storeAs<T>(modalityMap(value(i), slope, intercept));
            }
        } else {
            const S* s = src->blocks[b].voxels.data();
            T* d = dst->blocks[b].voxels.data();
            // Slope and intercept are copied into the lambda and nothing is kept between calls, so
            // a result does not depend on the order in which voxels are mapped.
            mapEachVoxel(s, d, n, [slope, intercept](S v) {
                return storeAs<T>(modalityMap(modalityInput(v), slope, intercept));
            });
        }
    }

    // Maps the cached limits with the same formula as modalityLutTargetType, so the new range is
    // the one the type was chosen for. Limits 10 and 20 with slope -2 and intercept 0 give lo -20
    // and hi -40, swapped to -40 and -20.
    double hi = std::floor(hiIn * slope + intercept + 0.5);
    double lo = std::floor(loIn * slope + intercept + 0.5);
    if (lo > hi)
        std::swap(lo, hi);
    target->setMinMaxValue(lo, hi);
    return held;
}

}  // namespace ImageDatasetOps

#define VORL_MODALITY_INSTANCE(S, id, T, suffix)                                     \
    template vorl::ImageDatasetPtr ImageDatasetOps::applyModalityLutTyped<S, T>( \
        const vorl::ImageDataset*, vorl::ImageDataset*);
#define VORL_MODALITY_INSTANCES_FROM_NARROW(S)             \
    VORL_MODALITY_INSTANCE(S, 2, std::int8_t, int8)      \
    VORL_MODALITY_INSTANCE(S, 3, std::uint8_t, uint8)    \
    VORL_MODALITY_INSTANCE(S, 4, std::int16_t, int16)    \
    VORL_MODALITY_INSTANCE(S, 5, std::uint16_t, uint16)  \
    VORL_MODALITY_INSTANCE(S, 6, std::int32_t, int32)    \
    VORL_MODALITY_INSTANCE(S, 7, std::uint32_t, uint32)  \
    VORL_MODALITY_INSTANCE(S, 10, float, float)          \
    VORL_MODALITY_INSTANCE(S, 11, double, double)
// Every member with source type S: the eight shared targets, and S itself
// for bool, int64 and uint64 sources.
#define VORL_MODALITY_INSTANCES_FROM(S) VORL_MODALITY_INSTANCES_FROM_NARROW(S)
// For sources that are not among the eight shared targets; with another S the self pair would be
// instantiated twice. Eleven source types with eight targets each and these three self pairs make
// the 91 members.
#define VORL_MODALITY_INSTANCES_FROM_SELF(S) \
    VORL_MODALITY_INSTANCES_FROM_NARROW(S)   \
    VORL_MODALITY_INSTANCE(S, 0, S, self)
