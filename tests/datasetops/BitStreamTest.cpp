#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "datasetops/VoxelAccess.h"

using ImageDatasetOps::detail::BitWord;
using ImageDatasetOps::detail::copyBits;

namespace {

bool bit(const std::vector<BitWord>& w, std::size_t i)
{
    return (w[i / 64] >> (i % 64)) & 1u;
}

// A fixed irregular pattern.
std::vector<BitWord> pattern(std::size_t words, std::uint64_t seed)
{
    std::vector<BitWord> w(words);
    for (auto& x : w) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        x = BitWord(seed ^ (seed >> 29));
    }
    return w;
}

}  // namespace

// Bit ranges of lengths around the word size at offsets inside and on word
// starts, between two storages and forward within one (as cropping in place
// does): the range lands bit for bit, and every other target bit keeps its
// value.
TEST(CopyBits, RangesAtEveryOffsetKeepTheBitsAround)
{
    const std::size_t lengths[] = {0, 1, 7, 8, 63, 64, 65, 127, 128, 129, 200};
    const std::size_t offsets[] = {0, 1, 31, 63, 64, 65, 130};
    for (std::size_t n : lengths)
        for (std::size_t from : offsets)
            for (std::size_t to : offsets) {
                SCOPED_TRACE(::testing::Message() << "n " << n << " from " << from << " to " << to);
                const std::vector<BitWord> src = pattern(6, 1 + n + from), before = pattern(6, 99 + to);
                std::vector<BitWord> dst = before;
                copyBits(dst.data(), to, src.data(), from, n);
                for (std::size_t i = 0; i < 6 * 64; ++i)
                    ASSERT_EQ(bit(dst, i), i >= to && i < to + n ? bit(src, i - to + from) : bit(before, i)) << i;

                if (to > from)
                    continue;
                // Within one storage, towards its start.
                std::vector<BitWord> same = before;
                copyBits(same.data(), to, same.data(), from, n);
                for (std::size_t i = 0; i < 6 * 64; ++i)
                    ASSERT_EQ(bit(same, i), i >= to && i < to + n ? bit(before, i - to + from) : bit(before, i)) << i;
            }
}
