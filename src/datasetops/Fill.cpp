#include "datasetops/Fill.h"

#include <algorithm>
#include <type_traits>

#include "core/ParallelFor.h"
#include "datasetops/ProgressStepper.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"
#include "datasetops/VoxelConversion.h"

namespace ImageDatasetOps {

namespace {

using detail::BitWord;
using detail::bitsPerWord;

// Bytes per piece of a fill shared among the cores: fixed, and large enough
// that a piece costs far more than handing it out. A fresh block's pages are
// taken as they are first written, so the cores share that work too.
constexpr std::size_t fillPieceBytes = std::size_t(1) << 23;

template <typename T>
void fillInPieces(T* v, std::size_t n, T value)
{
    constexpr std::size_t piece = fillPieceBytes / sizeof(T);
    vorl::parallelPieces((n + piece - 1) / piece, 0, [&](std::size_t k) {
        const std::size_t begin = k * piece;
        std::fill(v + begin, v + std::min(n, begin + piece), value);
    });
}

template <typename T>
void fillBlocks(vorl::ImageDataset* dataset, T value, vorl::Progress* progress, double from, double to)
{
    auto& blocks = detail::typed<T>(dataset)->blocks;
    ProgressStepper stepper(progress, from, to, double(blocks.size()));
    for (auto& block : blocks) {
        const std::size_t n = block.voxels.size();
        if constexpr (std::is_same<T, bool>::value) {
            // Whole words at once; bits past the count in the last word stay.
            BitWord* w = vorl::detail::bitWords(block.voxels);
            const BitWord all = value ? ~BitWord(0) : BitWord(0);
            fillInPieces(w, n / bitsPerWord, all);
            if (const std::size_t rest = n % bitsPerWord) {
                const BitWord mask = detail::lowBits(rest);
                w[n / bitsPerWord] = (w[n / bitsPerWord] & ~mask) | (all & mask);
            }
        } else {
            fillInPieces(block.voxels.data(), n, value);
        }
        if (progress) {
            stepper.step();
            if (stepper.isCanceled())
                return;
        }
    }
}

template <typename V>
void fillConverted(vorl::ImageDataset* dataset, V value, vorl::Progress* progress, double from, double to)
{
    visitVoxelType(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        fillBlocks<T>(dataset, detail::storeAs<T>(value), progress, from, to);
    });
}

}  // namespace

void fillWithByte(vorl::ImageDataset* dataset, std::uint8_t value, vorl::Progress* progress, double from,
                  double to)
{
    fillConverted(dataset, value, progress, from, to);
}

void fillWithInteger(vorl::ImageDataset* dataset, std::int32_t value, vorl::Progress* progress, double from,
                     double to)
{
    fillConverted(dataset, value, progress, from, to);
}

void fillWithReal(vorl::ImageDataset* dataset, double value, vorl::Progress* progress, double from, double to)
{
    fillConverted(dataset, value, progress, from, to);
}

}  // namespace ImageDatasetOps
