/*
 * Sets bits in a packed clip mask wherever another mask, shifted by a whole-voxel offset, is
 * non-zero. mergeIntoClipMask dispatches on the voxel type and hands the raw buffer to mergeTyped,
 * which cuts the mask's box to the target and shares its slices out over the threads. Each row is
 * first gathered into a private buffer already aligned to the target's words, by bitsAt for bool
 * masks and by gatherRow for the others, and then or-ed in. Bits are only ever set, so the order
 * of masks and slices does not matter, but a cancelled merge leaves the target partly written.
 */
#include <algorithm>
#include <vector>

#include "core/ParallelFor.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "datasetops/TypedDispatch.h"
#include "volumerender/MaskClippingKernels.h"

namespace krv {

namespace {

using vorl::detail::BitWord;
using vorl::detail::bitsPerWord;
constexpr std::size_t W = bitsPerWord;

bool stopped(const std::atomic<bool>* cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// 64 bits of a packed vector starting at bit `pos` (negative positions and
// those past the end read as 0).
BitWord bitsAt(const BitWord* words, std::size_t wordCount, std::int64_t pos)
{
    // At position -3 the vector's first word is shifted up by 3: bits 0 to 2 read as 0 and bit 3
    // is the vector's bit 0.
    if (pos < 0) {
        const std::int64_t back = -pos;
        if (back >= static_cast<std::int64_t>(W))
            return 0;
        return bitsAt(words, wordCount, 0) << back;
    }
    const std::size_t w = static_cast<std::size_t>(pos) / W;
    const unsigned s = static_cast<unsigned>(pos % W);
    if (w >= wordCount)
        return 0;
    BitWord v = words[w] >> s;
    // An unaligned read joins two words: with 64-bit words, position 70 takes 58 bits from word 1
    // and 6 from word 2. When s is 0 one word is enough, and a shift by W would be undefined.
    if (s != 0 && w + 1 < wordCount)
        v |= words[w + 1] << (W - s);
    return v;
}

// Row bits gathered target-aligned: bit (head + i) of `row` is mask voxel i.
template <typename M>
void gatherRow(const M* voxels, std::size_t len, std::size_t head, BitWord* row)
{
    // Goes voxel by voxel up to a word boundary, then in whole words, then through the rest. The
    // first and last steps or into `row`, so the caller has to clear it beforehand.
    std::size_t i = 0;
    while (i < len && (head + i) % W != 0) {
        row[(head + i) / W] |= BitWord(voxels[i] != M(0)) << ((head + i) % W);
        ++i;
    }
    for (; i + W <= len; i += W) {
        const M* v = voxels + i;
        BitWord word = 0;
        for (std::size_t j = 0; j < W; ++j)
            word |= BitWord(v[j] != M(0)) << j;
        row[(head + i) / W] = word;
    }
    for (; i < len; ++i)
        row[(head + i) / W] |= BitWord(voxels[i] != M(0)) << ((head + i) % W);
}

// The part of the mask that lands on the target, in mask voxels, with `hi` exclusive.
struct Overlap {
    std::int64_t lo[3], hi[3];
    bool empty;
};

Overlap overlapOf(const std::size_t* m, const std::int64_t* o, const std::size_t* t)
{
    Overlap r{};
    r.empty = false;
    for (int k = 0; k < 3; ++k) {
        // For a mask 10 wide at offset -3 on a target 5 wide, lo is 3 and hi is min(10, 5 + 3) =
        // 8, so mask voxels 3 to 7 land on target voxels 0 to 4.
        r.lo[k] = std::max<std::int64_t>(0, -o[k]);
        r.hi[k] = std::min<std::int64_t>(static_cast<std::int64_t>(m[k]), static_cast<std::int64_t>(t[k]) - o[k]);
        if (r.hi[k] <= r.lo[k])
            r.empty = true;
    }
    return r;
}

// `data` is the mask's voxel buffer (packed words of `maskWords` for bool).
template <typename M>
bool mergeTyped(const vorl::ImageDataset* maskBase, const void* data, std::size_t maskWords, const std::int64_t* o,
                ClipMask& clip, int threads, const std::atomic<bool>* cancelled)
{
    const std::size_t* m = maskBase->dimensions();
    const std::size_t* t = clip.extent;
    if (maskBase->isEmpty() || clip.blocks.empty())
        return !stopped(cancelled);
    const Overlap ov = overlapOf(m, o, t);
    // A mask lying wholly outside the target adds nothing, and that counts as success.
    if (ov.empty)
        return !stopped(cancelled);
    BitWord* target = vorl::detail::bitWords(clip.blocks[0].voxels);
    const std::size_t len = static_cast<std::size_t>(ov.hi[0] - ov.lo[0]);
    const std::size_t slices = static_cast<std::size_t>(ov.hi[2] - ov.lo[2]);
    const unsigned parts = static_cast<unsigned>(std::max(1, threads));
    // Enough for any alignment: head is at most W - 1, so a row touches no more than len / W + 2
    // words.
    const std::size_t rowWords = len / W + 2;

    // Set by a part that leaves slices undone, so the result is false even if the caller's flag
    // has changed by the time it is read at the end.
    std::atomic<bool> interrupted{false};
    vorl::parallelPieces(parts, parts, [&](std::size_t part) {
        std::vector<BitWord> row(rowWords);
        for (std::size_t s = part; s < slices; s += parts) {
            if (stopped(cancelled)) {
                interrupted.store(true, std::memory_order_relaxed);
                return;
            }
            const std::int64_t z = ov.lo[2] + static_cast<std::int64_t>(s);
            for (std::int64_t y = ov.lo[1]; y < ov.hi[1]; ++y) {
                // Flat index with x running fastest, then y, then z; the target's index is built
                // the same way after adding the offset.
                const std::size_t maskStart =
                    (static_cast<std::size_t>(z) * m[1] + static_cast<std::size_t>(y)) * m[0] +
                    static_cast<std::size_t>(ov.lo[0]);
                const std::size_t targetStart = (static_cast<std::size_t>(z + o[2]) * t[1] +
                                                 static_cast<std::size_t>(y + o[1])) * t[0] +
                                                static_cast<std::size_t>(ov.lo[0] + o[0]);
                const std::size_t head = targetStart % W;
                const std::size_t words = (head + len + W - 1) / W;
                std::fill(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(words), BitWord(0));
                if constexpr (std::is_same<M, bool>::value) {
                    const auto* src = static_cast<const BitWord*>(data);
                    // Bit position in the mask that corresponds to bit 0 of the row buffer. It can
                    // be negative: with maskStart 2 and head 5 it is -3, which bitsAt pads with
                    // zeros so that mask bit 2 ends up at row bit 5.
                    const std::int64_t first = static_cast<std::int64_t>(maskStart) - static_cast<std::int64_t>(head);
                    for (std::size_t k = 0; k < words; ++k)
                        row[k] = bitsAt(src, maskWords, first + static_cast<std::int64_t>(k * W));
                    // Only the row's own bits: clear what lies before and after it.
                    row[0] &= ~BitWord(0) << head;
                    const std::size_t tail = (head + len) % W;
                    // With a tail of 0 the last word is full, and this mask would then wipe it
                    // completely.
                    if (tail != 0)
                        row[words - 1] &= ~(~BitWord(0) << tail);
                } else {
                    gatherRow(static_cast<const M*>(data) + maskStart, len, head, row.data());
                }
                BitWord* dst = target + targetStart / W;
                const bool partialHead = head != 0;
                const bool partialTail = (head + len) % W != 0;
                for (std::size_t k = 0; k < words; ++k) {
                    const BitWord bits = row[k];
                    // Words without set bits are skipped, which also saves the atomic operation at
                    // the row's edges.
                    if (bits == 0)
                        continue;
                    // Edge words may hold bits of the neighbouring rows, which
                    // other parts write at the same time.
                    if ((k == 0 && partialHead) || (k == words - 1 && partialTail))
                        __atomic_fetch_or(&dst[k], bits, __ATOMIC_RELAXED);
                    else
                        dst[k] |= bits;
                }
            }
        }
    });
    return !interrupted.load() && !stopped(cancelled);
}

}  // namespace

bool mergeIntoClipMask(const vorl::ImageDataset* mask, const std::int64_t offset[3], ClipMask& clip, int threads,
                       const std::atomic<bool>* cancelled)
{
    if (!mask)
        return false;
    return ImageDatasetOps::dispatchVoxelType(mask->type_id(), false, [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto* typed = static_cast<const vorl::TImageDataset<T, 3>*>(mask);
        // A mask without storage contributes nothing but is not an error.
        if (typed->blocks.empty())
            return !stopped(cancelled);
        if constexpr (std::is_same<T, bool>::value) {
            const auto& v = typed->blocks[0].voxels;
            // Bool masks pass their length in words because bitsAt must not read past the end; the
            // other types pass 0, as their branch does not use it.
            return mergeTyped<bool>(mask, vorl::detail::bitWords(v), (v.size() + W - 1) / W, offset, clip, threads,
                                    cancelled);
        } else {
            // Unsigned masks are read through their signed twin: only != 0 matters.
            return mergeTyped<ImageDatasetOps::BitTwin<T>>(mask, typed->blocks[0].voxels.data(), 0, offset, clip,
                                                           threads, cancelled);
        }
    });
}

}  // namespace krv
