#include "datasetops/CopyConvert.h"

#include "core/ParallelFor.h"
#include "dataset/ImageDataset.h"
#include "dataset/TImageDataset.h"
#include "dataset/PackedBits.h"
#include "datasetops/KeptWorkers.h"
#include "datasetops/TypedDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace ImageDatasetOps {

namespace detail {

void copyDatasetHeader(const vorl::ImageDataset* source, vorl::ImageDataset* target, bool keepRange)
{
    target->worldEmbedding = source->worldEmbedding;
    target->modalityLut = source->modalityLut;
    target->originalModalityLut = source->originalModalityLut;
    target->setOriginalTypeId(source->original_type_id());
    if (keepRange) {
        const double max = source->getMaxValue();
        const double min = source->getMinValue();
        target->setMinMaxValue(min, max);
    } else {
        // Converted values may lie outside the source's range: recomputed on demand.
        target->setMinMaxValue(1.0, 0.0);
    }
}

namespace {

using vorl::detail::BitWord;
using vorl::detail::bitsPerWord;

// Words per piece of a mask copy: 256 KiB, whole pages, so no two threads
// fault the same page; 64 pieces for a 512^3 mask share out well on a busy
// machine.
constexpr std::size_t wordsPerCopyPiece = (std::size_t(256) << 10) / sizeof(BitWord);

// Helpers kept for mask copies. A copy takes a few milliseconds, about what
// a thread started for it may wait for a core on a busy machine, and
// parallelPieces joins every thread it starts.
KeptWorkers& copyWorkers()
{
    static KeptWorkers workers(vorl::hardwareThreads() - 1);
    return workers;
}

}  // namespace

void copyWholeWords(const BitWord* s, BitWord* d, std::size_t n)
{
    const std::size_t full = n / bitsPerWord, rest = n % bitsPerWord;
    const std::size_t pieces = (full + wordsPerCopyPiece - 1) / wordsPerCopyPiece;
    const auto copyPiece = [s, d, full](std::size_t k) {
        const std::size_t begin = k * wordsPerCopyPiece;
        const std::size_t end = std::min(full, begin + wordsPerCopyPiece);
        std::memcpy(d + begin, s + begin, (end - begin) * sizeof(BitWord));
    };
    if (pieces == 1) {
        copyPiece(0);
    } else if (pieces > 1) {
        copyWorkers().run(pieces, 0, copyPiece);
    }
    if (rest != 0)
        d[full] = s[full] & ((BitWord(1) << rest) - 1);
}

}  // namespace detail

vorl::ImageDatasetPtr copyConvert(const vorl::ImageDataset* source, vorl::ImageDataset* target,
                                  vorl::Progress* progress, double from, double to)
{
    const int sourceType = source->type_id();
    const int targetType = target ? int(target->type_id()) : sourceType;
    return dispatchVoxelTypePair(sourceType, targetType, vorl::ImageDatasetPtr(),
                                 [&](auto s, auto t) {
                                     using S = typename decltype(s)::type;
                                     using T = typename decltype(t)::type;
                                     return copyConvertT<S, T>(source, target, progress, from, to);
                                 });
}

vorl::ConstImageDatasetPtr asByteMask(const vorl::ConstImageDatasetPtr& mask)
{
    if (!mask || mask->type_id() == vorl::TYPE_UINT8)
        return mask;
    try {
        // Through bool: a plain conversion to bytes would keep only the low
        // bits of 256 or turn 0.5 into 0.
        vorl::ConstImageDatasetPtr bits = mask;
        if (mask->type_id() != vorl::TYPE_BOOL) {
            auto flags = vorl::makeDataset<vorl::TImageDataset<bool, 3>>();
            if (!copyConvert(mask.get(), flags.get(), nullptr, 0.0, 1.0))
                return nullptr;
            bits = std::move(flags);
        }
        auto bytes = vorl::makeDataset<vorl::TImageDataset<std::uint8_t, 3>>();
        if (!copyConvert(bits.get(), bytes.get(), nullptr, 0.0, 1.0))
            return nullptr;
        return bytes;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace ImageDatasetOps
