// The copy and conversion's tests that start threads (the ThreadSanitizer
// stage runs these); the others are in CopyConvertTest.cpp.
#include <cstring>
#include <gtest/gtest.h>
#include <type_traits>

#include "datasetops/CopyConvert.h"
#include "dataset/PackedBits.h"
#include "DatasetOpsTestSupport.h"

using datasetops_test::makeVolume;
using datasetops_test::Ref;
using ImageDatasetOps::copyConvert;

namespace {

// Converts a large volume of scrambled S values into T (split over several
// threads) and checks every voxel against the plain conversion.
template <typename S, typename T, typename Expected>
void expectLargeConversion(Expected expected)
{
    const std::size_t nx = 211, ny = 149, nz = 147, n = nx * ny * nz;  // not a whole number of words
    auto src = makeVolume<S>(nx, ny, nz);
    auto& in = src->blocks[0].voxels;
    for (std::size_t i = 0; i < n; ++i) {
        const long long h = (long long)((i * 2654435761ull) % 100003ull) - 50000;
        if constexpr (std::is_same<S, bool>::value)
            in[i] = h % 3 == 0;
        else if constexpr (std::is_floating_point<S>::value)
            in[i] = S(h) * S(0.75);
        else
            in[i] = static_cast<S>(h);
    }
    auto dst = makeVolume<T>(1, 1, 1);
    copyConvert(src.get(), dst.get(), nullptr, 0, 1);
    ASSERT_EQ(dst->blocks[0].voxels.size(), n);
    // The expectation is spelled out only for a differing voxel: millions of
    // them cost far more than the conversion under test.
    const auto& out = dst->blocks[0].voxels;
    for (std::size_t i = 0; i < n; ++i)
        if (T(out[i]) != expected(S(in[i]))) {
            ASSERT_EQ(T(out[i]), expected(S(in[i]))) << i;
        }
}

}  // namespace

TEST(CopyConvert, LargeVolumesSplitOverThreadsMatchTheValueByValueConversion)
{
    expectLargeConversion<std::int16_t, float>([](std::int16_t v) { return float(v); });
    expectLargeConversion<float, std::int16_t>([](float v) { return std::int16_t(int(v)); });
    expectLargeConversion<std::uint16_t, std::int16_t>([](std::uint16_t v) { return std::int16_t(v); });
    expectLargeConversion<bool, std::uint8_t>([](bool v) { return std::uint8_t(v ? 1 : 0); });
    expectLargeConversion<std::int16_t, bool>([](std::int16_t v) { return v != 0; });
}

TEST(CopyConvert, SixteenBitToFloatPastTheCachesMatchesValueByValue)
{
    // Pieces of more than two million voxels take the streaming stores; an
    // odd count leaves a tail after the last whole vector.
    const std::size_t nx = 257, ny = 256, nz = 129, n = nx * ny * nz;
    const auto check = [&](auto tag) {
        using S = decltype(tag);
        auto src = makeVolume<S>(nx, ny, nz);
        S* in = src->blocks[0].voxels.data();
        for (std::size_t i = 0; i < n; ++i)
            in[i] = static_cast<S>((i * 2654435761ull) >> 7);
        auto dst = makeVolume<float>(1, 1, 1);
        copyConvert(src.get(), dst.get(), nullptr, 0, 1);
        ASSERT_EQ(dst->blocks[0].voxels.size(), n);
        const float* out = dst->blocks[0].voxels.data();
        for (std::size_t i = 0; i < n; ++i)
            if (out[i] != float(in[i])) {
                ASSERT_EQ(out[i], float(in[i])) << i;
            }
    };
    check(std::int16_t());
    check(std::uint16_t());
}

namespace {

// Scrambled bits: every word differs from its neighbours.
void fillScrambled(std::vector<bool>& bits, std::uint64_t seed)
{
    vorl::detail::BitWord* w = vorl::detail::bitWords(bits);
    const std::size_t words = (bits.size() + vorl::detail::bitsPerWord - 1) / vorl::detail::bitsPerWord;
    for (std::size_t k = 0; k < words; ++k) {
        std::uint64_t z = (seed + k) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        w[k] = static_cast<vorl::detail::BitWord>(z ^ (z >> 31));
    }
}

}  // namespace

// Mask copies move whole words, in pieces of 256 KiB on several threads for
// large masks, then the bits of a partial last word. Sizes on and off word
// and piece boundaries, into a new dataset, into a target of another size
// holding other bits, and into one of the same size: every bit equal, and
// no stale bit past the end of the last word.
TEST(CopyConvert, MaskCopiesOfOddSizesMatchBitForBit)
{
    constexpr std::size_t piece = std::size_t(2) << 20;  // bits per piece of the copy
    const std::size_t sizes[] = {1, 63, 64, 65, 4097 * 64 + 1, piece, 2 * piece, 9 * piece + 7 * 64 + 13};
    for (const std::size_t n : sizes) {
        for (const int target : {0, 1, 2}) {  // new, another size, the same size
            SCOPED_TRACE(testing::Message() << n << " bits, target " << target);
            auto src = makeVolume<bool>(n, 1, 1);
            fillScrambled(src->blocks[0].voxels, n);
            // The target: none (a new dataset comes back), or one holding
            // other bits.
            auto given = makeVolume<bool>(target == 1 ? n / 2 + 70 : n, 1, 1);
            fillScrambled(given->blocks[0].voxels, n + 1);
            Ref<> made(target == 0 ? copyConvert(src.get(), nullptr, nullptr, 0, 1).release() : nullptr);
            if (target != 0) {
                ASSERT_EQ(copyConvert(src.get(), given.get(), nullptr, 0, 1), given.get());
            }
            auto* dst = static_cast<vorl::TImageDataset<bool, 3>*>(target == 0 ? made.get() : given.get());
            ASSERT_NE(dst, nullptr);
            EXPECT_EQ(dst->extent[0], n);
            ASSERT_EQ(dst->blocks.size(), 1u);
            ASSERT_EQ(dst->blocks[0].voxels.size(), n);
            const vorl::detail::BitWord* a = vorl::detail::bitWords(src->blocks[0].voxels);
            const vorl::detail::BitWord* b = vorl::detail::bitWords(dst->blocks[0].voxels);
            const std::size_t full = n / vorl::detail::bitsPerWord, rest = n % vorl::detail::bitsPerWord;
            EXPECT_EQ(std::memcmp(a, b, full * sizeof(vorl::detail::BitWord)), 0);
            if (rest != 0) {
                const vorl::detail::BitWord low = (vorl::detail::BitWord(1) << rest) - 1;
                EXPECT_EQ(b[full] & low, a[full] & low);
                EXPECT_EQ(b[full] & ~low, 0u);
            }
        }
    }
}
