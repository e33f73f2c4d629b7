/*
 * Builds a copy of a volume in which every voxel outside a packed bit mask is replaced by a
 * background value. applyClipMask checks that the grids match and dispatches on the voxel type to
 * applyTyped, which copies the header and fills the voxels in chunks shared out over the threads.
 * Bool volumes are merged a storage word at a time, other types one mask word of voxels at a time.
 * A cancel ends the chunk loops early and the unfinished copy is discarded, so the caller gets a
 * complete copy or null.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/ParallelFor.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "volumerender/MaskClippingKernels.h"

namespace krv {

namespace {

using BitWord = vorl::detail::BitWord;

constexpr std::size_t WordBits = vorl::detail::bitsPerWord;
// Voxels per piece of work: whole storage words, so that parts of a bool
// copy never share a word, and small enough to notice a cancel quickly.
constexpr std::size_t ChunkVoxels = WordBits * 1024;

bool applyStopped(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// Saturating conversion of the background value, needed because casting an out-of-range double to
// an integer is undefined. For an 8-bit unsigned type -5 gives 0, 300 gives 255 and 12.7 is cut to
// 12.
template <typename T>
T converted(double v)
{
    if constexpr (std::is_same<T, bool>::value) {
        return v != 0;
    } else if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(v);
    } else {
        // NaN fails both range tests below and would reach the cast.
        if (std::isnan(v))
            return T(0);
        const double lo = static_cast<double>(std::numeric_limits<T>::lowest());
        const double hi = static_cast<double>(std::numeric_limits<T>::max());
        if (v <= lo)
            return std::numeric_limits<T>::lowest();
        // Equality has to be caught too: the largest 64-bit integer rounds up when it becomes a
        // double, and casting that double back would overflow.
        if (v >= hi)
            return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
}

template <typename T>
void copyHeader(const vorl::ImageDataset* source, vorl::ImageDataset* target)
{
    target->worldEmbedding = source->worldEmbedding;
    target->modalityLut = source->modalityLut;
    target->originalModalityLut = source->originalModalityLut;
    target->rgba = source->rgba;
    target->setOriginalTypeId(source->original_type_id());
}

template <typename T>
vorl::ImageDatasetPtr applyTyped(const vorl::ImageDataset* sourceBase, const ClipMask& clip, double background,
                                 int threads, const std::atomic<bool>* cancelled)
{
    // Valid only because the caller chose T from the dataset's own type id.
    const auto* source = static_cast<const vorl::TImageDataset<T, 3>*>(sourceBase);
    auto out = vorl::makeDataset<vorl::TImageDataset<T, 3>>();
    copyHeader<T>(sourceBase, out.get());
    out->setDimensionsForOverwrite(source->extent);
    // An empty source gives an empty copy, not null, so it is not mistaken for a failure.
    if (source->blocks.empty())
        return vorl::ImageDatasetPtr(out.release());
    const BitWord* keep = vorl::detail::bitWords(clip.blocks[0].voxels);
    const std::size_t total = source->blocks[0].voxels.size();
    const std::size_t chunks = (total + ChunkVoxels - 1) / ChunkVoxels;
    const unsigned parts = static_cast<unsigned>(std::max(1, threads));
    const T bg = converted<T>(background);

    if constexpr (std::is_same<T, bool>::value) {
        const BitWord* src = vorl::detail::bitWords(source->blocks[0].voxels);
        BitWord* dst = vorl::detail::bitWords(out->blocks[0].voxels);
        // All ones or all zeros, so that one expression can put the background into a whole word
        // of voxels.
        const BitWord fill = bg ? ~BitWord(0) : BitWord(0);
        const std::size_t words = (total + WordBits - 1) / WordBits;
        vorl::parallelPieces(parts, parts, [&](std::size_t part) {
            // Chunks are dealt out in turn: with 4 parts, part 1 takes chunks 1, 5, 9 and so on.
            // The cancel flag is looked at before each chunk.
            for (std::size_t c = part; c < chunks && !applyStopped(cancelled); c += parts) {
                const std::size_t end = std::min(words, (c + 1) * (ChunkVoxels / WordBits));
                for (std::size_t w = c * (ChunkVoxels / WordBits); w < end; ++w)
                    dst[w] = (src[w] & keep[w]) | (fill & ~keep[w]);
            }
        });
        // Bits past the last voxel stay clear, as a fresh vector keeps them.
        if (total % WordBits != 0)
            dst[words - 1] &= ~(~BitWord(0) << (total % WordBits));
    } else {
        const T* src = source->blocks[0].voxels.data();
        T* dst = out->blocks[0].voxels.data();
        vorl::parallelPieces(parts, parts, [&](std::size_t part) {
            for (std::size_t c = part; c < chunks && !applyStopped(cancelled); c += parts) {
                const std::size_t end = std::min(total, (c + 1) * ChunkVoxels);
                for (std::size_t base = c * ChunkVoxels; base < end; base += WordBits) {
                    const std::size_t n = std::min(WordBits, end - base);
                    const BitWord k = keep[base / WordBits];
                    // Marks the n mask bits in use. A full word is treated apart because shifting
                    // by the whole word width is undefined.
                    const BitWord all = n == WordBits ? ~BitWord(0) : ~(~BitWord(0) << n);
                    // Words wholly inside or outside the mask are copied or filled in one go; the
                    // per-voxel choice is left for words the mask's edge runs through.
                    if ((k & all) == all) {
                        std::memcpy(dst + base, src + base, n * sizeof(T));
                    } else if ((k & all) == 0) {
                        std::fill(dst + base, dst + base + n, bg);
                    } else {
                        for (std::size_t j = 0; j < n; ++j)
                            dst[base + j] = ((k >> j) & 1u) ? src[base + j] : bg;
                    }
                }
            }
        });
    }
    // Parts that stop early report nothing themselves, so the flag is tested again before the copy
    // counts as complete.
    if (applyStopped(cancelled))
        return nullptr;
    return vorl::ImageDatasetPtr(out.release());
}

}  // namespace

vorl::ImageDatasetPtr applyClipMask(const vorl::ImageDataset* source, const ClipMask& clip, double background,
                                    int threads, const std::atomic<bool>* cancelled)
{
    if (!source)
        return nullptr;
    const std::size_t* d = source->dimensions();
    if (d[0] != clip.extent[0] || d[1] != clip.extent[1] || d[2] != clip.extent[2])
        return nullptr;
    // applyTyped reads the clip mask's first block whenever the source has voxels, so a mask
    // without blocks has to be turned away here.
    if (!source->isEmpty() && clip.blocks.empty())
        return nullptr;
    // A type id the dispatcher does not know yields the empty pointer passed as the default.
    return ImageDatasetOps::dispatchVoxelType(source->type_id(), vorl::ImageDatasetPtr(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        return applyTyped<T>(source, clip, background, threads, cancelled);
    });
}

}  // namespace krv
