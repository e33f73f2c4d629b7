/*
 * Overwrites a target dataset with another's voxels, converted to the target's type. copyRawTyped
 * resolves the source type, copyRawInto resizes the target, takes over the embedding and walks the
 * blocks, and copyRawVoxels picks a bit, byte or per-value loop for the pair at compile time.
 */
#pragma once

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "datasetops/CopyRaw.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"

namespace ImageDatasetOps {

namespace detail {

// n voxels of a source block into a target block, both holding at least n.
template <typename S, typename T>
void copyRawVoxels(const vorl::VoxelVector<S>& src, vorl::VoxelVector<T>& dst, std::size_t n)
{
    if constexpr (std::is_same<S, bool>::value && std::is_same<T, bool>::value) {
        copyBits(vorl::detail::bitWords(dst), 0, vorl::detail::bitWords(src), 0, n);
    } else if constexpr (std::is_same<T, bool>::value) {
        const S* p = src.data();
        BitWord* w = vorl::detail::bitWords(dst);
        const std::size_t full = n / bitsPerWord, rest = n % bitsPerWord;
        for (std::size_t k = 0; k < full; ++k)
            w[k] = setWord(p + k * bitsPerWord, bitsPerWord);
        if (rest) {
            const BitWord mask = lowBits(rest);
            // Merges the partial last word so that bits past n keep their old values. With 64-bit
            // words, n = 70 gives full = 1 and rest = 6: one whole word is stored, then 6 bits of
            // the next.
            w[full] = (w[full] & ~mask) | setWord(p + full * bitsPerWord, rest);
        }
    } else if constexpr (std::is_same<S, bool>::value) {
        vorl::detail::readBits(vorl::detail::bitWords(src), 0, n, dst.data());
    } else if constexpr (sizeof(S) == sizeof(T) &&
                         std::is_integral<S>::value == std::is_integral<T>::value) {
        // An empty vector may return a null data(), which memcpy must not receive even for zero
        // bytes.
        if (n)
            std::memcpy(static_cast<void*>(dst.data()), src.data(), n * sizeof(T));
    } else {
        // The pairs left here change width or cross between integer and floating point, so each
        // value is converted.
        const S* s = src.data();
        T* d = dst.data();
        for (std::size_t i = 0; i < n; ++i)
            d[i] = storeAs<T>(s[i]);
    }
}

}  // namespace detail

namespace detail {

template <typename S, typename D>
void copyRawInto(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    auto* dst = typed<D>(target);
    const auto* src = typed<S>(source);
    dst->setDimensionsForOverwrite(source->dimensions());  // every voxel is copied below
    target->worldEmbedding = source->worldEmbedding;
    // Unchanged dimensions would otherwise keep the old content's range.
    target->setMinMaxValue(1.0, 0.0);
    for (std::size_t b = 0; b < dst->blocks.size() && b < src->blocks.size(); ++b) {
        const auto& from = src->blocks[b].voxels;
        auto& into = dst->blocks[b].voxels;
        // The smaller size bounds the copy, so neither block is overrun if their lengths differ.
        copyRawVoxels<S, D>(from, into, std::min(from.size(), into.size()));
    }
}

}  // namespace detail

template <typename T>
void copyRawTyped(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    // A self-copy returns here, before its cached range would be marked unknown.
    if (source == target)
        return;
    visitVoxelType(source->type_id(), [&](auto tag) {
        using S = typename decltype(tag)::type;
        // The 8-bit member also serves int8 targets: the bytes are the same.
        if constexpr (std::is_same<T, std::uint8_t>::value) {
            // The target must be accessed as its real voxel type, so int8 is told apart from uint8
            // first.
            if (target->type_id() == vorl::TYPE_INT8) {
                detail::copyRawInto<S, std::int8_t>(source, target);
                return;
            }
        }
        detail::copyRawInto<S, T>(source, target);
    });
}

}  // namespace ImageDatasetOps

// Use at global scope, once per T in the whole program: an explicit instantiation may not be
// repeated.
#define VORL_COPYRAW_INSTANCE(T) \
    template void ImageDatasetOps::copyRawTyped<T>(const vorl::ImageDataset*, vorl::ImageDataset*);
