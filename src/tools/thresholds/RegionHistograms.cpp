/*
 * Entry points of the region histograms, plus the readers that turn mask rows into bits. The
 * image's voxel type selects the walk here, while the mask's type only selects a row reader
 * through maskRows, so the walk sees the same bit rows for every mask kind. valueToBin exposes the
 * walk's own quantisation for single values.
 */
#include "tools/thresholds/RegionHistograms.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "dataset/ImageDataset.h"
#include "datasetops/MaskedValues.h"
#include "datasetops/TypedDispatch.h"

namespace RegionHistograms {

namespace {

using ImageDatasetOps::detail::BitWord;
// readMaskRow reinterprets Word rows as BitWord rows, so bit positions agree only if both have the
// same size.
static_assert(sizeof(BitWord) == sizeof(Word), "bit rows and packed masks share the word size");

// Set tests of 64 voxels (n <= 64) as bits.
template <typename M>
inline Word setBits(const M* p, std::size_t n)
{
    return ImageDatasetOps::detail::setWord(p, n);
}
#if defined(__SSE2__)
// Byte masks, the common kind, sixteen voxels per compare.
template <>
inline Word setBits<signed char>(const signed char* p, std::size_t n)
{
    // The loads below read a full 64 bytes, which would run past the end of a shorter piece.
    if (n < 64)
        return ImageDatasetOps::detail::setWord(p, n);
    const __m128i zero = _mm_setzero_si128();
    Word zeros = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        // Each compare yields 16 bits, one per zero byte. Widening to Word comes before the shift,
        // which reaches 48 and would overflow 32 bits.
        zeros |= Word(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, zero)))) << (16 * k);
    }
    // Inverting the zero test makes every nonzero byte count as set, negative ones included.
    return ~zeros;
}
#endif

// Mask rows as bits: the only code that depends on the mask's voxel type.
template <typename M>
void readMaskRow(const void* data, std::size_t start, std::size_t n, Word* row, std::size_t bit)
{
    auto* out = reinterpret_cast<BitWord*>(row);
    if constexpr (std::is_same<M, bool>::value) {
        // Bool masks are stored packed, so start is a bit index here rather than an element
        // offset.
        ImageDatasetOps::detail::copyBits(out, bit, static_cast<const BitWord*>(data), start, n);
    } else {
        const M* p = static_cast<const M*>(data) + start;
        // Works in pieces of up to 64 voxels: n = 130 gives 64, 64 and 2. The target position bit
        // + j need not be word-aligned.
        for (std::size_t j = 0; j < n; j += 64) {
            const std::size_t take = n - j < 64 ? n - j : 64;
            ImageDatasetOps::detail::depositBits(out, bit + j, setBits(p + j, take), take);
        }
    }
}

}  // namespace

MaskRows maskRows(const vorl::ImageDataset* mask)
{
    return ImageDatasetOps::dispatchMaskKind(mask->type_id(), MaskRows(), [&](auto tag) {
        using M = typename decltype(tag)::type;
        // Reader and data pointer are made for the same M and must stay paired, since the reader
        // casts the untyped pointer back to M.
        return MaskRows{&readMaskRow<M>, ImageDatasetOps::detail::maskData<M>(mask)};
    });
}

}  // namespace RegionHistograms

void collectRegionHistograms(HistogramMap& inner, HistogramMap& border, const vorl::ImageDataset* image,
                             const vorl::ImageDataset* mask, int sliceAxis, const vorl::DatasetBoundingBox& box,
                             bool borderInside, vorl::Progress* progress, int bits)
{
    // Refused before any work, so both maps keep what they held.
    if (!image || !mask || sliceAxis < 0 || sliceAxis > 2)
        return;
    ImageDatasetOps::visitVoxelType(image->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        RegionHistograms::collectRegionHistogramsOfImage<T>(inner, border, image, mask, sliceAxis, box, borderInside,
                                                            progress, bits);
    });
}

std::int64_t valueToBin(double value, double min, double max, int depth, int bits)
{
    // Uses the same bit cap and binner as the walk, so a value lands in the bin where the
    // histograms counted it. On a 16-bit image over 0 to 65535 with 8 bits, value 300 falls into
    // bin 1.
    const int c = ImageDatasetOps::detail::quantisedBits(depth, bits);
    return ImageDatasetOps::detail::QuantisedBinner(min, max, depth, c).bin(value);
}
